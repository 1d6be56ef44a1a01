#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/platform/platform.h"
#include "engine/render/safe_area.h"
#include "engine/render/sprite.h"
#include "engine/render/text_fit.h"
#include "engine/ui/hierarchy.h"
#include "engine/ui/ui_system.h"

namespace engine::render {

namespace {

constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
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

const Camera* firstCamera(const World& world) {
    for (GameObject* o : world.objects()) {
        if (!o->activeInHierarchy()) continue;
        if (const auto* c = o->get<Camera>()) return c;
    }
    return nullptr;
}

struct View {
    Vec2 centre;
    float pixelsPerUnit;
    float width, height;
};

// Where the camera stands as drawn: with the drawn motion of the object it follows between steps.
Vec2 drawnPosition(const Camera& camera) {
    Vec2 position = camera.object().position();
    if (const GameObject* followed = camera.follow.get()) {
        const Vec2 offset = physics::drawOffsetOf(*followed);
        if (camera.followX) position.x += offset.x;
        if (camera.followY) position.y += offset.y;
    }
    return position;
}

std::optional<View> viewOf(const Camera* camera, float width, float height) {
    if (!camera || height <= 0) return std::nullopt;
    const Vec2 size = camera->viewSize(width, height);
    if (size.y <= 0) return std::nullopt;
    return View{camera->viewCentre(drawnPosition(*camera), size), height / size.y, width, height};
}

Vec2 toScreen(const View& v, Vec2 p) {
    return {(p.x - v.centre.x) * v.pixelsPerUnit + v.width / 2,
            v.height / 2 - (p.y - v.centre.y) * v.pixelsPerUnit};
}

PixelRect square(const ui::Canvas& canvas, Vec2 centre, float side) {
    return canvas.toPixels(ui::Rect{centre.x - side / 2, centre.y - side / 2, side, side});
}

void drawWorld(const World& world, Backend& backend, const View& view,
               std::vector<const SpriteRenderer*>& sprites) {
    sprites.clear();
    for (GameObject* o : world.objects()) {
        if (!o->activeInHierarchy() || !o->get<SpriteRenderer>()) continue;
        for (const auto& b : o->behaviours())
            if (const auto* s = dynamic_cast<const SpriteRenderer*>(b.get()))
                if (s->visible && !s->sprite.empty()) sprites.push_back(s);
    }
    // objects() is in creation order, so a stable sort keeps it within a layer.
    std::stable_sort(
        sprites.begin(), sprites.end(),
        [](const SpriteRenderer* a, const SpriteRenderer* b) { return a->layer < b->layer; });
    for (const SpriteRenderer* s : sprites) {
        const GameObject& o = s->object();
        const Vec2 scale = s->upright ? Vec2{1.0f, 1.0f} : o.lossyScale();
        const Vec2 centre = toScreen(view, o.position() + physics::drawOffsetOf(o) + s->offset);
        const float w = std::abs(s->size.x * scale.x) * view.pixelsPerUnit;
        const float h = std::abs(s->size.y * scale.y) * view.pixelsPerUnit;
        // A negative x scale is how a template mirrors its art.
        const bool flip = s->flipX != (scale.x < 0);
        const float rotation = s->upright ? 0.0f : o.rotation() + s->rotationOffset;
        backend.sprite(s->sprite, PixelRect{centre.x - w / 2, centre.y - h / 2, w, h}, rotation,
                       s->tint, flip);
    }
}

// A button that only looks disabled dims itself and all it holds (its caption, its icons).
bool dimmed(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (const auto* b = p->get<ui::Button>(); b && b->looksDisabled) return true;
    return false;
}

Color shown(Color c, bool dim) {
    if (!dim) return c;
    return Color{c.r * kDimmed, c.g * kDimmed, c.b * kDimmed, c.a * kDimmedAlpha};
}

// A line of text fitted to the widget's box, drawn there; gives what was drawn.
FittedText drawText(Backend& backend, const std::string& text, const PixelRect& box, float fontSize,
                    float minFontScale, TextFit fit, float scale, Color color, TextAlign align) {
    const float size = fontSize * scale;
    FittedText fitted = fitText(backend, text, box.w, box.h, size, size * minFontScale, fit);
    backend.text(fitted.drawn(text), box, fitted.pixelSize, color, align);
    return fitted;
}

// Where typing goes: just after the text; with none yet, just before the placeholder.
void drawCaret(Backend& backend, const ui::TextField& f, const PixelRect& box,
               const std::string& drawn, bool beforeIt, float pixelSize, float scale, Color color) {
    const float width = drawn.empty() ? 0.0f : backend.measureText(drawn, pixelSize).width;
    float left = box.x;
    if (f.align == TextAlign::Center) left = box.x + (box.w - width) / 2;
    if (f.align == TextAlign::Right) left = box.x + box.w - width;
    const float caretWidth = std::max(1.0f, std::round(kCaretWidth * scale));
    const float height = std::min(box.h, pixelSize * kCaretHeight);
    const float x = beforeIt ? left - 2 * caretWidth : left + width + caretWidth;
    backend.fill(
        PixelRect{std::round(std::clamp(x, box.x, box.x + box.w - caretWidth)),
                  std::round(box.y + (box.h - height) / 2), caretWidth, std::round(height)},
        color);
}

bool caretOn(const ui::TextField& f, double realTime) {
    if (!(f.caretBlinkSeconds > 0)) return true;
    return std::fmod(realTime, 2.0 * f.caretBlinkSeconds) < f.caretBlinkSeconds;
}

void drawWidget(const GameObject& o, Backend& backend, bool sticksHidden, double realTime) {
    const auto* r = o.get<ui::UiRect>();
    const ui::Canvas* canvas = r ? r->canvas() : nullptr;
    if (!r || !canvas) return;
    const ui::Rect rect = r->rect();
    const PixelRect pixels = canvas->toPixels(rect);
    const float scale = canvas->scale();
    const bool dim = dimmed(o);

    if (const auto* h = o.get<ui::Halo>(); h && h->shown && !h->sprite.empty()) {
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
        backend.sprite(kStickKnob, square(*canvas, centre + s->axes() * s->radius, s->radius), 0.0f,
                       Color{}, false);
    }
    if (const auto* l = o.get<ui::Label>(); l && !l->text.empty())
        drawText(backend, l->text, pixels, l->fontSize, l->minFontScale, l->fit, scale,
                 shown(l->color, dim), l->align);
    if (const auto* f = o.get<ui::TextField>()) {
        const bool empty = f->text.empty();
        const std::string& text = empty ? f->placeholder : f->text;
        FittedText fitted{f->fontSize * scale, true, {}};
        if (!text.empty())
            fitted = drawText(backend, text, pixels, f->fontSize, f->minFontScale, f->fit, scale,
                              shown(empty ? f->placeholderColor : f->color, dim), f->align);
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
    const ui::Rect outer{rect.x - out, rect.y - out, rect.w + 2 * out, rect.h + 2 * out};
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

RenderSystem& RenderSystem::of(World& world) {
    if (auto* s = world.system<RenderSystem>()) return *s;
    return world.addSystem(std::make_unique<RenderSystem>());
}

void RenderSystem::render(World& world) {
    if (backend_) draw(world);
}

void RenderSystem::draw(World& world) {
    if (!backend_) return;
    Backend& backend = *backend_;
    const int width = backend.width();
    const int height = backend.height();
    const Camera* camera = activeCamera(world);
    backend.begin(camera ? camera->background : kBlack);

    if (auto view = viewOf(camera, static_cast<float>(width), static_cast<float>(height)))
        drawWorld(world, backend, *view, sprites_);

    const ScreenRect safe = safeAreaFor(world.platform(), width, height);
    const auto* ui = world.system<ui::UiSystem>();
    if (ui)
        ui::layoutCanvases(ui->canvases(world), width, height, safe.x, safe.y, safe.w, safe.h);
    else
        ui::layoutCanvases(world, width, height, safe.x, safe.y, safe.w, safe.h);
    const bool sticksHidden = ui && ui->padActive();
    // The panel on top covers the ones beneath it whole: two cards, their titles and numbers
    // never show through each other's veil.
    ui::uncoveredOrder(ui ? ui->drawOrder(world) : ui::drawOrder(world), widgets_);
    for (const GameObject* o : widgets_)
        drawWidget(*o, backend, sticksHidden, world.realTime());
    // Over everything: the focused button is never under a panel.
    if (ui)
        if (const GameObject* focused = ui->focusedButton(world)) drawFocusFrame(*focused, backend);
    if (overlay_) overlay_(world, backend);

    backend.end();
}

namespace {

std::optional<View> viewFor(const Backend* backend, const World& world, const Camera* camera) {
    const Platform& platform = world.platform();
    const float w = static_cast<float>(backend ? backend->width() : platform.screenWidth());
    const float h = static_cast<float>(backend ? backend->height() : platform.screenHeight());
    return viewOf(camera, w, h);
}

}  // namespace

const Camera* RenderSystem::activeCamera(const World& world) const {
    if (cameraVersion_ != world.structureVersion()) {
        camera_ = firstCamera(world);
        cameraVersion_ = world.structureVersion();
    }
    return camera_;
}

std::optional<Vec2> RenderSystem::worldToScreen(World& world, Vec2 worldPoint) const {
    auto view = viewFor(backend_, world, activeCamera(world));
    if (!view) return std::nullopt;
    return toScreen(*view, worldPoint);
}

std::optional<Vec2> RenderSystem::screenToWorld(World& world, Vec2 pixel) const {
    auto view = viewFor(backend_, world, activeCamera(world));
    if (!view) return std::nullopt;
    return Vec2{(pixel.x - view->width / 2) / view->pixelsPerUnit + view->centre.x,
                (view->height / 2 - pixel.y) / view->pixelsPerUnit + view->centre.y};
}

}  // namespace engine::render
