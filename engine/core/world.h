// The world: owns the scene's objects and runs the frame, the clocks, chance and scene loads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/clock.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/precise_sum.h"
#include "engine/core/random.h"
#include "engine/core/system.h"
#include "engine/core/template.h"

namespace engine {

class Platform;
class ProfileStore;

struct WorldServices {
    Platform& platform;
    Clock& clock;
    ProfileStore& store;
    std::uint64_t seed = 1;
};

using SceneBuilder = std::function<void(World&)>;

// The live objects of a world in creation order, read from the world as it is: nothing is
// copied, an object made while the list is walked is reached too, one removed is skipped.
class ObjectList {
public:
    struct End {};
    class Iterator {
    public:
        GameObject* operator*() const { return (*list_)[at_]; }
        Iterator& operator++() {
            ++at_;
            skipRemoved();
            return *this;
        }
        bool operator==(End) const { return at_ >= list_->size(); }

    private:
        friend class ObjectList;
        Iterator(const std::vector<GameObject*>& list, std::size_t at) : list_(&list), at_(at) {
            skipRemoved();
        }
        void skipRemoved() {
            while (at_ < list_->size() && (*list_)[at_]->removed())
                ++at_;
        }
        const std::vector<GameObject*>* list_;
        std::size_t at_;
    };

    explicit ObjectList(const std::vector<GameObject*>& list) : list_(&list) {}
    Iterator begin() const { return Iterator(*list_, 0); }
    End end() const { return {}; }
    bool empty() const { return begin() == end(); }
    GameObject* front() const { return *begin(); }  // not on an empty list
    std::size_t size() const {
        std::size_t n = 0;
        for (auto it = begin(); !(it == end()); ++it)
            ++n;
        return n;
    }

private:
    const std::vector<GameObject*>* list_;
};

class World {
public:
    // Physics runs in fixed steps of this much scaled time.
    static constexpr double kFixedStep = 0.02;

    explicit World(WorldServices services);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- The frame -------------------------------------------------------------------------
    // Runs one frame of `realDt` seconds of real time. The order is fixed here and nowhere else:
    //  1. input: systems' input, then posted operations (bound buttons)
    //  2. starts of behaviours created since the last frame, on active objects
    //  3. physics: fixed steps due on the scaled-time accumulator; each step runs any starts still
    //     due, the physics ticks, then the systems' fixed step (which delivers trigger contacts)
    //  4. frame ticks
    //  5. timed routines: scaled waits against game time, real waits against real time
    //  6. animation on the frame's scaled step
    //  7. late ticks
    //  8. objects removed during the frame are freed
    //  9. a requested scene load
    // 10. render
    // At time scale 0 steps 3, 6 and scaled waits stand still; everything else goes on.
    // While a system holds the frames, a frame passes only real time (and the clock), runs
    // the systems' heldInput and renders: no behaviour, routine or physics step runs, the game
    // time and the frame count stand still, and the platform's sounds are held.
    void frame(double realDt);
    // The last frame was held.
    bool held() const { return held_; }
    std::uint64_t heldFrameCount() const { return heldFrameCount_; }

    // How far the scaled time since the last physics step has come towards the next one, from
    // 0 to below 1: pictures are drawn this far along the last step's motion, a step behind the
    // simulation, so that motion looks even when frames and steps do not line up.
    double physicsAlpha() const {
        const double a = physicsAccumulator_ / kFixedStep;
        return a < 0.0 ? 0.0 : (a > 1.0 ? 1.0 : a);
    }

    // At most this many physics steps in one frame; 0 (headless) runs every step that is due.
    void setMaxPhysicsStepsPerFrame(int steps) { maxPhysicsSteps_ = steps < 0 ? 0 : steps; }

    // Runs `operation` in the next frame's input step (a button press, a script entry).
    void post(std::function<void()> operation);

    // ---- Time --------------------------------------------------------------------------------
    double timeScale() const { return timeScale_; }
    // Negative and NaN scales mean a frozen game, not a reversed or broken one.
    void setTimeScale(double scale);
    // The frame's scaled time step; inside a physics step, the fixed step.
    double deltaTime() const { return inPhysicsStep_ ? kFixedStep : scaledDt_; }
    double unscaledDeltaTime() const { return realDt_; }
    // Sums of scaled and real frame steps since the world began (not reset by scene loads).
    double gameTime() const { return gameTime_; }
    double realTime() const { return realTime_; }
    std::uint64_t frameCount() const { return frameCount_; }

