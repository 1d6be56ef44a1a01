// Growing Box2D's pools ahead of play changes none of its results: the same calls give the same
// queries, contacts and motion in a world grown first as in one that was not.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/physics/box2d_room.h"

namespace {

using engine::physics::growBroadPhase;

// What a world holds, in Box2D's own orders: the fixtures a query over everything meets, the
// contacts as the world lists them, and the bits of every body's place and speed.
struct Outcome {
    std::vector<std::uintptr_t> queried;
    std::vector<std::uintptr_t> contacts;
    std::vector<std::uint32_t> motion;
    bool operator==(const Outcome&) const = default;
};

class Everything final : public b2QueryCallback {
public:
    explicit Everything(std::vector<std::uintptr_t>& met) : met_(met) {}
    bool ReportFixture(b2Fixture* fixture) override {
        met_.push_back(fixture->GetUserData().pointer);
        return true;
    }

private:
    std::vector<std::uintptr_t>& met_;
};

std::uint32_t bitsOf(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

void note(b2World& world, Outcome& out) {
    b2AABB all;
    all.lowerBound.Set(-100.0f, -100.0f);
    all.upperBound.Set(100.0f, 100.0f);
    Everything query(out.queried);
    world.QueryAABB(&query, all);
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        out.contacts.push_back(c->GetFixtureA()->GetUserData().pointer);
        out.contacts.push_back(c->GetFixtureB()->GetUserData().pointer);
    }
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        for (float f : {b->GetPosition().x, b->GetPosition().y, b->GetLinearVelocity().x,
                        b->GetLinearVelocity().y, b->GetAngle()})
            out.motion.push_back(bitsOf(f));
}

// A crowd heading into a walled yard, thinned, joined, hidden and shown again as play goes:
// proxies made and destroyed in between, so later ones reuse the tree's nodes.
class Crowd {
public:
    explicit Crowd(b2World& world) : world_(world) {
        b2BodyDef def;
        b2Body* ground = world.CreateBody(&def);
        for (int i = 0; i < 12; ++i) {
            b2PolygonShape wall;
            const float along = -9.0f + 1.5f * static_cast<float>(i);
            wall.SetAsBox(0.7f, 0.3f, {along, (i % 2) ? 6.0f : -6.0f},
                          0.1f * static_cast<float>(i));
            fixture(*ground, wall);
        }
    }

    void add(int count) {
        for (int i = 0; i < count; ++i, ++made_) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            const int row = made_ / 15 % 7, column = made_ % 15;
            def.position.Set(-8.0f + 1.1f * static_cast<float>(column),
                             -4.0f + 1.3f * static_cast<float>(row));
            def.linearVelocity.Set(made_ % 3 == 0 ? 3.0f : -2.0f, made_ % 2 ? 2.5f : -1.5f);
            b2Body* body = world_.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = 0.35f;
            b2PolygonShape box;
            box.SetAsBox(0.3f, 0.2f);
            if (made_ % 2)
                fixture(*body, circle);
            else
                fixture(*body, box);
            if (made_ % 5 == 0) fixture(*body, circle, true);
            bodies_.push_back(body);
        }
    }
    void removeEvery(std::size_t nth) {
        for (std::size_t i = bodies_.size(); i-- > 0;)
            if (i % nth == 1) {
                world_.DestroyBody(bodies_[i]);
                bodies_.erase(bodies_.begin() + static_cast<std::ptrdiff_t>(i));
            }
    }
    void showEvery(std::size_t nth, bool shown) {
        for (std::size_t i = 0; i < bodies_.size(); i += nth)
            bodies_[i]->SetEnabled(shown);
    }
    void step(int steps) {
        for (int i = 0; i < steps; ++i)
            world_.Step(1.0f / 50.0f, 8, 3);
    }

private:
    void fixture(b2Body& body, const b2Shape& shape, bool sensor = false) {
        b2FixtureDef def;
        def.shape = &shape;
        def.density = 1.0f;
        def.isSensor = sensor;
        def.userData.pointer = ++fixtures_;
        body.CreateFixture(&def);
    }

    b2World& world_;
    std::vector<b2Body*> bodies_;
    int made_ = 0;
    std::uintptr_t fixtures_ = 0;
};

// The crowd's play in a world that `prepare` may grow first; what it holds after each stage.
template <class Prepare>
Outcome play(Prepare&& prepare) {
    b2World world(b2Vec2(0.0f, 0.0f));
    prepare(world);
    Crowd crowd(world);
    Outcome out;
    crowd.add(40);
    crowd.step(40);
    note(world, out);
    crowd.removeEvery(3);
    crowd.add(25);
    crowd.step(40);
    note(world, out);
    crowd.showEvery(4, false);
    crowd.step(10);
    crowd.add(10);
    crowd.showEvery(4, true);
    crowd.step(40);
    note(world, out);
    return out;
}

TEST(Box2dRoom, GrowingAnEmptyBroadPhaseChangesNoResult) {
    const Outcome plain = play([](b2World&) {});
    // Small room and large, the second far past anything the crowd needs.
    for (const std::pair<int, int>& room : {std::pair{16, 40}, std::pair{256, 1024}}) {
        const Outcome grown = play([&](b2World& world) {
            EXPECT_TRUE(growBroadPhase(world, room.first, room.second));
            EXPECT_EQ(world.GetProxyCount(), 0);
        });
        EXPECT_TRUE(grown == plain) << room.first << " proxies, " << room.second << " pairs";
    }
    // The crowd has contacts to compare, past the tree's first 16 nodes.
    EXPECT_GT(plain.contacts.size(), 40u);
}

TEST(Box2dRoom, ABroadPhaseInUseIsLeftAsItIs) {
    auto withOneFixture = [](b2World& world) {
        b2BodyDef def;
        b2Body* marker = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        circle.m_p.Set(50.0f, 50.0f);
        marker->CreateFixture(&circle, 0.0f);
    };
    const Outcome plain = play(withOneFixture);
    const Outcome refused = play([&](b2World& world) {
        withOneFixture(world);
        EXPECT_FALSE(growBroadPhase(world, 256, 1024));
        EXPECT_EQ(world.GetProxyCount(), 1);
    });
    EXPECT_TRUE(refused == plain);
}

}  // namespace
