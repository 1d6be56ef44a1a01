#include "game/autoplay/nav_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "game/autoplay/open_cells.h"

namespace game::autoplay {

namespace {

using engine::Vec2;
using engine::physics::Body;
using engine::physics::BodyType;

// The cell `cells` falls in along one axis of a grid `count` cells long. Within a grid's length
// of either end it is the plain floor, computed in float as it always was (the built-in player's
// runs depend on it to the last bit); further out, or not a number, it stops at that distance,
// so that no position is converted out of an int's range.
int cellAlong(float cells, int count) {
    const float lowest = -static_cast<float>(count) - 1.0f;
    const float highest = 2.0f * static_cast<float>(count) + 1.0f;
    if (!(cells >= lowest)) return static_cast<int>(lowest);
    if (cells >= highest) return static_cast<int>(highest);
    return static_cast<int>(std::floor(cells));
}

}  // namespace

void NavGrid::build(engine::World& world, float clearance) {
    // The map's extent: every static solid body, with a margin.
    bool any = false;
    Vec2 lo{0, 0}, hi{0, 0};
    for (engine::GameObject* o : world.objects()) {
        const Body* body = o->get<Body>();
        if (!body || body->type() != BodyType::Static || !o->activeInHierarchy()) continue;
        for (const auto& c : body->colliders()) {
            if (c->isTrigger()) continue;
            const Vec2 p = o->position();
            const float r = std::max(c->size().x, c->size().y);
            if (!any) {
                lo = hi = p;
                any = true;
            }
            lo = {std::min(lo.x, p.x - r), std::min(lo.y, p.y - r)};
            hi = {std::max(hi.x, p.x + r), std::max(hi.y, p.y + r)};
        }
    }
    if (!any) {
        width_ = height_ = 0;
        return;
    }
    min_ = lo;
    // Solids strewn far apart would ask for a grid too big to hold (a map's loader keeps them
    // close): the player then goes without one, straight at his goals.
    const double across = std::ceil((double(hi.x) - lo.x) / kCell) + 1;
    const double down = std::ceil((double(hi.y) - lo.y) / kCell) + 1;
    if (!(across <= kMaxCells && down <= kMaxCells)) {
        width_ = height_ = 0;
        blocked_.clear();
        steps_.clear();
        return;
    }
    width_ = static_cast<int>(across);
    height_ = static_cast<int>(down);
    blocked_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    std::vector<float> columns(static_cast<std::size_t>(width_)),
        rows(static_cast<std::size_t>(height_));
    for (int x = 0; x < width_; ++x)
        columns[static_cast<std::size_t>(x)] = centre(x, 0).x;
    for (int y = 0; y < height_; ++y)
        rows[static_cast<std::size_t>(y)] = centre(0, y).y;
    engine::physics::PhysicsWorld::of(world).staticSolidsAt(
        columns, rows, {2 * clearance, 2 * clearance}, blocked_);
    findSteps();
}

namespace {

struct Step {
    int dx, dy;
};
constexpr Step kSteps[8] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

}  // namespace

static_assert(NavGrid::kMaxCells <= 1 << OpenCells::kColumnBits);

void NavGrid::findSteps() {
    steps_.assign(blocked_.size(), 0);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (!free(x, y)) continue;  // never searched from
            std::uint8_t bits = 0;
            for (int k = 0; k < 8; ++k) {
                const auto [dx, dy] = kSteps[k];
                if (!free(x + dx, y + dy)) continue;
                // No cutting a corner between two blocked cells.
                if (dx != 0 && dy != 0 && (!free(x + dx, y) || !free(x, y + dy))) continue;
                bits = static_cast<std::uint8_t>(bits | (1u << k));
            }
            steps_[static_cast<std::size_t>(index(x, y))] = bits;
        }
}

void NavGrid::cellOf(Vec2 p, int& x, int& y) const {
    x = cellAlong((p.x - min_.x) / kCell, width_);
    y = cellAlong((p.y - min_.y) / kCell, height_);
}

Vec2 NavGrid::centre(int x, int y) const {
    return {min_.x + (static_cast<float>(x) + 0.5f) * kCell,
            min_.y + (static_cast<float>(y) + 0.5f) * kCell};
}

bool NavGrid::walkable(Vec2 p) const {
    int x = 0, y = 0;
    cellOf(p, x, y);
    return free(x, y);
}

