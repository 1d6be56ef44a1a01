// Reads assets through SDL_RWFromFile, which opens an Android package's files and a browser's
// preloaded ones as well as the desktop's.
#pragma once

#include "engine/platform/asset_reader.h"

namespace engine::sdl {

class SdlAssetReader final : public AssetReader {
public:
    std::optional<std::string> readWhole(const std::filesystem::path& file, std::uintmax_t limit,
                                         std::string& problem) const override;
};

}  // namespace engine::sdl
