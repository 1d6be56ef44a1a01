// A scene object: name, tag, active flag, transform, parent and children, attached behaviours.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    // Its own flag (show/hide) and whether it and every ancestor are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    void show() { setActive(true); }
    void hide() { setActive(false); }

    // Marks the object and its children removed at once; they are freed at the end of the frame.
    void remove();
    bool removed() const { return removed_; }
    // True for copies made by World::instantiate (the root of the copy).
    bool isTemplateCopy() const { return templateCopy_; }
    std::uint64_t serial() const { return serial_; }

    // Transform relative to the parent (the world for a root object).
    Vec2 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec2 p);
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees);
    Vec2 localScale() const { return localScale_; }
    void setLocalScale(Vec2 s);
    // Transform in world space.
    Vec2 position() const;
    void setPosition(Vec2 p);
    float rotation() const;
    void setRotation(float degrees);
    Vec2 lossyScale() const;
    // Bumped on every transform change, so a physics body knows when a behaviour moved it.
    std::uint64_t transformVersion() const { return transformVersion_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Keeps the local transform; nullptr makes it a root. Refused (false) for a cycle.
    bool setParent(GameObject* parent);
    // First child of that name, or nullptr.
    GameObject* child(std::string_view name) const;

    // Attaches a new behaviour. Its awake runs when the creation batch ends (the template copy or
    // scene being built, or else the current frame step), after the caller has set its fields.
    template <class T, class... Args>
    T& add(Args&&... args) {
        static_assert(std::is_base_of_v<Behaviour, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned), overriddenHooks<T>());
        return ref;
    }
    // The first behaviour of type T (or derived), or nullptr. The answer is remembered until a
    // behaviour is attached: objects are asked for the same few types every frame, and a
    // dynamic_cast that fails walks the whole class hierarchy.
    template <class T>
    T* get() const {
        const std::type_info* key = &typeid(T);
        for (const Lookup& l : lookups_)
            if (l.type == key) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (const auto& b : behaviours_)
            if ((found = dynamic_cast<T*>(b.get()))) break;
        remember(key, const_cast<std::remove_const_t<T>*>(found));
        return found;
    }
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

    ObjectHandle handle() const;
    ObjectId id() const { return id_; }
    World& world() const { return *world_; }

private:
    friend class World;
    GameObject(World& world, ObjectId id, std::uint64_t serial, std::string name);

    void attach(std::unique_ptr<Behaviour> behaviour, std::uint32_t hooks);
    void remember(const std::type_info* type, void* found) const;
    void refreshActiveInHierarchy(bool parentActive);
    void touchTransform();

    World* world_;
    ObjectId id_;
    std::uint64_t serial_;
    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool removed_ = false;
    bool templateCopy_ = false;
    Vec2 localPosition_;
    float localRotation_ = 0.0f;
    Vec2 localScale_{1.0f, 1.0f};
    std::uint64_t transformVersion_ = 0;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    // Answers of get<T>, by T's type_info (a type seen through two type_info objects only misses).
    struct Lookup {
        const std::type_info* type = nullptr;
        void* found = nullptr;  // a T*, or nullptr for none
    };
    mutable std::array<Lookup, 4> lookups_{};
    mutable std::uint8_t nextLookup_ = 0;
};

}  // namespace engine
