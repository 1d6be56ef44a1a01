// The command line as the program reads it: both forms of a value, the words it refuses and what
// it says about them, and the profile subcommand's words that look like options.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/help_layout.h"
#include "app/options.h"

namespace {

// The words after the program's name, split at spaces.
app::Options parse(const std::string& line) {
    std::vector<std::string> words{"dustfront"};
    std::istringstream in(line);
    for (std::string w; in >> w;)
        words.push_back(w);
    std::vector<const char*> argv;
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    return app::parseOptions(static_cast<int>(argv.size()), argv.data());
}

std::string refusal(const std::string& line) {
    try {
        parse(line);
    } catch (const app::UsageError& e) {
        return e.message;
    }
    return "(accepted)";
}

// The fields a value option sets, as one text, to compare two command lines by.
std::string summary(const app::Options& o) {
    std::ostringstream s;
    s << o.headless << o.help << o.version << ' ' << o.frames.value_or(-1) << ' '
      << o.seconds.value_or(-1) << ' ' << o.dt << ' ' << o.seed << ' ' << o.scene << o.sceneGiven
      << ' ' << o.profile.value_or("-") << ' ' << o.map.value_or("-") << ' '
      << o.dumpState.value_or("-") << ' ' << o.record.value_or("-") << ' '
      << (o.size ? o.size->first * 100000 + o.size->second : 0) << ' '
      << (o.clock ? o.clock->hour * 60 + o.clock->minute : -1);
    if (o.profileCommand)
        for (const std::string& w : *o.profileCommand)
            s << " [" << w << "]";
    return s.str();
}

TEST(Options, AValueAfterAnEqualsSignIsTheSameAsTheNextWord) {
    const std::pair<const char*, const char*> cases[] = {
        {"--frames=30", "--frames 30"},
        {"--seconds=1.5 --dt=0.02", "--seconds 1.5 --dt 0.02"},
        {"--seed=18446744073709551615", "--seed 18446744073709551615"},
        {"--scene=3 --map=a=b.json", "--scene 3 --map a=b.json"},
        {"--clock=2025-03-05T10:20:00", "--clock 2025-03-05T10:20:00"},
        {"--size=640x360 --dump-state=d.json", "--size 640x360 --dump-state d.json"},
        {"--record=--headless", "--record --headless"},
        {"--profile=p.db profile list", "--profile p.db profile list"},
        {"profile get Gem --profile=p.db", "profile get Gem --profile p.db"},
    };
    for (const auto& [equals, spaced] : cases) {
        SCOPED_TRACE(equals);
        EXPECT_EQ(summary(parse(equals)), summary(parse(spaced)));
        EXPECT_NE(summary(parse(equals)), summary(parse(""))) << "the option took effect";
    }
}

TEST(Options, WhatEachCommandLineSets) {
    const std::pair<const char*, const char*> cases[] = {
        // flags, help and version
        {"--headless -h --version", "111 -1 -1 0.0166667 1 00 - - - - 0 -1"},
        // a later value replaces an earlier one
        {"--seed 1 --seed 2 --frames 5 --frames=6", "000 6 -1 0.0166667 2 00 - - - - 0 -1"},
        // a map plays as level 1 unless a scene is named
        {"--map m.json", "000 -1 -1 0.0166667 1 10 - m.json - - 0 -1"},
        {"--map m.json --scene 0", "000 -1 -1 0.0166667 1 01 - m.json - - 0 -1"},
        // a value that is the subcommand's word is a value
        {"--map profile", "000 -1 -1 0.0166667 1 10 - profile - - 0 -1"},
        // after the subcommand, words stand as they are, and --profile may be among them
        {"profile set Gem -5", "000 -1 -1 0.0166667 1 00 - - - - 0 -1 [set] [Gem] [-5]"},
        {"profile set-string Note --headless",
         "000 -1 -1 0.0166667 1 00 - - - - 0 -1 [set-string] [Note] [--headless]"},
        {"--profile a.db profile --profile b.db list --profile c.db",
         "000 -1 -1 0.0166667 1 00 c.db - - - 0 -1 [list]"},
    };
    for (const auto& [line, sets] : cases)
        EXPECT_EQ(summary(parse(line)), sets) << line;
}

TEST(Options, ARefusalNamesTheWordAndWhatIsWrong) {
    const std::pair<const char*, const char*> cases[] = {
        {"--frobnicate", "unknown option '--frobnicate'"},
        {"--headless -x", "unknown option '-x'"},
        {"play", "unknown command 'play'"},
        {"--frames", "--frames needs a value"},
        {"--headless --map=", "--map needs a value"},
        {"--frames x", "--frames needs a number, not 'x'"},
        {"--frames=1e3", "--frames needs a number, not '1e3'"},
        {"--seed -1", "--seed needs a number, not '-1'"},
        {"--dt=fast", "--dt needs a number, not 'fast'"},
        {"--size 640", "--size needs WxH, like 1280x720"},
        {"--size 640xl", "--size needs a number, not 'l'"},
        {"--clock=yesterday", "--clock needs YYYY-MM-DDTHH:MM:SS, not 'yesterday'"},
        {"--headless=1", "--headless takes no value"},
        {"--autoplay=no", "--autoplay takes no value"},
        {"--frames 1 --seconds 1", "--frames and --seconds cannot both be given"},
        {"--campaign", "--campaign needs --autoplay"},
        {"profile", "profile needs a command: list|get KEY|set KEY INT|set-string KEY TEXT|erase"},
        {"profile lsit", "unknown profile command 'lsit'"},
        {"profile set Gem", "profile set needs KEY INT"},
        {"profile get Gem Mang", "profile get takes KEY, and 'Mang' is one word too many"},
        {"profile erase all", "profile erase takes nothing, and 'all' is one word too many"},
        {"profile list --profile", "--profile needs a value"},
    };
    for (const auto& [line, says] : cases)
        EXPECT_EQ(refusal(line), says) << line;
}

// help2man reads the help as GNU programs write theirs: rows of a term, two spaces at least, and
// its help, wrapped and continued under the help's column.
TEST(Options, TheHelpIsLaidOutInRowsThatFitTheWidth) {
    const std::string help = app::helpText();
    EXPECT_TRUE(help.starts_with("Usage: dustfront [OPTION]...\n")) << help;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), app::kHelpWidth) << line;
        if (!line.starts_with("  -")) continue;
        // A term too long for the row stands alone, its help on the next line.
        const std::size_t termEnd = line.find("  ", 2);
        if (termEnd != std::string::npos) {
            EXPECT_EQ(line.find_first_not_of(' ', termEnd), app::kHelpColumn) << line;
        }
    }
    for (const char* row :
         {"\n  --map FILE              play", "\n  --autoplay   ", "\n  --campaign   ",
          "\n  --repeat   ", "\n  --version   ", "\n  set-string KEY TEXT     store UTF-8 text"})
        EXPECT_NE(help.find(row), std::string::npos) << row;
}

TEST(HelpLayout, RowsWrapAtWordsAndALongTermPutsItsHelpOnTheNextLine) {
    const std::string longWord(90, 'w');
    struct Case {
        std::string term, help, laidOut;
    };
    const Case cases[] = {
        {"--a", "short", "  --a                     short\n"},
        {"--exactly-twenty-two-x", "fits", "  --exactly-twenty-two-x  fits\n"},
        {"--twenty-three-letters-", "below",
         "  --twenty-three-letters-\n                          below\n"},
        {"--b", "one two three four five six seven eight nine ten abcd efg",
         "  --b                     one two three four five six seven eight nine ten abcd\n"
         "                          efg\n"},
        {"--c", "x " + longWord + " y",
         "  --c                     x\n                          " + longWord +
             "\n                          y\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        app::appendHelpRow(out, c.term, c.help);
        EXPECT_EQ(out, c.laidOut) << c.term;
    }
}

}  // namespace
