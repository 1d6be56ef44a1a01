// On every level's own map, the built-in player's grid and shots answer exactly as a box cast
// at each cell and along each shot answers: one cell or one shot answered otherwise would send
// the player another way and change the campaign.
#include <filesystem>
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

bool wall(const CastHit& hit) {
    return !hit.collider->isTrigger() && hit.collider->body().type() == BodyType::Static;
}

// The box cast's own answers, read off its whole list of hits.
bool castBlocked(PhysicsWorld& physics, Vec2 at, float clearance) {
    for (const CastHit& hit :
         physics.boxCast(at, {2 * clearance, 2 * clearance}, 0.0f, {1, 0}, 0.0f))
        if (wall(hit)) return true;
    return false;
}

bool castClear(PhysicsWorld& physics, Vec2 from, Vec2 to, float width, const GameObject* target) {
    const Vec2 d = to - from;
    const float length = static_cast<float>(d.length());
    if (length < 1e-4f) return true;
    for (const CastHit& hit : physics.boxCast(from, {width, width}, 0.0f, d / length, length)) {
        if (hit.object == target) return true;
        if (wall(hit)) return false;
    }
    return true;
}

TEST(NavGridOnLevels, GridAndShotsAnswerAsBoxCastsDo) {
    constexpr int kLevels = 25;
    constexpr float kClearance = 0.45f;
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        dftest::Harness h;
        game::LevelSource source;
        source.mapsFolder = std::filesystem::path(__FILE__).parent_path() / "../../assets/maps";
        h.world().setService(&source);
        h.registerScene(level, [level](engine::World& w) { game::buildLevelScene(w, level); });
        h.load(level);
        ASSERT_EQ(source.lastError, "");
        h.setRealStep(0.05);
        h.stepSeconds(8.0);  // the first bots are out among the walls
        engine::World& world = h.world();
        PhysicsWorld& physics = PhysicsWorld::of(world);

        NavGrid grid;
        grid.build(world, kClearance);
        ASSERT_TRUE(grid.built());
        const Vec2 lo = grid.minCorner(), hi = grid.maxCorner();
        int blocked = 0, cells = 0;
        // Each cell's centre, worked out as the grid works it out.
        auto along = [](float from, int i) {
            return from + (static_cast<float>(i) + 0.5f) * NavGrid::kCell;
        };
        for (int y = 0; along(lo.y, y) < hi.y; ++y)
            for (int x = 0; along(lo.x, x) < hi.x; ++x) {
                const Vec2 at{along(lo.x, x), along(lo.y, y)};
                ++cells;
                const bool cast = castBlocked(physics, at, kClearance);
                blocked += cast;
                ASSERT_EQ(!grid.walkable(at), cast) << "cell " << x << ", " << y;
            }
        EXPECT_GT(blocked, 0);
        EXPECT_LT(blocked, cells);

        // Shots from the open ground at bots, at the walls' own objects (an objective is one),
        // at nothing, and the player's short looks down a path.
        std::vector<const GameObject*> targets{nullptr};
        for (GameObject* o : world.objects()) {
            if (o->get<engine::physics::Body>() && o->activeInHierarchy()) targets.push_back(o);
        }
        engine::Random random(static_cast<std::uint32_t>(level));
        auto somewhere = [&] { return Vec2{random.range(lo.x, hi.x), random.range(lo.y, hi.y)}; };
        int blockedShots = 0;
        for (int k = 0; k < 400; ++k) {
            const Vec2 from = k % 2 ? somewhere() : grid.nearestWalkable(somewhere());
            const GameObject* target = targets[static_cast<std::size_t>(k) % targets.size()];
            const Vec2 to = target ? target->position()
                            : k % 3
                                ? somewhere()
                                : from + Vec2{random.range(-3.0f, 3.0f), random.range(-3.0f, 3.0f)};
            const float width = k % 4 ? 0.2f : 2 * kClearance;
            const bool cast = castClear(physics, from, to, width, target);
            blockedShots += !cast;
            ASSERT_EQ(NavGrid::clearShot(world, from, to, width, target), cast)
                << "shot " << k << " from " << from.x << ", " << from.y << " to " << to.x << ", "
                << to.y;
        }
        EXPECT_GT(blockedShots, 0);
        EXPECT_LT(blockedShots, 400);
    }
}

}  // namespace
