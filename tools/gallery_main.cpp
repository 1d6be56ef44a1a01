// gallery: an overview picture of each level, drawn by the game's own renderer (tools/gallery.h).
//
//   gallery [--size WxH] [--maps FOLDER] [--levels A-B] OUTDIR
//
// Prints each file it writes. Exit codes: 0 done, 1 a level that cannot be built or a picture that
// cannot be written, 2 a usage error.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/gallery.h"

int main(int argc, char** argv) {
    const std::optional<gallery::Options> options =
        gallery::parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        std::fputs(gallery::kUsage, stderr);
        return 2;
    }
    std::vector<std::filesystem::path> written;
    std::string error;
    const bool done = gallery::draw(*options, written, error);
    for (const auto& file : written)
        std::printf("%s\n", file.c_str());
    if (!done) {
        std::fprintf(stderr, "gallery: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
