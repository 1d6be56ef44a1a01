/*
 * Checks the engine's time arithmetic and its two clocks. Calendar dates are turned into
 * microseconds counted from the start of 1970 and back again, against fixed pairs and then against
 * a walk over more than two centuries, and text is parsed into the same date type. The tests of
 * SimulatedClock lean on that conversion: they turn wall readings into microseconds to compare
 * them with the monotonic reading. SimulatedClock moves when a test advances it, so its results
 * are exact, while SystemClock can be held only to ranges.
 */
#include "engine/core/clock.h"

#include <gtest/gtest.h>

#include <ostream>

namespace engine {

// Internal linkage keeps it from clashing with another test file; ADL still finds it here.
static void PrintTo(const LocalDateTime& t, std::ostream* os) {
    *os << t.year << '-' << t.month << '-' << t.day << 'T' << t.hour << ':' << t.minute << ':'
        << t.second << '.' << t.microsecond;
}

namespace {

constexpr std::int64_t kSecond = 1'000'000;
constexpr std::int64_t kDay = 86'400 * kSecond;

TEST(Interval, FieldsWrapLikeAClockFace) {
    struct Case {
        std::int64_t us;
        int milliseconds;
        int seconds;
    };
    // Each field is a remainder, not a total: 3'601'500'000 is 3601.5 s, so the seconds field is
    // 3601 mod 60 = 1 and the milliseconds field is 500. Parts below a millisecond are dropped, as
    // 999 gives 0.
    const Case cases[] = {
        {999'000, 999, 0},  {1'000'000, 0, 1},       {1'200'000, 200, 1}, {59'900'000, 900, 59},
        {61'000'000, 0, 1}, {3'601'500'000, 500, 1}, {999, 0, 0},         {60'000'000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.us);
        // Neither end is at zero, so the result must come from the difference of the two.
        const Interval gap = Instant{c.us + 5} - Instant{5};
        EXPECT_EQ(gap.millisecondField(), c.milliseconds);
        EXPECT_EQ(gap.secondField(), c.seconds);
        EXPECT_DOUBLE_EQ(gap.totalSeconds(), static_cast<double>(c.us) / 1e6);
    }
}

TEST(CivilCalendar, KnownInstants) {
    struct Case {
        LocalDateTime t;
        std::int64_t us;
    };
    // An instant of -1 belongs to the last microsecond of 1969, so splitting into days has to
    // round down and not towards zero. The first of March in 1900 and 2100 directly follows 28
    // February, which catches a leap day counted in those years.
    const Case cases[] = {
        {{1970, 1, 1, 0, 0, 0, 0}, 0},
        {{1969, 12, 31, 23, 59, 59, 999'999}, -1},
        {{2024, 2, 29, 0, 0, 0, 0}, 1'709'164'800 * kSecond},
        {{2000, 2, 29, 0, 0, 0, 0}, 951'782'400 * kSecond},
        {{1900, 3, 1, 0, 0, 0, 0}, -2'203'891'200 * kSecond},
        {{2100, 3, 1, 0, 0, 0, 0}, 4'107'542'400 * kSecond},
        {{1600, 1, 1, 0, 0, 0, 0}, -11'676'096'000 * kSecond},
        {{1, 1, 1, 0, 0, 0, 0}, -62'135'596'800 * kSecond},
        {{2025, 6, 15, 13, 45, 30, 250'000}, 1'749'995'130 * kSecond + 250'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.us);
        EXPECT_EQ(toEpochMicros(c.t), c.us);
        EXPECT_EQ(fromEpochMicros(c.us), c.t);
    }
}

bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int monthLength(int y, int m) {
    if (m == 2) return isLeap(y) ? 29 : 28;
    return (m == 4 || m == 6 || m == 9 || m == 11) ? 30 : 31;
}

// Walks day by day across 1896..2104, which holds ordinary leap years, the skipped 1900 and 2100
// and the kept 2000, checking every month end against an independent month-length rule.
TEST(CivilCalendar, EveryDayFollowsThePreviousOne) {
    const LocalDateTime first{1896, 1, 1, 7, 8, 9, 10};
    const std::int64_t start = toEpochMicros(first);
    LocalDateTime prev = first;
    // Each instant is counted from the start, i whole days on. The expected value copies the time
    // of day from prev, so 07:08:09.000010 has to survive each step too.
    for (std::int64_t i = 1; prev.year < 2105; ++i) {
        const LocalDateTime cur = fromEpochMicros(start + i * kDay);
        LocalDateTime expected = prev;
        // From 28 February 1900 the day becomes 29, more than the 28 that month has, so 1 March is
        // expected; in 2000 the same step stays at 29 February.
        if (++expected.day > monthLength(prev.year, prev.month)) {
            expected.day = 1;
            if (++expected.month > 12) {
                expected.month = 1;
                ++expected.year;
            }
        }
        ASSERT_EQ(cur, expected) << "day " << i;
        ASSERT_EQ(toEpochMicros(cur), start + i * kDay);
        prev = cur;
    }
}

TEST(ParseLocalDateTime, AcceptsWellFormedText) {
    struct Case {
        const char* text;
        LocalDateTime expected;
    };
    // The digits after the point are a decimal fraction, not a count: .5 means 500'000
    // microseconds and .000042 means 42.
    const Case cases[] = {
        {"2025-01-01T12:00:00", {2025, 1, 1, 12, 0, 0, 0}},
        {"2024-02-29T23:59:59", {2024, 2, 29, 23, 59, 59, 0}},
        {"2000-02-29T00:00:00", {2000, 2, 29, 0, 0, 0, 0}},
        {"1999-12-31T08:07:06.5", {1999, 12, 31, 8, 7, 6, 500'000}},
        {"1999-12-31T08:07:06.000042", {1999, 12, 31, 8, 7, 6, 42}},
        {"2025-04-30T10:20:30.123456", {2025, 4, 30, 10, 20, 30, 123'456}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LocalDateTime out;
        ASSERT_TRUE(parseLocalDateTime(c.text, out));
        EXPECT_EQ(out, c.expected);
    }
}

TEST(ParseLocalDateTime, RejectsMalformedTextAndLeavesOutputAlone) {
    const char* cases[] = {
        "2025-02-30T00:00:00",  // no such day
        "2023-02-29T00:00:00",  // not a leap year
        "1900-02-29T00:00:00",  // century, not a leap year
        "2025-04-31T00:00:00",
        "2025-00-10T00:00:00",
        "2025-13-10T00:00:00",
        "2025-01-00T00:00:00",
        "2025-01-01T24:00:00",
        "2025-01-01T23:60:00",
        "2025-01-01T23:59:60",
        "2025-01-01T12:00:00Z",  // trailing junk
        "2025-01-01T12:00:00 ",
        "2025-01-01T12:00:00.",         // point without digits
        "2025-01-01T12:00:00.1234567",  // more than microseconds
        "2025-01-01T12:00:00.12a",
        "2025-01-01 12:00:00",
        "2025-1-01T12:00:00",
        "25-01-01T12:00:00",
        "2025-01-01T12:00",
        "+025-01-01T12:00:00",
        "",
        nullptr,
    };
    // The fields hold recognisable values of their own, so a parser that writes some of them
    // before it finds the fault is caught.
    const LocalDateTime untouched{1234, 5, 6, 7, 8, 9, 10};
    for (const char* text : cases) {
        SCOPED_TRACE(text == nullptr ? "(null)" : text);
        LocalDateTime out = untouched;
        EXPECT_FALSE(parseLocalDateTime(text, out));
        EXPECT_EQ(out, untouched);
    }
}

TEST(SimulatedClock, FrameStepsMoveBothReadingsTogether) {
    const LocalDateTime start{2025, 12, 31, 23, 59, 59, 0};
    SimulatedClock clock(start);
    const Instant t0 = clock.monotonicNow();
    Instant prev = t0;
    for (int frame = 0; frame < 60; ++frame) {
        clock.advance(1.0 / 60.0);
        const Instant now = clock.monotonicNow();
        const std::int64_t step = (now - prev).us;
        // A sixtieth of a second is 16'666.67 microseconds, so the steps are of two lengths.
        // Rounding each step by itself would give 60 times 16'667, which is 1'000'020 and not the
        // full second checked after the loop.
        EXPECT_TRUE(step == 16'666 || step == 16'667) << step;
        EXPECT_EQ(toEpochMicros(clock.localNow()) - toEpochMicros(start), (now - t0).us);
        prev = now;
    }
    EXPECT_EQ((clock.monotonicNow() - t0).us, kSecond);
    EXPECT_EQ(clock.localNow(), (LocalDateTime{2026, 1, 1, 0, 0, 0, 0}));
}

// Ten steps of 0.1 s add up to 0.9999999999999999 in double; truncating would lose a microsecond.
TEST(SimulatedClock, ReadingsRoundToTheNearestMicrosecond) {
    SimulatedClock clock;
    for (int i = 0; i < 10; ++i)
        clock.advance(0.1);
    EXPECT_EQ(clock.monotonicNow().us, kSecond);
    EXPECT_EQ(clock.localNow(), (LocalDateTime{2025, 1, 1, 12, 0, 1, 0}));
}

TEST(SimulatedClock, SetLocalMovesOnlyTheWallReading) {
    SimulatedClock clock({2025, 3, 1, 9, 0, 0, 0});
    clock.advance(2.5);
    const Instant before = clock.monotonicNow();

    // 2.5 s past nine on 1 March less one day is 28 February, as 2025 has no leap day.
    const LocalDateTime dayEarlier = fromEpochMicros(toEpochMicros(clock.localNow()) - kDay);
    clock.setLocal(dayEarlier);
    EXPECT_EQ(clock.localNow(), (LocalDateTime{2025, 2, 28, 9, 0, 2, 500'000}));
    EXPECT_EQ(clock.monotonicNow(), before);
    EXPECT_DOUBLE_EQ(clock.elapsedSeconds(), 2.5);

    clock.advance(0.5);
    EXPECT_EQ(clock.localNow(), (LocalDateTime{2025, 2, 28, 9, 0, 3, 0}));
    EXPECT_EQ((clock.monotonicNow() - before).us, 500'000);
}

TEST(SystemClock, ReadingsArePlausible) {
    SystemClock clock;
    const Instant a = clock.monotonicNow();
    const LocalDateTime now = clock.localNow();
    // Equal readings are allowed, as the clock need not tick between two calls.
    const Instant b = clock.monotonicNow();
    EXPECT_LE(a, b);
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 31);
    EXPECT_GE(now.hour, 0);
    EXPECT_LE(now.hour, 23);
    EXPECT_GE(now.minute, 0);
    EXPECT_LE(now.minute, 59);
    EXPECT_GE(now.second, 0);
    EXPECT_LE(now.second, 59);
    EXPECT_GE(now.microsecond, 0);
    EXPECT_LE(now.microsecond, 999'999);
}

}  // namespace
}  // namespace engine
