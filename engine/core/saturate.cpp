#include "engine/core/saturate.h"

#include <cmath>
#include <limits>

namespace engine::sat {
namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

// Two 32-bit operands never overflow 64 bits, so widening is enough and stays portable.
std::int32_t clampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(v < kMin ? kMin : (v > kMax ? kMax : v));
}

}  // namespace

std::int32_t add(std::int32_t a, std::int32_t b) {
    return clampToInt32(std::int64_t{a} + std::int64_t{b});
}

std::int32_t sub(std::int32_t a, std::int32_t b) {
    return clampToInt32(std::int64_t{a} - std::int64_t{b});
}

std::int32_t twice(std::int32_t a) {
    return clampToInt32(std::int64_t{a} * 2);
}

std::int32_t truncToInt32(double value) {
    if (std::isnan(value)) return 0;
    // Checked before the cast: converting an out-of-range double is undefined behaviour.
    if (value >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace engine::sat
