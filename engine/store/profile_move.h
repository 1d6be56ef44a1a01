// Brings a profile, with the files SQLite and the game keep beside it, from the folder an
// older build used into the current one, once.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace engine {

struct ProfileMove {
    enum class Outcome {
        NothingToMove,  // no profile in the older folder (or the two folders are one)
        Moved,
        LeftBehind,  // both folders hold a profile: the current one is used, the older stays
        Failed,      // something could not be moved; `error` names it
    };
    Outcome outcome = Outcome::NothingToMove;
    std::string error;
};

// The steps of a move, in order: every file beside the profile goes before the profile itself,
// so the profile's arrival is the move's last step. A move cut short anywhere (a killed game)
// leaves the profile in the older folder with what it has not yet been joined by, and the next
// start finishes the move.
inline constexpr const char* kProfileMoveOrder[] = {
    "profile.db-wal",     "profile.db-shm", "profile.db-commits",
    "profile.db-journal", "settings.json",  "profile.db",
};

using RenameFile =
    std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)>;

// Moves "profile.db" and the files in kProfileMoveOrder from `older` into `current` when
// `older` holds a profile and `current` does not, then removes the older folder if nothing else
// is left in it. The caller holds both profiles' locks. `rename` stands in for the file system's
// rename in tests (std::filesystem::rename otherwise).
ProfileMove moveOlderProfile(const std::filesystem::path& older,
                             const std::filesystem::path& current, const RenameFile& rename = {});

}  // namespace engine
