// Reads assets straight from the desktop's file system: for tests and tools, which read the
// source tree's files.
#pragma once

#include "engine/platform/asset_reader.h"

namespace engine {

class FileAssetReader final : public AssetReader {
public:
    std::optional<std::string> readWhole(const std::filesystem::path& file, std::uintmax_t limit,
                                         std::string& problem) const override;
};

}  // namespace engine
