// Well-formed UTF-8: the check for text taken in, and the repair for text shown.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// True when every byte of `text` is part of a well-formed UTF-8 sequence: no stray continuation
// byte, no overlong form, no surrogate, nothing past U+10FFFF, no sequence cut short.
bool isValidUtf8(std::string_view text);
// `text` with each ill-formed part replaced by U+FFFD: one replacement for each longest start of
// a sequence that cannot go on, as the Unicode standard recommends (and browsers do).
std::string withReplacementCharacters(std::string_view text);

}  // namespace engine
