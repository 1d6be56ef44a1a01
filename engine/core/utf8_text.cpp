#include "engine/core/utf8_text.h"

#include <cstddef>

namespace engine {

namespace {

struct Sequence {
    std::size_t length;  // the bytes it covers: the whole sequence, or the part that fits
    bool whole;
};

// The sequence at `at`, by the table of well-formed byte sequences in the Unicode standard.
Sequence sequenceAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {1, true};
    std::size_t more = 0;
    // The range of the first continuation byte; the later ones are all 80..BF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
    } else if (lead == 0xE0) {
        more = 2, low = 0xA0;  // below is overlong
    } else if (lead == 0xED) {
        more = 2, high = 0x9F;  // above are the surrogates
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        more = 2;
    } else if (lead == 0xF0) {
        more = 3, low = 0x90;  // below is overlong
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        more = 3;
    } else if (lead == 0xF4) {
        more = 3, high = 0x8F;  // above is past U+10FFFF
    } else {
        return {1, false};  // a continuation byte, C0, C1 or F5..FF
    }
    for (std::size_t i = 1; i <= more; ++i) {
        if (at + i >= text.size() || byte(at + i) < low || byte(at + i) > high) return {i, false};
        low = 0x80;
        high = 0xBF;
    }
    return {more + 1, true};
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Sequence s = sequenceAt(text, at);
        if (!s.whole) return false;
        at += s.length;
    }
    return true;
}

std::string withReplacementCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Sequence s = sequenceAt(text, at);
        if (s.whole)
            out.append(text.substr(at, s.length));
        else
            out += "\xEF\xBF\xBD";
        at += s.length;
    }
    return out;
}

}  // namespace engine
