// The player's own profile folder: one level under the system's data folder, an older build's
// profile brought over once, and no profile at all rather than one in the current directory.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "harness.h"
#include "program.h"

namespace {

namespace fs = std::filesystem;

// Runs dustfront headless with `env` before it (assignments, or env's -u NAME) and `args`.
dftest::CommandResult run(const std::string& env, const std::string& args) {
    return dftest::runCommand("env " + env + " " + dftest::headlessProgram(DUSTFRONT_BINARY, args) +
                              " 2>&1");
}

std::string dataHome(const dftest::TempDir& home) {
    return "XDG_DATA_HOME=" + dftest::shellQuoted(home.path());
}

// A profile holding Gem 77 in `older`, where builds before this one kept it.
void makeOlderBuildsProfile(const fs::path& older) {
    fs::create_directories(older);
    ASSERT_EQ(
        run("", "--profile " + dftest::shellQuoted(older / "profile.db") + " profile set Gem 77")
            .code,
        0);
}

TEST(ProfileFolder, AnOlderBuildsProfileMovesOverOnceAndPlaysOn) {
    dftest::TempDir home;
    const fs::path older = home / "dustfront" / "dustfront";
    ASSERT_NO_FATAL_FAILURE(makeOlderBuildsProfile(older));
    dftest::CommandResult got = run(dataHome(home), "profile get Gem");
    EXPECT_EQ(got.code, 0) << got.output;
    EXPECT_EQ(got.output, "77\n");
    EXPECT_TRUE(fs::exists(home / "dustfront" / "profile.db"));
    EXPECT_FALSE(fs::exists(older));

    got = run(dataHome(home), "--headless --frames 2");
    EXPECT_EQ(got.code, 0) << got.output;
    got = run(dataHome(home), "profile get Gem");
    EXPECT_EQ(got.output, "77\n");
}

TEST(ProfileFolder, AnOlderProfileInUseStaysWhereItIsAndTheGameSaysWhy) {
    dftest::TempDir home;
    const fs::path older = home / "dustfront" / "dustfront";
    ASSERT_NO_FATAL_FAILURE(makeOlderBuildsProfile(older));
    // An older build playing on it holds its lock.
    const int lock = ::open((older / "profile.db.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    const dftest::CommandResult got = run(dataHome(home), "profile get Gem");
    ::close(lock);
    EXPECT_EQ(got.code, 1) << got.output;
    EXPECT_NE(got.output.find((older / "profile.db").string()), std::string::npos) << got.output;
    EXPECT_TRUE(fs::exists(older / "profile.db"));
    EXPECT_FALSE(fs::exists(home / "dustfront" / "profile.db"));
}

TEST(ProfileFolder, WithoutAPerUserFolderOnlyANamedProfilePlays) {
    dftest::TempDir cwd;
    const std::string noHome = "-u HOME -u XDG_DATA_HOME";
    for (const char* args : {"profile list", "--headless --frames 1"}) {
        SCOPED_TRACE(args);
        const dftest::CommandResult got =
            dftest::runCommand("cd " + dftest::shellQuoted(cwd.path()) + " && env " + noHome + " " +
                               dftest::headlessProgram(DUSTFRONT_BINARY, args) + " 2>&1");
        EXPECT_EQ(got.code, 1) << got.output;
        EXPECT_NE(got.output.find("--profile"), std::string::npos) << got.output;
        EXPECT_TRUE(fs::is_empty(cwd.path()));
    }
    const dftest::CommandResult named =
        run(noHome, "--profile " + dftest::shellQuoted(cwd / "mine.db") + " profile set Gem 3");
    EXPECT_EQ(named.code, 0) << named.output;
}

}  // namespace
