// The desktop program loads SDL only to draw: a headless run starts without it, and a program
// without its SDL module still plays headless and says where it looked when it must draw.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/sdl/sdl_entry.h"
#include "harness.h"
#include "program.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

#if defined(DUSTFRONT_SDL_MODULE)

// The dynamic loader's own account of the libraries it brought in.
TEST(SdlModule, OnlyAWindowOrADrawnScreenshotLoadsSdl) {
    dftest::TempDir dir;
    // The trailing space lets each case's arguments be appended directly. All four runs share this
    // one profile.
    const std::string profile = "--profile " + dftest::shellQuoted(dir / "profile.db") + " ";
    struct Case {
        std::string args;
        bool loadsSdl;
    };
    const Case cases[] = {
        {"--headless --frames 2", false},
        {"profile list", false},
        {"--headless --frames 2 --screenshot " + dftest::shellQuoted(dir / "shot.png"), true},
        {"--frames 2", true},  // SDL's dummy window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // LD_DEBUG=libs makes the loader report its library searches on standard error, and 2>&1
        // brings that report into the output searched below.
        const dftest::CommandResult r = dftest::runCommand(
            "env LD_DEBUG=libs SDL_VIDEODRIVER=dummy " +
            dftest::headlessProgram(DUSTFRONT_BINARY, profile + c.args) + " 2>&1");
        EXPECT_EQ(r.code, 0) << r.output;
        // The loader names a library as soon as it searches for it, so a false case also shows
        // that SDL was not even looked for. The text leaves off the version suffix and matches as
        // a part of the full name.
        EXPECT_EQ(contains(r.output, "libSDL2-2.0.so"), c.loadsSdl);
        EXPECT_EQ(contains(r.output, "dustfront-sdl.so"), c.loadsSdl);
    }
}

TEST(SdlModule, WithoutItTheProgramPlaysHeadlessAndNamesWhereItLookedToDraw) {
    const fs::path installed = fs::path(DUSTFRONT_PREFIX_PLATFORM) / "dustfront-sdl.so";
    // The install folder is the last place the program looks. A module there would be found, and
    // the refusals below would not happen.
    if (fs::exists(installed)) GTEST_SKIP() << "a game is installed with " << installed;
    dftest::TempDir dir;
    // The program and its data, less the module.
    const fs::path lone = dir / "games" / "dustfront";
    fs::create_directories(lone.parent_path());
    fs::copy_file(DUSTFRONT_BINARY, lone);
    // The link puts the data beside the copied program, so the module is the one thing it lacks.
    fs::create_directory_symlink(fs::path(DUSTFRONT_BINARY).parent_path() / ".." / "assets",
                                 dir / "games" / "assets");
    const std::string profile = "--profile " + dftest::shellQuoted(dir / "profile.db") + " ";
    // Both streams are joined, so the exact comparisons below also cover whatever goes to standard
    // error.
    auto run = [&](const std::string& args) {
        return dftest::runCommand("env SDL_VIDEODRIVER=dummy " +
                                  dftest::headlessProgram(lone.string(), profile + args) + " 2>&1");
    };
    const dftest::CommandResult headless = run("--headless --frames 2");
    EXPECT_EQ(headless.code, 0) << headless.output;
    EXPECT_EQ(headless.output, "");

    // The places come in the order they are tried: the program's own folder, then
    // lib/games/dustfront beside that folder, then the install folder. With the program at
    // games/dustfront under the temporary folder, the first two are games and lib/games/dustfront
    // there.
    const std::string looked = "the SDL platform (dustfront-sdl.so) is in none of these places: " +
                               (dir / "games").string() + " " +
                               (dir / "lib/games/dustfront").string() + " " +
                               DUSTFRONT_PREFIX_PLATFORM + "\n";
    const fs::path shot = dir / "shot.png";
    const dftest::CommandResult drawn =
        run("--headless --frames 2 --screenshot " + dftest::shellQuoted(shot));
    EXPECT_EQ(drawn.code, 1) << drawn.output;
    EXPECT_EQ(drawn.output,
              "dustfront: cannot write the screenshot " + shot.string() + ": " + looked);
    EXPECT_FALSE(fs::exists(shot));

    // A window meets the same missing module, but with no screenshot to name, the message goes
    // straight to the places searched.
    const dftest::CommandResult windowed = run("--frames 2");
    EXPECT_EQ(windowed.code, 1) << windowed.output;
    EXPECT_EQ(windowed.output, "dustfront: " + looked);
}

// The module serves only the program of its own release, and hands over the platform's way in.
TEST(SdlModule, ItsEntryTakesOnlyItsOwnReleaseAndGivesThePlatform) {
    const fs::path module = fs::path(DUSTFRONT_BINARY).parent_path() / "dustfront-sdl.so";
    // RTLD_NOW resolves every function at load, so an unresolved one fails here and not in a later
    // call. RTLD_NODELETE keeps the code mapped after dlclose, so pointers into it stay valid.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(handle, nullptr) << dlerror();
    const auto start =
        reinterpret_cast<engine::sdl::EntryFunction>(dlsym(handle, engine::sdl::kEntryName));
    ASSERT_NE(start, nullptr);
    // Static, so the address handed to the module outlives this test.
    static const engine::sdl::TerminalHooks terminal{[](bool, const char*) {}};
    struct Case {
        int version;
        const char* gameVersion;
        bool taken;
    };
    // Each refused case differs from the accepted one in a single value, so the entry version and
    // the game version are each shown to matter alone.
    for (const Case c : {Case{engine::sdl::kEntryVersion, DUSTFRONT_VERSION, true},
                         Case{engine::sdl::kEntryVersion, "0.0.0-other", false},
                         Case{engine::sdl::kEntryVersion + 1, DUSTFRONT_VERSION, false}}) {
        SCOPED_TRACE(std::string(c.gameVersion) + " " + std::to_string(c.version));
        // Emptied for every case, so pointers from the accepted call cannot be mistaken for a
        // refused call's.
        engine::sdl::Entry entry{};
        EXPECT_EQ(start(c.version, c.gameVersion, engine::LogPriority::Warn, &terminal, &entry),
                  c.taken);
        EXPECT_EQ(entry.openWindow != nullptr && entry.createOffscreen != nullptr, c.taken);
    }
    dlclose(handle);
}

#endif

}  // namespace