    Clock& clock() const { return services_.clock; }
    Random& random() { return random_; }
    Platform& platform() const { return services_.platform; }
    ProfileStore& store() const { return services_.store; }
    std::uint64_t seed() const { return services_.seed; }
    // To the platform and the observers; a plain line is Info, shown on a terminal only when
    // asked for.
    void log(LogPriority priority, const std::string& line) const;
    void log(const std::string& line) const { log(LogPriority::Info, line); }
    // Plays a clip through the platform and tells the observers which player of which object.
    void playSound(GameObject& object, int index, const std::string& clip, float volume);

    // ---- Objects -----------------------------------------------------------------------------
    GameObject& create(std::string name, GameObject* parent = nullptr);
    // A copy of the template at `position` with no rotation. Its awakes run before this returns.
    GameObject& instantiate(const Template& tmpl, Vec2 position, GameObject* parent = nullptr);
    // Creations inside `fn` form one batch: every awake runs when it returns, in creation order.
    void batch(const std::function<void()>& fn);

    void remove(GameObject& object) { object.remove(); }

    // First active object with the tag, in creation order; nullptr when none.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // The same into `out`, whose room is kept: for a caller that looks every frame.
    void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    std::size_t countWithTag(std::string_view tag) const;
    // First object of that name that is not removed (active or not), in creation order.
    GameObject* find(std::string_view name) const;
    std::vector<GameObject*> findAll(std::string_view name) const;
    // Every object that is not removed, in creation order.
    ObjectList objects() const { return ObjectList(creationOrder_); }
    // Changes whenever an object is made, removed, shown or hidden in the hierarchy, moved to
    // another parent or given a behaviour: whatever was worked out from the object tree before
    // (the widgets in drawing order) is stale once it differs.
    std::uint64_t structureVersion() const { return structureVersion_; }

