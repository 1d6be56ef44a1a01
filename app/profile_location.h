// The profile a run opens: --profile's, or the one in the player's own folder, brought over once
// from where older builds kept it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/profile_lock.h"

namespace app {

struct TakenProfile {
    std::filesystem::path path;
    std::unique_ptr<engine::ProfileLock> lock;
};

// Takes the profile's lock (and, while moving an older profile over, the older one's). Empty,
// with why in `error`, when there is no profile to take: no per-user folder and no --profile,
// another game holding it, or an older profile that could not be moved (it stays where it was).
// `warnings` gets what the player should still hear when the game goes on.
std::optional<TakenProfile> takeProfile(const std::optional<std::string>& given,
                                        engine::ProfileLocker& locker, std::string& error,
                                        std::vector<std::string>& warnings);

}  // namespace app
