#include "engine/physics/body.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/text.h"
#include "engine/core/world.h"
#include "engine/physics/box2d_units.h"
#include "engine/physics/physics_world.h"

namespace engine::physics {

namespace {
// Box2D cannot build a polygon or circle smaller than its tolerances; a degenerate size from a
// broken level file becomes this instead of an assertion deep inside the library.
constexpr float kMinSize = 0.01f;

bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
}  // namespace

void Collider::setTrigger(bool trigger) {
    if (trigger == trigger_) return;
    trigger_ = trigger;
    if (fixture_) fixture_->SetSensor(trigger);
    body_->refreshBodyType();
}

void Collider::setLayer(int layer) {
    layer_ = std::clamp(layer, 0, kMaxLayers - 1);
    if (fixture_ && body_->physics_) {
        b2Filter filter;
        filter.categoryBits = static_cast<std::uint16_t>(1u << layer_);
        filter.maskBits = body_->physics_->maskOf(layer_);
        fixture_->SetFilterData(filter);
        body_->renewPresence();
    }
}

Body::~Body() = default;

Collider& Body::addBox(Vec2 size, Vec2 offset, bool trigger) {
    sanitize(size, "box size");
    size.x = std::max(std::abs(size.x), kMinSize);
    size.y = std::max(std::abs(size.y), kMinSize);
    return attach(Collider::Shape::Box, size, 0.0f, offset, trigger);
}

Collider& Body::addCircle(float radius, Vec2 offset, bool trigger) {
    if (!std::isfinite(radius)) {
        object().world().log(LogPriority::Warn, "physics: " + object().name() +
                                                    ": circle radius is not a number; using " +
                                                    toText(kMinSize));
        radius = kMinSize;
    }
    radius = std::max(std::abs(radius), kMinSize / 2);
    return attach(Collider::Shape::Circle, {2 * radius, 2 * radius}, radius, offset, trigger);
}

Collider& Body::attach(Collider::Shape shape, Vec2 size, float radius, Vec2 offset, bool trigger) {
    sanitize(offset, "collider offset");
    auto collider = std::unique_ptr<Collider>(new Collider(*this, shape));
    collider->size_ = size;
    collider->radius_ = radius;
    collider->offset_ = offset;
    collider->trigger_ = trigger;
    Collider& ref = *collider;
    colliders_.push_back(std::move(collider));
    if (body_) {
        physics_->collidersMade(1);
        if (!onGround_ || inWorld()) createFixture(ref);
        refreshBodyType();
    }
    return ref;
}

std::size_t Body::rankOf(const Collider& collider) const {
    for (std::size_t i = 0; i < colliders_.size(); ++i)
        if (colliders_[i].get() == &collider) return i;
    return colliders_.size();
}

Collider* Body::firstCollider(Collider::Shape shape) const {
    for (const auto& c : colliders_)
        if (c->shape_ == shape) return c.get();
    return nullptr;
}

void Body::sanitize(Vec2& v, const char* what) const {
    if (finite(v)) return;
    object().world().log(LogPriority::Warn,
                         "physics: " + object().name() + ": " + what + " is not a number; using 0");
    v = {};
}

void Body::setVelocity(Vec2 velocity) {
    if (!finite(velocity)) velocity = {};
    velocity_ = velocity;
    if (body_ && !onGround_) body_->SetLinearVelocity(toB2(velocity));
}

Vec2 Body::velocity() const {
    if (onGround_) return {};  // a static body never moves, whatever it was told
    return body_ ? fromB2(body_->GetLinearVelocity()) : velocity_;
}

void Body::setSwept(bool swept) {
    sweepWanted_ = swept;
    refreshBodyType();
}

bool Body::wantsSwept() const {
    return sweepWanted_ && box2dType() == b2_dynamicBody &&
           std::all_of(colliders_.begin(), colliders_.end(),
                       [](const auto& c) { return c->trigger_; });
}

void Body::renewPresence() {
    if (physics_) presence_ = ++physics_->presences_;
    touching_.clear();
}

void Body::setFixedRotation(bool fixed) {
    fixedRotation_ = fixed;
    if (body_ && !onGround_) body_->SetFixedRotation(fixed);
}

Vec2 Body::drawOffset() const {
    if (!body_ || onGround_ || !physics_ || drawnStep_ != physics_->steps()) return {};
    // Moved by hand since the step (or turned into a new body): drawn where it was put.
    if (drawnStep_ == 0 || !(object().position() == drawnTo_)) return {};
    const auto behind = static_cast<float>(1.0 - object().world().physicsAlpha());
    return (drawnFrom_ - drawnTo_) * behind;
}

Vec2 drawOffsetOf(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (const Body* b = o->get<Body>()) return b->drawOffset();
    return {};
}

void Body::awake() {
    physics_ = &PhysicsWorld::of(world());
    createBody();
}

bool Body::inWorld() const {
    return object().activeInHierarchy() && !object().removed();
}

void Body::onEnable() {
    if (!body_) return;
    if (onGround_)
        placeOnGround();
    else if (!swept_)
        body_->SetEnabled(true);
    renewPresence();
    physics_->boxesChanged(*this);
}

void Body::onDisable() {
    // Leaves the world at once: no contact, cast or push reaches a hidden or removed object.
    if (!body_) return;
    if (onGround_)
        destroyFixtures();
    else if (!swept_)
        body_->SetEnabled(false);
    touching_.clear();
    physics_->boxesChanged(*this);
}

void Body::onDestroy() {
    destroyBody();
}

// Box2D steps every body it holds several times over in each step, walls included; walls in one
// body cost it nothing from step to step. A body on the ground has its shapes only while its
// object is in the world, and moving the object makes them again in the new place.
void Body::placeOnGround() {
    destroyFixtures();
    if (!inWorld()) return;
    for (auto& c : colliders_)
        createFixture(*c);
}

void Body::createBody() {
    if (body_ || !physics_) return;
    if (box2dType() == b2_staticBody) {
        body_ = &physics_->ground();
        onGround_ = true;
        placeOnGround();
    } else {
        b2BodyDef def;
        def.position = toB2(object().position());
        def.angle = toRadians(object().rotation());
        def.fixedRotation = fixedRotation_;
        def.gravityScale = 0.0f;
        swept_ = wantsSwept();
        def.enabled = inWorld() && !swept_;
        def.linearVelocity = toB2(velocity_);
        def.type = static_cast<b2BodyType>(box2dType());
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
        body_ = physics_->world_->CreateBody(&def);
        onGround_ = false;
        for (auto& c : colliders_)
            createFixture(*c);
    }
    syncedVersion_ = object().transformVersion();
    drawnStep_ = 0;
    renewPresence();
    physics_->collidersMade(colliders_.size());
    physics_->add(*this);
}

void Body::destroyFixtures() {
    for (auto& c : colliders_)
        if (c->fixture_) {
            body_->DestroyFixture(c->fixture_);
            c->fixture_ = nullptr;
        }
}

void Body::destroyBody() {
    if (!body_) return;
    physics_->collidersGone(colliders_.size());
    physics_->erase(*this);
    if (onGround_)
        destroyFixtures();
    else
        physics_->world_->DestroyBody(body_);
    body_ = nullptr;
    onGround_ = false;
    swept_ = false;
    touching_.clear();
    for (auto& c : colliders_)
        c->fixture_ = nullptr;
}

void Body::createFixture(Collider& c) {
    float extent =
        c.shape_ == Collider::Shape::Box ? std::min(c.size_.x, c.size_.y) : 2 * c.radius_;
    minExtent_ = minExtent_ == 0.0f ? extent : std::min(minExtent_, extent);

    // On the ground the shape carries the object's place and turn; otherwise the body does.
    b2Vec2 centre = toB2(c.offset_);
    float angle = 0.0f;
    if (onGround_) {
        angle = toRadians(object().rotation());
        centre = toB2(object().position()) + b2Mul(b2Rot(angle), centre);
    }
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef def;
    if (c.shape_ == Collider::Shape::Box) {
        box.SetAsBox(toMeters(c.size_.x) / 2, toMeters(c.size_.y) / 2, centre, angle);
        def.shape = &box;
    } else {
        circle.m_radius = toMeters(c.radius_);
        circle.m_p = centre;
        def.shape = &circle;
    }
    def.isSensor = c.trigger_;
    def.density = 1.0f;
    def.friction = 0.0f;  // top-down: bodies slide along walls instead of sticking to them
    def.filter.categoryBits = static_cast<std::uint16_t>(1u << c.layer_);
    def.filter.maskBits = physics_->maskOf(c.layer_);
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    c.fixture_ = body_->CreateFixture(&def);
    renewPresence();
    physics_->boxesChanged(*this);
}

// Box2D only lets two bodies touch when one of them is dynamic. A body made only of triggers
// cannot push or be pushed anyway, so it always runs as a dynamic one: then an explosion (static
// in the scene) still meets a static target, and a collector still meets kinematic loot.
int Body::box2dType() const {
    bool onlyTriggers =
        !colliders_.empty() && std::all_of(colliders_.begin(), colliders_.end(),
                                           [](const auto& c) { return c->trigger_; });
    if (!onlyTriggers && type_ == BodyType::Static) return b2_staticBody;
    if (!onlyTriggers && type_ == BodyType::Kinematic) return b2_kinematicBody;
    return b2_dynamicBody;
}

void Body::refreshBodyType() {
    if (!body_) return;
    auto wanted = static_cast<b2BodyType>(box2dType());
    if (wantsSwept() != swept_) {
        // Into or out of the world's own sweep: a Box2D body switched on or off, made again so
        // that nothing it held carries over; it keeps its velocity.
        velocity_ = velocity();
        destroyBody();
        createBody();
        return;
    }
    if (body_->GetType() == wanted) return;
    if (onGround_ || wanted == b2_staticBody) {
        // On to the ground or off it: a body of its own is made or given up. Box2D's own change
        // of type would lose the velocity and the contacts in the same way.
        destroyBody();
        velocity_ = {};
        createBody();
        return;
    }
    body_->SetType(wanted);
    physics_->boxesChanged(*this);
}

}  // namespace engine::physics
