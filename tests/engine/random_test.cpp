#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace engine {
namespace {

// Pinned so that any change to the generator or its seeding shows up here before it silently
// changes every seeded world. The values come from an independent reference implementation.
TEST(Random, PinnedSequences) {
    struct Case {
        std::uint64_t seed;
        std::uint64_t first[4];
    };
    const Case cases[] = {
        {0, {0x99ec5f36cb75f2b4, 0xbf6e1f784956452a, 0x1a5f849d4933e6e0, 0x6aa594f1262d2d2c}},
        {1, {0xb3f2af6d0fc710c5, 0x853b559647364cea, 0x92f89756082a4514, 0x642e1c7bc266a3a7}},
        {12345, {0xbe6a36374160d49b, 0x214aaa0637a688c6, 0xf69d16de9954d388, 0x0c60048c4e96e033}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        Random rng(c.seed);
        for (const std::uint64_t expected : c.first)
            EXPECT_EQ(rng.nextU64(), expected);
    }
    EXPECT_EQ(Random().nextU64(), 0xb3f2af6d0fc710c5);  // the default seed is 1
}

TEST(Random, SameSeedSameSequenceAndReseedRestarts) {
    Random a(42);
    Random b(42);
    std::vector<std::uint64_t> firstRun;
    for (int i = 0; i < 100; ++i) {
        firstRun.push_back(a.nextU64());
        EXPECT_EQ(firstRun.back(), b.nextU64());
    }
    Random other(43);
    EXPECT_NE(other.nextU64(), firstRun[0]);

    a.range(0, 10);
    a.range(-1.0f, 1.0f);
    a.reseed(42);
    for (const std::uint64_t expected : firstRun)
        EXPECT_EQ(a.nextU64(), expected);
}

TEST(Random, IntRangeIsHalfOpenAndCoversEveryValue) {
    struct Case {
        int a;
        int b;
    };
    const Case cases[] = {{0, 1}, {0, 6}, {-3, 4}, {INT_MAX - 4, INT_MAX}, {INT_MIN, INT_MIN + 5}};
    Random rng(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.a << ", " << c.b << ")");
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = rng.range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<std::int64_t>(seen.size()), std::int64_t{c.b} - c.a);
    }
}

TEST(Random, IntRangeSpanningAllIntsDoesNotOverflow) {
    Random rng(99);
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 1000; ++i) {
        const int v = rng.range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        sawNegative = sawNegative || v < -(1 << 30);
        sawPositive = sawPositive || v > (1 << 30);
    }
    EXPECT_TRUE(sawNegative);
    EXPECT_TRUE(sawPositive);
}

TEST(Random, EmptyIntRangeReturnsItsStart) {
    Random rng(5);
    EXPECT_EQ(rng.range(3, 3), 3);
    EXPECT_EQ(rng.range(10, -10), 10);
    EXPECT_EQ(rng.range(INT_MAX, INT_MIN), INT_MAX);
}

// The span 3 * 2^29 does not divide 2^32, so each shortcut leaves a footprint: plain modulo
// gives the bottom two thirds of the span three draws to the top third's two (the low half comes
// out about 56% of the time), and multiply-shift without rejection gives every third value one
// draw fewer (v % 3 == 0 about 25% of the time). Unbiased, both sit within ~90 of the mean.
TEST(Random, IntRangeIsUnbiasedOnAnAwkwardSpan) {
    Random rng(2024);
    constexpr int kSpan = 3 << 29;
    constexpr int kDraws = 30000;
    int lowHalf = 0;
    int multiplesOfThree = 0;
    for (int i = 0; i < kDraws; ++i) {
        const int v = rng.range(0, kSpan);
        lowHalf += v < kSpan / 2 ? 1 : 0;
        multiplesOfThree += v % 3 == 0 ? 1 : 0;
    }
    EXPECT_NEAR(lowHalf, kDraws / 2, 500);
    EXPECT_NEAR(multiplesOfThree, kDraws / 3, 500);
}

TEST(Random, FloatRangeIsClosedAndReachesBothEnds) {
    struct Case {
        float a;
        float b;
    };
    const float big = std::numeric_limits<float>::max();
    const Case cases[] = {{0.0f, 1.0f}, {-2.5f, 7.0f},   {5.0f, -5.0f},
                          {-big, big},  {1e30f, 1e-30f}, {3.0f, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.a << ", " << c.b << "]");
        const float lo = std::min(c.a, c.b);
        const float hi = std::max(c.a, c.b);
        Random rng(11);
        for (int i = 0; i < 5000; ++i) {
            const float v = rng.range(c.a, c.b);
            ASSERT_FALSE(std::isnan(v));
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    }
}

// Each end has a 1 in 2^24 chance per draw, too rare to wait for, so these seeds were picked
// because their first draw has the top 24 bits all zero or all one. With ends this far apart in
// size, a + (b - a) * 1 rounds to 3.00005e-10 rather than b, still inside the range.
TEST(Random, FloatRangeEndsComeFromTheExtremeDraws) {
    struct Case {
        std::uint64_t seed;
        std::uint64_t top24;
        float expected;
    };
    const float a = 100.0f;
    const float b = 3e-10f;
    const Case cases[] = {
        {15115159, 0, a},
        {18526159, 0, a},
        {8280086, 0xffffff, b},
        {34689742, 0xffffff, b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        ASSERT_EQ(Random(c.seed).nextU64() >> 40, c.top24);
        Random rng(c.seed);
        EXPECT_EQ(rng.range(a, b), c.expected);
        rng.reseed(c.seed);
        EXPECT_EQ(rng.range(b, a), c.expected == a ? b : a);
    }
}

}  // namespace
}  // namespace engine
