#include "engine/core/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

// Howard Hinnant's days_from_civil: eras of 400 years repeat exactly, and starting the year in
// March puts the leap day at the end, so no month table is needed.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = m > 2 ? m - 3 : m + 9;
    const std::int64_t doy = (153 * mp + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

CivilDate civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const auto d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const auto m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

bool isLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

// Reads exactly `count` digits; a short field ("2025-1-05") is malformed, not a smaller number.
bool readDigits(const char*& p, int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        value = value * 10 + (p[i] - '0');
    }
    p += count;
    return true;
}

bool expect(const char*& p, char c) {
    if (*p != c) return false;
    ++p;
    return true;
}

}  // namespace

std::int64_t toEpochMicros(const LocalDateTime& t) {
    const std::int64_t days = daysFromCivil(t.year, t.month, t.day);
    const std::int64_t secondsOfDay =
        std::int64_t{t.hour} * 3600 + std::int64_t{t.minute} * 60 + t.second;
    return days * kMicrosPerDay + secondsOfDay * kMicrosPerSecond + t.microsecond;
}

LocalDateTime fromEpochMicros(std::int64_t us) {
    // Floor division, so instants before 1970 still land on the right day with a positive time.
    std::int64_t days = us / kMicrosPerDay;
    std::int64_t rest = us % kMicrosPerDay;
    if (rest < 0) {
        rest += kMicrosPerDay;
        --days;
    }
    const CivilDate date = civilFromDays(days);
    const std::int64_t secondsOfDay = rest / kMicrosPerSecond;
    LocalDateTime t;
    t.year = static_cast<int>(date.year);
    t.month = date.month;
    t.day = date.day;
    t.hour = static_cast<int>(secondsOfDay / 3600);
    t.minute = static_cast<int>(secondsOfDay / 60 % 60);
    t.second = static_cast<int>(secondsOfDay % 60);
    t.microsecond = static_cast<int>(rest % kMicrosPerSecond);
    return t;
}

bool parseLocalDateTime(const char* text, LocalDateTime& out) {
    if (text == nullptr) return false;
    const char* p = text;
    LocalDateTime t;
    if (!readDigits(p, 4, t.year) || !expect(p, '-') || !readDigits(p, 2, t.month) ||
        !expect(p, '-') || !readDigits(p, 2, t.day) || !expect(p, 'T') ||
        !readDigits(p, 2, t.hour) || !expect(p, ':') || !readDigits(p, 2, t.minute) ||
        !expect(p, ':') || !readDigits(p, 2, t.second)) {
        return false;
    }
    if (*p == '.') {
        ++p;
        int digits = 0;
        while (*p >= '0' && *p <= '9') {
            if (++digits > 6) return false;
            t.microsecond = t.microsecond * 10 + (*p - '0');
            ++p;
        }
        if (digits == 0) return false;
        for (; digits < 6; ++digits)
            t.microsecond *= 10;
    }
    if (*p != '\0') return false;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) ||
        t.hour > 23 || t.minute > 59 || t.second > 59) {
        return false;
    }
    out = t;
    return true;
}

SimulatedClock::SimulatedClock(const LocalDateTime& start) : wallBaseUs_(toEpochMicros(start)) {}

// Rounded rather than truncated: ten steps of 0.1 s sum to 0.9999999999999999, which must still
// read as a whole second.
std::int64_t SimulatedClock::elapsedMicros() const {
    return static_cast<std::int64_t>(std::llround(elapsed_ * 1e6));
}

LocalDateTime SimulatedClock::localNow() const {
    return fromEpochMicros(wallBaseUs_ + elapsedMicros());
}

Instant SimulatedClock::monotonicNow() const {
    return Instant{elapsedMicros()};
}

void SimulatedClock::advance(double realDt) {
    elapsedSum_.add(realDt);
    elapsed_ = elapsedSum_.value();
}

void SimulatedClock::setLocal(const LocalDateTime& now) {
    wallBaseUs_ = toEpochMicros(now) - elapsedMicros();
}

LocalDateTime SystemClock::localNow() const {
    using namespace std::chrono;
    const auto now = time_point_cast<microseconds>(system_clock::now());
    const auto wholeSeconds = floor<seconds>(now);
    const std::time_t secs = system_clock::to_time_t(wholeSeconds);
    // localtime_r rather than std::chrono::current_zone: bionic has the former, and libc++ on
    // Android does not ship the time zone database.
    std::tm tm{};
    if (localtime_r(&secs, &tm) == nullptr) return fromEpochMicros(now.time_since_epoch().count());
    LocalDateTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    // A leap second shows up as tm_sec == 60; the naive calendar has no room for it.
    t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    t.microsecond = static_cast<int>((now - wholeSeconds).count());
    return t;
}

Instant SystemClock::monotonicNow() const {
    using namespace std::chrono;
    return Instant{duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count()};
}

}  // namespace engine
