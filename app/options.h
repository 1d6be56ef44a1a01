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
    bool headless = false;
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

// Throws UsageError with a message naming the offending word.
struct UsageError {
    std::string message;
};
Options parseOptions(int argc, char** argv);
const char* usageText();

}  // namespace app
