/*
 * Measures, counts and cuts UTF-8 text by whole code points, keeping continuation bytes together
 * with the byte they follow.
 */
#include "engine/ui/utf8.h"

namespace engine::ui::utf8 {

namespace {
bool continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

// At least 1, even for a stray byte, so loops that step by it always advance. For the bytes C3 A9
// it gives 2 from the first byte.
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

}  // namespace engine::ui::utf8
