// The questions about walls alone (solid colliders of static bodies) must answer exactly as the
// list of a full box cast answers them, in a scene of every kind of collider: walls turned,
// round, made of triggers or hidden, bots in the way, casts short, long and far longer than a
// level.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "harness.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::physics::Body;
using engine::physics::BodyType;
using engine::physics::CastHit;
using engine::physics::PhysicsWorld;

// Compares the world's two queries about walls, one that asks whether a wall comes first along a
// cast and one that marks walls at a grid of points, with answers worked out from the full box
// cast. One helper recognises a wall hit, and another walks the cast's list to get the expected
// answer. The fixture fills a world with random walls and bots from a fixed seed, and must do so
// before the random comparisons run. A tie between a wall and a target is checked in small worlds
// of its own.
bool wall(const CastHit& hit) {
    return !hit.collider->isTrigger() && hit.collider->body().type() == BodyType::Static;
}

bool wallFirstInList(PhysicsWorld& physics, Vec2 origin, Vec2 size, float angle, Vec2 direction,
                     float distance, const GameObject* before) {
    for (const CastHit& hit : physics.boxCast(origin, size, angle, direction, distance)) {
        // Looked at before the wall test, so a target that is itself a wall ends the search with
        // false. With a null before, the first wall anywhere in the list gives true.
        if (hit.object == before) return false;
        if (wall(hit)) return true;
    }
    return false;
}

class StaticQueries : public dftest::SceneTest {
protected:
    StaticQueries() : physics(PhysicsWorld::of(h.world())) {}

    GameObject& make(Vec2 at, BodyType type) {
        GameObject& o = h.world().create("thing");
        o.setPosition(at);
        o.add<Body>(type);
        return o;
    }
    // Walls of every kind and bots among them, moved a little so that boxes have drifted.
    void crowd() {
        auto somewhere = [&] {
            return Vec2{random.range(-30.0f, 30.0f), random.range(-30.0f, 30.0f)};
        };
        h.world().batch([&] {
            for (int i = 0; i < 70; ++i) {
                GameObject& o = make(somewhere(), BodyType::Static);
                o.setRotation(i % 3 == 0 ? random.range(0.0f, 90.0f) : 0.0f);
                Body& body = *o.get<Body>();
                // Circles are picked first, so i = 35 is a solid circle although 7 divides it,
                // while i = 7 is a trigger box. With the sensor added at i = 11, one static body
                // holds both a solid and a trigger collider.
                if (i % 5 == 0)
                    body.addCircle(random.range(0.2f, 2.0f));
                else
                    body.addBox({random.range(0.2f, 6.0f), random.range(0.2f, 6.0f)}, {},
                                i % 7 == 0);
                if (i % 11 == 0) body.addBox({0.5f, 0.5f}, {1.5f, 0.0f}, true);  // a sensor on it
                if (i % 13 == 0) o.hide();
                things.push_back(&o);
            }
            for (int i = 0; i < 60; ++i) {
                GameObject& o = make(somewhere(), BodyType::Dynamic);
                Body& body = *o.get<Body>();
                body.addBox({0.8f, 0.8f});
                if (i % 4 == 0) body.addCircle(0.3f, {0.6f, 0.0f}, true);
                body.setVelocity({random.range(-2.0f, 2.0f), random.range(-2.0f, 2.0f)});
                if (i % 9 == 0) o.hide();
                things.push_back(&o);
            }
            // Can be drawn as the target, yet is in no cast's list, so it never ends the search
            // early.
            things.push_back(&h.world().create("no body"));
        });
        h.setRealStep(engine::World::kFixedStep);
        h.step(10);
    }

    PhysicsWorld& physics;
    // The fixed seed makes cast k the same in each run, so a failure message names a cast that can
    // be repeated. A draw added or left out shifts the ones after it.
    engine::Random random{17};
    std::vector<GameObject*> things;
};

