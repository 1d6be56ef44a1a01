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

// A clip the build generates (tools/make_sounds.py) and the source tree does not hold.
constexpr const char* kGeneratedSound = "pistol.wav";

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
    std::filesystem::path program;
    if (SdlString base{SDL_GetBasePath()}) {
        program = base.get();
        const std::filesystem::path beside = program / "assets";
        if (isFolder(beside)) root = beside;
    }
    AssetPaths paths{root / "art", root / "sounds", root / "fonts" / "DejaVuSans.ttf"};
    if (!isFile(paths.font)) paths.font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!isFile(paths.sounds / kGeneratedSound) && !program.empty()) {
        // The build writes the clips into <build>/assets/sounds and the program runs from a
        // folder of that build (build/<preset>/app): look in the program's folder and up to
        // three of its parents. Found nowhere, the chosen folder's sounds stay.
        std::filesystem::path folder = program.lexically_normal();
        if (!folder.has_filename()) folder = folder.parent_path();  // the trailing slash
        for (int up = 0; up <= 3; ++up) {
            const std::filesystem::path generated = folder / "assets" / "sounds";
            if (isFile(generated / kGeneratedSound)) {
                paths.sounds = generated;
                break;
            }
            if (folder == folder.parent_path()) break;
            folder = folder.parent_path();
        }
    }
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
