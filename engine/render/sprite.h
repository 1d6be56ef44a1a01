// A sprite drawn at its object's place in the world, and the camera that looks at the world.
#pragma once

#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/color.h"

namespace engine::render {

// Draws the art named `sprite` (an SVG under assets/art, without the extension) centred on the
// object, `size` world units across before the object's scale, turned with the object.
class SpriteRenderer : public Behaviour {
public:
    std::string sprite;
    Vec2 size{1.0f, 1.0f};
    // Higher layers are drawn over lower ones; within a layer, in creation order.
    int layer = 0;
    Color tint;
    // Added to the object's rotation when drawn: art drawn facing one way serves an object whose
    // rotation means another (the soldier's rotation 0 faces down, its art faces up).
    float rotationOffset = 0.0f;
    bool flipX = false;
    bool visible = true;
    // World units from the object's place, never turned with it.
    Vec2 offset;
    // Drawn level and at its own size whatever the object's rotation and scale: a bar over a
    // turning body reads the same from every side.
    bool upright = false;
};

// The world's view. It is `viewHeight` world units from bottom to top of the screen, its width
// following the screen's aspect; on screens narrower than `minViewWidth` allows, the width is held
// at `minViewWidth` and the height grows instead, so a tablet sees no less to the sides than a
// phone. The camera's object sits at `focus` (fractions of the view from its bottom-left corner)
// and the view then moves as little as it must to stay inside `bounds`, centred on an axis where
// `bounds` is smaller than the view.
class Camera : public Behaviour {
public:
    float viewHeight = 10.0f;
    float minViewWidth = 0.0f;
    Vec2 focus{0.5f, 0.5f};
    struct Bounds {
        Vec2 min, max;
    };
    std::optional<Bounds> bounds;
    Color background{0.1f, 0.1f, 0.12f, 1.0f};

    // The view's size in world units on a screen of that many pixels.
    Vec2 viewSize(float screenWidth, float screenHeight) const;
    // The world point at the view's centre when the camera's object stands at `position`.
    Vec2 viewCentre(Vec2 position, Vec2 size) const;

    // The object the camera keeps in view. Bodies are drawn a little behind the simulation,
    // between its steps, and the view goes along with this one's drawn motion on the axes the
    // camera moves with it (its follower says which, every frame); on the others, or with
    // none, the view stands where the camera stands.
    ObjectHandle follow;
    bool followX = true;
    bool followY = true;
};

}  // namespace engine::render
