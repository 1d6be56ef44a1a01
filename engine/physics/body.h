// A physics body on a scene object, with its box and circle colliders (solid or trigger).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

class b2Body;
class b2Fixture;

namespace engine::physics {

class Body;
class PhysicsWorld;

enum class BodyType : std::uint8_t { Static, Kinematic, Dynamic };

// One shape of a body. Sizes and offsets are in world units, relative to the object.
class Collider {
public:
    enum class Shape : std::uint8_t { Box, Circle };

    Shape shape() const { return shape_; }
    bool isTrigger() const { return trigger_; }
    // A trigger reports overlaps and blocks nothing; switching keeps the body in the world.
    void setTrigger(bool trigger);
    int layer() const { return layer_; }
    void setLayer(int layer);
    Vec2 size() const { return size_; }  // box: width and height; circle: diameter twice
    float radius() const { return radius_; }
    Vec2 offset() const { return offset_; }
    Body& body() const { return *body_; }

private:
    friend class Body;
    friend class PhysicsWorld;
    Collider(Body& body, Shape shape) : body_(&body), shape_(shape) {}

    Body* body_;
    Shape shape_;
    bool trigger_ = false;
    int layer_ = 0;
    Vec2 size_;
    float radius_ = 0.0f;
    Vec2 offset_;
    b2Fixture* fixture_ = nullptr;  // owned by the Box2D body
};

// Moved by setting its velocity. Dynamic bodies have no gravity and, unless told otherwise, fixed
// rotation; positions flow back to the object after every physics step, and a position or
// rotation that a behaviour sets moves or turns the body before the next step.
class Body : public Behaviour {
public:
    explicit Body(BodyType type = BodyType::Dynamic) : type_(type) {}
    ~Body() override;

    Collider& addBox(Vec2 size, Vec2 offset = {}, bool trigger = false);
    Collider& addCircle(float radius, Vec2 offset = {}, bool trigger = false);
    const std::vector<std::unique_ptr<Collider>>& colliders() const { return colliders_; }
    // The first collider of that shape, or nullptr.
    Collider* firstCollider(Collider::Shape shape) const;
    // Where the collider stands among the body's, in the order they were added.
    std::size_t rankOf(const Collider& collider) const;

    BodyType type() const { return type_; }
    void setVelocity(Vec2 velocity);
    Vec2 velocity() const;
    bool fixedRotation() const { return fixedRotation_; }
    void setFixedRotation(bool fixed);
    // A body made only of triggers can be swept by the physics world itself instead of being
    // stepped by Box2D: it moves by its velocity alone and meets what Box2D's own triggers
    // meet, at a fraction of the cost, but its contacts of a step come in an order of their own
    // (before Box2D's). Ignored while the body has a solid collider.
    void setSwept(bool swept);
    bool swept() const { return swept_; }

    // Where the body is drawn, relative to its object: a step behind, as far along the last
    // step's path as the frame lies between that step and the next. Nothing for a body the last
    // step did not move, or that has been placed by hand since.
    Vec2 drawOffset() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class Collider;
    friend class PhysicsWorld;

    Collider& attach(Collider::Shape shape, Vec2 size, float radius, Vec2 offset, bool trigger);
    void createBody();
    void destroyBody();
    void createFixture(Collider& collider);
    void destroyFixtures();
    // Static bodies share the world's ground body, their shapes placed where the object stands.
    void placeOnGround();
    bool inWorld() const;
    void refreshBodyType();
    int box2dType() const;  // a b2BodyType; the header stays free of Box2D
    bool wantsSwept() const;
    // Marks the body as made again in Box2D's eyes (shown, moved on the ground, refiltered):
    // a swept body touching it then begins a contact anew, as Box2D's would.
    void renewPresence();
    void sanitize(Vec2& v, const char* what) const;

    BodyType type_;
    bool fixedRotation_ = true;
    Vec2 velocity_;  // remembered until the Box2D body exists
    std::vector<std::unique_ptr<Collider>> colliders_;
    PhysicsWorld* physics_ = nullptr;
    b2Body* body_ = nullptr;  // owned by the Box2D world; destroyed in destroyBody()
    bool onGround_ = false;   // body_ is the ground, shared with every other static body
    std::uint64_t syncedVersion_ = 0;
    std::size_t slot_ = 0;  // index in PhysicsWorld::bodies_
    float minExtent_ = 0.0f;
    // The last step's path, from where it began to where it left the object, and which step it
    // was (0: none yet).
    Vec2 drawnFrom_;
    Vec2 drawnTo_;
    std::uint64_t drawnStep_ = 0;
    bool sweepWanted_ = false;
    // Swept by the physics world: the Box2D body is kept switched off and only holds the
    // shapes, filters and place.
    bool swept_ = false;
    std::uint64_t presence_ = 0;
    // What a swept body's colliders touched where the last step found them.
    struct Touch {
        std::uint32_t own;    // rank of the swept body's collider
        std::uint32_t other;  // rank of the other body's collider
        std::uint64_t presence;
        bool operator==(const Touch&) const = default;
    };
    std::vector<Touch> touching_;
};

// The draw offset of the object's own body or, for a part of something (a sprite on a child),
// of its nearest ancestor with a body.
Vec2 drawOffsetOf(const GameObject& object);

}  // namespace engine::physics
