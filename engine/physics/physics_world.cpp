#include "engine/physics/physics_world.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/box2d_units.h"
#include "engine/physics/fixture_data.h"

namespace engine::physics {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr std::size_t kContactRoom = 256;
constexpr std::size_t kCandidateRoom = 512;

}  // namespace

// Box2D calls back while the world is locked, so contacts are only noted here and handed to the
// behaviours once the step is over.
class PhysicsWorld::ContactCollector final : public b2ContactListener {
public:
    explicit ContactCollector(PhysicsWorld& owner) : owner_(owner) {}
    void BeginContact(b2Contact* contact) override {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        if (a->IsSensor() || b->IsSensor()) owner_.noteBegin(*colliderOf(a), *colliderOf(b));
    }

private:
    PhysicsWorld& owner_;
};

PhysicsWorld::PhysicsWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))),
      collector_(std::make_unique<ContactCollector>(*this)) {
    world_->SetContactListener(collector_.get());
    // A resting body must still notice a trigger that appears on top of it.
    world_->SetAllowSleeping(false);
    // Bodies move by their velocities only; no force is ever applied, so there is none to clear
    // on every body after each step.
    world_->SetAutoClearForces(false);
    meets_.fill(0xffffu);
    // Room for a busy level from the start, so that a step or cast with more contacts or
    // candidates than any before does not allocate in the middle of play.
    begun_.reserve(kContactRoom);
    delivering_.reserve(kContactRoom);
    found_.reserve(kCandidateRoom);
    growBroadPhase(*world_, kRoomForProxies, kRoomForPairs);
    contactRoom_.keep(*world_, kRoomForContacts);
}

PhysicsWorld::~PhysicsWorld() {
    // Bodies still attached (a world torn down mid-scene) must not reach back into freed Box2D.
    for (Body* b : bodies_) {
        b->body_ = nullptr;
        for (auto& c : b->colliders_)
            c->fixture_ = nullptr;
        b->physics_ = nullptr;
    }
    world_->SetContactListener(nullptr);
}

PhysicsWorld& PhysicsWorld::of(World& world) {
    if (auto* existing = world.system<PhysicsWorld>()) return *existing;
    auto& made = world.addSystem(std::make_unique<PhysicsWorld>());
    made.owner_ = &world;
    return made;
}

b2Body& PhysicsWorld::ground() {
    if (!ground_) {
        b2BodyDef def;
        def.type = b2_staticBody;
        ground_ = world_->CreateBody(&def);
    }
    return *ground_;
}

void PhysicsWorld::collidersMade(std::size_t count) {
    colliders_ += count;
    staticGrid_.reserve(colliders_);
    movingGrid_.reserve(colliders_);
}

void PhysicsWorld::add(Body& body) {
    boxesChanged(body);
    body.slot_ = bodies_.size();
    bodies_.push_back(&body);
    if (body.swept_) ++sweptBodies_;
    // Any body may move in a later step (one shown again, one no longer static): the room for
    // them is made now, while objects are being made anyway.
    if (moving_.capacity() < bodies_.size()) moving_.reserve(bodies_.capacity());
    // Likewise the contacts the new body may make, whatever the step in which it makes them.
    contactRoom_.keep(
        *world_, std::max(kRoomForContacts, static_cast<std::size_t>(world_->GetProxyCount())));
}

void PhysicsWorld::erase(Body& body) {
    std::size_t slot = body.slot_;
    if (slot >= bodies_.size() || bodies_[slot] != &body) return;
    boxesChanged(body);
    if (body.swept_) --sweptBodies_;
    bodies_[slot] = bodies_.back();
    bodies_[slot]->slot_ = slot;
    bodies_.pop_back();
}

void PhysicsWorld::noteBegin(Collider& a, Collider& b) {
    begun_.emplace_back(a.body().object().handle(), b.body().object().handle());
}

