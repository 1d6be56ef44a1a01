#include "engine/core/text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace engine {
namespace {

// Fixed notation of the smallest double subnormal needs about 330 characters.
constexpr std::size_t kFloatBuffer = 400;

template <typename T>
std::string floatingText(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // A "-0" on a label reads like a bug.
    if (value == 0) return "0";
    char buffer[kFloatBuffer];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc{}) return "NaN";
    return std::string(buffer, result.ptr);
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

}  // namespace engine
