#include "engine/platform/data_folders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace engine {

namespace {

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
std::string noAssetsMessage(const std::vector<std::filesystem::path>& looked) {
    std::string message = "the game's data (its art and maps folders) is in none of these folders:";
    for (const std::filesystem::path& folder : looked)
        message += " " + folder.string();
    if (looked.empty()) message += " (the program's own folder is unknown)";
    return message;
}
#endif

#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
// SDL_GetPrefPath's folder for no organisation on Linux, made as it makes it: each missing
// folder of the path with mode 0700.
std::filesystem::path xdgUserFolder(const char* app, std::string& error) {
    // Read while the program starts, before any thread could change the environment.
    // NOLINTNEXTLINE(concurrency-mt-unsafe)
    const char* base = std::getenv("XDG_DATA_HOME");
    std::string folder;
    if (base) {
        folder = base;
        if (folder.empty() || folder.back() != '/') folder += '/';
    } else {
        const char* home = std::getenv("HOME");  // NOLINT(concurrency-mt-unsafe): as above
        if (!home) {
            error = "neither XDG_DATA_HOME nor HOME environment is set";
            return {};
        }
        folder = home;
        folder += folder.empty() || folder.back() != '/' ? "/.local/share/" : ".local/share/";
    }
    folder += app;
    folder += '/';
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "Couldn't create directory '" + part + "': '" +
                    std::error_code(errno, std::generic_category()).message() + "'";
            return {};
        }
    }
    return folder;
}
#endif

}  // namespace

InstalledLayout installedLayout() {
    // CMake's install paths (engine/CMakeLists.txt); the web and phone builds install nothing.
    InstalledLayout layout;
#if defined(DUSTFRONT_DATA_FROM_PROGRAM) && defined(DUSTFRONT_PREFIX_DATA)
    layout.fromProgram = DUSTFRONT_DATA_FROM_PROGRAM;
    layout.prefixData = DUSTFRONT_PREFIX_DATA;
#endif
    return layout;
}

InstalledLayout installedModuleLayout() {
    InstalledLayout layout;
#if defined(DUSTFRONT_PLATFORM_FROM_PROGRAM) && defined(DUSTFRONT_PREFIX_PLATFORM)
    layout.fromProgram = DUSTFRONT_PLATFORM_FROM_PROGRAM;
    layout.prefixData = DUSTFRONT_PREFIX_PLATFORM;
#endif
    return layout;
}

std::filesystem::path programFolder() {
#if defined(__EMSCRIPTEN__)
    // A page has no program file: it preloads the folder as /assets and starts in /, and the
    // node twin runs on the machine's files from its build folder.
    std::error_code ec;
    return std::filesystem::current_path(ec);
#elif defined(__ANDROID__)
    return {};
#else
    // As SDL_GetBasePath finds it on Linux.
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : program.parent_path();
#endif
}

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

#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
std::filesystem::path userDataFolder(std::string& error) {
    // One level, the game's own: builds before this one kept it in "dustfront/dustfront".
    std::string why;
    std::filesystem::path folder = xdgUserFolder("dustfront", why);
    if (folder.empty()) {
        error = "there is no per-user folder for the profile (" + why + ")";
        return {};
    }
    return folder;
}
#endif

std::filesystem::path olderUserDataFolder(const std::filesystem::path& current) {
    // SDL_GetPrefPath("dustfront", "dustfront") was the current folder's "dustfront" wherever
    // the organisation's folder holds the game's (the desktops and the browser); on Android
    // both calls name one internal folder, where there is nothing to move.
    return current / "dustfront";
}

}  // namespace engine
