#include "game/scenes/walkable_area.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>

#include "game/maps/level_map.h"

namespace game {

namespace {

// The obstacle, grown by the clearance, covers the point (in the obstacle's own turned frame).
bool covers(const Obstacle& o, engine::Vec2 p, float clearance) {
    const double a = -static_cast<double>(o.rotation) * M_PI / 180.0;
    const double dx = p.x - o.center.x, dy = p.y - o.center.y;
    const double lx = dx * std::cos(a) - dy * std::sin(a);
    const double ly = dx * std::sin(a) + dy * std::cos(a);
    return std::abs(lx) <= o.size.x / 2 + clearance && std::abs(ly) <= o.size.y / 2 + clearance;
}

// The cell `cells` falls in, kept within -1 .. `count` so that a far obstacle or start is never
// converted out of an int's range.
int cellAlong(float cells, int count) {
    if (!(cells >= 0)) return -1;
    if (cells >= static_cast<float>(count)) return count;
    return static_cast<int>(cells);
}

}  // namespace

WalkableArea walkableArea(const LevelMap& map) {
    WalkableArea area;
    area.min = area.max = map.playerStart;
    const float cell = WalkableArea::kCell;
    const int columns = static_cast<int>(std::ceil(static_cast<float>(map.width) / cell));
    const int rows = static_cast<int>(std::ceil(static_cast<float>(map.height) / cell));
    if (columns <= 0 || rows <= 0) return area;
    // Row 0 is the map's top edge (y = 0); the map lies at y <= 0.
    auto centre = [&](int cx, int cy) {
        return engine::Vec2{(static_cast<float>(cx) + 0.5f) * cell,
                            -(static_cast<float>(cy) + 0.5f) * cell};
    };
    std::vector<std::uint8_t> blocked(static_cast<std::size_t>(columns) * rows, 0);
    auto at = [&](int cx, int cy) -> std::uint8_t& {
        return blocked[static_cast<std::size_t>(cy) * columns + cx];
    };
    for (const Obstacle& o : map.obstacles) {
        // Only the cells under the obstacle's turned box, grown by the clearance, can be covered.
        const float reach = std::hypot(o.size.x, o.size.y) / 2 + WalkableArea::kClearance;
        const int x0 = std::max(0, cellAlong((o.center.x - reach) / cell, columns));
        const int x1 = std::min(columns - 1, cellAlong((o.center.x + reach) / cell, columns));
        const int y0 = std::max(0, cellAlong((-o.center.y - reach) / cell, rows));
        const int y1 = std::min(rows - 1, cellAlong((-o.center.y + reach) / cell, rows));
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx)
                if (covers(o, centre(cx, cy), WalkableArea::kClearance)) at(cx, cy) = 1;
    }
    const int sx = cellAlong(map.playerStart.x / cell, columns);
    const int sy = cellAlong(-map.playerStart.y / cell, rows);
    if (sx < 0 || sy < 0 || sx >= columns || sy >= rows || at(sx, sy)) return area;

    // Four ways, as the soldier's stick has them; a diagonal squeeze between two corners is not
    // a way through.
    std::deque<std::pair<int, int>> open{{sx, sy}};
    at(sx, sy) = 2;
    bool first = true;
    while (!open.empty()) {
        auto [cx, cy] = open.front();
        open.pop_front();
        const engine::Vec2 c = centre(cx, cy);
        area.cells.push_back(c);
        if (first) {
            area.min = area.max = c;
            first = false;
        }
        area.min = {std::min(area.min.x, c.x), std::min(area.min.y, c.y)};
        area.max = {std::max(area.max.x, c.x), std::max(area.max.y, c.y)};
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : steps) {
            const int nx = cx + s[0], ny = cy + s[1];
            if (nx < 0 || ny < 0 || nx >= columns || ny >= rows || at(nx, ny)) continue;
            at(nx, ny) = 2;
            open.emplace_back(nx, ny);
        }
    }
    return area;
}

}  // namespace game
