#include "engine/platform/file_asset_reader.h"

#include <fstream>

namespace engine {

std::optional<std::string> FileAssetReader::readWhole(const std::filesystem::path& file,
                                                      std::uintmax_t limit,
                                                      std::string& problem) const {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "cannot be opened";
        return std::nullopt;
    }
    std::string bytes;
    char buffer[1 << 16];
    // Read in pieces, not by the size the file claims: /dev/zero claims none and never ends.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > limit) {
            problem = assetTooLarge(limit);
            return std::nullopt;
        }
    }
    if (in.bad()) {
        problem = "cannot be read";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace engine
