// Clocks the world reads: local calendar time for day numbers, a monotonic clock for intervals.
#pragma once

#include <compare>
#include <cstdint>

#include "engine/core/precise_sum.h"

namespace engine {

// A local calendar date and time, as the player's device shows it (no time zone attached).
struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// Microseconds since the civil epoch 1970-01-01T00:00:00 of the same (naive) calendar, and back.
std::int64_t toEpochMicros(const LocalDateTime& t);
LocalDateTime fromEpochMicros(std::int64_t us);
// Parses "YYYY-MM-DDTHH:MM:SS" (optionally ".ffffff"); false when the text or a field is invalid.
bool parseLocalDateTime(const char* text, LocalDateTime& out);

// A point on the monotonic clock, in microseconds from an arbitrary origin.
struct Instant {
    std::int64_t us = 0;
    friend auto operator<=>(const Instant&, const Instant&) = default;
};

// The time between two instants. The field accessors read it as a clock face would:
// millisecondField() is the millisecond field (0..999) and secondField() the seconds field
// (0..59); both wrap, so a gap of 1.2 s has millisecondField() == 200. The game's timers compare
// these fields on purpose (see game/core/rules.h); totalSeconds() is the whole interval.
struct Interval {
    std::int64_t us = 0;

    int millisecondField() const { return static_cast<int>((us / 1000) % 1000); }
    int secondField() const { return static_cast<int>((us / 1000000) % 60); }
    double totalSeconds() const { return static_cast<double>(us) / 1e6; }
};

inline Interval operator-(Instant later, Instant earlier) {
    return Interval{later.us - earlier.us};
}

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime localNow() const = 0;
    virtual Instant monotonicNow() const = 0;
    // Called by the world at the start of every frame with the frame's real time step. Real clocks
    // ignore it; the simulated one moves by exactly that much.
    virtual void advance(double realDt) { (void)realDt; }
};

// Headless clock: both readings advance only with the simulated real time. The wall clock can be
// set anywhere (a test moving the date back) without disturbing the monotonic reading.
class SimulatedClock final : public Clock {
public:
    explicit SimulatedClock(const LocalDateTime& start = {2025, 1, 1, 12, 0, 0, 0});

    LocalDateTime localNow() const override;
    Instant monotonicNow() const override;
    void advance(double realDt) override;

    // Rebases the wall clock so that it reads `now` at the current moment.
    void setLocal(const LocalDateTime& now);
    double elapsedSeconds() const { return elapsed_; }

private:
    std::int64_t elapsedMicros() const;

    std::int64_t wallBaseUs_ = 0;  // wall reading at elapsed 0
    double elapsed_ = 0.0;         // simulated real seconds since construction
    PreciseSum elapsedSum_;
};

// The device's clocks: std::chrono's system clock shown in local time, and its steady clock.
class SystemClock final : public Clock {
public:
    LocalDateTime localNow() const override;
    Instant monotonicNow() const override;
};

}  // namespace engine
