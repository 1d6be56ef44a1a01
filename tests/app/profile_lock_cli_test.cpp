// The program refuses a profile another game has, and anything at the profile path but a file.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "harness.h"
#include "program.h"

namespace {

namespace fs = std::filesystem;

using Result = dftest::CommandResult;

// Runs dustfront with `args` (already quoted) and no display; one that blocks is stopped after
// 20 s and reads as exit code 124.
Result run(const std::string& args) {
    return dftest::runCommand("timeout 20 " + dftest::headlessProgram(DUSTFRONT_BINARY, args));
}

// A headless game with no end on `profile`, running until killed.
class RunningGame {
public:
    explicit RunningGame(const fs::path& profile) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(out[1], STDERR_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            // --verbose: the first line it says is the ad networks' chatter.
            ::execl(DUSTFRONT_BINARY, DUSTFRONT_BINARY, "--headless", "--verbose", "--profile",
                    profile.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        output_ = out[0];
    }
    ~RunningGame() {
        kill();
        if (output_ >= 0) ::close(output_);
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    // Blocks until the game has said its first line: by then it has taken its profile. False
    // when it ended first.
    bool started() {
        char c = 0;
        while (::read(output_, &c, 1) == 1)
            if (c == '\n') return true;
        return false;
    }
    // Ends it as a crash or the system would: no destructor runs.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class ProfileLockCli : public ::testing::Test {
protected:
    std::string option(const fs::path& path) const { return "--profile " + path.string() + " "; }
    dftest::TempDir dir;
    const fs::path profile = dir / "profile.db";
};

TEST_F(ProfileLockCli, ASecondGameAndTheProfileToolAreRefusedWhileAGameRuns) {
    ASSERT_EQ(run(option(profile) + "profile set Gem 990").code, 0);
    RunningGame first(profile);
    ASSERT_TRUE(first.started());

    const std::string says = "dustfront: the profile " + profile.string() +
                             " is in use by another running game (process " +
                             std::to_string(first.pid()) + "); close that one first";
    const std::string record = "--headless --frames 1 --record " + (dir / "run.rec").string();
    for (const std::string& args :
         {std::string("--headless --frames 1"), record, std::string("profile set Gem 0"),
          std::string("profile list")}) {
        const Result r = run(option(profile) + args);
        EXPECT_EQ(r.code, 1) << args << ": " << r.output;
        EXPECT_TRUE(contains(r.output, says)) << args << ": " << r.output;
    }

    EXPECT_FALSE(fs::exists(dir / "run.rec")) << "a refused game starts no recording";

    first.kill();
    const Result after = run(option(profile) + "profile get Gem");
    EXPECT_EQ(after.code, 0) << "a killed game leaves the profile free: " << after.output;
    EXPECT_EQ(after.output, "990\n") << "the refused tool wrote nothing";
    EXPECT_EQ(run(option(profile) + "--headless --frames 1").code, 0);
}

TEST_F(ProfileLockCli, AnythingButAFileAtTheProfilePathIsRefusedWithoutBlocking) {
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    struct Case {
        const char* name;
        const char* is;
    };
    for (const Case c : {Case{"fifo", "a FIFO (named pipe)"}, Case{"folder", "a folder"}}) {
        for (const char* args : {"--headless --frames 1", "profile list"}) {
            const Result r = run(option(dir / c.name) + args);
            EXPECT_EQ(r.code, 1) << c.name << ", " << args << ": " << r.output;
            EXPECT_TRUE(contains(r.output, "dustfront: the profile " + (dir / c.name).string() +
                                               " is " + c.is +
                                               ", not a regular file; nothing was opened"))
                << c.name << ", " << args << ": " << r.output;
        }
    }
    EXPECT_TRUE(fs::is_empty(dir / "folder")) << "nothing was made inside the folder";
}

}  // namespace
