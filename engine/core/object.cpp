/*
 * Keeps a scene object's state and its place in the parent/child tree, and tells the world about
 * changes of name, tag, activity, removal and structure. Only the local transform is stored:
 * world-space values are worked out by walking up the parents on each call. Active state goes the
 * other way, cached in each object and pushed down to its children.
 */
#include "engine/core/object.h"

#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, ObjectId id, std::uint64_t serial, std::string name)
    : world_(&world), id_(id), serial_(serial), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setName(std::string name) {
    if (name == name_) return;
    std::string old = std::exchange(name_, std::move(name));
    // The object already carries the new name here, so the old one has to be passed along.
    world_->reindexName(*this, old);
}

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::exchange(tag_, std::move(tag));
    world_->reindexTag(*this, old);
}

void GameObject::setActive(bool active) {
    if (removed_ || active == activeSelf_) return;
    activeSelf_ = active;
    world_->onOwnFlagChanged(*this);
    refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// Children of a hidden parent keep their own flag, so showing the parent again brings back only
// those not hidden themselves. The world hears only of objects whose effective state flips.
void GameObject::refreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        world_->onActiveChanged(*this, now);
    }
    for (GameObject* c : children_)
        c->refreshActiveInHierarchy(now);
}

void GameObject::remove() {
    if (removed_) return;
    // Children go first so that each one's behaviours see a parent that still exists.
    for (GameObject* c : children_)
        c->remove();
    removed_ = true;
    world_->onMarkedRemoved(*this);
}

void GameObject::touchTransform() {
    ++transformVersion_;
    for (GameObject* c : children_)
        c->touchTransform();
}

void GameObject::setLocalPosition(Vec2 p) {
    localPosition_ = p;
    touchTransform();
}

void GameObject::setLocalRotation(float degrees) {
    localRotation_ = degrees;
    touchTransform();
}

void GameObject::setLocalScale(Vec2 s) {
    localScale_ = s;
    touchTransform();
}

Vec2 GameObject::position() const {
    if (!parent_) return localPosition_;
    Vec2 s = parent_->lossyScale();
    Vec2 scaled{localPosition_.x * s.x, localPosition_.y * s.y};
    // Scale, then rotate, then translate: local (1, 0) under a parent at (10, 0), turned 90
    // degrees and scaled by 2, becomes (2, 0), (0, 2), then (10, 2).
    return parent_->position() + rotated(scaled, parent_->rotation());
}

void GameObject::setPosition(Vec2 p) {
    if (!parent_) {
        setLocalPosition(p);
        return;
    }
    Vec2 s = parent_->lossyScale();
    // Undoes the steps of position() in reverse order, so the division by scale must come after
    // the turn back.
    Vec2 local = rotated(p - parent_->position(), -parent_->rotation());
    // A zero parent scale cannot be undone; keep the child on the parent then.
    local.x = s.x != 0.0f ? local.x / s.x : 0.0f;
    local.y = s.y != 0.0f ? local.y / s.y : 0.0f;
    setLocalPosition(local);
}

float GameObject::rotation() const {
    return parent_ ? parent_->rotation() + localRotation_ : localRotation_;
}

void GameObject::setRotation(float degrees) {
    setLocalRotation(parent_ ? degrees - parent_->rotation() : degrees);
}

Vec2 GameObject::lossyScale() const {
    if (!parent_) return localScale_;
    Vec2 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y};
}

bool GameObject::setParent(GameObject* parent) {
    if (parent == parent_) return true;
    // The walk starts at the new parent itself, so parenting an object to itself is refused too.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return false;
    if (parent && parent->world_ != world_) return false;
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    world_->touchStructure();
    if (parent_) parent_->children_.push_back(this);
    touchTransform();
    refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    return true;
}

GameObject* GameObject::child(std::string_view name) const {
    for (GameObject* c : children_)
        if (!c->removed_ && c->name_ == name) return c;
    return nullptr;
}

void GameObject::attach(std::unique_ptr<Behaviour> behaviour, std::uint32_t hooks) {
    Behaviour& b = *behaviour;
    b.object_ = this;
    b.world_ = world_;
    b.hooks_ = hooks;
    behaviours_.push_back(std::move(behaviour));
    // A remembered nullptr may be wrong once this behaviour is attached.
    lookups_ = {};
    world_->registerBehaviour(*this, b, hooks);
}

void GameObject::remember(const std::type_info* type, void* found) const {
    // Slots are reused in turn, so a fifth type overwrites the oldest answer. Misses are stored as
    // well, sparing repeated failed casts.
    lookups_[nextLookup_] = Lookup{type, found};
    nextLookup_ = static_cast<std::uint8_t>((nextLookup_ + 1) % lookups_.size());
}

}  // namespace engine
