// Code-point arithmetic on UTF-8 text, enough for a one-line text field.
#pragma once

#include <cstddef>
#include <string>

namespace engine::utf8 {

// Bytes of the sequence that starts at `at`: its lead byte and the continuation bytes that
// follow (a broken sequence counts only as long as it goes on).
std::size_t sequenceLength(const std::string& text, std::size_t at);
std::size_t codePoints(const std::string& text);
// The code point of the sequence that starts at `at`; U+FFFD for a broken one.
char32_t decode(const std::string& text, std::size_t at);
// The first `limit` code points.
std::string truncated(std::string text, std::size_t limit);
// Drops the last code point, whatever its length in bytes.
void popBack(std::string& text);

}  // namespace engine::utf8
