#include "engine/core/utf8.h"

namespace engine::utf8 {

namespace {
bool continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

std::size_t sequenceLength(const std::string& text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && continuation(text[end]))
        ++end;
    return end - at;
}

std::size_t codePoints(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); i += sequenceLength(text, i))
        ++n;
    return n;
}

char32_t decode(const std::string& text, std::size_t at) {
    constexpr char32_t kReplacement = 0xFFFD;
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = sequenceLength(text, at);
    std::size_t expected = 1;
    char32_t value = lead;
    if (lead >= 0xF0 && lead < 0xF8) {
        expected = 4, value = lead & 0x07;
    } else if (lead >= 0xE0) {
        expected = 3, value = lead & 0x0F;
    } else if (lead >= 0xC0) {
        expected = 2, value = lead & 0x1F;
    } else if (lead >= 0x80) {
        return kReplacement;  // a continuation byte with no lead
    }
    if (length != expected) return kReplacement;
    for (std::size_t i = 1; i < length; ++i)
        value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return value;
}

std::string truncated(std::string text, std::size_t limit) {
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size() && n < limit; ++n)
        i += sequenceLength(text, i);
    text.resize(i);
    return text;
}

void popBack(std::string& text) {
    if (text.empty()) return;
    std::size_t end = text.size() - 1;
    while (end > 0 && continuation(text[end]))
        --end;
    text.resize(end);
}

}  // namespace engine::utf8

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
