// A backend that writes down what a frame asked for, to compare with what should be on screen.
#pragma once

#include <string>
#include <vector>

#include "engine/core/utf8.h"
#include "engine/render/backend.h"

namespace uitest {

struct DrawCall {
    enum class Kind { Begin, Sprite, Fill, Text, End };
    Kind kind = Kind::Begin;
    std::string name;  // sprite name or text
    engine::render::PixelRect rect;
    float degrees = 0;
    engine::Color color;
    bool flipX = false;
    float pixelSize = 0;
};

class RecordingBackend final : public engine::render::Backend {
public:
    RecordingBackend(int width, int height) : width_(width), height_(height) {}

    int width() const override { return width_; }
    int height() const override { return height_; }
    void begin(engine::Color clear) override {
        calls.clear();
        calls.push_back({DrawCall::Kind::Begin, "", {}, 0, clear, false, 0});
    }
    void sprite(const std::string& name, const engine::render::PixelRect& rect, float degrees,
                engine::Color tint, bool flipX) override {
        calls.push_back({DrawCall::Kind::Sprite, name, rect, degrees, tint, flipX, 0});
    }
    void fill(const engine::render::PixelRect& rect, engine::Color color) override {
        calls.push_back({DrawCall::Kind::Fill, "", rect, 0, color, false, 0});
    }
    void text(const std::string& utf8, const engine::render::PixelRect& rect, float pixelSize,
              engine::Color color, engine::render::TextAlign) override {
        calls.push_back({DrawCall::Kind::Text, utf8, rect, 0, color, false, pixelSize});
    }
    void end() override { calls.push_back({DrawCall::Kind::End, "", {}, 0, {}, false, 0}); }
    engine::render::TextSize measureText(const std::string& utf8, float pixelSize) const override {
        if (letterEms <= 0) return Backend::measureText(utf8, pixelSize);
        const auto letters = static_cast<float>(engine::utf8::codePoints(utf8));
        return {letters * letterEms * pixelSize, utf8.empty() ? 0.0f : pixelSize};
    }

    // Every letter this many ems wide and a line one em high, for exact sizes in tests of
    // fitting; 0 keeps the estimate every backend without fonts gives.
    float letterEms = 0;

    // Sprite names and texts in drawing order; fills show as "#fill".
    std::vector<std::string> drawn() const {
        std::vector<std::string> out;
        for (const DrawCall& c : calls) {
            if (c.kind == DrawCall::Kind::Fill) out.push_back("#fill");
            if (c.kind == DrawCall::Kind::Sprite || c.kind == DrawCall::Kind::Text)
                out.push_back(c.name);
        }
        return out;
    }
    const DrawCall* find(const std::string& name) const {
        for (const DrawCall& c : calls)
            if (c.name == name && c.kind != DrawCall::Kind::Begin) return &c;
        return nullptr;
    }

    std::vector<DrawCall> calls;

private:
    int width_, height_;
};

}  // namespace uitest
