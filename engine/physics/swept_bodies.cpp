// The bodies the physics world sweeps itself (Body::setSwept): shots and the like, which Box2D
// would otherwise step as islands of their own and keep in its broad phase only to report their
// trigger contacts. Here they meet the cast grids' boxes instead, as Box2D's triggers would.
#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/object.h"
#include "engine/physics/body.h"
#include "engine/physics/fixture_data.h"
#include "engine/physics/physics_world.h"

namespace engine::physics {

b2AABB PhysicsWorld::boundsOf(const Body& body, const b2Fixture& fixture) {
    if (!body.swept_) return fixture.GetAABB(0);
    // Box2D keeps no box for a body that is switched off.
    b2AABB box;
    fixture.GetShape()->ComputeAABB(&box, fixture.GetBody()->GetTransform(), 0);
    return box;
}

void PhysicsWorld::appendSweptFixtures(const b2AABB& area, std::vector<b2Fixture*>& out) const {
    for (const Body* b : bodies_) {
        if (!b->swept_ || !b->inWorld()) continue;
        for (const auto& c : b->colliders_)
            if (c->fixture_ && b2TestOverlap(boundsOf(*b, *c->fixture_), area))
                out.push_back(c->fixture_);
    }
}

// Box2D finds its contacts at the start of a step, where the last one and the behaviours left
// everything, and reports one as begun when its shapes touch and did not at the last look; a
// swept body is looked at in the same way, against whatever the casts see.
void PhysicsWorld::touchSweptBodies() {
    if (!movedSwept_.empty() && movingFiled_) {
        std::uint16_t sweptMeet = 0;
        for (const Moving& m : moving_)
            if (m.body->swept_)
                for (const auto& c : m.body->colliders_)
                    if (c->fixture_) sweptMeet |= c->fixture_->GetFilterData().maskBits;
        for (const Body* moved : movedSwept_)
            for (const auto& c : moved->colliders_)
                if (c->fixture_ && (c->fixture_->GetFilterData().categoryBits & sweptMeet))
                    movingBoxesChanged();
    }
    movedSwept_.clear();
    fileBoxes();
    auto everything = [](const b2AABB&) { return true; };
    for (const Moving& m : moving_) {
        Body& b = *m.body;
        if (!b.swept_) continue;
        touches_.clear();
        const b2Transform& xf = b.body_->GetTransform();
        for (std::size_t rank = 0; rank < b.colliders_.size(); ++rank) {
            Collider& c = *b.colliders_[rank];
            const b2Fixture* f = c.fixture_;
            if (!f) continue;
            // Box2D's overlap test allows a hair of slop that the tight boxes do not.
            b2AABB area = boundsOf(b, *f);
            area.lowerBound -= b2Vec2(b2_linearSlop, b2_linearSlop);
            area.upperBound += b2Vec2(b2_linearSlop, b2_linearSlop);
            found_.clear();
            if (!staticGrid_.collect(area, everything, found_) ||
                !movingGrid_.collect(area, everything, found_)) {
                found_.clear();
                FixtureList query(found_);
                world_->QueryAABB(&query, area);
                appendSweptFixtures(area, found_);
            }
            for (b2Fixture* g : found_) {
                Collider& o = *colliderOf(g);
                const Body& other = o.body();
                if (&other == &b || !filtersMeet(f, g)) continue;
                // Of two swept bodies, the earlier made one looks after their contact.
                if (other.swept_ && other.object().serial() < b.object().serial()) continue;
                if (!b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, xf,
                                   g->GetBody()->GetTransform()))
                    continue;
                const Body::Touch touch{static_cast<std::uint32_t>(rank),
                                        static_cast<std::uint32_t>(other.rankOf(o)),
                                        other.presence_};
                touches_.push_back(touch);
                if (std::find(b.touching_.begin(), b.touching_.end(), touch) == b.touching_.end())
                    noteBegin(c, o);
            }
        }
        b.touching_.swap(touches_);
    }
}

// As Box2D's solver moves a body with no force on it: by its velocity, no further than Box2D's
// cap on one step's travel (which slows the body for good, as it does in Box2D).
void PhysicsWorld::moveSweptBodies(float dt) {
    for (const Moving& m : moving_) {
        Body& b = *m.body;
        if (!b.swept_) continue;
        b2Body* body = b.body_;
        b2Vec2 v = body->GetLinearVelocity();
        const b2Vec2 travel = dt * v;
        if (b2Dot(travel, travel) > b2_maxTranslationSquared) {
            v *= b2_maxTranslation / travel.Length();
            body->SetLinearVelocity(v);
        }
        b2Vec2 at = body->GetPosition();
        at += dt * v;
        body->SetTransform(at, body->GetAngle());
    }
}

}  // namespace engine::physics
