// Animation controllers: named states of sprite frames, and transitions fired by named triggers.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/system.h"

namespace engine::anim {

struct State {
    std::string name;
    std::vector<std::string> frames;  // sprite names; empty keeps the sprite as it is
    float framesPerSecond = 10.0f;
    bool loop = true;
};

struct Transition {
    std::string from;     // a state name, or "" for any state
    std::string trigger;  // "" for a transition taken when a non-looping state has played out
    std::string to;
};

// The shared, read-only description a template hands to every copy.
struct Controller {
    std::vector<State> states;  // the first is the entry state
    std::vector<Transition> transitions;

    const State* find(std::string_view name) const;
};

// Plays a controller on its object and shows the current frame through the object's
// SpriteRenderer. Advances on scaled time in the frame's animation step, so it stands still at
// time scale 0. A fired trigger stays set until a transition uses it.
class Animator : public Behaviour {
public:
    std::shared_ptr<const Controller> controller;

    // Switches to the state at once, from its first frame; an unknown name changes nothing.
    void play(std::string_view state);
    void setTrigger(std::string_view trigger);
    void resetTrigger(std::string_view trigger);
    // The current state of the first (only) layer.
    const std::string& currentState() const;
    bool currentStateIs(std::string_view name) const { return currentState() == name; }
    int frameIndex() const { return frame_; }

    void awake() override;
    void onDestroy() override;
    // Called by the animation system with the frame's scaled step.
    void advance(double scaledDt);

    // Whether a trigger is waiting for a transition to use it.
    bool triggerSet(std::string_view trigger) const;

private:
    void enter(const State& state);
    void showFrame();
    // Follows a controller swapped after awake: its states replace the old ones.
    bool syncController();
    bool takeTransition();
    bool playedOut() const;

    // The controller state_ points into, kept alive while it does.
    std::shared_ptr<const Controller> playing_;
    const State* state_ = nullptr;
    std::string stateName_;
    const std::string noState_;
    int frame_ = 0;
    double time_ = 0.0;
    static constexpr std::size_t kTriggerRoom = 4;
    std::vector<std::string> triggers_;
};

// Advances every active animator once a frame.
class AnimationSystem final : public System {
public:
    static AnimationSystem& of(World& world);
    void animate(World& world, double scaledDt) override;
    void add(Animator& animator);
    void remove(Animator& animator);

private:
    std::vector<Animator*> animators_;
};

}  // namespace engine::anim
