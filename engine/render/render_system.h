// Turns the world's sprites (through the camera), then what the layers above draw on the screen,
// into backend calls.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/render/backend.h"

namespace engine::render {

class SpriteRenderer;
class Camera;

// Draws over the world in screen space, before the overlay: the system of the world that keeps
// the canvases (the ui layer's) is one, so that drawing needs nothing of the layers above.
class ScreenPainter {
public:
    virtual ~ScreenPainter() = default;
    virtual void paintScreen(World& world, Backend& backend) = 0;
};

// A camera's view on a screen: world points to pixels (top-left origin) as the frame stands.
struct ScreenView {
    Vec2 centre;
    float pixelsPerUnit;
    float width, height;

    Vec2 toScreen(Vec2 p) const {
        return {(p.x - centre.x) * pixelsPerUnit + width / 2,
                height / 2 - (p.y - centre.y) * pixelsPerUnit};
    }
};

class RenderSystem final : public System {
public:
    static RenderSystem& of(World& world);

    // Where frames go; none (headless without a screenshot) draws nothing.
    void setBackend(Backend* backend) { backend_ = backend; }
    Backend* backend() const { return backend_; }

    // Frame step 10: clear, world sprites by layer (then creation order), then the world's
    // ScreenPainter (the widgets), then the overlay.
    void render(World& world) override;
    // Draws one frame now, outside the frame loop (a screenshot after the last frame).
    void draw(World& world);

    // The first active camera's mapping between world units and screen pixels.
    std::optional<Vec2> worldToScreen(World& world, Vec2 worldPoint) const;
    std::optional<Vec2> screenToWorld(World& world, Vec2 pixel) const;
    // The same mapping, for a reader of many points in one frame; none without a camera. Stale
    // once the camera or what it follows moves.
    std::optional<ScreenView> screenView(World& world) const;

    // Drawn over everything else, last in every frame (the ad view).
    void setOverlay(std::function<void(World&, Backend&)> overlay) {
        overlay_ = std::move(overlay);
    }

private:
    // The first active camera, looked for again only when the object tree has changed.
    const Camera* activeCamera(const World& world) const;

    Backend* backend_ = nullptr;
    mutable const Camera* camera_ = nullptr;
    mutable std::uint64_t cameraVersion_ = ~std::uint64_t{0};
    std::function<void(World&, Backend&)> overlay_;
    std::vector<const SpriteRenderer*> sprites_;  // the frame's sprites, kept for their room
};

}  // namespace engine::render