TEST_F(StaticQueries, AWallFirstAnswersAsTheFullListDoes) {
    crowd();
    int walled = 0;
    for (int k = 0; k < 1500; ++k) {
        const Vec2 origin{random.range(-32.0f, 32.0f), random.range(-32.0f, 32.0f)};
        const Vec2 size = k % 9 == 0 ? Vec2{0.01f, 3.0f}
                                     : Vec2{random.range(0.05f, 2.0f), random.range(0.05f, 2.0f)};
        const float angle = k % 3 == 0 ? 0.0f : random.range(-180.0f, 180.0f);
        const Vec2 direction = engine::directionOf(random.range(0.0f, 360.0f)) *
                               (k % 17 == 0 ? 0.0f : random.range(0.5f, 3.0f));
        // Zero is tested first: k = 350 has no travel although 50 divides it, while k = 50 goes
        // 900 units.
        const float distance = k % 7 == 0 ? 0.0f : k % 50 == 0 ? 900.0f : random.range(0.1f, 40.0f);
        const GameObject* before = k % 4 == 0 ? nullptr
                                              : things[static_cast<std::size_t>(random.range(
                                                    0, static_cast<int>(things.size())))];
        const bool expected =
            wallFirstInList(physics, origin, size, angle, direction, distance, before);
        walled += expected;
        ASSERT_EQ(physics.staticSolidFirst(origin, size, angle, direction, distance, before),
                  expected)
            << "cast " << k << " from (" << origin.x << ", " << origin.y << ") size " << size.x
            << " x " << size.y << " turned " << angle << " for " << distance;
    }
    // Of 1500 casts both answers must come up often, or agreement would prove little.
    EXPECT_GT(walled, 300);
    EXPECT_LT(walled, 1200);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(physics.staticSolidFirst({nan, 0}, {1, 1}, 0, {1, 0}, 5));
}

// A wall and a bot met at the very same distance: the one made first comes first.
TEST_F(StaticQueries, AWallAsNearAsTheTargetIsAheadOnlyIfMadeBefore) {
    for (bool wallFirst : {true, false}) {
        SCOPED_TRACE(wallFirst ? "wall made first" : "bot made first");
        dftest::Harness fresh;
        PhysicsWorld& p = PhysicsWorld::of(fresh.world());
        auto add = [&](Vec2 at, BodyType type) -> GameObject& {
            GameObject& o = fresh.world().create("thing");
            o.setPosition(at);
            o.add<Body>(type).addBox({1, 1});
            return o;
        };
        GameObject* w = nullptr;
        GameObject* bot = nullptr;
        if (wallFirst) w = &add({5, 2}, BodyType::Static);
        bot = &add({5, -2}, BodyType::Dynamic);
        if (!wallFirst) w = &add({5, 2}, BodyType::Static);
        fresh.step();
        // The box spans y -3 to 3 and reaches 0.1 ahead of its centre; both bodies have their face
        // at x = 4.5, so both are met at 4.4 and only the order of making decides.
        const std::vector<CastHit> hits = p.boxCast({0, 0}, {0.2f, 6.0f}, 0, {1, 0}, 10);
        ASSERT_EQ(hits.size(), 2u);
        ASSERT_EQ(hits[0].distance, hits[1].distance) << "met together";
        EXPECT_EQ(p.staticSolidFirst({0, 0}, {0.2f, 6.0f}, 0, {1, 0}, 10, bot), wallFirst);
        EXPECT_FALSE(p.staticSolidFirst({0, 0}, {0.2f, 6.0f}, 0, {1, 0}, 10, w)) << "itself";
    }
}

TEST_F(StaticQueries, WallsAtPointsAnswerAsCastsWithNoTravelDo) {
    crowd();
    for (const Vec2 size : {Vec2{0.9f, 0.9f}, Vec2{0.3f, 1.7f}, Vec2{0.0f, 0.0f}}) {
        SCOPED_TRACE(size.x);
        std::vector<float> columns, rows;
        const float first = random.range(-34.0f, -33.0f);
        // 140 columns 0.5 apart and 130 rows 0.51 apart cover more than the 30 units each way in
        // which the crowd is placed; first shifts the columns anew for each size.
        for (int i = 0; i < 140; ++i)
            columns.push_back(first + (static_cast<float>(i) + 0.5f) * 0.5f);
        for (int i = 0; i < 130; ++i)
            rows.push_back(-33.0f + static_cast<float>(i) * 0.51f);
        std::vector<std::uint8_t> got;
        physics.staticSolidsAt(columns, rows, size, got);
        ASSERT_EQ(got.size(), columns.size() * rows.size());
        int walled = 0;
        for (std::size_t y = 0; y < rows.size(); ++y)
            for (std::size_t x = 0; x < columns.size(); ++x) {
                bool expected = false;
                for (const CastHit& hit :
                     physics.boxCast({columns[x], rows[y]}, size, 0, {1, 0}, 0))
                    expected = expected || wall(hit);
                walled += expected;
                // Answers lie row by row with x running fastest: column 3 of row 2 is at 2 * 140 +
                // 3 = 283.
                ASSERT_EQ(got[y * columns.size() + x] != 0, expected)
                    << "at " << columns[x] << ", " << rows[y];
            }
        EXPECT_GT(walled, 500);
    }
}

}  // namespace
