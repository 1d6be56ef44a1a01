// Where level scenes find their maps, handed to the world by the program (or a test).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/asset_reader.h"

namespace game {

struct LevelSource {
    std::filesystem::path mapsFolder;
    // How the level's own maps are read: the device's asset files. Null reads the desktop's.
    const engine::AssetReader* assets = nullptr;
    // A designer's map played in place of the level's own (dustfront --map FILE), read from the
    // desktop's files like every file named on the command line. The first level scene built
    // takes it, and it is gone: every later level scene, the same level restarted among them,
    // plays its own map.
    std::optional<std::filesystem::path> mapOverride;
    // The last level that could not be built, and why; the program ends a headless run on it.
    std::string lastError;
};

}  // namespace game
