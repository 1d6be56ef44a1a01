// The program's sound as the player hears it: in a window (SDL's offscreen video driver) it
// writes what it mixes to a file through SDL's disk audio driver. The menu plays its music
// unless muted, and the mix of a fight (the music, the rifle, the bots' guns, a defeat) never
// reaches full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "program.h"

namespace {

// -1 dBFS: the loudest a sample of the mix may be, with room for a device's own rounding.
constexpr double kPeakLimit = 0.891;
constexpr int kRate = 44100;  // SDL_mixer's default, 16-bit stereo
// Level 22 has bots with machine guns on the player within three seconds, and the built-in
// player fires back with the rifle: the densest shooting of any level's opening.
constexpr const char* kFight = "--autoplay --scene 22 --seconds 7";

struct Loudness {
    double seconds = 0.0;
    double peak = 0.0;  // of full scale
    long clipped = 0;   // samples at either end of the scale
};

Loudness measure(const std::string& bytes) {
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    Loudness out;
    out.seconds = double(samples.size()) / (2.0 * kRate);
    int top = 0;
    for (std::int16_t s : samples) {
        top = std::max(top, std::abs(int(s)));
        if (s == INT16_MAX || s == INT16_MIN) ++out.clipped;
    }
    out.peak = top / 32768.0;
    return out;
}

// Runs the program with `args` on a fresh profile (the tutorial seen, ammunition for the rifle
// and the bombs) and `settings` as its settings file; what it mixed.
Loudness record(const std::string& args, const std::string& settings = "{}") {
    dftest::TempDir dir;
    const std::string profile = "--profile " + dftest::shellQuoted(dir / "profile.db");
    for (const char* set : {"set-string tutorial seen", "set BulletAka 900", "set Bomb 20"}) {
        const auto r = dftest::runCommand(
            dftest::headlessProgram(DUSTFRONT_BINARY, profile + " profile " + set));
        EXPECT_EQ(r.code, 0) << r.output;
    }
    { std::ofstream(dir / "settings.json") << settings; }
    const auto file = dir / "mix.raw";
    // The system's video and audio libraries keep some memory until the process ends; leaks of
    // the game's own are the headless runs' to find. Mesa's software GL draws on threads of its
    // own, which a sanitizer run cannot see into.
    const auto run = dftest::runCommand(
        "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 LP_NUM_THREADS=0 "
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" +
        dftest::shellQuoted(file) + " timeout 60 " + dftest::shellQuoted(DUSTFRONT_BINARY) + " " +
        profile + " --settings " + dftest::shellQuoted(dir / "settings.json") + " " + args);
    // The built-in player may lose the level before the end (exit 1, "level N lost"): on a busy
    // machine a frame simulates more time, and the bots have longer to win.
    const bool lost = run.code == 1 && run.output.find(" lost ") != std::string::npos;
    EXPECT_TRUE(run.code == 0 || lost) << run.output;
    return measure(dftest::fileText(file));
}

TEST(ProgramSound, TheMenuPlaysItsMusicAndMutedIsSilent) {
    const Loudness music = record("--scene 0 --seconds 2");
    ASSERT_GT(music.seconds, 1.0);
    EXPECT_GT(music.peak, 0.05) << "no music in the menu";
    EXPECT_EQ(record("--scene 0 --seconds 2", R"({"muted": true})").peak, 0.0);
}

TEST(ProgramSound, AFightStaysUnderMinusOneDecibelWithoutAClippedSample) {
    const Loudness mix = record(kFight);
    // The run was heard: seconds of sound, and a fight in it.
    ASSERT_GT(mix.seconds, 4.0);
    EXPECT_GT(mix.peak, 0.3) << "hardly a sound: was the fight mixed at all?";
    EXPECT_LE(mix.peak, kPeakLimit);
    EXPECT_EQ(mix.clipped, 0);
}

}  // namespace
