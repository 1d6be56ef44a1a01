// A box swept along a straight line, set up once for the exact tests against Box2D's fixtures
// that a cast runs on each candidate: the same tests, in the same arithmetic, as boxCast's.
#pragma once

#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_settings.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/math.h"
#include "engine/physics/box2d_units.h"

class b2Fixture;

namespace engine::physics {

class BoxSweep {
public:
    // Nothing is cast when the start or the turn is not a number (`valid` is false); a distance
    // that is not one, or is negative, is none, and so is any along a zero direction.
    BoxSweep(Vec2 origin, Vec2 size, float angleDegrees, Vec2 direction, float distance);

    bool valid() const { return valid_; }
    // The swept box's bounds, and those widened by Box2D's slop, for looking up candidates.
    const b2AABB& swept() const { return swept_; }
    b2AABB searchArea() const;
    // The candidate's box lies wholly beside, before or past the band the box sweeps: the exact
    // tests cannot meet it (a skin and a slop keep this on the safe side).
    bool outsideBand(const b2AABB& aabb) const;
    // How far along the cast, in world units, the box could first meet anything inside `aabb`:
    // never more than where the exact tests meet it, with room for their tolerances.
    float nearestMeeting(const b2AABB& aabb) const;
    // Where along the cast the fixture is met: 0 when the box starts inside it, nothing when it
    // is missed. `point` and `normal` as boxCast reports them.
    struct Met {
        float distance;
        Vec2 point;
        Vec2 normal;
    };
    std::optional<Met> meet(b2Fixture& fixture) const;
    // Whether the box overlaps the fixture where it starts; the whole test when it does not move.
    bool startsInside(b2Fixture& fixture) const;

private:
    bool valid_ = false;
    Vec2 origin_;
    Vec2 dir_;
    float distance_ = 0.0f;
    b2PolygonShape box_;
    b2Transform from_;
    b2Vec2 travel_;
    b2AABB start_;  // the box where it starts, widened by the slop
    b2AABB swept_;
    b2Vec2 along_, across_;
    float acrossAt_ = 0, acrossReach_ = 0, alongAt_ = 0, alongReach_ = 0, alongEnd_ = 0;
};

}  // namespace engine::physics