    // The live object of an id, or nullptr once it is removed.
    GameObject* resolve(ObjectId id) const {
        if (id.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.index];
        if (slot.generation != id.generation || !slot.object || slot.object->removed_)
            return nullptr;
        return slot.object.get();
    }
    // The object of an id even when it is already marked removed (it lives until the frame's
    // removal step): for events gathered before the removal, such as a step's contacts.
    GameObject* resolveUnfreed(ObjectId id) const {
        if (id.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.object.get() : nullptr;
    }
    // Lets an Instance<T> outlive the world safely.
    std::weak_ptr<const void> lifeToken() const { return lifeToken_; }

    // ---- Scenes ------------------------------------------------------------------------------
    void registerScene(int number, SceneBuilder builder);
    bool hasScene(int number) const { return scenes_.count(number) != 0; }
    // Asks for a scene load at the end of the current frame; false (and a log line) when no scene
    // has that number, and the current scene goes on.
    bool requestScene(int number);
    // Loads a scene now; only between frames (start-up, tests). Inside a frame it acts as
    // requestScene.
    bool loadScene(int number);
    // -1 before the first load.
    int sceneNumber() const { return scene_; }
    int pendingScene() const { return pendingScene_; }

    // ---- Extension -----------------------------------------------------------------------------
    template <class S>
    S& addSystem(std::unique_ptr<S> system) {
        S& ref = *system;
        systems_.push_back(std::move(system));
        systemLookups_.clear();
        return ref;
    }
    // The first system of type S (or derived), or nullptr; answers are remembered until a system
    // is added, since behaviours look theirs up all the time (every box cast names the physics).
    template <class S>
    S* system() const {
        const std::type_info* key = &typeid(S);
        for (const SystemLookup& l : systemLookups_)
            if (l.type == key) return static_cast<S*>(l.found);
        S* found = nullptr;
        for (const auto& s : systems_)
            if ((found = dynamic_cast<S*>(s.get()))) break;
        systemLookups_.push_back({key, const_cast<std::remove_const_t<S>*>(found)});
        return found;
    }
    // Services the program hands to behaviours (settings, ad networks); not owned.
    template <class T>
    void setService(T* service) {
        extraServices_[std::type_index(typeid(T))] = service;
    }
    template <class T>
    T* service() const {
        auto it = extraServices_.find(std::type_index(typeid(T)));
        return it == extraServices_.end() ? nullptr : static_cast<T*>(it->second);
    }

    void addObserver(WorldObserver* observer) { observers_.push_back(observer); }
    void removeObserver(WorldObserver* observer);

    // Delivers a trigger contact to both objects' behaviours, skipping a receiver that is
    // removed or inactive by the time its turn comes (the other side may be removed already).
    void deliverTrigger(GameObject& a, GameObject& b);

private:
    friend class GameObject;
    friend class Behaviour;
    friend struct WaitAwaiter;

    struct Slot {
        std::unique_ptr<GameObject> object;
        std::uint32_t generation = 1;
    };
    struct Entry {
        Behaviour* behaviour;
        GameObject* object;
    };
    // The hooks run for every live behaviour each frame or step, each with its own list.
    static constexpr std::uint32_t kListedHooks[] = {Behaviour::kTick, Behaviour::kLateTick,
                                                     Behaviour::kPhysicsTick};
    static constexpr std::size_t listOf(std::uint32_t hook) {
        return hook == Behaviour::kTick ? 0 : hook == Behaviour::kLateTick ? 1 : 2;
    }
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    using Index =
        std::unordered_map<std::string, std::vector<GameObject*>, StringHash, std::equal_to<>>;

    template <class Hook>
    void forEachLive(std::uint32_t hook, Hook&& call);
    // By index: a system may be added while the list is walked (the first Animator of a scene
    // adds the animation system from inside a physics contact).
    template <class F>
    void eachSystem(F&& f) {
        for (std::size_t i = 0; i < systems_.size(); ++i)
            f(*systems_[i]);
    }
    void runStarts();
    void physicsStep();
    void runRoutines();
    void freeRemoved();
    void unloadAll();
    void flushAwakes();
    void enterBatch() { ++batchDepth_; }
    void leaveBatch();

    void registerBehaviour(GameObject& object, Behaviour& behaviour, std::uint32_t hooks);
    void onMarkedRemoved(GameObject& object);
    void onActiveChanged(GameObject& object, bool activeInHierarchy);
    void onOwnFlagChanged(GameObject& object);
    void listRoutineOwner(Behaviour& behaviour);
    static void indexInsert(Index& index, const std::string& key, GameObject* object);
    static void indexErase(Index& index, const std::string& key, GameObject* object);
    void reindexTag(GameObject& object, const std::string& oldTag);
    void reindexName(GameObject& object, const std::string& oldName);
    void touchStructure() { ++structureVersion_; }

    WorldServices services_;
    Random random_;
    std::shared_ptr<const int> lifeToken_;

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<GameObject*> creationOrder_;
    std::vector<GameObject*> doomed_;  // freeRemoved's list, kept for its room
    std::uint64_t nextSerial_ = 1;
    Index byTag_;
    Index byName_;

    // Per listed hook, every behaviour that has it, in creation order: a hook walks only its
    // own behaviours, in the same order as through a list of all of them.
    std::array<std::vector<Entry>, std::size(kListedHooks)> hooked_;
    std::vector<Behaviour*> pendingAwake_;
    std::vector<Behaviour*> pendingStart_;
    std::vector<Behaviour*> routineOwners_;
    std::vector<std::function<void()>> posted_;
    bool anyRemoved_ = false;
    bool startsDue_ = false;  // pendingStart_ may hold a behaviour that can start now
    int batchDepth_ = 0;

    std::map<int, SceneBuilder> scenes_;
    int scene_ = -1;
    int pendingScene_ = -1;

    std::vector<std::unique_ptr<System>> systems_;
    struct SystemLookup {
        const std::type_info* type;
        void* found;  // an S*, or nullptr for none
    };
    mutable std::vector<SystemLookup> systemLookups_;
    std::vector<WorldObserver*> observers_;
    std::unordered_map<std::type_index, void*> extraServices_;

    double timeScale_ = 1.0;
    double scaledDt_ = 0.0;
    double realDt_ = 0.0;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    PreciseSum gameTimeSum_;
    PreciseSum realTimeSum_;
    double physicsAccumulator_ = 0.0;
    int maxPhysicsSteps_ = 0;
    bool inFrame_ = false;
    // While a scene is torn down and built, observers hear only of the load itself: the new
    // scene's starting state is its content, not a change.
    bool sceneLoading_ = false;
    bool inPhysicsStep_ = false;
    std::uint64_t frameCount_ = 0;
    std::uint64_t heldFrameCount_ = 0;
    bool held_ = false;
    std::uint64_t routinePass_ = 0;
    std::uint64_t structureVersion_ = 0;
};

// ---- Template definitions that need the world ------------------------------------------------

inline GameObject* Handle<GameObject>::get() const {
    return world_ ? world_->resolve(id_) : nullptr;
}

template <class T>
T* Handle<T>::get() const {
    return world_ && world_->resolve(id_) ? ptr_ : nullptr;
}

inline ObjectHandle GameObject::handle() const {
    return ObjectHandle(world_, id_);
}

// A handle to a behaviour, checked through its object.
template <class T>
Handle<T> handleOf(T& behaviour) {
    return Handle<T>(&behaviour.world(), behaviour.object().id(), &behaviour);
}

template <class T>
bool Instance<T>::claim(T& candidate) {
    if (get()) return false;
    token_ = candidate.world().lifeToken();
    handle_ = handleOf(candidate);
    return true;
}

}  // namespace engine
