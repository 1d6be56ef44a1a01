// What a frame asks of the screen: sprites, rectangles and text, in pixels, in drawing order.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/render/color.h"

namespace engine::render {

enum class TextAlign { Left, Center, Right };

struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;  // top-left origin, y down
};

struct TextSize {
    float width = 0, height = 0;  // pixels
};

// What a backend without fonts takes a line of text to measure: a full em for a wide (East
// Asian) letter, a little under for the widest Latin ones, 0.62 em for the rest, and 1.17 em of
// height. Deterministic, and on the generous side of the game's own font.
TextSize estimateText(const std::string& utf8, float pixelSize);

class Backend {
public:
    virtual ~Backend() = default;
    // Screen size in pixels; the world and the canvas are laid out for it.
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void begin(Color clear) = 0;
    // `rect` is the unrotated rectangle; it turns by `degrees` (counter-clockwise) about its
    // centre.
    virtual void sprite(const std::string& name, const PixelRect& rect, float degrees, Color tint,
                        bool flipX) = 0;
    virtual void fill(const PixelRect& rect, Color color) = 0;
    // One line, centred vertically in `rect`; it may reach out of it: see measureText.
    virtual void text(const std::string& utf8, const PixelRect& rect, float pixelSize, Color color,
                      TextAlign align) = 0;
    // The size text() draws `utf8` at `pixelSize`; the estimate unless the backend has fonts.
    virtual TextSize measureText(const std::string& utf8, float pixelSize) const {
        return estimateText(utf8, pixelSize);
    }
    virtual void end() = 0;
};

}  // namespace engine::render
