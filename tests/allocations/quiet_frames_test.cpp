// Frames in which nothing is made or removed allocate nothing: not the game, not the engine, not
// Box2D. This program counts every malloc it makes (bench/allocation_counter.h), so it runs
// natively only.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/churn.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "game/core/keys.h"
#include "game/core/level_source.h"
#include "game/core/profile.h"
#include "game/scenes/scenes.h"
#include "harness.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::World;
using engine::physics::Body;
using engine::physics::BodyType;

const std::filesystem::path kMaps =
    std::filesystem::path(__FILE__).parent_path() / "../../assets/maps";

template <class Work>
std::uint64_t allocationsOf(Work&& work) {
    const std::uint64_t before = bench::allocationCount();
    work();
    return bench::allocationCount() - before;
}

// Without this, every other test here would pass for a count that sees nothing.
TEST(AllocationCount, SeesOperatorNewAndBox2d) {
    EXPECT_EQ(bench::missedAllocator(), "");
}

// A walled yard and a crowd made before the first step, running into the walls, into each
// other and through triggers: contacts and overlapping pairs come and go in every step, more of
// them than Box2D starts with room for.
TEST(QuietSteps, ContactsComingAndGoingAllocateNothing) {
    dftest::Harness h;
    World& world = h.world();
    h.setRealStep(World::kFixedStep);
    world.batch([&] {
        for (int i = 0; i < 16; ++i) {
            GameObject& wall = world.create("Wall");
            const float along = -160.0f + 20.0f * static_cast<float>(i);
            wall.setPosition({along, i % 2 ? 90.0f : -90.0f});
            wall.add<Body>(BodyType::Static).addBox({18.0f, 12.0f});
        }
        for (int i = 0; i < 60; ++i) {
            GameObject& o = world.create("Mover");
            const int row = i / 15, column = i % 15;
            o.setPosition({-120.0f + 16.0f * static_cast<float>(column),
                           -45.0f + 30.0f * static_cast<float>(row)});
            Body& b = o.add<Body>(BodyType::Dynamic);
            b.addCircle(5.0f, {}, i % 4 == 0);
            b.setVelocity({i % 3 ? 40.0f : -60.0f, i % 2 ? 90.0f : -70.0f});
        }
    });
    int allocating = 0;
    for (int frame = 0; frame < 200; ++frame)
        if (allocationsOf([&] { h.step(); }) != 0) ++allocating;
    EXPECT_EQ(allocating, 0);
}

// A shipped level as the game builds it, left to play by itself for ten seconds: bots walk,
// see the soldier and shoot, the HUD follows. Past its first second, every frame in which no
// object was made or removed, nor in the frame before, allocates nothing.
class QuietFrames : public ::testing::TestWithParam<int> {};

TEST_P(QuietFrames, OfALevelAllocateNothing) {
    dftest::Harness h;
    World& world = h.world();
    game::LevelSource levels;
    levels.mapsFolder = kMaps;
    world.setService<game::LevelSource>(&levels);
    game::firstRun(h.store(), "Ana", 20250305);
    h.store().writeInt(game::keys::Level, GetParam());
    h.store().writeString(game::keys::tutorial, "a");
    engine::ui::UiSystem::of(world);
    engine::render::RenderSystem::of(world);
    game::registerScenes(world);
    bench::Churn churn;
    world.addObserver(&churn);
    h.load(GetParam());
    ASSERT_EQ(levels.lastError, "");
    churn.lookAt(world);

    int quiet = 0;
    std::vector<int> allocating;
    bool before = true;
    for (int frame = 0; frame < 600; ++frame) {
        churn.changed = false;
        const std::uint64_t made = allocationsOf([&] { h.step(); });
        churn.lookAt(world);
        const bool changed = std::exchange(before, churn.changed) || churn.changed;
        if (frame < 60 || changed) continue;
        ++quiet;
        if (made != 0) allocating.push_back(frame);
    }
    world.removeObserver(&churn);
    EXPECT_GT(quiet, 300);
    EXPECT_EQ(allocating, std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(Levels, QuietFrames, ::testing::Values(1, 20));

}  // namespace
