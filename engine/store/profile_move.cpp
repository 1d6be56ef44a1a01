#include "engine/store/profile_move.h"

#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

bool present(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

}  // namespace

ProfileMove moveOlderProfile(const fs::path& older, const fs::path& current,
                             const RenameFile& rename) {
    ProfileMove result;
    std::error_code ec;
    if (!present(older / "profile.db") || fs::equivalent(older, current, ec)) return result;
    if (present(current / "profile.db")) {
        result.outcome = ProfileMove::Outcome::LeftBehind;
        return result;
    }
    for (const char* name : kProfileMoveOrder) {
        const fs::path from = older / name;
        const fs::path to = current / name;
        if (!present(from)) continue;
        // The player's own settings file, written since, wins over the older one.
        if (std::string_view(name) == "settings.json" && present(to)) continue;
        try {
            if (rename)
                rename(from, to);
            else
                fs::rename(from, to);
        } catch (const fs::filesystem_error& e) {
            result.outcome = ProfileMove::Outcome::Failed;
            result.error =
                "cannot move " + from.string() + " to " + to.string() + ": " + e.code().message();
            return result;
        }
    }
    result.outcome = ProfileMove::Outcome::Moved;
    // The lock file is the older profile's, now of nothing; a folder with anything else in it
    // is the player's and stays.
    fs::remove(older / "profile.db.lock", ec);
    fs::remove(older, ec);
    return result;
}

}  // namespace engine
