#include <SDL.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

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

constexpr const char* kIconFile = "dustfront.png";

AssetPaths pathsUnder(const std::filesystem::path& root) {
    return {root / "art",
            root / "maps",
            root / "sounds",
            root / "fonts" / kFontFile,
            root / "music",
            root / "fonts" / kFallbackFontFile,
            root / "icon" / kIconFile};
}

#if !defined(__ANDROID__)
// CMake's install paths (engine/CMakeLists.txt); the web build installs nothing.
InstalledLayout installedLayout() {
#if defined(DUSTFRONT_DATA_FROM_PROGRAM) && defined(DUSTFRONT_PREFIX_DATA)
    return {DUSTFRONT_DATA_FROM_PROGRAM, DUSTFRONT_PREFIX_DATA};
#else
    return {};
#endif
}

std::filesystem::path programFolder() {
#if defined(__EMSCRIPTEN__)
    // A page has no program file: it preloads the folder as /assets and starts in /, and the
    // node twin runs on the machine's files from its build folder.
    std::error_code ec;
    return std::filesystem::current_path(ec);
#else
    SdlString base{SDL_GetBasePath()};
    return base ? std::filesystem::path(base.get()) : std::filesystem::path();
#endif
}

std::string noAssetsMessage(const std::vector<std::filesystem::path>& looked) {
    std::string message = "the game's data (its art and maps folders) is in none of these folders:";
    for (const std::filesystem::path& folder : looked)
        message += " " + folder.string();
    if (looked.empty()) message += " (the program's own folder is unknown)";
    return message;
}
#endif

}  // namespace

std::vector<std::filesystem::path> assetFolderCandidates(const std::filesystem::path& program,
                                                         const InstalledLayout& layout) {
    std::vector<std::filesystem::path> candidates;
    auto add = [&](const std::filesystem::path& folder) {
        const std::filesystem::path normal = folder.lexically_normal();
        if (std::find(candidates.begin(), candidates.end(), normal) == candidates.end())
            candidates.push_back(normal);
    };
    if (!program.empty()) {
        add(program / "assets");
        add(program / "../assets");
        if (!layout.fromProgram.empty()) add(program / layout.fromProgram);
    }
    if (!layout.prefixData.empty()) add(layout.prefixData);
    return candidates;
}

std::filesystem::path stagedAssetFolder(const std::vector<std::filesystem::path>& candidates) {
    // A folder with only sounds is an older build's, from before the assets were staged.
    for (const std::filesystem::path& folder : candidates)
        if (isFolder(folder / "art") && isFolder(folder / "maps")) return folder;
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
    const std::vector<std::filesystem::path> candidates =
        assetFolderCandidates(programFolder(), installedLayout());
    const std::filesystem::path root = stagedAssetFolder(candidates);
    // Nothing would draw and no level would load: better said now than on the first missing file.
    if (root.empty()) throw std::runtime_error(noAssetsMessage(candidates));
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
