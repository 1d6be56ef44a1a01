// On every level's own map, the built-in player's grid and shots answer exactly as a box cast
// at each cell and along each shot answers: one cell or one shot answered otherwise would send
// the player another way and change the campaign.
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <queue>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "game/autoplay/nav_grid.h"
#include "game/core/level_source.h"
#include "game/scenes/level_scene.h"
#include "harness.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::physics::BodyType;
using engine::physics::CastHit;
using engine::physics::PhysicsWorld;
using game::autoplay::NavGrid;

// A hit counts as a wall only when it is solid and its body is static, so triggers and moving
// bodies such as bots never make a cell or a shot blocked.
bool wall(const CastHit& hit) {
    return !hit.collider->isTrigger() && hit.collider->body().type() == BodyType::Static;
}

// The box cast's own answers, read off its whole list of hits.
bool castBlocked(PhysicsWorld& physics, Vec2 at, float clearance) {
    // A cast of zero length tests the box where it stands, so the direction {1, 0} has no effect.
    // The box is twice the clearance across: 0.45 gives a square of side 0.9.
    for (const CastHit& hit :
         physics.boxCast(at, {2 * clearance, 2 * clearance}, 0.0f, {1, 0}, 0.0f))
        if (wall(hit)) return true;
    // The hits may all be triggers or moving bodies, so a list that is not empty can still mean a
    // free cell.
    return false;
}

// Walks the hits in the order the cast lists them: whichever comes first, the target or a wall,
// settles the answer. Other bots and triggers on the way are passed over.
bool castClear(PhysicsWorld& physics, Vec2 from, Vec2 to, float width, const GameObject* target) {
    const Vec2 d = to - from;
    const float length = static_cast<float>(d.length());
    // A shot of almost no length has no direction to normalise; returning here keeps d / length
    // from dividing by zero.
    if (length < 1e-4f) return true;
    for (const CastHit& hit : physics.boxCast(from, {width, width}, 0.0f, d / length, length)) {
        // The target is looked for before the wall test because a target may itself be a static
        // solid, and it must not count as the wall that shields it.
        if (hit.object == target) return true;
        if (wall(hit)) return false;
    }
    return true;
}

constexpr int kLevels = 25;
constexpr float kClearance = 0.45f;

