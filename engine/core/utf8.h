// UTF-8 text: code-point arithmetic lenient enough for a one-line text field, and the strict
// check for text taken in with the repair for text shown.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

namespace engine {

// True when every byte of `text` is part of a well-formed UTF-8 sequence: no stray continuation
// byte, no overlong form, no surrogate, nothing past U+10FFFF, no sequence cut short.
bool isValidUtf8(std::string_view text);
// `text` with each ill-formed part replaced by U+FFFD: one replacement for each longest start of
// a sequence that cannot go on, as the Unicode standard recommends (and browsers do).
std::string withReplacementCharacters(std::string_view text);

}  // namespace engine
