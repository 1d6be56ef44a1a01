/*
 * Tests one box, moved in a straight line without turning, against Box2D fixtures one at a time.
 * The constructor does the shared work once: it converts to metres, places the box, and measures
 * its reach along and across the path. The cheap bounds tests read those numbers to rule
 * candidates out or order them, and the exact tests then run Box2D's overlap and shape cast.
 * Distances go back out in world units.
 */
#include "engine/physics/box_sweep.h"

#include <box2d/b2_body.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_fixture.h>

namespace engine::physics {

BoxSweep::BoxSweep(Vec2 origin, Vec2 size, float angleDegrees, Vec2 direction, float distance)
    : origin_(origin) {
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(angleDegrees))
        return;
    if (!std::isfinite(distance) || distance < 0.0f) distance = 0.0f;
    dir_ = direction.normalized();
    if (dir_ == Vec2{}) distance = 0.0f;
    distance_ = distance;
    // A negative size counts by its magnitude, and a zero one becomes 0.01 units. std::max returns
    // its first argument when that is NaN, so the check below still catches it.
    const float w = std::max(std::abs(size.x), 0.01f), h = std::max(std::abs(size.y), 0.01f);
    if (!std::isfinite(w) || !std::isfinite(h)) return;
    valid_ = true;

    box_.SetAsBox(toMeters(w) / 2, toMeters(h) / 2);
    // An unturned box (the common case) needs no sine and cosine: Box2D's of +0 are 0 and 1.
    b2Rot turn;
    if (angleDegrees == 0.0f && !std::signbit(angleDegrees))
        turn.SetIdentity();
    else
        turn.Set(toRadians(angleDegrees));
    from_ = b2Transform(toB2(origin), turn);
    travel_ = toB2(dir_ * distance);
    const b2Transform to(from_.p + travel_, from_.q);
    b2AABB a0, a1;
    box_.ComputeAABB(&a0, from_, 0);
    box_.ComputeAABB(&a1, to, 0);
    swept_.Combine(a0, a1);
    start_ = a0;
    start_.lowerBound -= b2Vec2(b2_linearSlop, b2_linearSlop);
    start_.upperBound += b2Vec2(b2_linearSlop, b2_linearSlop);

    // Without travel any unit axis will do; x keeps the band tests meaningful for a box that
    // stands still.
    along_ = distance > 0.0f ? b2Vec2(dir_.x, dir_.y) : b2Vec2(1.0f, 0.0f);
    across_ = b2Vec2(-along_.y, along_.x);
    const b2Vec2 boxHalf(toMeters(w) / 2, toMeters(h) / 2);
    const float skin = box_.m_radius + b2_linearSlop;
    auto boxReach = [&](b2Vec2 axis) {
        return std::abs(boxHalf.x * b2Dot(from_.q.GetXAxis(), axis)) +
               std::abs(boxHalf.y * b2Dot(from_.q.GetYAxis(), axis)) + skin;
    };
    acrossAt_ = b2Dot(from_.p, across_);
    acrossReach_ = boxReach(across_);
    alongAt_ = b2Dot(from_.p, along_);
    alongReach_ = boxReach(along_);
    alongEnd_ = alongAt_ + toMeters(distance);
}

b2AABB BoxSweep::searchArea() const {
    b2AABB area = swept_;
    area.lowerBound -= b2Vec2(b2_linearSlop, b2_linearSlop);
    area.upperBound += b2Vec2(b2_linearSlop, b2_linearSlop);
    return area;
}

bool BoxSweep::outsideBand(const b2AABB& aabb) const {
    const b2Vec2 centre = aabb.GetCenter(), half = aabb.GetExtents();
    auto halfOn = [&](b2Vec2 axis) {
        return std::abs(axis.x) * half.x + std::abs(axis.y) * half.y;
    };
    // In metres, a box 1 high sweeping along x at y = 0 reaches 0.5 plus the skin; a candidate
    // centred at y = 2 with half height 1 is outside, as 2 exceeds 1.5 plus the skin.
    if (std::abs(b2Dot(centre, across_) - acrossAt_) > acrossReach_ + halfOn(across_)) return true;
    const float c = b2Dot(centre, along_), r = halfOn(along_);
    return c + r < alongAt_ - alongReach_ || c - r > alongEnd_ + alongReach_;
}

float BoxSweep::nearestMeeting(const b2AABB& aabb) const {
    // The box's skin already covers its own radius and Box2D's slop; this covers rounding.
    constexpr float kSlack = 0.01f;
    const b2Vec2 centre = aabb.GetCenter(), half = aabb.GetExtents();
    const float nearSide =
        b2Dot(centre, along_) - (std::abs(along_.x) * half.x + std::abs(along_.y) * half.y);
    return std::max(0.0f, nearSide - (alongAt_ + alongReach_) - kSlack) * kUnitsPerMeter;
}

bool BoxSweep::startsInside(b2Fixture& fixture) const {
    // The bounds are compared first, sparing distant fixtures the costlier shape test.
    return b2TestOverlap(start_, fixture.GetAABB(0)) &&
           b2TestOverlap(&box_, 0, fixture.GetShape(), 0, from_, fixture.GetBody()->GetTransform());
}

std::optional<BoxSweep::Met> BoxSweep::meet(b2Fixture& fixture) const {
    // This comes before the distance check so that a box that does not move still reports what it
    // overlaps.
    if (startsInside(fixture)) return Met{0.0f, origin_, -dir_};
    if (distance_ <= 0.0f) return std::nullopt;
    b2ShapeCastInput in;
    in.proxyA.Set(fixture.GetShape(), 0);
    in.proxyB.Set(&box_, 0);
    in.transformA = fixture.GetBody()->GetTransform();
    in.transformB = from_;
    in.translationB = travel_;
    b2ShapeCastOutput out;
    if (!b2ShapeCast(&out, &in) || out.lambda > 1.0f) return std::nullopt;
    // lambda is the fraction of the travel covered: 0.25 of a distance of 8 gives 2.
    return Met{out.lambda * distance_, fromB2(out.point), {out.normal.x, out.normal.y}};
}

}  // namespace engine::physics
