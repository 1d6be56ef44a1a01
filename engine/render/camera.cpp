/*
 * Works out how much of the world a screen shows, then where that view is centred; viewCentre
 * takes the size viewSize returned.
 */
#include <algorithm>

#include "engine/render/sprite.h"

namespace engine::render {

Vec2 Camera::viewSize(float screenWidth, float screenHeight) const {
    if (viewHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return {};
    const float aspect = screenWidth / screenHeight;
    float height = viewHeight;
    // With viewHeight 10, minViewWidth 8 and aspect 0.5, the width would be 5, so the height
    // becomes 16.
    if (minViewWidth > 0 && height * aspect < minViewWidth) height = minViewWidth / aspect;
    return {height * aspect, height};
}

Vec2 Camera::viewCentre(Vec2 position, Vec2 size) const {
    Vec2 centre{position.x + (0.5f - focus.x) * size.x, position.y + (0.5f - focus.y) * size.y};
    if (!bounds) return centre;
    auto keepInside = [](float c, float half, float lo, float hi) {
        // This must come before the clamp, whose lower limit would otherwise exceed its upper one.
        if (hi - lo <= 2 * half) return (lo + hi) / 2;
        return std::clamp(c, lo + half, hi - half);
    };
    return {keepInside(centre.x, size.x / 2, bounds->min.x, bounds->max.x),
            keepInside(centre.y, size.y / 2, bounds->min.y, bounds->max.y)};
}

}  // namespace engine::render
