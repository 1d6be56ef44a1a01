// The staged music, decoded as a player's device decodes it: every track a loop of at least a
// minute whose end runs into its start without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "program.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// The music's ordinary steps, next to the seam: those of its last 50 ms.
constexpr int kNearSeam = kRate / 20;

struct Decoded {
    std::vector<std::int16_t> left, right;
};

Decoded decode(const std::filesystem::path& track) {
    // oggdec comes with oggenc, which made the tracks; raw 16-bit little-endian stereo.
    const auto r =
        dftest::runCommand("oggdec -Q -R -o - " + dftest::shellQuoted(track) + " 2>/dev/null");
    EXPECT_EQ(r.code, 0) << "oggdec " << track;
    Decoded out;
    const std::size_t frames = r.output.size() / (2 * kChannels);
    std::vector<std::int16_t> samples(frames * kChannels);
    std::memcpy(samples.data(), r.output.data(), samples.size() * 2);
    for (std::size_t n = 0; n < frames; ++n) {
        out.left.push_back(samples[n * 2]);
        out.right.push_back(samples[n * 2 + 1]);
    }
    return out;
}

int step(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    return std::abs(int(s[to]) - int(s[from]));
}

class MusicTrack : public ::testing::TestWithParam<const char*> {};

TEST_P(MusicTrack, LoopsForAMinuteWithNoStepAtTheSeam) {
    const std::filesystem::path track = std::filesystem::path(DUSTFRONT_STAGED_ASSETS) / "music" /
                                        (std::string(GetParam()) + ".ogg");
    ASSERT_TRUE(std::filesystem::is_regular_file(track)) << track;
    const Decoded music = decode(track);
    EXPECT_GE(double(music.left.size()) / kRate, 60.0);
    ASSERT_GT(music.left.size(), std::size_t(kNearSeam));
    for (const auto* channel : {&music.left, &music.right}) {
        const std::vector<std::int16_t>& s = *channel;
        const std::size_t last = s.size() - 1;
        int ordinary = 0;
        for (std::size_t n = last - kNearSeam; n < last; ++n)
            ordinary = std::max(ordinary, step(s, n, n + 1));
        EXPECT_GT(ordinary, 0) << "the music is silent at its end";
        EXPECT_LE(step(s, last, 0), ordinary)
            << "the last sample " << s[last] << " jumps to the first " << s[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Staged, MusicTrack, ::testing::Values("menu", "desert", "city"));

}  // namespace
