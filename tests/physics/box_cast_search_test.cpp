// Box casts pass over broad-phase candidates that cannot be met before the exact tests; in a
// crowded scene of every kind of collider, casts of every shape and heading must find exactly
// what testing every collider of the world one by one finds.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/body.h"
#include "engine/physics/box2d_units.h"
#include "engine/physics/physics_world.h"
#include "harness.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::physics::Body;
using engine::physics::BodyType;
using engine::physics::CastHit;
using engine::physics::Collider;
using engine::physics::PhysicsWorld;

struct Found {
    const GameObject* object;
    float distance;
    friend bool operator==(const Found&, const Found&) = default;
};

// Every enabled fixture of the world on the mask, tested exactly: overlapping where the box
// starts (distance 0), or met along the way. Nearest first, ties in creation order.
std::vector<Found> exhaustive(b2World& world, Vec2 origin, Vec2 size, float angle, Vec2 direction,
                              float distance, std::uint32_t mask) {
    using namespace engine::physics;
    const Vec2 dir = direction.normalized();
    if (dir == Vec2{}) distance = 0.0f;
    b2PolygonShape box;
    box.SetAsBox(toMeters(std::max(std::abs(size.x), 0.01f)) / 2,
                 toMeters(std::max(std::abs(size.y), 0.01f)) / 2);
    const b2Transform from(toB2(origin), b2Rot(toRadians(angle)));
    const b2Vec2 travel = toB2(dir * distance);
    std::vector<Found> found;
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        if (!body->IsEnabled()) continue;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (!(f->GetFilterData().categoryBits & mask)) continue;
            const auto* c = reinterpret_cast<const Collider*>(f->GetUserData().pointer);
            const GameObject* object = &c->body().object();
            const b2Transform& xf = body->GetTransform();
            if (b2TestOverlap(&box, 0, f->GetShape(), 0, from, xf)) {
                found.push_back({object, 0.0f});
                continue;
            }
            if (distance <= 0.0f) continue;
            b2ShapeCastInput in;
            in.proxyA.Set(f->GetShape(), 0);
            in.proxyB.Set(&box, 0);
            in.transformA = xf;
            in.transformB = from;
            in.translationB = travel;
            b2ShapeCastOutput out;
            if (b2ShapeCast(&out, &in) && out.lambda <= 1.0f)
                found.push_back({object, out.lambda * distance});
        }
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.object->serial() < b.object->serial();
    });
    return found;
}

TEST(BoxCastSearch, FindsWhatTestingEveryColliderFinds) {
    dftest::Harness h;
    engine::World& world = h.world();
    PhysicsWorld& physics = PhysicsWorld::of(world);
    const int walls = physics.layer("walls");
    const int bots = physics.layer("bots");
    const int shots = physics.layer("shots");
    engine::Random random(41);
    auto somewhere = [&] { return Vec2{random.range(-40.0f, 40.0f), random.range(-40.0f, 40.0f)}; };
    world.batch([&] {
        for (int i = 0; i < 60; ++i) {  // walls of all sizes, some turned, some triggers
            GameObject& o = world.create("wall");
            o.setPosition(somewhere());
            o.setRotation(i % 3 == 0 ? random.range(0.0f, 90.0f) : 0.0f);
            o.add<Body>(BodyType::Static)
                .addBox({random.range(0.2f, 6.0f), random.range(0.2f, 6.0f)}, {}, i % 7 == 0)
                .setLayer(walls);
        }
        for (int i = 0; i < 80; ++i) {  // bots, some with a second, offset collider
            GameObject& o = world.create("bot");
            o.setPosition(somewhere());
            Body& body = o.add<Body>(BodyType::Dynamic);
            body.addBox({0.8f, 0.8f}).setLayer(bots);
            if (i % 5 == 0) body.addCircle(0.3f, {0.6f, 0.0f}, true).setLayer(bots);
            body.setVelocity({random.range(-2.0f, 2.0f), random.range(-2.0f, 2.0f)});
        }
        for (int i = 0; i < 120; ++i) {  // shots
            GameObject& o = world.create("shot");
            o.setPosition(somewhere());
            Body& body = o.add<Body>(BodyType::Dynamic);
            body.addCircle(random.range(0.05f, 0.3f), {}, true).setLayer(shots);
            body.setVelocity({random.range(-7.0f, 7.0f), random.range(-7.0f, 7.0f)});
        }
    });
    h.setRealStep(engine::World::kFixedStep);
    h.step(20);  // moved, so that fattened boxes and bodies have drifted apart
    for (GameObject* o : world.objects())
        if (o->name() == "bot" && o->serial() % 9 == 0) o->hide();  // out of the world

    const std::uint32_t masks[] = {0xffffffffu, 1u << walls, (1u << bots) | (1u << shots)};
    int compared = 0, withHits = 0;
    std::vector<CastHit> hits;
    for (int k = 0; k < 600; ++k) {
        const Vec2 origin = somewhere();
        const Vec2 size = k % 11 == 0 ? Vec2{0.01f, 3.0f}
                                      : Vec2{random.range(0.05f, 2.0f), random.range(0.05f, 2.0f)};
        const float angle = k % 4 == 0 ? 0.0f : random.range(-180.0f, 180.0f);
        const Vec2 direction = engine::directionOf(random.range(0.0f, 360.0f)) *
                               (k % 13 == 0 ? 0.0f : random.range(0.5f, 3.0f));
        const float distance = k % 6 == 0 ? 0.0f : random.range(0.1f, 30.0f);
        const std::uint32_t mask = masks[k % 3];
        physics.boxCast(origin, size, angle, direction, distance, hits, mask);
        std::vector<Found> got;
        for (const CastHit& hit : hits)
            got.push_back({hit.object, hit.distance});
        const std::vector<Found> expected =
            exhaustive(physics.box2d(), origin, size, angle, direction, distance, mask);
        ASSERT_EQ(got, expected) << "cast " << k << " from (" << origin.x << ", " << origin.y
                                 << ") size " << size.x << " x " << size.y << " turned " << angle
                                 << " for " << distance;
        ++compared;
        withHits += !got.empty();
    }
    EXPECT_GT(withHits, compared / 3) << "the casts should mostly meet something";
}

