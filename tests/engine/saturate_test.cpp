/*
 * Checks that 32-bit integer arithmetic and double-to-integer conversion stop at the nearest limit
 * instead of wrapping. Each test walks a table of inputs and expected results, with most rows
 * placed on a limit or one step either side of it. The tables share no state, and a trace names
 * the failing row.
 */
#include "engine/core/saturate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine::sat {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct BinaryCase {
    std::int32_t a;
    std::int32_t b;
    std::int32_t expected;
};

TEST(Saturate, Add) {
    const BinaryCase cases[] = {
        {2, 3, 5},
        {-2, -3, -5},
        {kMax, 0, kMax},
        {kMax, 1, kMax},
        {kMax, kMax, kMax},
        {kMin, -1, kMin},
        {kMin, kMin, kMin},
        {kMax, kMin, -1},
        {kMax - 1, 1, kMax},
        {kMin + 1, -1, kMin},
        {1'500'000'000, 1'000'000'000, kMax},
    };
    for (const BinaryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
        EXPECT_EQ(add(c.a, c.b), c.expected);
        // Swapping the operands must give the same result, so each row also covers its mirror.
        EXPECT_EQ(add(c.b, c.a), c.expected);
    }
}

// Negating b and adding would not do, since -kMin does not fit: 0 - kMin clamps, while -1 - kMin
// is exactly kMax.
TEST(Saturate, Sub) {
    const BinaryCase cases[] = {
        {5, 3, 2},        {3, 5, -2},          {kMin, 1, kMin},    {0, kMin, kMax},
        {-1, kMin, kMax}, {kMax, -1, kMax},    {kMax, kMin, kMax}, {kMin, kMax, kMin},
        {kMin, kMin, 0},  {kMin + 1, 1, kMin},
    };
    for (const BinaryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " - " << c.b);
        EXPECT_EQ(sub(c.a, c.b), c.expected);
    }
}

// kMax / 2 doubles to kMax - 1, and one more clamps. kMin / 2 doubles to exactly kMin without
// clamping.
TEST(Saturate, Twice) {
    const std::int32_t cases[][2] = {
        {0, 0},
        {21, 42},
        {-21, -42},
        {kMax / 2, kMax - 1},
        {kMax / 2 + 1, kMax},
        {kMin / 2, kMin},
        {kMin / 2 - 1, kMin},
        {kMax, kMax},
        {kMin, kMin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(twice(c[0]), c[1]);
    }
}

// Fractions drop toward zero, out-of-range values and infinities clamp, and NaN gives 0. A bare
// cast would be undefined for the last three.
TEST(Saturate, TruncToInt32) {
    struct Case {
        double value;
        std::int32_t expected;
    };
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {0.9, 0},
        {-0.9, 0},
        {2.99, 2},
        {-2.99, -2},
        {2147483647.0, kMax},
        {2147483647.9, kMax},
        {2147483648.0, kMax},
        {1e300, kMax},
        {-2147483648.0, kMin},
        {-2147483648.9, kMin},
        {-2147483649.5, kMin},
        {-1e300, kMin},
        {kInf, kMax},
        {-kInf, kMin},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {-std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(truncToInt32(c.value), c.expected);
    }
}

}  // namespace
}  // namespace engine::sat
