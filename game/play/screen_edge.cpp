/*
 * Finds where a ray leaves a rectangle: on each axis the distance to the side ahead is divided by
 * that axis's direction, and the smaller quotient is the exit. A box that inset has shrunk to no
 * width or height gives no exit.
 */
#include "game/play/screen_edge.h"

#include <algorithm>
#include <limits>

namespace game {

std::optional<EdgeExit> edgeExit(const engine::ui::Rect& box, engine::Vec2 from,
                                 engine::Vec2 direction) {
    if (box.w <= 0 || box.h <= 0 || (direction.x == 0 && direction.y == 0)) return std::nullopt;
    const float right = box.x + box.w, top = box.y + box.h;
    const engine::Vec2 o{std::clamp(from.x, box.x, right), std::clamp(from.y, box.y, top)};
    float t = std::numeric_limits<float>::infinity();
    ScreenSide side = ScreenSide::Right;
    if (direction.x != 0) {
        const bool toRight = direction.x > 0;
        t = ((toRight ? right : box.x) - o.x) / direction.x;
        side = toRight ? ScreenSide::Right : ScreenSide::Left;
    }
    if (direction.y != 0) {
        const bool up = direction.y > 0;
        // For a 100 by 50 box at the origin, start (50, 25) and direction (1, 1), t is 50 and ty
        // 25: out by Top at (75, 50).
        const float ty = ((up ? top : box.y) - o.y) / direction.y;
        // Through a corner exactly, the side edge wins: it is the longer way along a wide screen.
        if (ty < t) {
            t = ty;
            side = up ? ScreenSide::Top : ScreenSide::Bottom;
        }
    }
    const engine::Vec2 p = o + direction * t;
    // Rounding may land p just outside the box; the clamp puts it back.
    return EdgeExit{{std::clamp(p.x, box.x, right), std::clamp(p.y, box.y, top)}, side};
}

engine::ui::Rect inset(const engine::ui::Rect& box, float by) {
    const float dx = std::min(by, box.w / 2), dy = std::min(by, box.h / 2);
    return {box.x + dx, box.y + dy, box.w - 2 * dx, box.h - 2 * dy};
}

}  // namespace game
