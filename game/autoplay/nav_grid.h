// What the built-in player knows of a level's ground: which cells a soldier can stand in, the
// shortest way between two points round the walls, and whether a shot would get through.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace game::autoplay {

class NavGrid {
public:
    static constexpr float kCell = 0.5f;
    // Cells a side at most: 1024 units, far more than any map holds. Solids spread wider leave
    // the grid unbuilt.
    static constexpr int kMaxCells = 2048;

    // Reads the level's static solids (walls, crates, buildings, objectives) from its physics;
    // cells closer to them than `clearance` are blocked.
    void build(engine::World& world, float clearance);
    bool built() const { return width_ > 0; }

    bool walkable(engine::Vec2 p) const;
    // The cells' centres from `from` to the reachable cell nearest `to`, both ends included
    // (so as close as one can get when `to` is walled off); empty only when `from` is shut in
    // on every side. A blocked start is moved to the nearest walkable cell first.
    std::vector<engine::Vec2> path(engine::Vec2 from, engine::Vec2 to) const;
    // Nothing static and solid lies on the segment, for a shot of `width`.
    static bool clearShot(engine::World& world, engine::Vec2 from, engine::Vec2 to, float width,
                          const engine::GameObject* target);
    engine::Vec2 nearestWalkable(engine::Vec2 p) const;
    engine::Vec2 minCorner() const { return min_; }
    engine::Vec2 maxCorner() const {
        return {min_.x + kCell * static_cast<float>(width_),
                min_.y + kCell * static_cast<float>(height_)};
    }

private:
    int index(int x, int y) const { return y * width_ + x; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    void cellOf(engine::Vec2 p, int& x, int& y) const;
    engine::Vec2 centre(int x, int y) const;
    bool free(int x, int y) const {
        return inside(x, y) && !blocked_[static_cast<std::size_t>(index(x, y))];
    }

    engine::Vec2 min_;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> blocked_;
    // Per free cell, the steps a search may take from it: bit k for the k-th neighbour in the
    // order the search tries them (row by row from below), set when that cell is free and a
    // diagonal step cuts no blocked corner.
    std::vector<std::uint8_t> steps_;
    void findSteps();
    // path()'s search state, kept between calls so that a search neither allocates nor fills a
    // grid-sized array: a cell's cost and way in count only when its stamp is this search's.
    struct Visit {
        float cost;
        int came;
        std::uint32_t stamp;
    };
    struct Search {
        std::vector<Visit> cells;
        std::uint32_t current = 0;
        std::vector<std::uint64_t> open;
    };
    mutable Search search_;
};

}  // namespace game::autoplay
