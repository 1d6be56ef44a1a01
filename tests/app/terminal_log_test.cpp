// What the real program's terminal shows of the log, plain, --verbose and --quiet, and the trace
// keeping every line whatever the terminal shows.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "harness.h"
#include "program.h"

namespace {

namespace fs = std::filesystem;

// A line network A says on every run from the menu (on the frame's thread, so at a set frame).
constexpr const char* kChatter = "RewardedVideo ad loaded.";

struct Streams {
    int code = -1;
    std::string out;
    std::string err;
};

Streams runSplit(const fs::path& dir, const std::string& args) {
    const fs::path out = dir / "stdout.txt";
    const fs::path err = dir / "stderr.txt";
    // In a subshell, so that the runner's own joining of the two streams does not reach them.
    const dftest::CommandResult r =
        dftest::runCommand("(" + dftest::headlessProgram(DUSTFRONT_BINARY, args) + " >" +
                           dftest::shellQuoted(out) + " 2>" + dftest::shellQuoted(err) + ")");
    return Streams{r.code, dftest::fileText(out), dftest::fileText(err)};
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The trace's log events, each as its text and priority.
std::vector<std::pair<std::string, std::string>> loggedLines(const fs::path& trace) {
    std::vector<std::pair<std::string, std::string>> lines;
    std::istringstream in(dftest::fileText(trace));
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json j = nlohmann::json::parse(line);
        if (j["event"] == "log") lines.emplace_back(j["text"], j["priority"]);
    }
    return lines;
}

TEST(TerminalLog, ShowsWarningsByDefaultEverythingVerboseAndOnlyErrorsQuiet) {
    dftest::TempDir dir;
    const fs::path settings = dir / "settings.json";
    { std::ofstream(settings) << R"({"volume": "loud"})"; }
    const std::string warning = "dustfront: " + settings.string() +
                                ": \"volume\" must be a number from 0 to 1; using the default\n";
    struct Case {
        const char* option;
        bool showsWarning;
        bool showsChatter;
    };
    std::vector<std::pair<std::string, std::string>> plainTrace;
    for (const Case c :
         {Case{"", true, false}, Case{"--verbose", true, true}, Case{"--quiet", false, false}}) {
        const std::string name = *c.option ? std::string(c.option + 2) : "plain";
        const fs::path trace = dir / (name + ".jsonl");
        const Streams r =
            runSplit(dir.path(), std::string(c.option) + " --headless --frames 120 --profile " +
                                     dftest::shellQuoted(dir / (name + ".db")) + " --settings " +
                                     dftest::shellQuoted(settings) + " --trace " +
                                     dftest::shellQuoted(trace));
        ASSERT_EQ(r.code, 0) << name << "\n" << r.err;
        EXPECT_EQ(r.out, "") << name;
        EXPECT_EQ(contains(r.err, warning), c.showsWarning) << name << "\n" << r.err;
        EXPECT_EQ(contains(r.err, std::string(kChatter) + "\n"), c.showsChatter) << name << "\n"
                                                                                 << r.err;
        // A plain run says only what the player must know.
        if (name == "plain") {
            EXPECT_EQ(r.err, warning);
        } else if (name == "quiet") {
            EXPECT_EQ(r.err, "");
        }

        // The trace has every line, chatter too, with its priority, whatever the terminal shows.
        auto logged = loggedLines(trace);
        EXPECT_NE(std::find(logged.begin(), logged.end(),
                            std::pair<std::string, std::string>(kChatter, "debug")),
                  logged.end())
            << name;
        // The same lines, whatever the terminal shows (network B's may come a frame apart).
        std::erase_if(logged, [](const auto& l) { return l.first.rfind("Handle", 0) == 0; });
        if (name == "plain") {
            plainTrace = logged;
        } else {
            EXPECT_EQ(logged, plainTrace) << name;
        }
    }
}

// The store's problems are warnings: a player sees them without asking.
TEST(TerminalLog, ADamagedProfileIsToldUnlessQuiet) {
    dftest::TempDir dir;
    struct Case {
        const char* option;
        bool told;
    };
    for (const Case c : {Case{"", true}, Case{"--quiet", false}}) {
        const fs::path profile = dir / (std::string(*c.option ? "quiet" : "plain") + ".db");
        { std::ofstream(profile, std::ios::binary) << "not a profile at all"; }
        const Streams r = runSplit(dir.path(), std::string(c.option) + " --headless --frames 2 " +
                                                   "--profile " + dftest::shellQuoted(profile));
        ASSERT_EQ(r.code, 0) << c.option << "\n" << r.err;
        EXPECT_EQ(contains(r.err, "profile store: " + profile.string() + " is damaged"), c.told)
            << c.option << "\n"
            << r.err;
    }
}

TEST(TerminalLog, ErrorsReachStandardErrorEvenQuiet) {
    dftest::TempDir dir;
    const std::string profile = " --profile " + dftest::shellQuoted(dir / "profile.db");
    struct Case {
        const char* args;
        int code;
        const char* says;
    };
    for (const Case c :
         {Case{"--quiet --headless --scene 99", 1, "dustfront: there is no scene 99\n"},
          Case{"--quiet --bogus", 2, "dustfront: unknown option '--bogus'; see --help\n"},
          Case{"--verbose --quiet", 2,
               "dustfront: --verbose and --quiet cannot both be given; see --help\n"}}) {
        const Streams r = runSplit(dir.path(), c.args + profile);
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << c.args << "\n" << r.err;
        EXPECT_FALSE(contains(r.out, c.says)) << c.args;
    }
}

}  // namespace
