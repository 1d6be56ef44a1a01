// 32-bit arithmetic that clamps at the bounds instead of overflowing, and safe float-to-int.
#pragma once

#include <cstdint>

namespace engine::sat {

std::int32_t add(std::int32_t a, std::int32_t b);
std::int32_t sub(std::int32_t a, std::int32_t b);
std::int32_t twice(std::int32_t a);
// Cuts toward zero and clamps to the 32-bit range; NaN gives 0.
std::int32_t truncToInt32(double value);

}  // namespace engine::sat
