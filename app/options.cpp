/*
 * Turns the command line into an Options value or throws a UsageError, and writes the help text
 * from the same table of options. CommandLine's constructor registers each option with the place
 * in o_ it fills; parse() lets the parser fill o_, then judges leftover words, the profile
 * command, the ranges and the combinations, in that order. The parser holds references into o_ and
 * callbacks that capture this, so a CommandLine has to stay where it was built; parseOptions() and
 * helpText() each use a temporary one.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>
#include <type_traits>

#include "app/help_layout.h"
#include "app/profile_command.h"
#include "engine/core/text.h"
#include "engine/replay/recording.h"

namespace app {

namespace {

template <class T>
T parseNumber(std::string_view option, std::string_view text) {
    // Accepts the text only when the number uses up all of it: "12" passes, while "12x", "1.5" for
    // an integer and the empty string do not.
    T value{};
    bool whole = false;
    if constexpr (std::is_floating_point_v<T>) {
        whole = engine::parseNumber(text, value);
    } else {
        // from_chars skips no spaces and takes no leading plus. It reports a value too large for T
        // as an error, and for an unsigned T it refuses a minus sign, so --seed -1 is an error and
        // does not wrap around.
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        whole = ec == std::errc{} && end == text.data() + text.size();
    }
    if (!whole)
        throw UsageError{std::string(option) + " needs a number, not '" + std::string(text) + "'"};
    return value;
}

std::string inQuotes(std::string_view word) {
    return "'" + std::string(word) + "'";
}

// Every option once, with its value's name and its help line: the parser reads the command line
// by it, and --help (so also the man page and the README's table) is written from it.
class CommandLine {
public:
    // The order of the steps matters. The parser's built-in help flag has to go before -h,--help
    // is added again, or the names would clash, and an option takes its defaults when it is added,
    // so they are set before the first one. The rows of --help follow the order of the calls
    // below.
    CommandLine() {
        // --help and --version set their fields like every other option; the program prints.
        app_.set_help_flag();
        // Words it does not know are named by parse(), in the program's words.
        app_.allow_extras();
        // An option given twice takes the later value, as a shell alias followed by more does.
        app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

        flag("-h,--help", o_.help, "display this help and exit");
        flag("--version", o_.version, "display the program's name and version and exit");
        flag("--headless", o_.headless, "no window, no audio, as fast as it can");
        flag("--verbose", o_.verbose, "show every log line on the terminal, the ad networks' too");
        flag("--quiet", o_.quiet, "show only errors on the terminal");
        value("--scene", "N",
              "start in scene N (0 is the menu, n is level n); writes no profile key",
              [this](std::string_view v) {
                  o_.scene = parseNumber<int>("--scene", v);
                  // Kept apart from the number because 0 is also the default: --map with an
                  // explicit --scene 0 stays at the menu, while --map alone moves to level 1.
                  o_.sceneGiven = true;
              });
        value("--frames", "N",
              "stop after N frames; headless with neither --frames nor --seconds runs until the "
              "game quits",
              [this](std::string_view v) { o_.frames = parseNumber<std::int64_t>("--frames", v); });
        value("--seconds", "S", "stop after round(S/dt) frames (not with --frames)",
              [this](std::string_view v) { o_.seconds = parseNumber<double>("--seconds", v); });
        value("--dt", "S", "the real time step of each headless frame (default 1/60)",
              [this](std::string_view v) { o_.dt = parseNumber<double>("--dt", v); });
        value("--clock", "YYYY-MM-DDTHH:MM:SS",
              "local time at start (default now); frame k reads this plus k times dt",
              [this](std::string_view v) {
                  // A string_view need not end in a zero byte, and parseLocalDateTime() reads a C
                  // string, hence the copy.
                  const std::string text(v);
                  engine::LocalDateTime t;
                  if (!engine::parseLocalDateTime(text.c_str(), t))
                      throw UsageError{"--clock needs YYYY-MM-DDTHH:MM:SS, not " + inQuotes(text)};
                  o_.clock = t;
              });
        value("--seed", "N", "seed of the random draws (unsigned 64-bit, default 1)",
              [this](std::string_view v) { o_.seed = parseNumber<std::uint64_t>("--seed", v); });
        text("--profile", "PATH",
             "the profile file (default profile.db in the per-user data folder)", o_.profile);
        text("--settings", "PATH", "the settings file (default settings.json beside the profile)",
             o_.settings);
        text("--script", "PATH", "scripted input: a JSON array of timed entries", o_.script);
        text("--dump-state", "PATH",
             "write the state after the last frame as JSON (also after an error)", o_.dumpState);
        text("--trace", "PATH", "write events as JSON lines", o_.trace);
        text("--screenshot", "PATH",
             "write the last frame as PNG; headless it is drawn by the software renderer",
             o_.screenshot);
        value("--size", "WxH", "window or screenshot size (default 1280x720)",
              [this](std::string_view v) {
                  // Splits at the first x: "1280x720" gives 1280 and 720. A second x stays in the
                  // right half, so "1280x720x2" fails in parseNumber() on "720x2", and so does an
                  // empty half as in "x720". The bounds are checked later, in
                  // checkShapingOptions().
                  const auto x = v.find('x');
                  if (x == std::string_view::npos)
                      throw UsageError{"--size needs WxH, like 1280x720"};
                  o_.size = std::pair{parseNumber<int>("--size", v.substr(0, x)),
                                      parseNumber<int>("--size", v.substr(x + 1))};
              });
        text("--map", "FILE",
             "play the first level the run starts (level 1 unless --scene names one) from this "
             "Tiled map in place of its own",
             o_.map);
        flag("--autoplay", o_.autoplay,
             "the built-in player plays, through the sticks and buttons");
        flag("--campaign", o_.campaign,
             "with --autoplay: from the menu through every level, a line each");
        flag("--repeat", o_.repeat, "with --campaign: after the last level, a new game, and on");
        text("--record", "FILE", "write the run (inputs, times, ads, network) to FILE as it goes",
             o_.record);
        text("--replay", "FILE",
             "play a recorded run again, headless, on a scratch copy of its profile, and check it "
             "ends in the recorded state",
             o_.replay);

        // Everything after the word goes to the subcommand as it stands: its words are texts
        // and numbers that may look like options ("set Gem -5").
        profile_ = app_.add_subcommand("profile");
        profile_->prefix_command();
        // With no help flag of its own, the subcommand hands -h and --help on as plain words,
        // which checkProfileCommand() then judges like any other.
        profile_->set_help_flag();
    }

    // The first failure is the one reported. A UsageError thrown by an option's callback is not a
    // CLI::ParseError, so it passes through the catch below unchanged.
    Options parse(int argc, const char* const* argv) {
        try {
            app_.parse(argc, argv);
        } catch (const CLI::ParseError& e) {
            throw UsageError{inOurWords(e)};
        }
        // The words after "profile" belong to the subcommand and are not among these, so a stray
        // word is found here only if the top level did not know it.
        if (const std::vector<std::string> extra = app_.remaining(); !extra.empty()) {
            const std::string& word = extra.front();
            throw UsageError{(word.starts_with('-') ? "unknown option " : "unknown command ") +
                             inQuotes(word)};
        }
        // May also set o_.profile, so a --profile after the word "profile" replaces one given
        // before it.
        if (profile_->parsed()) o_.profileCommand = profileWords(profile_->remaining());
        checkShapingOptions(o_);
        if (o_.campaign && !o_.autoplay) throw UsageError{"--campaign needs --autoplay"};
        if (o_.repeat && !o_.campaign) throw UsageError{"--repeat needs --campaign"};
        if (o_.record && o_.replay) throw UsageError{"--record and --replay cannot both be given"};
        if (o_.verbose && o_.quiet) throw UsageError{"--verbose and --quiet cannot both be given"};
        // A designer's map plays as level 1 unless a level is named.
        if (o_.map && !o_.sceneGiven) o_.scene = 1;
        return o_;
    }

    std::string help() const {
        std::string out =
            "Usage: dustfront [OPTION]...\n"
            "  or:  dustfront [OPTION]... profile COMMAND [--profile PATH]\n";
        appendWrapped(out,
                      "Plays Dustfront, a top-down shooter for phones and the desktop, in a "
                      "window, or with --headless without one and as fast as it can; or reads "
                      "and edits the player's profile without starting the game.");
        out += "\nOptions:\n";
        // Reads back what the constructor registered, so an option added there shows up here
        // without further work.
        for (const CLI::Option* option : app_.get_options()) {
            std::string term;
            for (const std::string& s : option->get_snames())
                term += "-" + s + ", ";
            // Each option needs a long name, since front() has no meaning on an empty list.
            term += "--" + option->get_lnames().front();
            // Flags have a type size of 0 and show their names alone: "-h, --help", but "--frames
            // N".
            if (option->get_type_size() > 0) term += " " + option->get_type_name();
            appendHelpRow(out, term, option->get_description());
        }
        out += "\nProfile commands:\n";
        for (const ProfileCommandForm& form : kProfileCommandForms) {
            std::string term(form.verb);
            if (!form.operands.empty()) term += " " + std::string(form.operands);
            appendHelpRow(out, term, form.help);
        }
        out += "\nExit status:\n";
        appendHelpRow(out, "0", "success");
        appendHelpRow(out, "1",
                      "a reported error: a script entry that cannot be applied, a missing scene, "
                      "an unwritable output, an input file that cannot be taken");
        appendHelpRow(out, "2", "a usage error, or no display (run with --headless)");
        return out;
    }

private:
    // Without disable_flag_override() the parser would accept --headless=false; with it that is an
    // error, which inOurWords() rewords as "takes no value".
    void flag(const std::string& names, bool& field, const std::string& help) {
        app_.add_flag(names, field, help)->disable_flag_override();
    }

    // The parser delivers the value as plain text, and `set` converts it, so a bad number is
    // reported in the words of parseNumber(). As the callback runs at each occurrence, "--frames x
    // --frames 5" is refused although the later value would win; with two good values the second
    // overwrites the first.
    void value(const std::string& name, const std::string& valueName, const std::string& help,
               std::function<void(std::string_view)> set) {
        app_.add_option_function<std::string>(
                name, [set = std::move(set)](const std::string& v) { set(v); }, help)
            ->type_name(valueName)
            // In the order given, so that the first bad word is the one named.
            ->trigger_on_parse();
    }

    void text(const std::string& name, const std::string& valueName, const std::string& help,
              std::optional<std::string>& field) {
        value(name, valueName, help, [&field](std::string_view v) { field = std::string(v); });
    }

    // The parser's own messages name the option first ("--frames: 1 required N missing",
    // "headless was given a disallowed flag override"); said again in the program's words.
    std::string inOurWords(const CLI::ParseError& e) const {
        std::string what = e.what();  // not const: it is returned, moved
        // Cuts at the first colon or space, whichever comes first: "--frames: 1 required N
        // missing" gives "--frames", and "headless was given ..." gives "headless", which then
        // gets its dashes back on the next line.
        std::string name = what.substr(0, what.find_first_of(": "));
        if (!name.starts_with('-')) name = "--" + name;
        // Only a name that is really an option is reworded; a message of another shape is returned
        // as the parser wrote it.
        if (app_.get_option_no_throw(name) != nullptr) {
            if (what.ends_with(" missing")) return name + " needs a value";
            if (what.ends_with("flag override")) return name + " takes no value";
        }
        return what;
    }

    // The subcommand's words, with --profile PATH taken out wherever it stands among them.
    std::vector<std::string> profileWords(const std::vector<std::string>& given) {
        std::vector<std::string> words;
        for (std::size_t i = 0; i < given.size(); ++i) {
            const std::string& word = given[i];
            if (word == "--profile") {
                if (i + 1 == given.size()) throw UsageError{"--profile needs a value"};
                // Takes the following word whatever it looks like and steps over it, so that it is
                // not also counted as an operand. The last --profile wins.
                o_.profile = given[++i];
            } else if (word.starts_with("--profile=")) {
                o_.profile = word.substr(std::string_view("--profile=").size());
            } else {
                words.push_back(word);
            }
        }
        // Checked only now, because the operand count is right only once --profile and its path
        // are out.
        checkProfileCommand(words);
        return words;
    }

    static void checkProfileCommand(const std::vector<std::string>& words) {
        if (words.empty()) {
            // Builds the list from the same table as the help: "list|get KEY|set KEY INT" and so
            // on.
            std::string forms;
            for (const ProfileCommandForm& form : kProfileCommandForms) {
                if (!forms.empty()) forms += "|";
                forms += std::string(form.verb);
                if (!form.operands.empty()) forms += " " + std::string(form.operands);
            }
            throw UsageError{"profile needs a command: " + forms};
        }
        for (const ProfileCommandForm& form : kProfileCommandForms) {
            if (words[0] != form.verb) continue;
            // words[0] is the verb, so the operands number one less than the words.
            const std::size_t given = words.size() - 1;
            if (given < form.operandCount)
                throw UsageError{"profile " + words[0] + " needs " + std::string(form.operands)};
            // For "profile get A B" given is 2 and operandCount 1, so words[2], "B", is named as
            // the word too many.
            if (given > form.operandCount)
                throw UsageError{
                    "profile " + words[0] + " takes " +
                    (form.operands.empty() ? std::string("nothing") : std::string(form.operands)) +
                    ", and " + inQuotes(words[form.operandCount + 1]) + " is one word too many"};
            return;
        }
        throw UsageError{"unknown profile command " + inQuotes(words[0])};
    }

    Options o_;
    CLI::App app_{"", "dustfront"};
    CLI::App* profile_ = nullptr;
};

}  // namespace

void checkShapingOptions(const Options& o) {
    if (o.frames && *o.frames < 0) throw UsageError{"--frames cannot be negative"};
    // Written as a negated >= so that NaN, for which every comparison is false, is refused along
    // with negative values. Infinity passes that test and needs its own.
    if (o.seconds && (!(*o.seconds >= 0) || std::isinf(*o.seconds)))
        throw UsageError{"--seconds needs a finite S >= 0"};
    // Negated for NaN as above. It must come before the division further down, which relies on a
    // dt above zero: 10 seconds at a dt of 0.01 make 1000 frames, while 1 second at 1e-10 would
    // make 1e10, over the limit. The message spells the upper bound out, so it has to change
    // together with kLongestFrameStep.
    if (!(o.dt > 0) || o.dt > engine::replay::kLongestFrameStep)
        throw UsageError{"--dt needs 0 < S <= 10"};
    if (o.frames && o.seconds) throw UsageError{"--frames and --seconds cannot both be given"};
    // Compared before rounding, so that a tiny --dt cannot overflow the count.
    if (o.seconds && *o.seconds / o.dt > static_cast<double>(kMostFramesFromSeconds))
        throw UsageError{"--seconds S makes more than " + std::to_string(kMostFramesFromSeconds) +
                         " frames at this --dt"};
    if (o.size) {
        const auto [w, h] = *o.size;
        // The limits themselves are allowed. The message repeats them as digits, so it has to
        // follow kSmallestSide and kLargestSide.
        if (w < kSmallestSide || h < kSmallestSide || w > kLargestSide || h > kLargestSide)
            throw UsageError{"--size needs 64..16384 on each side"};
    }
}

Options parseOptions(int argc, const char* const* argv) {
    return CommandLine().parse(argc, argv);
}

std::string helpText() {
    return CommandLine().help();
}

std::string versionText() {
    // Joined at compile time, so DUSTFRONT_VERSION has to be defined as a string literal.
    return "dustfront " DUSTFRONT_VERSION;
}

}  // namespace app
