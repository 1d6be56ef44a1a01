// Where on a level's map the soldier can stand: the cells reachable from his start, round the
// walls, crates and buildings; the camera frames the level by their extent.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace game {

struct LevelMap;

struct WalkableArea {
    static constexpr float kCell = 0.5f;
    // The soldier's body is a circle this wide around his position.
    static constexpr float kClearance = 0.35f;

    std::vector<engine::Vec2> cells;  // centres of the reachable cells
    engine::Vec2 min, max;            // their extent; both the start when nothing is reachable
};

WalkableArea walkableArea(const LevelMap& map);

}  // namespace game
