#include <SDL.h>

#include <memory>
#include <system_error>

#include "engine/platform/sdl/sdl_platform.h"

namespace engine::sdl {

namespace {

struct SdlFree {
    void operator()(char* text) const { SDL_free(text); }
};
using SdlString = std::unique_ptr<char, SdlFree>;

bool isFolder(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool isFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

AssetPaths findAssets() {
#if defined(__ANDROID__)
    // The APK's assets folder: SDL_RWFromFile opens relative paths from it, and the loaders all
    // go through SDL_RWFromFile. std::filesystem cannot see inside the APK, so nothing is probed.
    return {"art", "sounds", "fonts/DejaVuSans.ttf"};
#else
    std::filesystem::path root = DUSTFRONT_SOURCE_ASSETS;
    if (SdlString base{SDL_GetBasePath()}) {
        const std::filesystem::path beside = std::filesystem::path(base.get()) / "assets";
        if (isFolder(beside)) root = beside;
    }
    AssetPaths paths{root / "art", root / "sounds", root / "fonts" / "DejaVuSans.ttf"};
    if (!isFile(paths.font)) paths.font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return paths;
#endif
}

std::filesystem::path userDataFolder() {
    std::error_code ec;
    std::filesystem::path folder;
    if (SdlString pref{SDL_GetPrefPath("dustfront", "dustfront")})
        folder = pref.get();
    else
        folder = std::filesystem::current_path(ec);
    // SDL creates the folder, but it may have been removed since.
    std::filesystem::create_directories(folder, ec);
    return folder;
}

}  // namespace engine::sdl
