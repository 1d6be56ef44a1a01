// Questions about the walls alone (solid colliders of static bodies), answered as boxCast would
// answer them but without listing every hit.
#include <box2d/box2d.h>

#include <limits>
#include <optional>

#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/box_sweep.h"
#include "engine/physics/physics_world.h"

namespace engine::physics {

namespace {

Collider* colliderOf(b2Fixture* f) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}

class Candidates final : public b2QueryCallback {
public:
    explicit Candidates(std::vector<b2Fixture*>& found) : found_(found) {}
    bool ReportFixture(b2Fixture* fixture) override {
        found_.push_back(fixture);
        return true;
    }

private:
    std::vector<b2Fixture*>& found_;
};

bool inWorld(const GameObject& object) {
    return !object.removed() && object.activeInHierarchy();
}

}  // namespace

bool PhysicsWorld::staticSolidFirst(Vec2 origin, Vec2 size, float angleDegrees, Vec2 direction,
                                    float distance, const GameObject* before) const {
    const BoxSweep sweep(origin, size, angleDegrees, direction, distance);
    if (!sweep.valid()) return false;

    // Where `before` is first met, worked out only once a wall is met: most casts meet none. A
    // wall comes ahead of it when met sooner, or as soon and made earlier: boxCast's order.
    const Body* target = before ? before->get<Body>() : nullptr;
    if (target &&
        !(target->body_ && inWorld(*before) && (target->onGround_ || target->body_->IsEnabled())))
        target = nullptr;
    bool measured = false;
    std::optional<float> limit;  // nothing when the cast misses `before`
    auto wallAhead = [&](float at, const GameObject& wall) {
        if (!target) return true;
        if (!measured) {
            measured = true;
            // Far behind the wall, `before` need not be met exactly.
            float nearest = std::numeric_limits<float>::infinity();
            for (const auto& c : target->colliders_)
                if (c->fixture_)
                    nearest = std::min(nearest, sweep.nearestMeeting(c->fixture_->GetAABB(0)));
            if (nearest > at) return true;
            for (const auto& c : target->colliders_) {
                if (!c->fixture_ || !c->fixture_->GetFilterData().categoryBits) continue;
                if (auto met = sweep.meet(*c->fixture_); met && (!limit || met->distance < *limit))
                    limit = met->distance;
            }
        }
        return !limit || at < *limit || (at == *limit && wall.serial() < before->serial());
    };

    fileBoxes();
    found_.clear();
    auto inBand = [&](const b2AABB& b) { return !sweep.outsideBand(b); };
    const bool banded = staticGrid_.collect(sweep.searchArea(), inBand, found_);
    if (!banded) {
        found_.clear();
        Candidates query(found_);
        world_->QueryAABB(&query, sweep.swept());
    }
    for (b2Fixture* g : found_) {
        if (!g->GetFilterData().categoryBits) continue;
        if (!banded && sweep.outsideBand(g->GetAABB(0))) continue;
        const Collider* c = colliderOf(g);
        if (c->isTrigger() || c->body().type() != BodyType::Static) continue;
        const GameObject& object = c->body().object();
        if (&object == before || !inWorld(object)) continue;
        if (const auto met = sweep.meet(*g); met && wallAhead(met->distance, object)) return true;
    }
    return false;
}

void PhysicsWorld::staticSolidsAt(const std::vector<float>& columns, const std::vector<float>& rows,
                                  Vec2 size, std::vector<std::uint8_t>& out) const {
    out.assign(columns.size() * rows.size(), 0);
    const float w = std::max(std::abs(size.x), 0.01f), h = std::max(std::abs(size.y), 0.01f);
    if (out.empty() || !std::isfinite(w) || !std::isfinite(h)) return;
    // How far from a wall's box a point may lie and its box still reach it, in world units, with
    // room to spare: the exact test decides each point within it.
    const float reachX = w / 2 + kUnitsPerMeter * (b2_polygonRadius + 2 * b2_linearSlop) + 0.01f;
    const float reachY = h / 2 + kUnitsPerMeter * (b2_polygonRadius + 2 * b2_linearSlop) + 0.01f;
    std::vector<std::size_t> xs, ys;
    for (const Body* b : bodies_) {
        if (!b->onGround_ || !inWorld(b->object())) continue;
        for (const auto& c : b->colliders_) {
            b2Fixture* g = c->fixture_;
            if (!g || c->isTrigger() || !g->GetFilterData().categoryBits) continue;
            const b2AABB& bounds = g->GetAABB(0);
            const Vec2 lo = fromB2(bounds.lowerBound), hi = fromB2(bounds.upperBound);
            xs.clear();
            ys.clear();
            for (std::size_t x = 0; x < columns.size(); ++x)
                if (columns[x] >= lo.x - reachX && columns[x] <= hi.x + reachX) xs.push_back(x);
            for (std::size_t y = 0; y < rows.size(); ++y)
                if (rows[y] >= lo.y - reachY && rows[y] <= hi.y + reachY) ys.push_back(y);
            for (std::size_t y : ys)
                for (std::size_t x : xs) {
                    std::uint8_t& cell = out[y * columns.size() + x];
                    if (cell) continue;
                    const BoxSweep sweep({columns[x], rows[y]}, size, 0.0f, {1, 0}, 0.0f);
                    if (sweep.valid() && !sweep.outsideBand(bounds) && sweep.startsInside(*g))
                        cell = 1;
                }
        }
    }
}

}  // namespace engine::physics
