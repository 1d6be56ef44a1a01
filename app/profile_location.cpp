/*
 * Locks the profile file a run will play and returns its path and lock as one value, so whoever
 * keeps the result keeps the claim on the file. A given path is used as it stands; without one,
 * the per-user folder's profile.db is locked and a profile in the older folder is then moved over.
 * The inner function leaves its reason in a string, which takeProfile prints when nothing was
 * taken.
 */
#include "app/profile_location.h"

#include "engine/platform/data_folders.h"
#include "engine/platform/sdl/device_bridge.h"
#include "engine/platform/terminal_log.h"
#include "engine/store/profile_move.h"

namespace app {

namespace {

std::optional<TakenProfile> take(const std::optional<std::string>& given,
                                 engine::ProfileLocker& locker, std::string& error) {
    TakenProfile taken;
    if (given) {
        taken.path = *given;
        taken.lock = locker.take(taken.path, error);
        if (!taken.lock) return std::nullopt;
        return taken;
    }
    const std::filesystem::path folder = engine::userDataFolder(error);
    if (folder.empty()) {
        error += "; name a profile file with --profile PATH";
        return std::nullopt;
    }
    taken.path = folder / "profile.db";
    // This lock comes before the older folder is looked at, so the move writes into a place the
    // run already holds.
    taken.lock = locker.take(taken.path, error);
    if (!taken.lock) return std::nullopt;

    const std::filesystem::path older = engine::olderUserDataFolder(folder);
    std::error_code ec;
    // With an error code passed, a check that fails counts as no older profile, and the run goes
    // on with the new path.
    if (!std::filesystem::exists(older / "profile.db", ec)) return taken;
    // An older build may still be playing on it.
    const std::unique_ptr<engine::ProfileLock> olderLock = locker.take(older / "profile.db", error);
    if (!olderLock) return std::nullopt;
    // Both locks are held during the move; olderLock goes when the function returns, while taken
    // carries the other one out.
    const engine::ProfileMove move = engine::moveOlderProfile(older, folder);
    switch (move.outcome) {
        case engine::ProfileMove::Outcome::Failed:
            error = move.error + "; the profile stays in " + older.string() +
                    " until it can be moved (or play it with --profile)";
            return std::nullopt;
        case engine::ProfileMove::Outcome::LeftBehind:
            engine::tellTerminal(engine::LogPriority::Warn,
                                 "an older profile stays in " + older.string() +
                                     "; this game plays " + taken.path.string());
            break;
        case engine::ProfileMove::Outcome::Moved:
            // In a browser, the move reaches its storage only now.
            engine::sdl::device::saveUserFiles();
            break;
        case engine::ProfileMove::Outcome::NothingToMove:
            break;
    }
    return taken;
}

}  // namespace

std::optional<TakenProfile> takeProfile(const std::optional<std::string>& given,
                                        engine::ProfileLocker& locker) {
    std::string error;
    std::optional<TakenProfile> taken = take(given, locker, error);
    if (!taken) engine::tellTerminal(engine::LogPriority::Error, error);
    return taken;
}

}  // namespace app
