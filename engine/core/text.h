// The text forms numbers take on labels and in log lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Plain decimal: "-12", "0", "2147483647".
std::string toText(std::int64_t value);
inline std::string toText(std::int32_t value) {
    return toText(static_cast<std::int64_t>(value));
}
// The shortest decimal text that reads back as the same float, in fixed notation: 500 -> "500",
// 0.1f -> "0.1", 499.7f -> "499.7", 1e5f -> "100000". Never an exponent, never a trailing ".0".
// Negative zero prints "0"; NaN and the infinities print "NaN", "Infinity", "-Infinity".
std::string toText(float value);
std::string toText(double value);

// Reads the whole of `text` as a decimal number in the form std::from_chars takes (no leading
// space or '+', no hexadecimal): false, and `out` untouched, when any of it is not the number.
bool parseNumber(std::string_view text, double& out);

}  // namespace engine
