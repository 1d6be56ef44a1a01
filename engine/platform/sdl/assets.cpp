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

constexpr const char* kFontFile = "DejaVuSans.ttf";
constexpr const char* kDebianFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFallbackFontFile = "wqy-microhei.ttc";
constexpr const char* kDebianFallbackFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

bool isFolder(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool isFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

AssetPaths pathsUnder(const std::filesystem::path& root) {
    return {root / "art",    root / "maps",
            root / "sounds", root / "fonts" / kFontFile,
            root / "music",  root / "fonts" / kFallbackFontFile};
}

}  // namespace

std::filesystem::path stagedAssetFolder(const std::filesystem::path& base) {
    // A folder with only sounds is an older build's, from before the assets were staged.
    for (const char* relative : {"assets", "../assets"}) {
        const std::filesystem::path folder = (base / relative).lexically_normal();
        if (isFolder(folder / "art") && isFolder(folder / "maps")) return folder;
    }
    return {};
}

std::filesystem::path stagedOrSystemFont(const std::filesystem::path& staged,
                                         const std::filesystem::path& system) {
    return !isFile(staged) && isFile(system) ? system : staged;
}

AssetPaths findAssets() {
#if defined(__ANDROID__)
    // The package's assets folder: SDL_RWFromFile opens relative paths from it, and the loaders
    // all go through SDL_RWFromFile. std::filesystem cannot see inside the package, so nothing
    // is probed.
    return pathsUnder("");
#else
    std::filesystem::path root;
    if (SdlString base{SDL_GetBasePath()}) root = stagedAssetFolder(base.get());
    // Kept for a program run from outside a build folder; its sounds are only the click.
    if (root.empty()) root = DUSTFRONT_SOURCE_ASSETS;
    AssetPaths paths = pathsUnder(root);
    paths.font = stagedOrSystemFont(paths.font, kDebianFont);
    paths.fallbackFont = stagedOrSystemFont(paths.fallbackFont, kDebianFallbackFont);
    return paths;
#endif
}

std::filesystem::path userDataFolder(std::string& error) {
    // One level, the game's own: builds before this one kept it in "dustfront/dustfront".
    SdlString pref{SDL_GetPrefPath("", "dustfront")};
    if (!pref) {
        error = std::string("there is no per-user folder for the profile (") + SDL_GetError() + ")";
        return {};
    }
    std::filesystem::path folder = pref.get();
    // SDL creates the folder, but it may have been removed since.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the profile's folder " + folder.string() + ": " + ec.message();
        return {};
    }
    return folder;
}

std::filesystem::path olderUserDataFolder(const std::filesystem::path& current) {
    // SDL_GetPrefPath("dustfront", "dustfront") was the current folder's "dustfront" wherever
    // the organisation's folder holds the game's (the desktops and the browser); on Android
    // both calls name one internal folder, where there is nothing to move.
    return current / "dustfront";
}

}  // namespace engine::sdl
