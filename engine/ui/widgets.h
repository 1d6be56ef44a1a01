// UI widgets: scene objects under a Canvas, laid out by a UiRect, drawn by the render system and
// driven by the UI system. Shown and hidden through their object's active flag.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/backend.h"
#include "engine/render/color.h"
#include "engine/render/text_fit.h"

namespace engine::ui {

// A rectangle in canvas units, y up, origin at the canvas's bottom-left.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 center() const { return {x + w / 2, y + h / 2}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The full-screen drawing area. Canvas units follow a reference resolution scaled to the screen
// (like a "scale with screen size" canvas): one unit is `scale()` pixels, and the canvas is
// referenceResolution in size when the screen has the reference aspect.
class Canvas : public Behaviour {
public:
    Vec2 referenceResolution{1920.0f, 1080.0f};
    // 0 keeps the reference width, 1 the reference height, between them a geometric blend.
    float matchWidthOrHeight = 0.5f;

    // Lays the canvas out for a screen (pixels) and its safe area (pixels, top-left origin).
    // The UI system does so every input step; until the first time, the canvas takes the
    // platform's screen, so a scene can size its widgets while it is being built.
    void layout(int screenWidth, int screenHeight, int safeX, int safeY, int safeW, int safeH);
    float scale() const { return laidOut().scale_; }
    // The whole screen, in canvas units.
    Rect fullRect() const { return laidOut().full_; }
    // The part no notch covers: the rectangle children anchor to.
    Rect safeRect() const { return laidOut().safe_; }
    Vec2 toCanvas(float pixelX, float pixelY) const;
    render::PixelRect toPixels(const Rect& r) const;
    // A canvas point as a window pixel (top-left origin).
    Vec2 toPixel(Vec2 canvasPoint) const;

private:
    const Canvas& laidOut() const;
    void apply(int screenWidth, int screenHeight, int safeX, int safeY, int safeW, int safeH) const;

    // Mutable for the first, lazy layout only.
    mutable bool laidOut_ = false;
    mutable float scale_ = 1.0f;
    mutable float screenHeight_ = 1080.0f;
    mutable Rect full_{0, 0, 1920, 1080};
    mutable Rect safe_{0, 0, 1920, 1080};
};

// Place and size relative to the parent's rectangle (the canvas's safe area for top widgets):
// anchors span a part of the parent (0..1), `size` adds to that span, `position` moves the pivot
// away from the anchors' reference point.
class UiRect : public Behaviour {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100.0f, 100.0f};
    // Directly under the canvas, anchors to the whole screen instead of the safe area: for
    // backgrounds that must reach under the notch.
    bool ignoreSafeArea = false;

    // The rectangle in canvas units, through the parents up to the canvas.
    Rect rect() const;
    // Makes the rectangle exactly w x h canvas units (whatever the anchors span). It stays that
    // size when the screen changes, until `size` is assigned again.
    void setSize(float w, float h);
    // The canvas this widget belongs to, or nullptr.
    Canvas* canvas() const;

private:
    // What setSize asked for, and the `size` it left behind: a later write to `size` differs
    // from the latter and takes over.
    std::optional<Vec2> fixedSize_;
    Vec2 sizeWhenFixed_;
};

class Label : public Behaviour {
public:
    std::string text;
    float fontSize = 36.0f;  // canvas units
    Color color;
    render::TextAlign align = render::TextAlign::Center;
    // How a text too big for the box is drawn. Only the drawing changes: code reads `text` back.
    render::TextFit fit = render::TextFit::Shrink;
    // The smallest share of fontSize that fitting shrinks the text to, to stay legible.
    float minFontScale = 0.6f;

    const std::string& getText() const { return text; }
    void setText(std::string t) { text = std::move(t); }
};

class Image : public Behaviour {
public:
    std::string sprite;
    Color color;
    float rotation = 0.0f;  // degrees, counter-clockwise about the rectangle's centre

    void setSprite(std::string s) { sprite = std::move(s); }
};

// An image drawn under the widget's own content, `grow` canvas units larger on every side, while
// `shown`: a selection ring, a badge's backing. Not a widget of its own, so it moves with its
// object and adds nothing to what tools see of the screen.
class Halo : public Behaviour {
public:
    std::string sprite;
    Color color;
    float grow = 0.0f;
    bool shown = true;
};

// A panel: a plain area with an optional background; a modal one takes every touch meant for
// what lies beneath it while it is visible.
class Panel : public Behaviour {
public:
    std::optional<Color> background;
    bool modal = false;
    // While this is the topmost modal panel, Esc (a phone's back button) and a pad's B tap this
    // button; with none they do nothing, so a panel with no safe way back stays put.
    ObjectHandle back;
    // Where keyboard and pad focus lands when the panel comes up; else `back`, else its first
    // button.
    ObjectHandle firstFocus;
};

// A tap (down and up inside) runs the bound operation. `operation` names it for tools.
class Button : public Behaviour {
public:
    std::string operation;
    std::function<void()> onClick;
    bool interactable = true;
    // Drawn dimmed, with everything on it, while it still takes presses: for a press that does
    // nothing now (OK with no name typed) or a price out of reach, which tells the player why.
    bool looksDisabled = false;

    void click() {
        if (interactable && onClick) onClick();
    }
};

// Reacts the moment a finger comes down on it (the weapon buttons).
class PointerDown : public Behaviour {
public:
    std::function<void()> onDown;
};

class TextField : public Behaviour {
public:
    std::string text;
    std::string placeholder;
    std::size_t maxLength = 24;  // in UTF-8 code points
    bool focused = false;
    float fontSize = 36.0f;  // canvas units
    Color color;
    Color placeholderColor{1.0f, 1.0f, 1.0f, 0.5f};
    render::TextAlign align = render::TextAlign::Left;
    render::TextFit fit = render::TextFit::Shrink;
    float minFontScale = 0.6f;
    // While focused, a caret after the text shows where typing goes; it blinks with real time.
    float caretBlinkSeconds = 0.5f;  // on for this long, then off as long; 0 keeps it steady

    void setText(std::string t);
    // Typed text and backspace; limited to maxLength code points.
    void type(const std::string& utf8);
    void backspace();
};

// An on-screen joystick. Axes are -1..1 each, y up; one finger owns it from down to up.
class Stick : public Behaviour {
public:
    enum class Role { Move, Aim };
    Role role = Role::Move;
    float radius = 120.0f;  // canvas units the knob travels
    // For desktop aiming: the world point the mouse aims from (the soldier), if any.
    std::function<std::optional<Vec2>()> aimOrigin;

    float horizontal() const { return axes_.x; }
    float vertical() const { return axes_.y; }
    Vec2 axes() const { return axes_; }
    // Sets the axes exactly as given (scripts, keyboard, gamepad); no clamp, no dead zone.
    void setAxes(Vec2 axes) { axes_ = axes; }
    void release() {
        axes_ = {};
        owner_.reset();
    }
    std::optional<int> owner() const { return owner_; }

private:
    friend class UiSystem;
    Vec2 axes_;
    std::optional<int> owner_;
};

}  // namespace engine::ui