void PhysicsWorld::fixedStep(World& world, double dt) {
    syncIn();
    // Nothing can turn a body static or switch it off while Box2D steps, so the bodies picked
    // here are the ones to read back afterwards; the walls of a level are skipped from here on.
    moving_.clear();
    ++steps_;
    for (Body* b : bodies_) {
        const b2Body* body = b->body_;
        if (b->onGround_ || !(b->swept_ ? b->inWorld() : body->IsEnabled())) continue;
        const b2Vec2& p = body->GetPosition();
        moving_.push_back({b, {p.x, p.y}});
        b->drawnFrom_ = fromB2(p);
        b->drawnStep_ = steps_;
    }
    movingListed_ = true;
    if (sweptBodies_ > 0) touchSweptBodies();
    world_->Step(static_cast<float>(dt), kVelocityIterations, kPositionIterations);
    if (sweptBodies_ > 0) moveSweptBodies(static_cast<float>(dt));
    movingBoxesChanged();
    syncOut();
    sweepFastBodies();

    // Delivery may remove, hide or create objects; whatever it changes applies from here on.
    // Both lists keep their room from step to step.
    delivering_.clear();
    delivering_.swap(begun_);
    for (auto& [a, b] : delivering_) {
        GameObject* oa = world.resolveUnfreed(a.id());
        GameObject* ob = world.resolveUnfreed(b.id());
        if (oa && ob) world.deliverTrigger(*oa, *ob);
    }
    delivering_.clear();
}

// Positions or rotations set by behaviours since the last step move the bodies.
void PhysicsWorld::syncIn() {
    for (Body* b : bodies_) {
        GameObject& o = b->object();
        if (o.transformVersion() == b->syncedVersion_) continue;
        b->syncedVersion_ = o.transformVersion();
        Vec2 p = o.position();
        float r = o.rotation();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(r)) continue;
        if (b->onGround_) {
            b->placeOnGround();
            boxesChanged();
        } else {
            b->body_->SetTransform(toB2(p), toRadians(r));
            // The swept bodies' contacts are found before the step, where this one stands now.
            if (sweptBodies_ > 0) {
                if (!b->swept_)
                    movingBoxesChanged();
                else if (movingFiled_)
                    movedSwept_.push_back(b);
            }
        }
    }
}

void PhysicsWorld::syncOut() {
    for (const Moving& m : moving_) {
        Body* b = m.body;
        const b2Body* body = b->body_;
        GameObject& o = b->object();
        o.setPosition(fromB2(body->GetPosition()));
        if (!b->fixedRotation_) o.setRotation(toDegrees(body->GetAngle()));
        b->syncedVersion_ = o.transformVersion();
        b->drawnTo_ = o.position();
    }
}

// Box2D tests trigger overlaps only where bodies stand at the end of a step, so a body that
// covers more than its own size in one step could jump a thin trigger. Such bodies have their
// step's path swept against every trigger they could have crossed without ending inside it.
void PhysicsWorld::sweepFastBodies() {
    for (const Moving& m : moving_) {
        const Body* b = m.body;
        b2Body* body = b->body_;
        b2Vec2 start(m.before.x, m.before.y);
        b2Vec2 travel = body->GetPosition() - start;
        float minExtent = toMeters(b->minExtent_);
        if (travel.LengthSquared() <= minExtent * minExtent) continue;

        b2Transform from(start, body->GetTransform().q);
        const b2Transform& to = body->GetTransform();
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            const b2Shape* shape = f->GetShape();
            b2AABB a0, a1;
            shape->ComputeAABB(&a0, from, 0);
            shape->ComputeAABB(&a1, to, 0);
            b2AABB swept;
            swept.Combine(a0, a1);

            found_.clear();
            FixtureList query(found_);
            world_->QueryAABB(&query, swept);
            if (sweptBodies_ > 0) appendSweptFixtures(swept, found_);

            b2DistanceProxy moving;
            moving.Set(shape, 0);
            for (b2Fixture* g : found_) {
                b2Body* other = g->GetBody();
                if (other == body || !(f->IsSensor() || g->IsSensor()) || !filtersMeet(f, g))
                    continue;
                const b2Transform& xg = other->GetTransform();
                // Overlapping at either end is Box2D's own contact to report.
                if (b2TestOverlap(shape, 0, g->GetShape(), 0, from, xg)) continue;
                if (b2TestOverlap(shape, 0, g->GetShape(), 0, to, xg)) continue;
                b2ShapeCastInput in;
                in.proxyA.Set(g->GetShape(), 0);
                in.proxyB = moving;
                in.transformA = xg;
                in.transformB = from;
                in.translationB = travel;
                b2ShapeCastOutput out;
                if (b2ShapeCast(&out, &in)) noteBegin(*colliderOf(f), *colliderOf(g));
            }
        }
    }
}

