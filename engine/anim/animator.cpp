#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/sprite.h"

namespace engine::anim {

namespace {
// 6 steps of 1/60 s must reach frame 1 at 10 frames a second, rounding notwithstanding.
constexpr double kFrameSlack = 1e-9;

// A state without frames still lasts one frame, so a frameless one-shot is not skipped at once.
int frameCount(const State& s) {
    return std::max<int>(1, static_cast<int>(s.frames.size()));
}
}  // namespace

const State* Controller::find(std::string_view name) const {
    for (const State& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

// ---- Animator ----------------------------------------------------------------------------------

void Animator::awake() {
    // Room for the few triggers a controller has, made with the object rather than at its first
    // trigger in the middle of play.
    triggers_.reserve(kTriggerRoom);
    AnimationSystem::of(world()).add(*this);
    syncController();
}

void Animator::onDestroy() {
    // Looked up, not made: at world teardown there is no point adding a system.
    if (auto* system = world().system<AnimationSystem>()) system->remove(*this);
}

bool Animator::syncController() {
    if (controller == playing_) return state_ != nullptr;
    playing_ = controller;
    state_ = nullptr;
    stateName_.clear();
    if (!playing_ || playing_->states.empty()) return false;
    enter(playing_->states.front());
    return true;
}

void Animator::play(std::string_view state) {
    syncController();
    if (!playing_) return;
    if (const State* s = playing_->find(state)) enter(*s);
}

void Animator::setTrigger(std::string_view trigger) {
    if (!triggerSet(trigger)) triggers_.emplace_back(trigger);
}

void Animator::resetTrigger(std::string_view trigger) {
    std::erase(triggers_, trigger);
}

bool Animator::triggerSet(std::string_view trigger) const {
    return std::find(triggers_.begin(), triggers_.end(), trigger) != triggers_.end();
}

const std::string& Animator::currentState() const {
    return controller ? stateName_ : noState_;
}

void Animator::enter(const State& state) {
    state_ = &state;
    stateName_ = state.name;
    frame_ = 0;
    time_ = 0.0;
    showFrame();
}

void Animator::showFrame() {
    if (!state_ || state_->frames.empty()) return;
    if (auto* sprite = object().get<render::SpriteRenderer>())
        sprite->sprite = state_->frames[static_cast<std::size_t>(frame_)];
}

bool Animator::playedOut() const {
    if (state_->loop || state_->framesPerSecond <= 0) return false;
    return time_ * state_->framesPerSecond + kFrameSlack >= frameCount(*state_);
}

bool Animator::takeTransition() {
    auto from = [&](const Transition& t) { return t.from.empty() || t.from == state_->name; };
    for (const Transition& t : playing_->transitions) {
        if (t.trigger.empty() || !from(t) || !triggerSet(t.trigger)) continue;
        const State* to = playing_->find(t.to);
        if (!to) continue;  // a mistyped target leaves the trigger for a transition that works
        resetTrigger(t.trigger);
        enter(*to);
        return true;
    }
    if (!playedOut()) return false;
    for (const Transition& t : playing_->transitions) {
        if (!t.trigger.empty() || !from(t)) continue;
        if (const State* to = playing_->find(t.to)) {
            enter(*to);
            return true;
        }
    }
    return false;
}

void Animator::advance(double scaledDt) {
    // A paused game shows a still picture: no frames and no transitions.
    if (!(scaledDt > 0.0) || !syncController()) return;
    takeTransition();

    const State& s = *state_;
    if (s.framesPerSecond <= 0) return;
    time_ += scaledDt;
    const int count = frameCount(s);
    if (s.loop) time_ = std::fmod(time_, count / static_cast<double>(s.framesPerSecond));
    const int reached = static_cast<int>(std::floor(time_ * s.framesPerSecond + kFrameSlack));
    const int frame = s.loop ? reached % count : std::min(reached, count - 1);
    if (frame != frame_) {
        frame_ = frame;
        showFrame();
    }
}

// ---- AnimationSystem ---------------------------------------------------------------------------

AnimationSystem& AnimationSystem::of(World& world) {
    if (auto* s = world.system<AnimationSystem>()) return *s;
    return world.addSystem(std::make_unique<AnimationSystem>());
}

void AnimationSystem::animate(World& world, double scaledDt) {
    (void)world;
    // By index: nothing here should add animators, but a sprite change must not be able to
    // invalidate the walk if it ever does.
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        const GameObject& o = a->object();
        if (o.removed() || !o.activeInHierarchy()) continue;
        a->advance(scaledDt);
    }
}

void AnimationSystem::add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
        animators_.push_back(&animator);
}

void AnimationSystem::remove(Animator& animator) {
    std::erase(animators_, &animator);
}

}  // namespace engine::anim
