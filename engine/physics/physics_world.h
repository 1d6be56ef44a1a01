// The physics world on Box2D: fixed steps, trigger contacts delivered after each step, box casts.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/physics/body.h"
#include "engine/physics/box2d_room.h"
#include "engine/physics/cast_grid.h"

class b2Body;
class b2Fixture;
class b2World;

namespace engine::physics {

class Body;
class Collider;

// Box2D works in metres and caps a body's travel at 2 m per step; at 4 world units a metre the
// cap is 400 units/s, above anything the game throws (loot flies at 300).
inline constexpr float kUnitsPerMeter = 4.0f;
inline constexpr int kMaxLayers = 16;

struct CastHit {
    GameObject* object;
    Collider* collider;
    float distance;  // along the cast; 0 for a collider the box starts inside
    Vec2 point;
    Vec2 normal;
};

class PhysicsWorld final : public System {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world's physics, made on first use.
    static PhysicsWorld& of(World& world);

    void fixedStep(World& world, double dt) override;

    // Every collider that a box of `size`, turned by `angleDegrees`, meets when swept from
    // `origin` along `direction` for `distance`, nearest first; triggers and colliders the box
    // starts inside included. `layerMask` picks the layers looked at.
    void boxCast(Vec2 origin, Vec2 size, float angleDegrees, Vec2 direction, float distance,
                 std::vector<CastHit>& hits, std::uint32_t layerMask = 0xffffffffu) const;
    std::vector<CastHit> boxCast(Vec2 origin, Vec2 size, float angleDegrees, Vec2 direction,
                                 float distance) const;

    // Whether the list boxCast makes for the same cast, nearest first, holds a solid collider of
    // a static body (a wall) before any collider of `before`'s own body; anywhere in it when
    // `before` is null or not met. Asked without making the list: the walls alone are looked at,
    // and the first one found ahead ends the search.
    bool staticSolidFirst(Vec2 origin, Vec2 size, float angleDegrees, Vec2 direction,
                          float distance, const GameObject* before = nullptr) const;
    // For each point (columns[x], rows[y]), row by row into `out`: 1 where an unturned box of
    // `size` centred there overlaps a solid collider of a static body, as a boxCast from the point
    // with no travel finds it, else 0. The walls are visited once each, not the points.
    void staticSolidsAt(const std::vector<float>& columns, const std::vector<float>& rows,
                        Vec2 size, std::vector<std::uint8_t>& out) const;

    // Collision layers: named on first use (up to 16), every layer meets every other by default.
    int layer(std::string_view name);
    void setLayersMeet(int a, int b, bool meet);
    bool layersMeet(int a, int b) const;

    std::size_t bodyCount() const { return bodies_.size(); }
    // Steps run since the world began.
    std::uint64_t steps() const { return steps_; }
    b2World& box2d() { return *world_; }

private:
    friend class Body;
    friend class Collider;
    class ContactCollector;

    // A moving body's box lies in at most four cells while it is no larger than a cell; larger
    // ones are few (a vehicle, loot flying fast) and are looked at by every cast. Walls are filed
    // across as many cells as a large building covers.
    static constexpr int kMovingCellsPerBox = 4;
    static constexpr int kStaticCellsPerBox = 256;

    void add(Body& body);
    void erase(Body& body);
    std::uint16_t maskOf(int layer) const;
    void refilterAll();
    void syncIn();
    void syncOut();
    void sweepFastBodies();
    // Bodies that the world sweeps itself (Body::setSwept): their contacts where everything
    // stands before Box2D's step, as Box2D finds its own, then their moves over the step.
    void touchSweptBodies();
    void moveSweptBodies(float dt);
    // The bounds of a fixture of `body` where the body stands, swept bodies included.
    static b2AABB boundsOf(const Body& body, const b2Fixture& fixture);
    void appendSweptFixtures(const b2AABB& area, std::vector<b2Fixture*>& out) const;
    void noteBegin(Collider& a, Collider& b);
    // Box2D's boxes may have changed: of the moving bodies only, or of any (a body made,
    // removed, shown, hidden, retyped or given a collider, or a static body moved).
    void movingBoxesChanged() { movingFiled_ = false; }
    void boxesChanged() {
        staticFiled_ = false;
        movingFiled_ = false;
        movingListed_ = false;
    }
    // One body's boxes changed: only the grid that files it is stale (a shot fired or gone
    // leaves the walls' grid as it was).
    void boxesChanged(const Body& body) {
        if (body.onGround_) boxesChanged();
        movingFiled_ = false;
        movingListed_ = false;
    }
    void fileBoxes() const;
    // Colliders made or given up, so the grids have room for all of them, shown or hidden.
    void collidersMade(std::size_t count);
    void collidersGone(std::size_t count) { colliders_ -= std::min(count, colliders_); }
    b2Body& ground();

    std::unique_ptr<b2World> world_;
    ContactRoom contactRoom_;
    b2Body* ground_ = nullptr;  // owned by world_; holds the shapes of every static body
    std::unique_ptr<ContactCollector> collector_;
    std::vector<Body*> bodies_;
    // The bodies that move in the current step, with their positions in metres before it.
    struct Moving {
        Body* body;
        Vec2 before;
    };
    std::vector<Moving> moving_;
    std::vector<std::pair<ObjectHandle, ObjectHandle>> begun_;
    std::vector<std::pair<ObjectHandle, ObjectHandle>> delivering_;
    // Broad-phase candidates of a cast or sweep, kept between calls so that casting allocates
    // nothing once it has warmed up; the physics runs on one thread.
    mutable std::vector<b2Fixture*> found_;
    // Where the casts look for candidates: walls and other static bodies, filed again only when
    // one changes, and everything else, filed again after every step.
    mutable CastGrid staticGrid_{kStaticCellsPerBox};
    mutable CastGrid movingGrid_{kMovingCellsPerBox};
    mutable bool staticFiled_ = false;
    mutable bool movingFiled_ = false;
    std::size_t colliders_ = 0;
    bool movingListed_ = false;  // `moving_` still lists every body the moving grid files
    std::array<std::uint16_t, kMaxLayers> meets_;
    std::vector<std::string> layerNames_;
    World* owner_ = nullptr;
    std::uint64_t steps_ = 0;
    std::uint64_t presences_ = 0;
    std::size_t sweptBodies_ = 0;
    std::vector<Body::Touch> touches_;  // a swept body's touches as they are found, kept for room
    // Swept bodies put somewhere by hand since the moving grid was filed (a shot fired again):
    // the grid needs filing again only if swept bodies can meet them.
    mutable std::vector<Body*> movedSwept_;
};

}  // namespace engine::physics
