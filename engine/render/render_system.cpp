/*
 * Draws a frame between the backend's begin and end: the sprites the active camera sees, then the
 * ScreenPainter, then the overlay. The conversions between world points and pixels build their
 * view through the same viewOf as the drawing, so both agree while camera and screen stay
 * unchanged. Drawing and conversions also share the cached camera, which is looked up again when
 * the world's structure version changes.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/platform/platform.h"
#include "engine/render/sprite.h"

namespace engine::render {

namespace {

constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
const Camera* firstCamera(const World& world) {
    for (GameObject* o : world.objects()) {
        if (!o->activeInHierarchy()) continue;
        if (const auto* c = o->get<Camera>()) return c;
    }
    return nullptr;
}

using View = ScreenView;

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

// Gives no view without a camera or when a screen side is not positive; viewSize then returns
// zero, and the second check keeps it out of the division. A screen 800 pixels high showing 16
// units gives 50 pixels per unit.
std::optional<View> viewOf(const Camera* camera, float width, float height) {
    if (!camera || height <= 0) return std::nullopt;
    const Vec2 size = camera->viewSize(width, height);
    if (size.y <= 0) return std::nullopt;
    return View{camera->viewCentre(drawnPosition(*camera), size), height / size.y, width, height};
}

Vec2 toScreen(const View& v, Vec2 p) {
    return v.toScreen(p);
}

void drawWorld(const World& world, Backend& backend, const View& view,
               std::vector<const SpriteRenderer*>& sprites) {
    sprites.clear();
    for (GameObject* o : world.objects()) {
        if (!o->activeInHierarchy() || !o->get<SpriteRenderer>()) continue;
        // An object may carry several SpriteRenderers, so all its behaviours are walked, and each
        // visible one with a sprite name is drawn.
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
        // An upright sprite ignores the object's scale, and so its mirroring too; only its own
        // flipX still turns it over.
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

    // Without a view only the sprites are left out; the painter, the overlay and end() still run.
    if (auto view = viewOf(camera, static_cast<float>(width), static_cast<float>(height)))
        drawWorld(world, backend, *view, sprites_);

    // The canvases' widgets, by the layer above this one that keeps them.
    if (ScreenPainter* painter = world.system<ScreenPainter>())
        painter->paintScreen(world, backend);
    if (overlay_) overlay_(world, backend);

    backend.end();
}

namespace {

// The backend's size comes first, so that points convert for the surface being drawn on; without
// one the platform's screen stands in.
std::optional<View> viewFor(const Backend* backend, const World& world, const Camera* camera) {
    const Platform& platform = world.platform();
    const float w = static_cast<float>(backend ? backend->width() : platform.screenWidth());
    const float h = static_cast<float>(backend ? backend->height() : platform.screenHeight());
    return viewOf(camera, w, h);
}

}  // namespace

const Camera* RenderSystem::activeCamera(const World& world) const {
    // A null result is cached as well. The pointer is not owned, so whatever adds, removes or
    // switches off a camera must change structureVersion, or a stale one is returned.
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

std::optional<ScreenView> RenderSystem::screenView(World& world) const {
    return viewFor(backend_, world, activeCamera(world));
}

std::optional<Vec2> RenderSystem::screenToWorld(World& world, Vec2 pixel) const {
    auto view = viewFor(backend_, world, activeCamera(world));
    if (!view) return std::nullopt;
    // Undoes ScreenView::toScreen, with y turned back to point up. On a 400 by 800 screen at 50
    // pixels per unit, centred on (0, 0), pixel (300, 200) is world point (2, 4).
    return Vec2{(pixel.x - view->width / 2) / view->pixelsPerUnit + view->centre.x,
                (view->height / 2 - pixel.y) / view->pixelsPerUnit + view->centre.y};
}

}  // namespace engine::render