void PhysicsWorld::boxCast(Vec2 origin, Vec2 size, float angleDegrees, Vec2 direction,
                           float distance, std::vector<CastHit>& hits,
                           std::uint32_t layerMask) const {
    hits.clear();
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(angleDegrees))
        return;
    if (!std::isfinite(distance) || distance < 0.0f) distance = 0.0f;
    Vec2 dir = direction.normalized();
    if (dir == Vec2{}) distance = 0.0f;
    float w = std::max(std::abs(size.x), 0.01f), h = std::max(std::abs(size.y), 0.01f);
    if (!std::isfinite(w) || !std::isfinite(h)) return;

    b2PolygonShape box;
    box.SetAsBox(toMeters(w) / 2, toMeters(h) / 2);
    // Most casts are not turned; the sine and cosine of 0 are known without asking for them.
    b2Rot turn;
    turn.SetIdentity();
    if (angleDegrees != 0.0f) turn.Set(toRadians(angleDegrees));
    b2Transform from(toB2(origin), turn);
    b2Vec2 travel = toB2(dir * distance);
    b2Transform to(from.p + travel, from.q);
    b2AABB a0, a1, swept;
    if (angleDegrees == 0.0f) {
        // Unturned, the box's bounds are its corners and skin, the very figures Box2D finds by
        // turning each corner.
        const b2Vec2 half(toMeters(w) / 2, toMeters(h) / 2), skin(box.m_radius, box.m_radius);
        for (auto [xf, bounds] : {std::pair{&from, &a0}, std::pair{&to, &a1}}) {
            bounds->lowerBound = xf->p - half - skin;
            bounds->upperBound = xf->p + half + skin;
        }
    } else {
        box.ComputeAABB(&a0, from, 0);
        box.ComputeAABB(&a1, to, 0);
    }
    swept.Combine(a0, a1);

    // A candidate whose box lies wholly beside the band the box sweeps (across the cast) or
    // before or past it (along it) cannot be met: the bounding box of a long slanting cast is
    // mostly empty corners. Grid cells out of the band are passed over, and so are candidates
    // out of it before the exact tests. The box's skin and a slop keep this on the safe side:
    // it only ever drops what the exact tests would drop.
    const b2Vec2 along = distance > 0.0f ? b2Vec2(dir.x, dir.y) : b2Vec2(1.0f, 0.0f);
    const b2Vec2 across(-along.y, along.x);
    const b2Vec2 boxHalf(toMeters(w) / 2, toMeters(h) / 2);
    const float skin = box.m_radius + b2_linearSlop;
    auto boxReach = [&](b2Vec2 axis) {
        return std::abs(boxHalf.x * b2Dot(from.q.GetXAxis(), axis)) +
               std::abs(boxHalf.y * b2Dot(from.q.GetYAxis(), axis)) + skin;
    };
    const float acrossAt = b2Dot(from.p, across), acrossReach = boxReach(across);
    const float alongAt = b2Dot(from.p, along), alongReach = boxReach(along);
    const float alongEnd = alongAt + toMeters(distance);
    auto outsideBand = [&](const b2AABB& aabb) {
        const b2Vec2 centre = aabb.GetCenter(), half = aabb.GetExtents();
        auto halfOn = [&](b2Vec2 axis) {
            return std::abs(axis.x) * half.x + std::abs(axis.y) * half.y;
        };
        if (std::abs(b2Dot(centre, across) - acrossAt) > acrossReach + halfOn(across)) return true;
        const float c = b2Dot(centre, along), r = halfOn(along);
        return c + r < alongAt - alongReach || c - r > alongEnd + alongReach;
    };

    // Whatever the exact tests can accept has a point of its box inside the band, and the cell
    // holding that point is not passed over.
    b2AABB area = swept;
    area.lowerBound -= b2Vec2(b2_linearSlop, b2_linearSlop);
    area.upperBound += b2Vec2(b2_linearSlop, b2_linearSlop);
    fileBoxes();
    found_.clear();
    auto inBand = [&](const b2AABB& b) { return !outsideBand(b); };
    const bool banded =
        staticGrid_.collect(area, inBand, found_) && movingGrid_.collect(area, inBand, found_);
    if (!banded) {
        found_.clear();
        FixtureList query(found_);
        world_->QueryAABB(&query, swept);
        if (sweptBodies_ > 0) appendSweptFixtures(swept, found_);
    }

    // Likewise a candidate whose box is clear of the cast box where it starts cannot overlap it.
    b2AABB start = a0;
    start.lowerBound -= b2Vec2(b2_linearSlop, b2_linearSlop);
    start.upperBound += b2Vec2(b2_linearSlop, b2_linearSlop);

    b2DistanceProxy cast;
    cast.Set(&box, 0);
    for (b2Fixture* g : found_) {
        if (!(g->GetFilterData().categoryBits & layerMask)) continue;
        Collider* c = colliderOf(g);
        const b2AABB bounds = boundsOf(c->body(), *g);
        if (!banded && outsideBand(bounds)) continue;
        GameObject* object = &c->body().object();
        if (object->removed() || !object->activeInHierarchy()) continue;
        const b2Transform& xg = g->GetBody()->GetTransform();
        if (b2TestOverlap(start, bounds) && b2TestOverlap(&box, 0, g->GetShape(), 0, from, xg)) {
            hits.push_back(CastHit{object, c, 0.0f, origin, -dir});
            continue;
        }
        if (distance <= 0.0f) continue;
        b2ShapeCastInput in;
        in.proxyA.Set(g->GetShape(), 0);
        in.proxyB = cast;
        in.transformA = xg;
        in.transformB = from;
        in.translationB = travel;
        b2ShapeCastOutput out;
        if (!b2ShapeCast(&out, &in) || out.lambda > 1.0f) continue;
        hits.push_back(CastHit{
            object, c, out.lambda * distance, fromB2(out.point), {out.normal.x, out.normal.y}});
    }
    // Nearest first; ties in creation order (of objects, then of an object's colliders), so a
    // cast answers the same on every run whatever order the candidates came in.
    std::sort(hits.begin(), hits.end(), [](const CastHit& a, const CastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        if (a.object != b.object) return a.object->serial() < b.object->serial();
        return a.collider->body().rankOf(*a.collider) < b.collider->body().rankOf(*b.collider);
    });
}

