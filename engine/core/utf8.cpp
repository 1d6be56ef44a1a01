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
