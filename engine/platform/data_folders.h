// Where the game's files are: its shipped data (art, maps, sounds, fonts) and the player's own
// folder for the profile and settings.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Where the game's files are: art (SVG), level maps, sounds (WAV) and the fonts. Every one is
// opened through SDL_RWFromFile, so they may lie in a phone's package.
struct AssetPaths {
    std::filesystem::path art;     // <name>.svg
    std::filesystem::path maps;    // levelNN.json
    std::filesystem::path sounds;  // <name>.wav
    std::filesystem::path font;    // a TTF file (DejaVu Sans)
    std::filesystem::path music;   // <track>.ogg
    // For the letters `font` lacks (Chinese, Japanese, Korean): WenQuanYi Micro Hei; empty for
    // none.
    std::filesystem::path fallbackFont;
    std::filesystem::path icon;  // the window's icon, a PNG
};
// Where an install puts the staged folder, as CMake's install rules were given it.
struct InstalledLayout {
    // The data folder relative to the folder the program is installed in (say
    // ../share/games/dustfront); empty where nothing is installed.
    std::filesystem::path fromProgram;
    // The install prefix's data folder, for a program copied away from its install.
    std::filesystem::path prefixData;
};
// The layout this build's install rules were given for the data; empty where nothing is
// installed.
InstalledLayout installedLayout();
// The same for the folder of the SDL platform's module, where a desktop build loads it (its two
// paths name that folder, not the data's).
InstalledLayout installedModuleLayout();
// The staged assets folder (the build's dustfront_assets), looked for in the folders of
// assetFolderCandidates() from the program's own folder and the layout CMake installs. The
// fonts come from Debian's fonts-dejavu-core and fonts-wqy-microhei when the folder lacks them (an
// install leaves them out). On Android, the package's assets. Throws std::runtime_error naming
// every folder looked in when none holds the assets.
AssetPaths findAssets();
// The folders the assets may be in, in the order they are looked in: <program>/assets and
// <program>/../assets (a build tree), <program>/<layout.fromProgram> (an install that moved as a
// whole), then layout.prefixData. Each once, normalised.
std::vector<std::filesystem::path> assetFolderCandidates(const std::filesystem::path& programFolder,
                                                         const InstalledLayout& layout);
// The first of `candidates` that holds staged assets (its art and maps folders); empty when none
// does.
std::filesystem::path stagedAssetFolder(const std::vector<std::filesystem::path>& candidates);
// The staged font file, else the system's copy when there is one, else the staged path still: a
// browser writes the fallback font there after the menu shows.
std::filesystem::path stagedOrSystemFont(const std::filesystem::path& staged,
                                         const std::filesystem::path& system);
// The per-user folder for the profile and settings, created when missing: SDL_GetPrefPath's
// (on Linux, without SDL: $XDG_DATA_HOME/dustfront/, else $HOME/.local/share/dustfront/). Empty,
// and why in `error`, when the system has none (no HOME on Linux) or it cannot be made.
std::filesystem::path userDataFolder(std::string& error);
// Where builds before this one kept the profile, given the current folder.
std::filesystem::path olderUserDataFolder(const std::filesystem::path& current);

// The folder the running program's file is in; empty when the system does not say.
std::filesystem::path programFolder();

}  // namespace engine
