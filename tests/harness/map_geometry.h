// Where a point lies against a level's obstacles: the map tests' shared geometry.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/math.h"
#include "game/scenes/level_map.h"

namespace dftest {

// A point in an obstacle's own frame, where the obstacle is an axis-aligned box at the origin.
inline engine::Vec2 localTo(const game::Obstacle& o, engine::Vec2 p) {
    return engine::rotated(p - o.center, -o.rotation);
}

inline bool inside(const game::Obstacle& o, engine::Vec2 p) {
    const engine::Vec2 l = localTo(o, p);
    return std::abs(l.x) <= o.size.x / 2 && std::abs(l.y) <= o.size.y / 2;
}

// How far the point is from the obstacle's box; 0 inside it.
inline double gap(const game::Obstacle& o, engine::Vec2 p) {
    const engine::Vec2 l = localTo(o, p);
    const double dx = std::max(0.0, double(std::abs(l.x)) - o.size.x / 2);
    const double dy = std::max(0.0, double(std::abs(l.y)) - o.size.y / 2);
    return std::hypot(dx, dy);
}

// Points a quarter unit apart along a ring half a unit inside the map's edge: where the outer walls
// must stand for the arena to be closed.
inline std::vector<engine::Vec2> outerRing(const game::LevelMap& map) {
    const float w = float(map.width), h = float(map.height);
    std::vector<engine::Vec2> ring;
    for (float t = 0.5f; t <= w - 0.5f; t += 0.25f) {
        ring.push_back({t, -0.5f});
        ring.push_back({t, -(h - 0.5f)});
    }
    for (float t = 0.5f; t <= h - 0.5f; t += 0.25f) {
        ring.push_back({0.5f, -t});
        ring.push_back({w - 0.5f, -t});
    }
    return ring;
}

}  // namespace dftest
