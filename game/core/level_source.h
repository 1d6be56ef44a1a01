// Where level scenes find their maps, handed to the world by the program (or a test).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace game {

struct LevelSource {
    std::filesystem::path mapsFolder;
    // A designer's map played in place of the level's own (dustfront --map FILE).
    std::optional<std::filesystem::path> mapOverride;
    // The last level that could not be built, and why; the program ends a headless run on it.
    std::string lastError;
};

}  // namespace game
