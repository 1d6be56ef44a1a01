#include "engine/core/text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

// Fixed notation of the smallest double subnormal needs about 330 characters.
constexpr std::size_t kFloatBuffer = 400;

#if defined(__cpp_lib_to_chars)

template <typename T>
std::string shortestFixed(T value) {
    char buffer[kFloatBuffer];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc{}) return "NaN";
    return std::string(buffer, result.ptr);
}

#else

template <typename T>
T readBack(const char* text) {
    if constexpr (sizeof(T) == sizeof(float))
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// Where the library has no floating-point to_chars (the web toolchain's libc++): the fewest
// significant digits that read back as the same value, correctly rounded, written out in fixed
// notation as to_chars would.
template <typename T>
std::string shortestFixed(T value) {
    char scientific[64];
    constexpr int kMostDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    for (int digits = 1; digits <= kMostDigits; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1,
                      static_cast<double>(value));
        if (readBack<T>(scientific) == value) break;
    }
    // "-1.2345e+02" -> sign, the digits "12345" and the exponent 2.
    std::string_view text = scientific;
    std::string out;
    if (text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    const std::size_t e = text.find('e');
    std::string mantissa;
    for (char c : text.substr(0, e))
        if (c != '.') mantissa += c;
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    const int whole = exponent + 1;  // digits before the point
    const int count = static_cast<int>(mantissa.size());
    if (whole <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-whole), '0');
        out += mantissa;
    } else if (whole >= count) {
        // Of the texts as short as this, the value's own whole digits are nearest to it.
        char exact[kFloatBuffer];
        std::snprintf(exact, sizeof exact, "%.0f", std::fabs(static_cast<double>(value)));
        out += exact;
    } else {
        out += mantissa.substr(0, static_cast<std::size_t>(whole));
        out += '.';
        out += mantissa.substr(static_cast<std::size_t>(whole));
    }
    return out;
}

#endif

template <typename T>
std::string floatingText(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // A "-0" on a label reads like a bug.
    if (value == 0) return "0";
    return shortestFixed(value);
}

}  // namespace

std::string toText(std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string toText(float value) {
    return floatingText(value);
}

std::string toText(double value) {
    return floatingText(value);
}

bool parseNumber(std::string_view text, double& out) {
    if (text.empty()) return false;
#if defined(__cpp_lib_to_chars)
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return false;
    out = value;
    return true;
#else
    // strtod also takes what from_chars refuses: leading space, a '+', hexadecimal.
    const std::string_view digits = text.front() == '-' ? text.substr(1) : text;
    if (digits.empty() || digits.front() == '+' || digits.front() == ' ' ||
        (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')))
        return false;
    for (char c : text)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == '\0')
            return false;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
    out = value;
    return true;
#endif
}

}  // namespace engine
