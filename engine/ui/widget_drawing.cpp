/*
 * Paints one frame of the canvases' widgets through the render backend. The canvases are laid out
 * first, because each widget's rectangle and scale are read from that layout; then the uncovered
 * widgets are painted in drawing order, and the focus frame last. Geometry is worked out in canvas
 * units (y up) and turned into pixels (y down) by the canvas just before each draw call. The
 * widgets themselves are only read here, so input and scripts decide what shows.
 */
#include "engine/ui/widget_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/render/safe_area.h"
#include "engine/render/text_fit.h"
#include "engine/ui/hierarchy.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace engine::ui {

namespace {

using render::Backend;

using render::FittedText;
using render::PixelRect;
using render::TextAlign;
using render::TextFit;

constexpr const char* kStickBase = "ui/stick-base";
constexpr const char* kStickKnob = "ui/stick-knob";
constexpr Color kFocusColor{1.0f, 0.84f, 0.25f, 1.0f};
constexpr float kFocusGap = 6.0f;     // canvas units between the button and its frame
constexpr float kFocusWidth = 7.0f;   // canvas units
constexpr float kCaretWidth = 4.0f;   // canvas units
constexpr float kCaretHeight = 1.1f;  // of the text's pixel size
// A disabled look: darker and a little see-through, still readable.
constexpr float kDimmed = 0.5f;
constexpr float kDimmedAlpha = 0.8f;

// `centre` and `side` are canvas units; the result is in pixels.
PixelRect square(const ui::Canvas& canvas, Vec2 centre, float side) {
    return canvas.toPixels(ui::Rect{centre.x - side / 2, centre.y - side / 2, side, side});
}

// A button that only looks disabled dims itself and all it holds (its caption, its icons).
bool dimmed(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (const auto* b = p->get<ui::Button>(); b && b->looksDisabled) return true;
    return false;
}

// Opaque white, for example, comes out as grey 0.5 with alpha 0.8.
Color shown(Color c, bool dim) {
    if (!dim) return c;
    return Color{c.r * kDimmed, c.g * kDimmed, c.b * kDimmed, c.a * kDimmedAlpha};
}

// A line of text fitted to the widget's box, drawn there; gives what was drawn.
FittedText drawText(Backend& backend, const std::string& text, const PixelRect& box, float fontSize,
                    float minFontScale, TextFit fit, float scale, Color color, TextAlign align) {
    // The canvas scale turns the font size into pixels, and the lower limit is a share of that: 36
    // units at scale 2 is 72 pixels, and a minimum scale of 0.6 stops the shrinking at 43.2.
    const float size = fontSize * scale;
    FittedText fitted = fitText(backend, text, box.w, box.h, size, size * minFontScale, fit);
    backend.text(fitted.drawn(text), box, fitted.pixelSize, color, align);
    return fitted;
}

// Where typing goes: just after the text; with none yet, just before the placeholder.
void drawCaret(Backend& backend, const ui::TextField& f, const PixelRect& box,
               const std::string& drawn, bool beforeIt, float pixelSize, float scale, Color color) {
    // Measured on the text as drawn and at its fitted size, so the caret stays beside text that
    // was shrunk or cut to fit.
    const float width = drawn.empty() ? 0.0f : backend.measureText(drawn, pixelSize).width;
    float left = box.x;
    if (f.align == TextAlign::Center) left = box.x + (box.w - width) / 2;
    if (f.align == TextAlign::Right) left = box.x + box.w - width;
    // At least one whole pixel, so the caret does not vanish on a small screen.
    const float caretWidth = std::max(1.0f, std::round(kCaretWidth * scale));
    const float height = std::min(box.h, pixelSize * kCaretHeight);
    // Either way one caret width stays free between caret and text; in front, the second width is
    // the caret's own.
    const float x = beforeIt ? left - 2 * caretWidth : left + width + caretWidth;
    // The clamp keeps the caret inside the box. Before a left-aligned placeholder x would be two
    // caret widths outside it, so the caret lands on the box's left edge.
    backend.fill(
        PixelRect{std::round(std::clamp(x, box.x, box.x + box.w - caretWidth)),
                  std::round(box.y + (box.h - height) / 2), caretWidth, std::round(height)},
        color);
}

bool caretOn(const ui::TextField& f, double realTime) {
    // Zero or less means a steady caret, and returning here also keeps a zero divisor out of fmod.
    if (!(f.caretBlinkSeconds > 0)) return true;
    // With 0.5 seconds the cycle lasts 1 second: at 3.2 the remainder 0.2 shows the caret, at 3.7
    // the remainder 0.7 hides it.
    return std::fmod(realTime, 2.0 * f.caretBlinkSeconds) < f.caretBlinkSeconds;
}

// One object may carry several of these parts, so the order of the checks is the paint order: halo
// at the bottom, then panel, image, stick, label and text field. An object without a UiRect or
// outside a canvas draws nothing.
void drawWidget(const GameObject& o, Backend& backend, bool sticksHidden, double realTime) {
    const auto* r = o.get<ui::UiRect>();
    const ui::Canvas* canvas = r ? r->canvas() : nullptr;
    if (!r || !canvas) return;
    const ui::Rect rect = r->rect();
    const PixelRect pixels = canvas->toPixels(rect);
    const float scale = canvas->scale();
    const bool dim = dimmed(o);

    if (const auto* h = o.get<ui::Halo>(); h && h->shown && !h->sprite.empty()) {
        // Moving the corner by `grow` and adding twice that to the size keeps the halo centred on
        // the widget.
        const ui::Rect around{rect.x - h->grow, rect.y - h->grow, rect.w + 2 * h->grow,
                              rect.h + 2 * h->grow};
        backend.sprite(h->sprite, canvas->toPixels(around), 0.0f, h->color, false);
    }
    if (const auto* p = o.get<ui::Panel>(); p && p->background)
        backend.fill(pixels, shown(*p->background, dim));
    if (const auto* i = o.get<ui::Image>(); i && !i->sprite.empty())
        backend.sprite(i->sprite, pixels, i->rotation, shown(i->color, dim), false);
    if (const auto* s = o.get<ui::Stick>(); s && !sticksHidden) {
        const Vec2 centre = rect.center();
        backend.sprite(kStickBase, square(*canvas, centre, 2 * s->radius), 0.0f, Color{}, false);
        // The knob is half as wide as the base, and its centre reaches the base's edge at full
        // tilt: with radius 120 and axes (1, 0) it is 120 units wide, 120 units right of the
        // centre. Axes and canvas units are both y up, so no sign changes here.
        backend.sprite(kStickKnob, square(*canvas, centre + s->axes() * s->radius, s->radius), 0.0f,
                       Color{}, false);
    }
    if (const auto* l = o.get<ui::Label>(); l && !l->text.empty())
        drawText(backend, l->text, pixels, l->fontSize, l->minFontScale, l->fit, scale,
                 shown(l->color, dim), l->align);
    if (const auto* f = o.get<ui::TextField>()) {
        const bool empty = f->text.empty();
        const std::string& text = empty ? f->placeholder : f->text;
        // Holds the unfitted size for a field with neither text nor placeholder, so that its caret
        // still has a height.
        FittedText fitted{f->fontSize * scale, true, {}};
        if (!text.empty())
            fitted = drawText(backend, text, pixels, f->fontSize, f->minFontScale, f->fit, scale,
                              shown(empty ? f->placeholderColor : f->color, dim), f->align);
        // The caret takes the text's own colour even while the placeholder is showing.
        if (f->focused && caretOn(*f, realTime))
            drawCaret(backend, *f, pixels, fitted.drawn(text), empty, fitted.pixelSize, scale,
                      shown(f->color, dim));
    }
}

// The keyboard and pad focus: a bright frame just outside the button, four bars round it.
void drawFocusFrame(const GameObject& o, Backend& backend) {
    const auto* r = o.get<ui::UiRect>();
    const ui::Canvas* canvas = r ? r->canvas() : nullptr;
    if (!r || !canvas) return;
    const ui::Rect rect = r->rect();
    const float out = kFocusGap + kFocusWidth;
    // The gap and the bar both lie outside the button: 13 units a side, so a 100 x 50 button gets
    // a 126 x 76 frame.
    const ui::Rect outer{rect.x - out, rect.y - out, rect.w + 2 * out, rect.h + 2 * out};
    // The side bars run only between the top and bottom ones, so no corner is painted twice; in a
    // 76-unit-high frame they are 62 long.
    const ui::Rect bars[] = {
        {outer.x, outer.y, outer.w, kFocusWidth},
        {outer.x, outer.y + outer.h - kFocusWidth, outer.w, kFocusWidth},
        {outer.x, outer.y + kFocusWidth, kFocusWidth, outer.h - 2 * kFocusWidth},
        {outer.x + outer.w - kFocusWidth, outer.y + kFocusWidth, kFocusWidth,
         outer.h - 2 * kFocusWidth},
    };
    for (const ui::Rect& bar : bars)
        backend.fill(canvas->toPixels(bar), kFocusColor);
}

}  // namespace

void drawWidgets(World& world, const UiSystem& ui, Backend& backend,
                 std::vector<GameObject*>& widgets) {
    const int width = backend.width();
    const int height = backend.height();
    const auto safe = render::safeAreaFor(world.platform(), width, height);
    // Has to come before any drawing: the rectangles, the scale and the pixel conversion all
    // depend on the layout made for this backend's size.
    layoutCanvases(ui.canvases(world), width, height, safe.x, safe.y, safe.w, safe.h);
    const bool sticksHidden = ui.padActive();
    // The panel on top covers the ones beneath it whole: two cards, their titles and numbers
    // never show through each other's veil.
    uncoveredOrder(ui.drawOrder(world), widgets);
    for (const GameObject* o : widgets)
        drawWidget(*o, backend, sticksHidden, world.realTime());
    // Over everything: the focused button is never under a panel.
    if (const GameObject* focused = ui.focusedButton(world)) drawFocusFrame(*focused, backend);
}

}  // namespace engine::ui
