// Engine subsystems (physics, input, animation, rendering) plug into the frame through this.
#pragma once

#include <string>

#include "engine/core/log_priority.h"

namespace engine {

class World;
class GameObject;

class System {
public:
    virtual ~System() = default;
    // Frame step 1: turn platform events into widget state and run bound operations.
    virtual void input(World& world) { (void)world; }
    // True while this system holds the game still (an ad on screen, the app in the background):
    // frames then only pass real time, run heldInput and render. Asked at the start of a frame.
    virtual bool holdsFrames(const World& world) const {
        (void)world;
        return false;
    }
    // What still runs in a held frame, in place of the input step.
    virtual void heldInput(World& world) { (void)world; }
    // Within step 3, once per fixed step, after the behaviours' physics ticks.
    virtual void fixedStep(World& world, double dt) { (void)world, (void)dt; }
    // Step 6: advance animation by the frame's scaled step.
    virtual void animate(World& world, double scaledDt) { (void)world, (void)scaledDt; }
    // Step 10.
    virtual void render(World& world) { (void)world; }
    // An object was removed or became inactive in the hierarchy (at once, mid-frame).
    virtual void objectDeactivated(GameObject& object) { (void)object; }
    // Every object of the scene is about to be freed (scene change or world teardown).
    virtual void sceneUnloading(World& world) { (void)world; }
};

// Watches the world without taking part in it (the front end's trace and state dump).
class WorldObserver {
public:
    virtual ~WorldObserver() = default;
    virtual void onSceneLoaded(int scene) { (void)scene; }
    virtual void onActiveChanged(GameObject& object, bool active) { (void)object, (void)active; }
    virtual void onCreated(GameObject& object) { (void)object; }
    virtual void onRemoved(GameObject& object) { (void)object; }
    // A sound player of the object, at its position `index` among them, started its clip.
    virtual void onSound(GameObject& object, int index) { (void)object, (void)index; }
    // A line went to the platform log.
    virtual void onLog(LogPriority priority, const std::string& line) {
        (void)priority, (void)line;
    }
};

}  // namespace engine
