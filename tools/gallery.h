// The level gallery: an overview picture of each level, drawn by the game's own renderer without
// a window. The gallery program's command line and its work, kept apart so tests can run both.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gallery {

struct Options {
    int width = 640;
    int height = 360;
    int first = 1;  // the levels to draw, first to last
    int last = 25;
    std::optional<std::filesystem::path> maps;  // the maps folder; default the game's own
    std::filesystem::path out;
};

inline constexpr const char* kUsage =
    "usage: gallery [--size WxH] [--maps FOLDER] [--levels A-B] OUTDIR\n"
    "Writes OUTDIR/levelNN.png, an overview of each level (default 640x360, levels 1-25).\n";

// The options of a command line (without the program's name); none when it is not valid.
std::optional<Options> parseArguments(const std::vector<std::string>& args);

// Builds each level as the game does, frames its whole map with the camera, hides the on-screen
// controls, marks the spawn points with the first bot each sends, and writes OUTDIR/levelNN.png.
// Stops at the first level that cannot be built or written, with `error` saying why.
bool draw(const Options& options, std::vector<std::filesystem::path>& written, std::string& error);

}  // namespace gallery
