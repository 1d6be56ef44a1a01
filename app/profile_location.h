// The profile a run opens: --profile's, or the one in the player's own folder, brought over once
// from where older builds kept it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/store/profile_lock.h"

namespace app {

struct TakenProfile {
    std::filesystem::path path;
    std::unique_ptr<engine::ProfileLock> lock;
};

// Takes the profile's lock (and, while moving an older profile over, the older one's). Empty,
// having said why on the terminal, when there is no profile to take: no per-user folder and no
// --profile, another game holding it, or an older profile that could not be moved (it stays
// where it was). What the player should still hear when the game goes on is said as a warning.
std::optional<TakenProfile> takeProfile(const std::optional<std::string>& given,
                                        engine::ProfileLocker& locker);

}  // namespace app