void PhysicsWorld::fileBoxes() const {
    auto fileBody = [](CastGrid& grid, const Body& b) {
        for (const auto& c : b.colliders_)
            if (c->fixture_) grid.add(c->fixture_, boundsOf(b, *c->fixture_));
    };
    if (!staticFiled_) {
        staticGrid_.clear();
        for (const Body* b : bodies_)
            if (b->onGround_) fileBody(staticGrid_, *b);
        staticGrid_.finish();
    }
    if (!movingFiled_) {
        movedSwept_.clear();
        movingGrid_.clear();
        if (movingListed_) {
            // Only the step moved them: the bodies it moved are the ones to file.
            for (const Moving& m : moving_)
                fileBody(movingGrid_, *m.body);
        } else {
            for (const Body* b : bodies_)
                if (!b->onGround_ && (b->swept_ ? b->inWorld() : b->body_->IsEnabled()))
                    fileBody(movingGrid_, *b);
        }
        movingGrid_.finish();
    }
    staticFiled_ = movingFiled_ = true;
}

std::vector<CastHit> PhysicsWorld::boxCast(Vec2 origin, Vec2 size, float angleDegrees,
                                           Vec2 direction, float distance) const {
    std::vector<CastHit> hits;
    boxCast(origin, size, angleDegrees, direction, distance, hits);
    return hits;
}

int PhysicsWorld::layer(std::string_view name) {
    for (std::size_t i = 0; i < layerNames_.size(); ++i)
        if (layerNames_[i] == name) return static_cast<int>(i);
    if (layerNames_.size() >= kMaxLayers) {
        if (owner_)
            owner_->log(LogPriority::Warn, "physics: no room for a layer named " +
                                               std::string(name) + "; using layer 0");
        return 0;
    }
    layerNames_.emplace_back(name);
    return static_cast<int>(layerNames_.size() - 1);
}

void PhysicsWorld::setLayersMeet(int a, int b, bool meet) {
    if (a < 0 || b < 0 || a >= kMaxLayers || b >= kMaxLayers) return;
    auto bitA = static_cast<std::uint16_t>(1u << a), bitB = static_cast<std::uint16_t>(1u << b);
    if (meet) {
        meets_[a] |= bitB;
        meets_[b] |= bitA;
    } else {
        meets_[a] &= static_cast<std::uint16_t>(~bitB);
        meets_[b] &= static_cast<std::uint16_t>(~bitA);
    }
    refilterAll();
}

bool PhysicsWorld::layersMeet(int a, int b) const {
    if (a < 0 || b < 0 || a >= kMaxLayers || b >= kMaxLayers) return false;
    return (meets_[a] >> b) & 1u;
}

std::uint16_t PhysicsWorld::maskOf(int layer) const {
    return meets_[std::clamp(layer, 0, kMaxLayers - 1)];
}

void PhysicsWorld::refilterAll() {
    for (Body* b : bodies_)
        for (auto& c : b->colliders_)
            c->setLayer(c->layer_);
}

}  // namespace engine::physics