// Casts look through their own index of the colliders' boxes, filed again whenever Box2D's may
// have moved. Between casts the world changes in every way a level changes it: steps, objects
// made (moving, static, large), hidden, shown, removed, walls moved and triggers switched; casts
// right after each change, short, long and far longer than a level, must still find exactly what
// testing every collider finds.
TEST(BoxCastSearch, StaysExactAsTheWorldChanges) {
    dftest::Harness h;
    engine::World& world = h.world();
    PhysicsWorld& physics = PhysicsWorld::of(world);
    engine::Random random(5);
    auto somewhere = [&] { return Vec2{random.range(-30.0f, 30.0f), random.range(-30.0f, 30.0f)}; };
    std::vector<engine::ObjectHandle> made;
    auto make = [&](int kind) {
        GameObject& o = world.create("thing");
        o.setPosition(somewhere());
        switch (kind) {
            case 0:  // a wall
                o.setRotation(random.range(0.0f, 90.0f));
                o.add<Body>(BodyType::Static)
                    .addBox({random.range(0.5f, 9.0f), random.range(0.5f, 3.0f)});
                break;
            case 1:  // a vehicle, larger than a cell of the index
                o.add<Body>(BodyType::Kinematic).addBox({7.0f, 4.0f});
                o.get<Body>()->setVelocity({random.range(-3.0f, 3.0f), 0.0f});
                break;
            case 2:  // loot flying fast
                o.add<Body>(BodyType::Dynamic).addCircle(0.2f, {}, true);
                o.get<Body>()->setVelocity(
                    {random.range(-300.0f, 300.0f), random.range(-300.0f, 300.0f)});
                break;
            default:  // a bot
                o.add<Body>(BodyType::Dynamic).addBox({0.8f, 0.8f});
                o.get<Body>()->setVelocity({random.range(-2.0f, 2.0f), random.range(-2.0f, 2.0f)});
        }
        made.push_back(o.handle());
        return &o;
    };
    for (int i = 0; i < 150; ++i)
        make(i % 4);
    h.setRealStep(engine::World::kFixedStep);

    std::vector<CastHit> hits;
    // The first casts start where the last change happened.
    Vec2 changedAt;
    auto castAndCompare = [&](int round) {
        for (int k = 0; k < 12; ++k) {
            const Vec2 origin = k < 3 ? changedAt + Vec2{static_cast<float>(k), 0.0f} : somewhere();
            const Vec2 size{random.range(0.05f, 2.0f), random.range(0.05f, 2.0f)};
            const float angle = random.range(-180.0f, 180.0f);
            const Vec2 direction = engine::directionOf(random.range(0.0f, 360.0f));
            const float distance = k == 0 ? 0.0f : k == 3 ? 900.0f : random.range(0.1f, 40.0f);
            physics.boxCast(origin, size, angle, direction, distance, hits);
            std::vector<Found> got;
            for (const CastHit& hit : hits)
                got.push_back({hit.object, hit.distance});
            ASSERT_EQ(got, exhaustive(physics.box2d(), origin, size, angle, direction, distance,
                                      0xffffffffu))
                << "round " << round << " cast " << k;
        }
    };
    // Any live object, or (`wall`) a live one with a static body.
    auto pick = [&](bool wall) -> GameObject* {
        const auto start = static_cast<std::size_t>(random.range(0, static_cast<int>(made.size())));
        for (std::size_t n = 0; n < made.size(); ++n) {
            GameObject* o = made[(start + n) % made.size()].get();
            if (o && (!wall || o->get<Body>()->type() == BodyType::Static)) return o;
        }
        return nullptr;
    };
    engine::ObjectHandle hidden;
    for (int round = 0; round < 160; ++round) {
        const int change = round % 8;
        GameObject* o = pick(change == 4 || change == 5);
        if (o) changedAt = o->position();
        switch (change) {
            case 0:
                h.step(1);
                break;
            case 1:
                changedAt = make(random.range(0, 4))->position();
                break;
            case 2:  // hidden, then shown again the next time round
                if (GameObject* back = hidden.get()) {
                    back->show();
                    changedAt = back->position();
                    hidden = {};
                } else if (o) {
                    o->hide();
                    hidden = o->handle();
                }
                break;
            case 3:
                if (o) o->remove();
                break;
            case 4:         // a wall moved takes its new place at the next step
                h.step(1);  // first, what was removed leaves, and the casts see it gone
                castAndCompare(round);
                if ((o = pick(true))) {
                    o->setPosition(changedAt = somewhere());
                    h.step(1);
                }
                break;
            case 5:  // a wall made of triggers only runs as a moving body
                if (o) o->get<Body>()->colliders().front()->setTrigger(true);
                break;
            case 6:  // a collider added to a body already in the world
                if (o) o->get<Body>()->addCircle(1.5f, {2.0f, 0.0f});
                break;
            default:
                h.step(3);
        }
        castAndCompare(round);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
