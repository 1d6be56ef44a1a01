// Fitting one line of text into a box as drawn: smaller, then cut with an ellipsis.
#pragma once

#include <string>

#include "engine/render/backend.h"

namespace engine::render {

enum class TextFit {
    Overflow,            // drawn at its size, whatever the box
    Shrink,              // drawn smaller until it fits, down to a floor
    ShrinkThenEllipsis,  // and at the floor, cut at its end with "…"
};

struct FittedText {
    float pixelSize = 0;
    bool fits = true;  // false when even the floor (and the cut) left it too big
    // What is drawn in the text's place when it was cut; empty when the whole text is drawn (a
    // text that fits costs no copy, every frame).
    std::string cut;

    const std::string& drawn(const std::string& whole) const { return cut.empty() ? whole : cut; }
};

// How `utf8` is drawn in a box of boxWidth x boxHeight pixels, at most at pixelSize and at least
// at minPixelSize, measured by the backend that draws it.
FittedText fitText(const Backend& backend, const std::string& utf8, float boxWidth, float boxHeight,
                   float pixelSize, float minPixelSize, TextFit fit);

// Whether a measured text fits a box; half a pixel of slack for rounding.
bool fitsBox(TextSize size, float boxWidth, float boxHeight);

}  // namespace engine::render
