#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "engine/core/text.h"
#include "engine/tools/recording.h"

namespace app {

namespace {

template <class T>
T parseNumber(std::string_view option, std::string_view text) {
    T value{};
    bool whole = false;
    if constexpr (std::is_floating_point_v<T>) {
        whole = engine::parseNumber(text, value);
    } else {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        whole = ec == std::errc{} && end == text.data() + text.size();
    }
    if (!whole)
        throw UsageError{std::string(option) + " needs a number, not '" + std::string(text) + "'"};
    return value;
}

}  // namespace

const char* usageText() {
    return "usage: dustfront [options]\n"
           "       dustfront [options] profile list|get KEY|set KEY INT|set-string KEY TEXT|erase\n"
           "options:\n"
           "  --help             this text\n"
           "  --headless         no window, no audio, as fast as it can\n"
           "  --verbose          show every log line, the ad networks' too\n"
           "  --quiet            show only errors\n"
           "  --scene N          start in scene N (0 is the menu; writes no profile key)\n"
           "  --frames N         stop after N frames\n"
           "  --seconds S        stop after round(S/dt) frames\n"
           "  --dt S             headless real time step (default 1/60)\n"
           "  --clock T          local time at start, YYYY-MM-DDTHH:MM:SS (default now)\n"
           "  --seed N           seed of the random draws (default 1)\n"
           "  --profile PATH     profile store file\n"
           "  --settings PATH    settings file (default settings.json beside the profile)\n"
           "  --script PATH      scripted input (a JSON array of timed entries)\n"
           "  --dump-state PATH  write the state after the last frame as JSON\n"
           "  --trace PATH       write events as JSON lines\n"
           "  --screenshot PATH  write the last frame as PNG (works headless)\n"
           "  --size WxH         window or screenshot size (default 1280x720)\n"
           "  --map FILE         play a level from this Tiled map instead of the level's own\n"
           "  --autoplay         the built-in player plays (through the sticks and buttons)\n"
           "  --campaign         with --autoplay: from the menu through every level, a line each\n"
           "  --repeat           with --campaign: after the last level, a new game, and on\n"
           "  --record FILE      record the run (inputs, times, ads, network) to FILE\n"
           "  --replay FILE      play a recorded run back on a scratch copy of its profile\n";
}

void checkShapingOptions(const Options& o) {
    if (o.frames && *o.frames < 0) throw UsageError{"--frames cannot be negative"};
    if (o.seconds && (!(*o.seconds >= 0) || std::isinf(*o.seconds)))
        throw UsageError{"--seconds needs a finite S >= 0"};
    if (!(o.dt > 0) || o.dt > engine::tools::kLongestFrameStep)
        throw UsageError{"--dt needs 0 < S <= 10"};
    if (o.frames && o.seconds) throw UsageError{"--frames and --seconds cannot both be given"};
    // Compared before rounding, so that a tiny --dt cannot overflow the count.
    if (o.seconds && *o.seconds / o.dt > static_cast<double>(kMostFramesFromSeconds))
        throw UsageError{"--seconds S makes more than " + std::to_string(kMostFramesFromSeconds) +
                         " frames at this --dt"};
    if (o.size) {
        const auto [w, h] = *o.size;
        if (w < kSmallestSide || h < kSmallestSide || w > kLargestSide || h > kLargestSide)
            throw UsageError{"--size needs 64..16384 on each side"};
    }
}

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) throw UsageError{std::string(argv[i]) + " needs a value"};
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--quiet") {
            o.quiet = true;
        } else if (arg == "--frames") {
            o.frames = parseNumber<std::int64_t>(arg, value());
        } else if (arg == "--seconds") {
            o.seconds = parseNumber<double>(arg, value());
        } else if (arg == "--dt") {
            o.dt = parseNumber<double>(arg, value());
        } else if (arg == "--clock") {
            std::string text(value());
            engine::LocalDateTime t;
            if (!engine::parseLocalDateTime(text.c_str(), t))
                throw UsageError{"--clock needs YYYY-MM-DDTHH:MM:SS, not '" + text + "'"};
            o.clock = t;
        } else if (arg == "--seed") {
            o.seed = parseNumber<std::uint64_t>(arg, value());
        } else if (arg == "--profile") {
            o.profile = std::string(value());
        } else if (arg == "--settings") {
            o.settings = std::string(value());
        } else if (arg == "--script") {
            o.script = std::string(value());
        } else if (arg == "--dump-state") {
            o.dumpState = std::string(value());
        } else if (arg == "--trace") {
            o.trace = std::string(value());
        } else if (arg == "--screenshot") {
            o.screenshot = std::string(value());
        } else if (arg == "--size") {
            std::string_view text = value();
            auto x = text.find('x');
            if (x == std::string_view::npos) throw UsageError{"--size needs WxH, like 1280x720"};
            int w = parseNumber<int>("--size", text.substr(0, x));
            int h = parseNumber<int>("--size", text.substr(x + 1));
            o.size = std::pair{w, h};
        } else if (arg == "--scene") {
            o.scene = parseNumber<int>(arg, value());
            o.sceneGiven = true;
        } else if (arg == "--map") {
            o.map = std::string(value());
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--campaign") {
            o.campaign = true;
        } else if (arg == "--repeat") {
            o.repeat = true;
        } else if (arg == "--record") {
            o.record = std::string(value());
        } else if (arg == "--replay") {
            o.replay = std::string(value());
        } else if (arg == "profile") {
            std::vector<std::string> rest;
            for (++i; i < argc; ++i) {
                std::string_view word = argv[i];
                // Options may also follow the subcommand's words.
                if (word == "--profile") {
                    o.profile = std::string(value());
                    continue;
                }
                rest.emplace_back(word);
            }
            o.profileCommand = std::move(rest);
        } else {
            throw UsageError{"unknown option '" + std::string(arg) + "'"};
        }
    }
    checkShapingOptions(o);
    if (o.campaign && !o.autoplay) throw UsageError{"--campaign needs --autoplay"};
    if (o.repeat && !o.campaign) throw UsageError{"--repeat needs --campaign"};
    if (o.record && o.replay) throw UsageError{"--record and --replay cannot both be given"};
    if (o.verbose && o.quiet) throw UsageError{"--verbose and --quiet cannot both be given"};
    // A designer's map plays as level 1 unless a level is named.
    if (o.map && !o.sceneGiven) o.scene = 1;
    return o;
}

}  // namespace app
