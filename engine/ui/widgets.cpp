#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/utf8.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"

namespace engine::ui {

// ---- Canvas ------------------------------------------------------------------------------------

void Canvas::layout(int screenWidth, int screenHeight, int safeX, int safeY, int safeW, int safeH) {
    apply(screenWidth, screenHeight, safeX, safeY, safeW, safeH);
}

const Canvas& Canvas::laidOut() const {
    if (!laidOut_) {
        const Platform& platform = world().platform();
        int x = 0, y = 0, w = 0, h = 0;
        platform.safeArea(x, y, w, h);
        apply(platform.screenWidth(), platform.screenHeight(), x, y, w, h);
    }
    return *this;
}

void Canvas::apply(int screenWidth, int screenHeight, int safeX, int safeY, int safeW,
                   int safeH) const {
    laidOut_ = true;
    // A minimised window reports 0 x 0; one pixel keeps the logarithms finite.
    screenWidth = std::max(screenWidth, 1);
    screenHeight = std::max(screenHeight, 1);
    const float w = static_cast<float>(screenWidth);
    const float h = static_cast<float>(screenHeight);
    const float refW = referenceResolution.x > 0 ? referenceResolution.x : w;
    const float refH = referenceResolution.y > 0 ? referenceResolution.y : h;
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending in log space makes a screen twice as wide and half as tall come out at scale 1.
    const float logW = std::log(w / refW);
    const float logH = std::log(h / refH);
    scale_ = std::exp(logW + (logH - logW) * match);
    screenHeight_ = h;
    full_ = Rect{0, 0, w / scale_, h / scale_};

    // Pixels are top-left and y down; canvas units bottom-left and y up.
    const float sx = static_cast<float>(std::clamp(safeX, 0, screenWidth));
    const float sy = static_cast<float>(std::clamp(safeY, 0, screenHeight));
    const float sw = std::clamp(static_cast<float>(safeW), 0.0f, w - sx);
    const float sh = std::clamp(static_cast<float>(safeH), 0.0f, h - sy);
    safe_ = Rect{sx / scale_, (h - sy - sh) / scale_, sw / scale_, sh / scale_};
}

Vec2 Canvas::toCanvas(float pixelX, float pixelY) const {
    const Canvas& c = laidOut();
    return {pixelX / c.scale_, (c.screenHeight_ - pixelY) / c.scale_};
}

Vec2 Canvas::toPixel(Vec2 canvasPoint) const {
    const Canvas& c = laidOut();
    return {canvasPoint.x * c.scale_, c.screenHeight_ - canvasPoint.y * c.scale_};
}

render::PixelRect Canvas::toPixels(const Rect& r) const {
    const Canvas& c = laidOut();
    const float s = c.scale_;
    return {r.x * s, c.screenHeight_ - (r.y + r.h) * s, r.w * s, r.h * s};
}

// ---- UiRect ------------------------------------------------------------------------------------

namespace {

// The rectangle a widget's anchors refer to: the nearest laid-out ancestor's.
Rect parentRect(const GameObject& object, bool ignoreSafeArea) {
    for (const GameObject* p = object.parent(); p; p = p->parent()) {
        if (const auto* r = p->get<UiRect>()) return r->rect();
        if (const auto* c = p->get<Canvas>()) return ignoreSafeArea ? c->fullRect() : c->safeRect();
    }
    return {};
}

}  // namespace

Rect UiRect::rect() const {
    const Rect p = parentRect(object(), ignoreSafeArea);
    const float spanW = (anchorMax.x - anchorMin.x) * p.w;
    const float spanH = (anchorMax.y - anchorMin.y) * p.h;
    float w = spanW + size.x;
    float h = spanH + size.y;
    if (fixedSize_ && size == sizeWhenFixed_) {
        w = fixedSize_->x;
        h = fixedSize_->y;
    }
    // The pivot sits at the point between the anchors that the pivot names, moved by position.
    const float refX = p.x + p.w * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x);
    const float refY = p.y + p.h * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y);
    const float pivotX = refX + position.x;
    const float pivotY = refY + position.y;
    return Rect{pivotX - pivot.x * w, pivotY - pivot.y * h, w, h};
}

void UiRect::setSize(float w, float h) {
    const Rect p = parentRect(object(), ignoreSafeArea);
    // Kept meaningful for readers of `size` under the current layout.
    size = {w - (anchorMax.x - anchorMin.x) * p.w, h - (anchorMax.y - anchorMin.y) * p.h};
    if (anchorMin == anchorMax) {
        fixedSize_.reset();  // with point anchors `size` already is the size
        return;
    }
    fixedSize_ = Vec2{w, h};
    sizeWhenFixed_ = size;
}

Canvas* UiRect::canvas() const {
    for (const GameObject* o = &object(); o; o = o->parent())
        if (auto* c = o->get<Canvas>()) return c;
    return nullptr;
}

// ---- TextField ---------------------------------------------------------------------------------

void TextField::setText(std::string t) {
    text = utf8::truncated(std::move(t), maxLength);
}

void TextField::type(const std::string& utf8) {
    std::size_t count = utf8::codePoints(text);
    for (std::size_t i = 0; i < utf8.size() && count < maxLength;) {
        const std::size_t n = utf8::sequenceLength(utf8, i);
        // Control characters (a stray newline from a paste) have no place in a one-line field.
        if (static_cast<unsigned char>(utf8[i]) >= 0x20 && utf8[i] != 0x7f) {
            text.append(utf8, i, n);
            ++count;
        }
        i += n;
    }
}

void TextField::backspace() {
    utf8::popBack(text);
}

}  // namespace engine::ui
