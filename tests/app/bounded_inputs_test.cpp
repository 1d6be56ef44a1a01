// What the command line hands the program is bounded: a named file must be a regular file of at
// most its kind's size, the frame count from --seconds must fit, and a campaign that starts in a
// level needs the profile's "Level" to go on to.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "harness.h"
#include "program.h"

namespace {

namespace fs = std::filesystem;
using dftest::shellQuoted;

// The program, stopped after `seconds` when it does not end by itself (exit 124): a refusal
// that never comes fails the test instead of hanging it.
dftest::CommandResult run(const std::string& args, int seconds = 60) {
    return dftest::runCommand("timeout " + std::to_string(seconds) + " " +
                              dftest::headlessProgram(DUSTFRONT_BINARY, args));
}

class BoundedInputs : public ::testing::Test {
protected:
    fs::path in(const char* name) const { return dir / name; }
    std::string profileArg() const { return "--profile " + shellQuoted(in("profile.db")) + " "; }
    // A file of `bytes` zero bytes that takes no room on the disk.
    fs::path sparse(const char* name, std::uintmax_t bytes) const {
        std::ofstream(in(name)).close();
        fs::resize_file(in(name), bytes);
        return in(name);
    }
    dftest::TempDir dir;
};

TEST_F(BoundedInputs, ANamedFileThatIsNoRegularFileOrTooLargeIsRefusedNamingOptionAndPath) {
    ASSERT_EQ(::mkfifo(in("fifo").c_str(), 0600), 0);
    const fs::path fifo = in("fifo");
    const fs::path device = "/dev/null";
    const fs::path folder = dir.path();
    struct Case {
        const char* option;
        fs::path path;
        std::string says;
    };
    const Case cases[] = {
        // A FIFO blocked the run before it read a byte; a device or folder read as nothing.
        {"--map", fifo, "cannot read the map: it is not a regular file"},
        {"--settings", fifo, "cannot read the settings: it is not a regular file"},
        {"--script", fifo, "cannot read the script: it is not a regular file"},
        {"--replay", fifo, "cannot read the recording: it is not a regular file"},
        {"--map", device, "cannot read the map: it is not a regular file"},
        {"--settings", device, "cannot read the settings: it is not a regular file"},
        {"--script", device, "cannot read the script: it is not a regular file"},
        {"--replay", folder, "cannot read the recording: it is not a regular file"},
        // One byte past each kind's limit.
        {"--map", sparse("map.json", (16u << 20) + 1),
         "cannot read the map: it is larger than 16777216 bytes"},
        {"--settings", sparse("s.json", (1u << 20) + 1),
         "cannot read the settings: it is larger than 1048576 bytes"},
        {"--script", sparse("script.json", (16u << 20) + 1),
         "cannot read the script: it is larger than 16777216 bytes"},
        {"--replay", sparse("run.jsonl", (64u << 20) + 1),
         "cannot read the recording: it is larger than 67108864 bytes"},
    };
    for (const Case& c : cases) {
        const std::string given = std::string(c.option) + " " + c.path.string();
        dftest::CommandResult r =
            run(profileArg() + "--headless --frames 1 " + c.option + " " + shellQuoted(c.path), 20);
        EXPECT_EQ(r.code, 1) << given << "\n" << r.output;
        EXPECT_NE(r.output.find(given + ": " + c.says), std::string::npos) << given << "\n"
                                                                           << r.output;
    }
}

// The settings file beside the profile is not named on the command line: one that cannot be
// taken gets a message and the defaults, as a damaged one does.
TEST_F(BoundedInputs, ASettingsFifoBesideTheProfileGivesTheDefaults) {
    ASSERT_EQ(::mkfifo(in("settings.json").c_str(), 0600), 0);
    dftest::CommandResult r = run(profileArg() + "--headless --frames 2", 20);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find(in("settings.json").string() +
                            ": is not a regular file; using every default"),
              std::string::npos)
        << r.output;
}

TEST_F(BoundedInputs, ATinyTimeStepCannotOverflowTheFrameCount) {
    dftest::CommandResult overflow = run(profileArg() + "--headless --dt 1e-300 --seconds 1", 20);
    EXPECT_EQ(overflow.code, 2) << overflow.output;
    EXPECT_NE(overflow.output.find("--seconds S makes more than 1000000000 frames at this --dt"),
              std::string::npos)
        << overflow.output;
    // Still a step the command line takes, with a number of frames.
    EXPECT_EQ(run(profileArg() + "--headless --dt 1e-300 --frames 2", 20).code, 0);
}

// From a level, the campaign's way on is the profile's "Level"; one that is no level to play
// left the run on the victory panel for ever.
TEST_F(BoundedInputs, ACampaignFromALevelStopsWhenTheProfileHasNoLevelToGoOnTo) {
    struct Case {
        const char* profile;  // the profile command that sets "Level" up
        const char* says;
    };
    const Case cases[] = {
        {"set Level 0", "it is 0"},
        {"set Level -1", "it is -1"},
        {"set Level 27", "it is 27"},
        {"erase", "it is absent"},
        {"set-string Level x", "it is the text \"x\""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(profileArg() + "profile erase").code, 0);
        ASSERT_EQ(run(profileArg() + "profile " + c.profile).code, 0) << c.profile;
        dftest::CommandResult r =
            run(profileArg() + "--headless --autoplay --campaign --scene 1", 30);
        EXPECT_EQ(r.code, 1) << c.profile << "\n" << r.output;
        EXPECT_NE(r.output.find("--campaign from level 1 needs the profile's \"Level\" to be a "
                                "level from 1 to 25; " +
                                std::string(c.says)),
                  std::string::npos)
            << c.profile << "\n"
            << r.output;
    }
    ASSERT_EQ(run(profileArg() + "profile set Level 25").code, 0);
    dftest::CommandResult fine =
        run(profileArg() + "--headless --autoplay --campaign --scene 1 --frames 5", 30);
    EXPECT_EQ(fine.code, 0) << fine.output;
}

}  // namespace
