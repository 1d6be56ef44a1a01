#include "engine/platform/sdl/sdl_asset_reader.h"

#include "engine/platform/sdl/sdl_handles.h"

namespace engine::sdl {

std::optional<std::string> SdlAssetReader::readWhole(const std::filesystem::path& file,
                                                     std::uintmax_t limit,
                                                     std::string& problem) const {
    const RwPtr in(SDL_RWFromFile(file.string().c_str(), "rb"));
    if (!in) {
        problem = "cannot be opened";
        return std::nullopt;
    }
    const Sint64 size = SDL_RWsize(in.get());
    std::string bytes;
    char buffer[1 << 16];
    SDL_ClearError();
    // In pieces up to the limit, not by the size alone: a device file claims none and never
    // ends. A file that claims more than the limit is refused after its first piece (a folder
    // claims a huge size, and its first piece fails).
    while (const std::size_t got = SDL_RWread(in.get(), buffer, 1, sizeof buffer)) {
        bytes.append(buffer, got);
        if (bytes.size() > limit || (size > 0 && static_cast<std::uintmax_t>(size) > limit)) {
            problem = assetTooLarge(limit);
            return std::nullopt;
        }
    }
    // SDL_RWread gives 0 at the end and on a failure alike; only a failure leaves an error, or
    // falls short of the size the file claimed.
    if (*SDL_GetError() != '\0' || (size > 0 && bytes.size() < static_cast<std::uintmax_t>(size))) {
        problem = "cannot be read";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace engine::sdl
