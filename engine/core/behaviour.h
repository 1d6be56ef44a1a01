// Base class of everything attached to a scene object: lifecycle hooks and timed routines.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class GameObject;
class World;

using RoutineId = std::uint64_t;

// Hooks the world calls, in the order of World::frame. Overriding one is all it takes; a hook
// that a class does not override is never called (the world checks at attach time), so empty
// defaults cost nothing per frame. Overrides must stay public.
class Behaviour {
public:
    Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;
    virtual ~Behaviour();

    // On creation, once the whole object tree (template copy or scene) exists and before any
    // start code of the scene runs.
    virtual void awake() {}
    // Once, before the first frame tick or physics tick, the first frame the object is active.
    virtual void start() {}
    virtual void tick() {}
    // After every frame tick of the frame.
    virtual void lateTick() {}
    // Every fixed physics step of scaled time.
    virtual void physicsTick() {}
    // When another collider begins to overlap a trigger of this object (or the reverse).
    virtual void onTrigger(GameObject& other) { (void)other; }
    // When the object becomes active or inactive in the hierarchy (after awake), and on removal.
    virtual void onEnable() {}
    virtual void onDisable() {}
    // Just before the object is freed.
    virtual void onDestroy() {}

    GameObject& object() const { return *object_; }
    World& world() const { return *world_; }
    bool started() const { return started_; }

    // Runs the routine at once up to its first wait; from then on the world resumes it.
    RoutineId startRoutine(Routine routine);
    // Ends a routine (or all); safe from inside a routine of this behaviour.
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    std::size_t runningRoutines() const;

    // Waits for routines. Scaled waits count scaled game time (frozen at time scale 0), real waits
    // count real time, nextFrame resumes in the next frame's routine step.
    static WaitAwaiter waitSeconds(double seconds) { return {WaitKind::Scaled, seconds}; }
    static WaitAwaiter waitRealSeconds(double seconds) { return {WaitKind::Real, seconds}; }
    static WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0.0}; }

    enum Hook : std::uint32_t {
        kStart = 1u << 0,
        kTick = 1u << 1,
        kLateTick = 1u << 2,
        kPhysicsTick = 1u << 3,
        kTrigger = 1u << 4,
    };

private:
    friend class World;
    friend class GameObject;

    struct RoutineSlot {
        Routine routine;
        RoutineId id = 0;
        bool cancelled = false;
    };

    // Resumes the routines that are due; the world calls it in its routine step.
    void advanceRoutines(std::uint64_t pass, double gameTime, double realTime);
    void dropFinishedRoutines();

    GameObject* object_ = nullptr;
    World* world_ = nullptr;
    std::uint32_t hooks_ = 0;
    bool awoken_ = false;
    bool started_ = false;
    bool listedForRoutines_ = false;
    int resuming_ = 0;
    RoutineId nextRoutineId_ = 0;
    std::vector<RoutineSlot> routines_;
};

// Which hooks T overrides: a member pointer to an inherited hook still has Behaviour's type.
template <class T>
constexpr std::uint32_t overriddenHooks() {
    std::uint32_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::start), void (Behaviour::*)()>)
        hooks |= Behaviour::kStart;
    if constexpr (!std::is_same_v<decltype(&T::tick), void (Behaviour::*)()>)
        hooks |= Behaviour::kTick;
    if constexpr (!std::is_same_v<decltype(&T::lateTick), void (Behaviour::*)()>)
        hooks |= Behaviour::kLateTick;
    if constexpr (!std::is_same_v<decltype(&T::physicsTick), void (Behaviour::*)()>)
        hooks |= Behaviour::kPhysicsTick;
    if constexpr (!std::is_same_v<decltype(&T::onTrigger), void (Behaviour::*)(GameObject&)>)
        hooks |= Behaviour::kTrigger;
    return hooks;
}

}  // namespace engine
