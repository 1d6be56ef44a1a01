// What the desktop program now does without SDL, next to what SDL did for it: the player's
// folder as SDL_GetPrefPath finds and makes it, and the terminal's lines as SDL's log wrote them.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/platform/data_folders.h"
#include "engine/platform/sdl/sdl_log.h"
#include "engine/platform/terminal_log.h"
#include "harness.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets or clears a variable for the test's length, on the test's one thread.
// NOLINTBEGIN(concurrency-mt-unsafe)
class EnvVar {
public:
    EnvVar(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};
// NOLINTEND(concurrency-mt-unsafe)

// What one way of finding the player's folder did under `dir`: the folder (or the error), with
// `dir` written as <dir>, and every folder it made with its mode.
std::string whatWasMade(const fs::path& dir, std::string folder, std::string error) {
    const std::string root = dir.string();
    for (std::string* text : {&folder, &error})
        for (std::string::size_type at; (at = text->find(root)) != std::string::npos;)
            text->replace(at, root.size(), "<dir>");
    std::string made = "folder " + folder + "\nerror " + error + "\n";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_directory()) continue;
        struct stat st {};
        ::stat(entry.path().c_str(), &st);
        made += fs::relative(entry.path(), dir).string() + " " +
                std::to_string(st.st_mode & 07777) + "\n";
    }
    return made;
}

TEST(SdlParity, ThePlayersFolderIsSdlsOwnMadeTheSameWay) {
    struct Case {
        const char* name;
        std::optional<std::string> dataHome;  // under the scratch folder; nullopt: unset
        std::optional<std::string> home;
    };
    const Case cases[] = {
        {"data home", "data", "home"},
        {"data home with a slash", "data/", "home"},
        {"data home, several folders missing", "a/b/c", std::nullopt},
        {"home alone", std::nullopt, "home"},
        {"home with a slash", std::nullopt, "home/"},
        {"neither", std::nullopt, std::nullopt},
        {"data home under a file", "file/data", "home"},
        {"home under a file", std::nullopt, "file/home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Once by SDL and once by the game, each in a scratch folder of its own.
        auto run = [&](auto find) {
            const dftest::TempDir dir;
            { std::ofstream(dir / "file") << "not a folder"; }
            auto under = [&](const std::optional<std::string>& v) {
                return v ? std::optional<std::string>(dir.path().string() + "/" + *v)
                         : std::nullopt;
            };
            const EnvVar dataHome("XDG_DATA_HOME", under(c.dataHome));
            const EnvVar home("HOME", under(c.home));
            std::string folder;
            std::string error;
            find(folder, error);
            return whatWasMade(dir.path(), folder, error);
        };
        const std::string bySdl = run([](std::string& folder, std::string& error) {
            if (char* pref = SDL_GetPrefPath("", "dustfront")) {
                folder = pref;
                SDL_free(pref);
            } else {
                error = std::string("there is no per-user folder for the profile (") +
                        SDL_GetError() + ")";
            }
        });
        const std::string ours = run([](std::string& folder, std::string& error) {
            folder = userDataFolder(error).string();
        });
        EXPECT_EQ(ours, bySdl);
    }
}

// The terminal's output function before the terminal stopped going through SDL.
void sdlsTerminalLine(void* /*unused*/, int category, SDL_LogPriority /*priority*/,
                      const char* message) {
    std::string line = category == SDL_LOG_CATEGORY_APPLICATION ? "dustfront: " : "";
    line += message;
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

// What SDL's log writes on standard error for a line of the game and one of the program.
std::string throughSdl(LogPriority priority, const std::string& line) {
    ::testing::internal::CaptureStderr();
    SDL_LogMessage(SDL_LOG_CATEGORY_CUSTOM, static_cast<SDL_LogPriority>(priority), "%s",
                   line.c_str());
    SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, static_cast<SDL_LogPriority>(priority), "%s",
                   line.c_str());
    return ::testing::internal::GetCapturedStderr();
}

// Lines as SDL's log wrote them for the program: its own after "dustfront: ", the game's bare,
// one final line break dropped; SDL's own lines, routed to the terminal, alike.
TEST(SdlParity, TheTerminalShowsLinesAsSdlsLogDid) {
    // SDL keeps the hooks: the test gives it back its own output when done.
    static const sdl::TerminalHooks hooks{&writeTerminalLine};
    SDL_LogOutputFunction sdlsOwn = nullptr;
    void* sdlsOwnData = nullptr;
    SDL_LogGetOutputFunction(&sdlsOwn, &sdlsOwnData);
    const std::string lines[] = {"plain",
                                 "ends\n",
                                 "ends\r\n",
                                 "two\n\n",
                                 "\n",
                                 "",
                                 "\r",
                                 "mid\nline",
                                 "\r\n",
                                 "x\n\r",
                                 std::string("nul\0after", 9)};
    struct Shown {
        Chattiness chattiness;
        SDL_LogPriority lowest;
    };
    for (const Shown shown : {Shown{Chattiness::Plain, SDL_LOG_PRIORITY_WARN},
                              Shown{Chattiness::Quiet, SDL_LOG_PRIORITY_ERROR},
                              Shown{Chattiness::Verbose, SDL_LOG_PRIORITY_VERBOSE}}) {
        showOnTerminal(shown.chattiness);
        for (const std::string& line : lines)
            for (const LogPriority priority :
                 {LogPriority::Debug, LogPriority::Info, LogPriority::Warn, LogPriority::Error}) {
                SCOPED_TRACE(line + " " + priorityName(priority));
                SDL_LogSetAllPriority(shown.lowest);
                SDL_LogSetOutputFunction(sdlsTerminalLine, nullptr);
                const std::string bySdl = throughSdl(priority, line);
                ::testing::internal::CaptureStderr();
                logToTerminal(priority, line);
                tellTerminal(priority, line);
                EXPECT_EQ(::testing::internal::GetCapturedStderr(), bySdl);
                sdl::routeSdlLog(lowestShownOnTerminal(), hooks);
                EXPECT_EQ(throughSdl(priority, line), bySdl);
            }
    }
    showOnTerminal(Chattiness::Plain);
    SDL_LogSetOutputFunction(sdlsOwn, sdlsOwnData);
    SDL_LogResetPriorities();
}

}  // namespace
}  // namespace engine