Vec2 NavGrid::nearestWalkable(Vec2 p) const {
    int cx = 0, cy = 0;
    cellOf(p, cx, cy);
    // From off the grid the search starts at its edge, so that it reaches the grid at all.
    cx = std::clamp(cx, -1, width_);
    cy = std::clamp(cy, -1, height_);
    // Ring by ring outwards, each ring's cells row by row; only the ring is visited, so a grid
    // with no free cell costs its area, not its area times its width.
    for (int r = 0; r < std::max(width_, height_); ++r)
        for (int dy = -r; dy <= r; ++dy) {
            const int step = (dy == -r || dy == r) ? 1 : std::max(1, 2 * r);
            for (int dx = -r; dx <= r; dx += step)
                if (free(cx + dx, cy + dy)) return centre(cx + dx, cy + dy);
        }
    return p;
}

std::vector<Vec2> NavGrid::path(Vec2 from, Vec2 to) const {
    if (!built()) return {};
    if (!walkable(from)) from = nearestWalkable(from);
    int sx = 0, sy = 0, gx = 0, gy = 0;
    cellOf(from, sx, sy);
    cellOf(to, gx, gy);
    gx = std::clamp(gx, 0, width_ - 1);
    gy = std::clamp(gy, 0, height_ - 1);
    if (!free(sx, sy)) return {};
    const std::size_t n = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    Search& s = search_;
    if (s.cells.size() != n || ++s.current == 0) {
        // A grid built anew, or the stamps wrapped round: every cell unvisited again.
        s.cells.assign(n, Visit{0.0f, -1, 0});
        s.current = 1;
    }
    const std::uint32_t visit = s.current;
    Visit* cells = s.cells.data();
    auto costOf = [&](int at) {
        // Chosen by a mask rather than a branch: whether a neighbour was seen is anyone's guess.
        const Visit& v = cells[at];
        const std::uint32_t seen = 0u - static_cast<std::uint32_t>(v.stamp == visit);
        constexpr auto kUnseen = bitCast<std::uint32_t>(std::numeric_limits<float>::infinity());
        return bitCast<float>((bitCast<std::uint32_t>(v.cost) & seen) | (kUnseen & ~seen));
    };
    auto cameFrom = [&](int at) {
        const Visit& v = cells[at];
        return v.stamp == visit ? v.came : -1;
    };
    auto reach = [&](int at, float cost, int previous) {
        cells[at] = Visit{cost, previous, visit};
    };
    OpenCells open(s.open);
    auto h = [&](int x, int y) {
        const float dx = static_cast<float>(std::abs(x - gx)),
                    dy = static_cast<float>(std::abs(y - gy));
        return (dx + dy) + (1.41421356f - 2.0f) * std::min(dx, dy);
    };
    const int start = index(sx, sy), goal = index(gx, gy);
    reach(start, 0.0f, -1);
    open.push(h(sx, sy), sx, sy);
    // The goal itself, or the visited cell closest to it.
    int best = start;
    float bestH = h(sx, sy);
    while (!open.empty()) {
        const auto [f, x, y] = open.pop();
        const int at = index(x, y);
        if (at == goal) {
            best = goal;
            break;
        }
        if (h(x, y) < bestH) bestH = h(x, y), best = at;
        const float here = costOf(at);
        if (f - h(x, y) > here + 1e-4f) continue;  // a stale entry
        for (unsigned bits = steps_[static_cast<std::size_t>(at)]; bits != 0; bits &= bits - 1) {
            const auto [dx, dy] = kSteps[std::countr_zero(bits)];
            const int next = at + dy * width_ + dx;
            const float step = (dx != 0 && dy != 0) ? 1.41421356f : 1.0f;
            if (here + step < costOf(next)) {
                reach(next, here + step, at);
                open.push(here + step + h(x + dx, y + dy), x + dx, y + dy);
            }
        }
    }
    std::vector<Vec2> out;
    for (int at = best; at >= 0; at = cameFrom(at)) {
        out.push_back(centre(at % width_, at / width_));
        if (at == start) break;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

bool NavGrid::clearShot(engine::World& world, Vec2 from, Vec2 to, float width,
                        const engine::GameObject* target) {
    const Vec2 d = to - from;
    const float length = static_cast<float>(d.length());
    if (length < 1e-4f) return true;
    return !engine::physics::PhysicsWorld::of(world).staticSolidFirst(from, {width, width}, 0.0f,
                                                                      d / length, length, target);
}

}  // namespace game::autoplay