// Every `every`-th level's scene from the first, played for `seconds`.
void forEachLevel(int every, double seconds,
                  const std::function<void(engine::World&, int)>& check) {
    // A stride of 4 visits levels 1, 5, 9, 13, 17, 21 and 25; a stride of 1 visits all 25.
    for (int level = 1; level <= kLevels; level += every) {
        SCOPED_TRACE("level " + std::to_string(level));
        // Each level gets its own harness, so nothing played on one map carries over to the next.
        dftest::Harness h;
        game::LevelSource source;
        source.mapsFolder = std::filesystem::path(__FILE__).parent_path() / "../../assets/maps";
        h.world().setService(&source);
        h.registerScene(level, [level](engine::World& w) { game::buildLevelScene(w, level); });
        h.load(level);
        // A map that failed to load ends the whole sweep here, before the check could compare
        // answers on a scene that was never properly built.
        ASSERT_EQ(source.lastError, "");
        h.setRealStep(0.05);
        h.stepSeconds(seconds);
        check(h.world(), level);
        // An ASSERT inside the check returns from the check alone, so the loop has to ask for
        // itself whether to go on to the next level.
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// Each cell's centre, worked out as the grid works it out.
float along(float from, int i) {
    // The place is multiplied out from the corner for each index rather than summed cell by cell,
    // so rounding error does not build up across a wide map. Cell 0 lies half a cell in from the
    // corner.
    return from + (static_cast<float>(i) + 0.5f) * NavGrid::kCell;
}

// Which cells the grid holds free, read through walkable() at their centres.
struct Cells {
    explicit Cells(const NavGrid& grid) : lo(grid.minCorner()) {
        const Vec2 hi = grid.maxCorner();
        // The grid is asked only for its corners, so the cell count is found by stepping centres
        // until one reaches the far corner. The free cells are then stored row by row, with cell
        // (x, y) at y * width + x.
        while (along(lo.x, width) < hi.x)
            ++width;
        while (along(lo.y, height) < hi.y)
            ++height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                walkable.push_back(grid.walkable({along(lo.x, x), along(lo.y, y)}));
    }
    Vec2 lo;
    int width = 0, height = 0;
    std::vector<bool> walkable;
};

// The way the grid's search went before it kept anything between searches: fresh arrays and a
// standard priority queue.
std::vector<Vec2> plainPath(const NavGrid& grid, const Cells& cells, Vec2 from, Vec2 to) {
    const Vec2 lo = cells.lo;
    const int width = cells.width, height = cells.height;
    // Cells off the grid count as blocked. The bounds tests must stay ahead of the lookup, since
    // they keep the index inside the array.
    auto free = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height &&
               cells.walkable[static_cast<std::size_t>(y * width + x)];
    };
    // A start inside a wall or off the grid moves to the nearest walkable place, while the goal is
    // left where it is and may stay unreachable.
    if (!grid.walkable(from)) from = grid.nearestWalkable(from);
    auto cell = [&](float p, float origin, int count) {
        // Rounding down matters left of the origin: -0.3 of a cell becomes -1, where plain
        // truncation would give 0 and put it on the grid. The clamp leaves anything outside at -1
        // or count, both of which free() refuses.
        return std::clamp(static_cast<int>(std::floor((p - origin) / NavGrid::kCell)), -1, count);
    };
    const int sx = cell(from.x, lo.x, width), sy = cell(from.y, lo.y, height);
    // The goal is pulled onto the border cells when it lies outside, so that its index always
    // names a real cell.
    const int gx = std::clamp(cell(to.x, lo.x, width), 0, width - 1);
    const int gy = std::clamp(cell(to.y, lo.y, height), 0, height - 1);
    if (!free(sx, sy)) return {};
    const auto n = static_cast<std::size_t>(width * height);
    std::vector<float> cost(n, std::numeric_limits<float>::infinity());
    std::vector<int> came(n, -1);
    // The cheapest way with no walls: diagonal steps for the shorter side, straight ones for the
    // rest. With dx = 3 and dy = 1 it gives 4 - 0.586 = 3.414, which is two straight steps and one
    // diagonal.
    auto h = [&](int x, int y) {
        const float dx = static_cast<float>(std::abs(x - gx)),
                    dy = static_cast<float>(std::abs(y - gy));
        return (dx + dy) + (1.41421356f - 2.0f) * std::min(dx, dy);
    };
    // std::greater puts the lowest estimate on top, and equal estimates come out by lower cell
    // index. That tie order matters, because the test compares whole paths and not just their
    // lengths.
    std::priority_queue<std::pair<float, int>, std::vector<std::pair<float, int>>, std::greater<>>
        open;
    const int start = sy * width + sx, goal = gy * width + gx;
    cost[static_cast<std::size_t>(start)] = 0.0f;
    open.emplace(h(sx, sy), start);
    // The visited cell nearest the goal by estimate is remembered, so a goal that cannot be
    // reached still yields a way to the closest cell found.
    int best = start;
    float bestH = h(sx, sy);
    while (!open.empty()) {
        const auto [f, at] = open.top();
        open.pop();
        if (at == goal) {
            best = goal;
            break;
        }
        const int x = at % width, y = at / width;
        if (h(x, y) < bestH) bestH = h(x, y), best = at;
        const float here = cost[static_cast<std::size_t>(at)];
        // A cell can be queued again when a cheaper way to it turns up. Taking the estimate off f
        // gives the cost at the time of queueing, so an entry dearer than the present cost is
        // stale; 1e-4 allows for float rounding.
        if (f - h(x, y) > here + 1e-4f) continue;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || !free(x + dx, y + dy)) continue;
                // A diagonal step needs both cells beside it free, so the way does not cut across
                // a wall's corner.
                if (dx != 0 && dy != 0 && (!free(x + dx, y) || !free(x, y + dy))) continue;
                const int next = (y + dy) * width + x + dx;
                const float step = (dx != 0 && dy != 0) ? 1.41421356f : 1.0f;
                // An equal cost does not replace the earlier parent, so the order in which
                // neighbours are tried is part of the answer too.
                if (here + step < cost[static_cast<std::size_t>(next)]) {
                    cost[static_cast<std::size_t>(next)] = here + step;
                    came[static_cast<std::size_t>(next)] = at;
                    open.emplace(here + step + h(x + dx, y + dy), next);
                }
            }
    }
    std::vector<Vec2> out;
    // The parents lead from the end back to the start, hence the reversal afterwards. If no cell
    // was nearer than the start, the path is that single cell.
    for (int at = best; at >= 0; at = came[static_cast<std::size_t>(at)]) {
        out.push_back({along(lo.x, at % width), along(lo.y, at / width)});
        if (at == start) break;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

TEST(NavGridOnLevels, GridAndShotsAnswerAsBoxCastsDo) {
    // The first bots are out among the walls.
    forEachLevel(1, 8.0, [](engine::World& world, int level) {
        PhysicsWorld& physics = PhysicsWorld::of(world);

        NavGrid grid;
        grid.build(world, kClearance);
        ASSERT_TRUE(grid.built());
        const Vec2 lo = grid.minCorner(), hi = grid.maxCorner();
        int blocked = 0, cells = 0;
        for (int y = 0; along(lo.y, y) < hi.y; ++y)
            for (int x = 0; along(lo.x, x) < hi.x; ++x) {
                const Vec2 at{along(lo.x, x), along(lo.y, y)};
                ++cells;
                const bool cast = castBlocked(physics, at, kClearance);
                blocked += cast;
                // Stops at the first cell that differs, since one wrong cell already sends paths
                // another way.
                ASSERT_EQ(!grid.walkable(at), cast) << "cell " << x << ", " << y;
            }
        // Both kinds of cell must occur, or the agreement above would show nothing about one of
        // them.
        EXPECT_GT(blocked, 0);
        EXPECT_LT(blocked, cells);

        // Shots from the open ground at bots, at the walls' own objects (an objective is one),
        // at nothing, and the player's short looks down a path.
        std::vector<const GameObject*> targets{nullptr};
        for (GameObject* o : world.objects()) {
            if (o->get<engine::physics::Body>() && o->activeInHierarchy()) targets.push_back(o);
        }
        // Seeded by the level number, so a failing shot comes out the same on each run.
        engine::Random random(static_cast<std::uint32_t>(level));
        auto somewhere = [&] { return Vec2{random.range(lo.x, hi.x), random.range(lo.y, hi.y)}; };
        int blockedShots = 0;
        for (int k = 0; k < 400; ++k) {
            // Odd shots start anywhere, even inside a wall; even ones start from walkable ground.
            const Vec2 from = k % 2 ? somewhere() : grid.nearestWalkable(somewhere());
            // The targets are taken in turn, beginning with none. A shot with no target goes to a
            // random place, or, when k is a multiple of 3, to one at most 3 units off on each
            // axis.
            const GameObject* target = targets[static_cast<std::size_t>(k) % targets.size()];
            const Vec2 to = target ? target->position()
                            : k % 3
                                ? somewhere()
                                : from + Vec2{random.range(-3.0f, 3.0f), random.range(-3.0f, 3.0f)};
            // Every fourth shot is as wide as the cell box, 0.9; the others are 0.2 wide.
            const float width = k % 4 ? 0.2f : 2 * kClearance;
            const bool cast = castClear(physics, from, to, width, target);
            blockedShots += !cast;
            ASSERT_EQ(NavGrid::clearShot(world, from, to, width, target), cast)
                << "shot " << k << " from " << from.x << ", " << from.y << " to " << to.x << ", "
                << to.y;
        }
        EXPECT_GT(blockedShots, 0);
        EXPECT_LT(blockedShots, 400);
    });
}

// One grid searched again and again, as the player searches it, between open cells and into
// walls (a goal in a wall has the search visit every cell it can reach).
TEST(NavGridOnLevels, WaysAreTheCellsThePlainSearchFinds) {
    forEachLevel(4, 0.1, [](engine::World& world, int) {
        NavGrid grid;
        grid.build(world, kClearance);
        ASSERT_TRUE(grid.built());
        const Vec2 lo = grid.minCorner(), hi = grid.maxCorner();
        engine::Random random(7);
        auto somewhere = [&] {
            // Places reach 2 units past each edge, so starts and goals off the grid are searched
            // as well.
            return Vec2{random.range(lo.x - 2, hi.x + 2), random.range(lo.y - 2, hi.y + 2)};
        };
        const Cells cells(grid);
        int intoWalls = 0;
        for (int k = 0; k < 12; ++k) {
            const Vec2 from = somewhere();
            Vec2 to = somewhere();
            // Searches 0, 5 and 10 redraw their goal until it is not walkable, giving up after 100
            // tries.
            for (int tries = 0; k % 5 == 0 && grid.walkable(to) && tries < 100; ++tries)
                to = somewhere();
            intoWalls += !grid.walkable(to);
            // The same grid object serves all twelve searches, so anything one search left behind
            // that changed a later one would show up as a different path.
            ASSERT_EQ(grid.path(from, to), plainPath(grid, cells, from, to))
                << "search " << k << " from " << from.x << ", " << from.y << " to " << to.x << ", "
                << to.y;
        }
        EXPECT_GT(intoWalls, 0);
    });
}

}  // namespace
