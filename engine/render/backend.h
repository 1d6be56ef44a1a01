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
    virtual void text(const std::string& utf8, const PixelRect& rect, float pixelSize, Color color,
                      TextAlign align) = 0;
    virtual void end() = 0;
};

}  // namespace engine::render
