/*
 * Checks the vector and angle helpers at the places where rounding, overflow or a range's edge
 * could give a wrong answer. Results promised as exact, such as zero vectors, arrival at a target
 * and quarter turns, are compared with equality, others within a tolerance. Where two angles may
 * differ by whole turns they are compared through angularGap, since the helpers use two ranges:
 * angleOf answers in (-180, 180], while normalizeDegrees and slerpDegrees answer in [0, 360).
 */
#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

// Angles compared on the circle, so 359.9999999 and 0 count as neighbours.
double angularGap(double a, double b) {
    // Whole turns drop out first, then the shorter way round is taken: 359.9999999 and 0 differ by
    // 359.9999999, and 360 less that is 0.0000001.
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

TEST(Vec2, NormalizedIsUnitOrExactlyZero) {
    // Vectors shorter than about 1e-5 count as zero: {-3e-6, 7e-6} has a length of about 7.6e-6.
    const Vec2 zeroes[] = {{0.0f, 0.0f},
                           {-0.0f, 0.0f},
                           {1e-6f, 0.0f},
                           {-3e-6f, 7e-6f},
                           {std::numeric_limits<float>::denorm_min(), 0.0f}};
    for (const Vec2 v : zeroes) {
        SCOPED_TRACE(testing::Message() << v.x << ", " << v.y);
        const Vec2 n = v.normalized();
        EXPECT_EQ(n.x, 0.0f);
        EXPECT_EQ(n.y, 0.0f);
    }
    // Just above the threshold is still a direction, and must not be mistaken for zero.
    const Vec2 units[] = {{3.0f, 4.0f}, {-2e-5f, 0.0f}, {1e-5f, 1e-5f}, {0.0f, -1e30f}};
    // The dot product with the unit vector equals the length only if the direction was kept. The
    // length of {0, -1e30} needs double, as its square, 1e60, does not fit a float.
    for (const Vec2 v : units) {
        SCOPED_TRACE(testing::Message() << v.x << ", " << v.y);
        const Vec2 n = v.normalized();
        EXPECT_NEAR(n.length(), 1.0, 1e-6);
        EXPECT_NEAR(dot(n, v), v.length(), v.length() * 1e-6);
    }
    EXPECT_FLOAT_EQ(Vec2(3.0f, 4.0f).normalized().x, 0.6f);
}

TEST(Vec2, SamePositionUsesTheSquaredThreshold) {
    const Vec2 base{100.0f, -50.0f};
    EXPECT_TRUE(samePosition(base, base));
    EXPECT_TRUE(samePosition({0.0f, 0.0f}, {9e-6f, 0.0f}));     // 8.1e-11
    EXPECT_FALSE(samePosition({0.0f, 0.0f}, {1.1e-5f, 0.0f}));  // 1.21e-10
    EXPECT_FALSE(samePosition(base, {100.0f, -50.01f}));
    // The difference of two huge floats would overflow a float subtraction.
    const float big = std::numeric_limits<float>::max();
    EXPECT_FALSE(samePosition({big, 0.0f}, {-big, 0.0f}));
    EXPECT_DOUBLE_EQ(distance({big, 0.0f}, {-big, 0.0f}), 2.0 * big);
}

TEST(Vec2, MoveTowardsStepsWithoutOvershooting) {
    const Vec2 from{0.0f, 0.0f};
    const Vec2 to{3.0f, 4.0f};
    const Vec2 partway = moveTowards(from, to, 2.5);
    EXPECT_FLOAT_EQ(partway.x, 1.5f);
    EXPECT_FLOAT_EQ(partway.y, 2.0f);
    // The distance is exactly 5, so this step just reaches the target; a zero or negative step
    // must stay put and not move away.
    EXPECT_EQ(moveTowards(from, to, 5.0), to);
    EXPECT_EQ(moveTowards(from, to, 100.0), to);
    EXPECT_EQ(moveTowards(to, to, 1.0), to);
    EXPECT_EQ(moveTowards(from, to, 0.0), from);
    EXPECT_EQ(moveTowards(from, to, -1.0), from);

    // Repeated steps arrive exactly and then stay put.
    Vec2 p{-7.0f, 2.0f};
    const Vec2 target{5.0f, -3.0f};
    // The way is 13 long, so the steps left after arrival check that the point rests there.
    for (int i = 0; i < 20; ++i) {
        const double before = distance(p, target);
        p = moveTowards(p, target, 1.0);
        EXPECT_LE(distance(p, target), before);
    }
    EXPECT_EQ(p, target);
}

TEST(Angles, AngleOfDirectionOfAndRotated) {
    EXPECT_DOUBLE_EQ(angleOf({1.0f, 0.0f}), 0.0);
    EXPECT_DOUBLE_EQ(angleOf({0.0f, 2.0f}), 90.0);
    EXPECT_DOUBLE_EQ(angleOf({-1.0f, 0.0f}), 180.0);
    EXPECT_DOUBLE_EQ(angleOf({-1.0f, -0.0f}), 180.0);  // (-180, 180]
    EXPECT_DOUBLE_EQ(angleOf({0.0f, -1.0f}), -90.0);
    EXPECT_DOUBLE_EQ(angleOf({1.0f, 1.0f}), 45.0);
    EXPECT_DOUBLE_EQ(angleOf({-0.0f, -0.0f}), 0.0);

    // Quarter turns come out exact, so axis-aligned vectors stay axis-aligned.
    EXPECT_EQ(directionOf(90.0), Vec2(0.0f, 1.0f));
    EXPECT_EQ(directionOf(-90.0), Vec2(0.0f, -1.0f));
    EXPECT_EQ(directionOf(540.0), Vec2(-1.0f, 0.0f));
    EXPECT_EQ(rotated({2.0f, 0.0f}, 270.0), Vec2(0.0f, -2.0f));

    // The step of 7.5 is exact in binary, so the quarter turns over two full turns each way are
    // met exactly.
    for (double deg = -720.0; deg <= 720.0; deg += 7.5) {
        SCOPED_TRACE(deg);
        const Vec2 d = directionOf(deg);
        EXPECT_NEAR(d.length(), 1.0, 1e-6);
        EXPECT_NEAR(angularGap(angleOf(d), deg), 0.0, 1e-5);
        const Vec2 r = rotated({3.0f, 0.0f}, deg);
        EXPECT_NEAR(r.x, 3.0f * d.x, 1e-5);
        EXPECT_NEAR(r.y, 3.0f * d.y, 1e-5);
    }
}

TEST(Angles, NormalizeDegreesLandsInHalfOpenTurn) {
    struct Case {
        double in;
        double out;
    };
    const Case cases[] = {{0.0, 0.0},     {-0.0, 0.0},   {360.0, 0.0},    {720.0, 0.0},
                          {-90.0, 270.0}, {-360.0, 0.0}, {-450.0, 270.0}, {359.5, 359.5},
                          {725.0, 5.0},   {-1e-20, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const double r = normalizeDegrees(c.in);
        EXPECT_DOUBLE_EQ(r, c.out);
        // -0.0 compares equal to 0.0, so the sign is checked apart. Adding 360 to -1e-20 rounds to
        // 360 itself, which the range leaves out; hence the check below it.
        EXPECT_FALSE(std::signbit(r));
        EXPECT_LT(r, 360.0);
    }
}

TEST(Angles, SlerpDegreesTakesTheShortWayAndClampsTheFraction) {
    struct Case {
        double from;
        double to;
        double fraction;
        double expected;
    };
    // From 350 to 10 the short way is +20, so a quarter of it gives 355. From 90 to 271 it is
    // -179, and half of that gives 0.5. Fractions are held to 0..1, and one that is not a number
    // counts as 0.
    const Case cases[] = {
        {0.0, 90.0, 0.5, 45.0},          {0.0, 90.0, 0.25, 22.5},
        {350.0, 10.0, 0.5, 0.0},         {10.0, 350.0, 0.5, 0.0},
        {350.0, 10.0, 0.25, 355.0},      {-30.0, 30.0, 0.5, 0.0},
        {0.0, 90.0, 1.5, 90.0},          {0.0, 90.0, -0.5, 0.0},
        {40.0, 40.0, 0.3, 40.0},         {90.0, 271.0, 0.5, 0.5},  // 179 degrees down beats 181 up
        {720.0 + 30.0, 60.0, 0.5, 45.0}, {0.0, 90.0, std::numeric_limits<double>::quiet_NaN(), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " at " << c.fraction);
        const double r = slerpDegrees(c.from, c.to, c.fraction);
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 360.0);
        EXPECT_NEAR(angularGap(r, c.expected), 0.0, 1e-9);
    }

    // Half a turn apart has no short way; either way round is fine, but it must be a number.
    const double opposite = slerpDegrees(0.0, 180.0, 0.5);
    ASSERT_TRUE(std::isfinite(opposite));
    EXPECT_NEAR(std::min(angularGap(opposite, 90.0), angularGap(opposite, 270.0)), 0.0, 1e-6);
}

}  // namespace
}  // namespace engine
