// Generation-checked references to scene objects and their behaviours.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>

namespace engine {

class World;
class GameObject;

// Slot index plus the generation the slot had when the object was made. A slot's generation
// changes when its object is freed, so an id of a removed object never matches again.
struct ObjectId {
    std::uint32_t index = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t generation = 0;
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

// Resolving needs the world to still exist: a handle is only meaningful inside its world, like a
// physics body id. What must outlive a world (static instances) uses Instance<T> instead.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(World* world, ObjectId id, T* behaviour) : world_(world), id_(id), ptr_(behaviour) {}

    // The behaviour, or nullptr once its object is removed (at once, not only when it is freed).
    T* get() const;
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    ObjectId id() const { return id_; }
    World* world() const { return world_; }
    friend bool operator==(const Handle& a, const Handle& b) {
        return a.world_ == b.world_ && a.id_ == b.id_ && a.ptr_ == b.ptr_;
    }

private:
    World* world_ = nullptr;
    ObjectId id_;
    T* ptr_ = nullptr;
};

template <>
class Handle<GameObject> {
public:
    Handle() = default;
    Handle(World* world, ObjectId id) : world_(world), id_(id) {}

    GameObject* get() const;
    explicit operator bool() const { return get() != nullptr; }
    GameObject* operator->() const { return get(); }
    GameObject& operator*() const { return *get(); }

    ObjectId id() const { return id_; }
    World* world() const { return world_; }
    friend bool operator==(const Handle&, const Handle&) = default;

private:
    World* world_ = nullptr;
    ObjectId id_;
};

using ObjectHandle = Handle<GameObject>;

// Holder for a class's one live object (a static `instance`). It reads as absent once that
// object is removed, once its scene has been replaced, and once its world is gone, so a static
// left over from an earlier scene or test never points at freed memory.
template <class T>
class Instance {
public:
    T* get() const { return token_.expired() ? nullptr : handle_.get(); }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    // Takes `candidate` when no live object holds the place; true when it did.
    bool claim(T& candidate);
    void reset() { *this = Instance{}; }

private:
    std::weak_ptr<const void> token_;
    Handle<T> handle_;
};

}  // namespace engine
