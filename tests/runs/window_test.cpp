// The program in a real window, on a virtual X server: the menu's play button clicked where it
// is drawn opens level 1, and the windowed session, recorded, replays headless to its state.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "harness.h"
#include "program.h"

namespace {

namespace fs = std::filesystem;

constexpr int kXvfbStartMs = 20000;
constexpr const char* kWindowWaitSeconds = "30";
constexpr const char* kProgramLimitSeconds = "120";

bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((fs::path(dir) / name).c_str(), X_OK) == 0) return true;
    return false;
}

// A process started without the shell; one still running when this goes is ended and waited for.
class Child {
public:
    // `env` is added to this process's environment, in place of variables of the same names;
    // standard output and error go to `log`; `closeFd`, when given, is closed in the child.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          const fs::path& log, int closeFd = -1) {
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            bool replaced = entry.rfind("WAYLAND_DISPLAY=", 0) == 0;
            for (const std::string& mine : env)
                replaced = replaced || entry.rfind(mine.substr(0, mine.find('=') + 1), 0) == 0;
            if (!replaced) environment.push_back(entry);
        }
        environment.insert(environment.end(), env.begin(), env.end());
        std::vector<char*> args, envp;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : environment)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (closeFd >= 0) posix_spawn_file_actions_addclose(&actions, closeFd);
        if (::posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    // Blocks until it exits (the program is run under `timeout`, which bounds this).
    int wait() {
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
};

// Xvfb on a display number it finds free itself, told back through a pipe (-displayfd).
class VirtualDisplay {
public:
    explicit VirtualDisplay(const fs::path& log) {
        int fds[2];
        if (::pipe(fds) != 0) {
            error_ = "no pipe for Xvfb's display number";
            return;
        }
        server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]),
                                                 "-screen", "0", "1280x720x24", "-nolisten", "tcp"},
                        std::vector<std::string>{}, log, fds[0]);
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        // Xvfb writes the number once it takes connections, or exits and closes the pipe.
        while (::poll(&p, 1, kXvfbStartMs) == 1) {
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (!server_->started() || number.empty()) {
            error_ = "Xvfb did not start (its log: " + dftest::fileText(log) + ")";
            server_.reset();
            return;
        }
        name_ = ":" + number;
    }
    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }

private:
    std::optional<Child> server_;
    std::string name_;
    std::string error_;
};

// The number of distinct colours in a PNG; 0 when it cannot be read.
std::size_t coloursIn(const fs::path& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return 0;
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_uint_32> pixels(std::size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return 0;
    return std::set<png_uint_32>(pixels.begin(), pixels.end()).size();
}

dftest::CommandResult xdotool(const std::string& display, const std::string& args) {
    return dftest::runCommand("env DISPLAY=" + display + " timeout " + kWindowWaitSeconds +
                              " xdotool " + args);
}

TEST(RealWindow, ClickingPlayInTheMenuOpensLevelOneAndTheSessionReplays) {
    const bool ci = std::getenv("CI") != nullptr;
    for (const char* tool : {"Xvfb", "xdotool"})
        if (!onPath(tool)) {
            if (!ci) GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
            FAIL() << tool << " is not installed; scripts/install-deps installs it from "
                   << "scripts/extra-packages";
        }
    dftest::TempDir dir;
    VirtualDisplay display(dir / "xvfb.log");
    ASSERT_TRUE(display.error().empty()) << display.error();

    // A player who has a name and lives: the menu opens on its play button.
    const std::string profile = "--profile " + dftest::shellQuoted(dir / "profile.db") + " ";
    for (const char* args :
         {"profile set-string UserName Ana", "profile set Mang 5", "profile set Level 1"})
        ASSERT_EQ(
            dftest::runCommand(dftest::headlessProgram(DUSTFRONT_BINARY, profile + args)).code, 0);

    Child game(
        {"timeout", kProgramLimitSeconds, DUSTFRONT_BINARY, "--profile",
         (dir / "profile.db").string(), "--size", "1024x576", "--seconds", "8", "--record",
         (dir / "window.jsonl").string(), "--screenshot", (dir / "shot.png").string(),
         "--dump-state", (dir / "dump.json").string()},
        // SDL on X11 drops a click that comes within 10 ms of the window getting the focus,
        // and a window still starting up reads both in one go. Mesa's software GL draws on
        // threads of its own that ThreadSanitizer cannot see into: one thread keeps a
        // sanitizer run about the program's own. The system's X, D-Bus and GL libraries
        // keep some memory until the process ends; leaks of the game's own are the
        // headless runs' to find (the sanitizer suite, valgrind).
        {"DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy", "SDL_MOUSE_FOCUS_CLICKTHROUGH=1",
         "LP_NUM_THREADS=0", "ASAN_OPTIONS=detect_leaks=0"},
        dir / "game.log");
    ASSERT_TRUE(game.started());

    dftest::CommandResult r =
        xdotool(display.name(), "search --sync --onlyvisible --name '^Dustfront$'");
    std::string window;
    std::istringstream(r.output) >> window;
    ASSERT_EQ(r.code, 0) << "no Dustfront window within " << kWindowWaitSeconds
                         << " s: " << r.output << "\n"
                         << dftest::fileText(dir / "game.log");
    int width = 0, height = 0;
    r = xdotool(display.name(), "getwindowgeometry --shell " + window);
    ASSERT_EQ(r.code, 0) << r.output;
    std::istringstream geometry(r.output);
    for (std::string line; std::getline(geometry, line);) {
        if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
        if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
    }
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    // BtPlay sits 10 canvas units below the centre of a 1920x1080 reference canvas that scales
    // to the window by the geometric mean of the two sides' ratios.
    const double scale = std::sqrt(width / 1920.0 * height / 1080.0);
    const long x = std::lround(width / 2.0);
    const long y = std::lround(height / 2.0 + 10 * scale);
    r = xdotool(display.name(), "mousemove --window " + window + " " + std::to_string(x) + " " +
                                    std::to_string(y) + " click 1");
    ASSERT_EQ(r.code, 0) << r.output;

    ASSERT_EQ(game.wait(), 0) << dftest::fileText(dir / "game.log");
    auto dump = nlohmann::json::parse(dftest::fileText(dir / "dump.json"));
    EXPECT_EQ(dump["scene"], 1) << "level 1 is running";
    EXPECT_EQ(dump["profile"]["Level"], 1);
    EXPECT_GT(coloursIn(dir / "shot.png"), 16u)
        << "the screenshot shows the level, not a flat colour";

    // Headless, the recorded session comes back to the very state the window ended in.
    dftest::CommandResult replay = dftest::runCommand(dftest::headlessProgram(
        DUSTFRONT_BINARY, "--replay " + dftest::shellQuoted(dir / "window.jsonl") +
                              " --dump-state " + dftest::shellQuoted(dir / "replayed.json")));
    ASSERT_EQ(replay.code, 0) << replay.output;
    EXPECT_EQ(nlohmann::json::parse(dftest::fileText(dir / "replayed.json"))["hash"], dump["hash"]);
}

}  // namespace
