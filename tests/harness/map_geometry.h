// Where a point lies against a level's obstacles: the map tests' shared geometry.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/math.h"
#include "game/maps/level_map.h"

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

// The box the outer walls enclose with themselves: the map may leave ground outside it, for the
// view to show round the walls.
struct Arena {
    engine::Vec2 min, max;
};

inline Arena arenaOf(const game::LevelMap& map) {
    if (map.obstacles.empty())
        return {{0, -static_cast<float>(map.height)}, {static_cast<float>(map.width), 0}};
    Arena a{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (const game::Obstacle& o : map.obstacles) {
        const engine::Vec2 half = o.size * 0.5f;
        for (engine::Vec2 corner : {engine::Vec2{-half.x, -half.y}, engine::Vec2{half.x, -half.y},
                                    engine::Vec2{-half.x, half.y}, engine::Vec2{half.x, half.y}}) {
            const engine::Vec2 p = o.center + engine::rotated(corner, o.rotation);
            a.min = {std::min(a.min.x, p.x), std::min(a.min.y, p.y)};
            a.max = {std::max(a.max.x, p.x), std::max(a.max.y, p.y)};
        }
    }
    return a;
}

// Points a quarter unit apart along a ring half a unit inside the arena's edge: where the outer
// walls must stand for it to be closed.
inline std::vector<engine::Vec2> outerRing(const game::LevelMap& map) {
    const Arena a = arenaOf(map);
    std::vector<engine::Vec2> ring;
    for (float x = a.min.x + 0.5f; x <= a.max.x - 0.5f; x += 0.25f) {
        ring.push_back({x, a.max.y - 0.5f});
        ring.push_back({x, a.min.y + 0.5f});
    }
    for (float y = a.min.y + 0.5f; y <= a.max.y - 0.5f; y += 0.25f) {
        ring.push_back({a.min.x + 0.5f, y});
        ring.push_back({a.max.x - 0.5f, y});
    }
    return ring;
}

}  // namespace dftest
