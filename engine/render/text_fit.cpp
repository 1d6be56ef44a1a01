#include "engine/render/text_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/utf8.h"

namespace engine::render {

namespace {

constexpr float kSlack = 0.5f;  // pixels
constexpr const char* kEllipsis = "\xE2\x80\xA6";

bool wide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

float emsOf(char32_t c) {
    switch (c) {
        case U' ':
            return 0.35f;
        case U'W':
        case U'M':
        case U'm':
        case U'w':
        case U'@':
        case U'\u0416':
        case U'\u0428':
        case U'\u0429':
        case U'\u042E':  // Ж Ш Щ Ю
            return 1.0f;
        default:
            break;
    }
    if (wide(c)) return 1.0f;
    if ((c >= U'A' && c <= U'Z') || (c >= 0x0391 && c <= 0x03A9) || (c >= 0x0410 && c <= 0x042F))
        return 0.8f;
    return 0.65f;
}

// The text's first `count` code points (of those starting at `starts`) with an ellipsis, spaces
// before the cut dropped.
std::string cut(const std::string& utf8, const std::vector<std::size_t>& starts,
                std::size_t count) {
    std::string out = utf8.substr(0, count < starts.size() ? starts[count] : utf8.size());
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out + kEllipsis;
}

}  // namespace

TextSize estimateText(const std::string& utf8, float pixelSize) {
    float ems = 0;
    for (std::size_t i = 0; i < utf8.size(); i += engine::utf8::sequenceLength(utf8, i))
        ems += emsOf(engine::utf8::decode(utf8, i));
    return {ems * pixelSize, utf8.empty() ? 0.0f : 1.17f * pixelSize};
}

bool fitsBox(TextSize size, float boxWidth, float boxHeight) {
    return size.width <= boxWidth + kSlack && size.height <= boxHeight + kSlack;
}

FittedText fitText(const Backend& backend, const std::string& utf8, float boxWidth, float boxHeight,
                   float pixelSize, float minPixelSize, TextFit fit) {
    FittedText out{pixelSize, true, {}};
    if (fit == TextFit::Overflow || utf8.empty() || !(pixelSize > 1.0f)) return out;
    const TextSize full = backend.measureText(utf8, pixelSize);
    if (fitsBox(full, boxWidth, boxHeight)) return out;

    const auto fits = [&](const std::string& text, float size) {
        return fitsBox(backend.measureText(text, size), boxWidth, boxHeight);
    };
    // Fonts are drawn at whole pixels: one guess from the overflow (the size grows about in
    // step with the text), then whole pixels up or down to the largest that fits.
    const float floorSize = std::clamp(std::ceil(minPixelSize), 1.0f, pixelSize);
    const float ratio = std::min(full.width > 0 ? boxWidth / full.width : 1.0f,
                                 full.height > 0 ? boxHeight / full.height : 1.0f);
    float size = std::clamp(std::floor(pixelSize * std::max(ratio, 0.0f)), floorSize,
                            std::max(floorSize, std::ceil(pixelSize) - 1.0f));
    while (size > floorSize && !fits(utf8, size))
        size = std::max(floorSize, size - 1.0f);
    while (size + 1.0f < pixelSize && fits(utf8, size + 1.0f))
        size += 1.0f;
    out.pixelSize = size;
    if (fits(utf8, size)) return out;
    if (fit == TextFit::Shrink) {
        out.fits = false;
        return out;
    }

    // The longest start that fits with its ellipsis; a longer start is never narrower.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < utf8.size(); i += engine::utf8::sequenceLength(utf8, i))
        starts.push_back(i);
    std::size_t lo = 0, hi = starts.size() - 1;  // the whole text is known not to fit
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (fits(cut(utf8, starts, mid), size))
            lo = mid;
        else
            hi = mid - 1;
    }
    out.cut = cut(utf8, starts, lo);
    out.fits = fits(out.cut, size);
    return out;
}

}  // namespace engine::render
