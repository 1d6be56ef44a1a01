// Reads a whole file the game ships (a level map) from wherever the device keeps them: a folder
// on the desktop, a phone's application package, a browser's preloaded files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class AssetReader {
public:
    virtual ~AssetReader() = default;
    // The file's bytes; or nullopt and `problem` as words to follow its name: "cannot be
    // opened", "cannot be read", or assetTooLarge(limit) for a file past `limit` bytes.
    virtual std::optional<std::string> readWhole(const std::filesystem::path& file,
                                                 std::uintmax_t limit,
                                                 std::string& problem) const = 0;
};

// The words for a file past its limit, the same from every reader.
inline std::string assetTooLarge(std::uintmax_t limit) {
    return "is larger than " + std::to_string(limit) + " bytes";
}

}  // namespace engine
