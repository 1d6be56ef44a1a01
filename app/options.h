// The program's command line: options, the profile subcommand, and their parsing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/clock.h"

namespace app {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    // The terminal shows every log line (--verbose), or only errors (--quiet).
    bool verbose = false;
    bool quiet = false;
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    double dt = 1.0 / 60.0;
    std::optional<engine::LocalDateTime> clock;
    std::uint64_t seed = 1;
    std::optional<std::string> profile;
    std::optional<std::string> settings;
    std::optional<std::string> script;
    std::optional<std::string> dumpState;
    std::optional<std::string> trace;
    std::optional<std::string> screenshot;
    std::optional<std::string> map;
    std::optional<std::pair<int, int>> size;
    int scene = 0;
    bool sceneGiven = false;
    // The built-in player plays the level (--autoplay), or the whole campaign from the menu.
    bool autoplay = false;
    bool campaign = false;
    // With --campaign: after the last level, a new game and on, until the run is stopped.
    bool repeat = false;
    // Record the run to a file, or play one back on a scratch copy of its profile.
    std::optional<std::string> record;
    std::optional<std::string> replay;
    // Set when the first non-option word is "profile": the words after it.
    std::optional<std::vector<std::string>> profileCommand;
};

// --size's bounds on each side, in pixels.
inline constexpr int kSmallestSide = 64;
inline constexpr int kLargestSide = 16384;
// round(--seconds / --dt) at most: some 190 days of frames at 60 a second.
inline constexpr std::int64_t kMostFramesFromSeconds = 1'000'000'000;

// What is wrong with the command line, in one line that names the offending word.
struct UsageError {
    std::string message;
};
// Both --option value and --option=value; throws UsageError.
Options parseOptions(int argc, const char* const* argv);
// The command line's checks of the values that shape a run (frames, seconds, dt, size), for
// options that come from elsewhere too (a recording); throws UsageError naming the option.
void checkShapingOptions(const Options& o);
// --help's text, laid out as GNU programs lay theirs out (the man page is made from it).
std::string helpText();
// --version's line: "dustfront" and the project's version.
std::string versionText();

}  // namespace app
