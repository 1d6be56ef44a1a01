#include "engine/core/behaviour.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

namespace {
// A wait that ends within this much of its moment counts as due, so that 60 steps of 1/60 s
// end a one-second wait instead of leaving it a rounding error short.
constexpr double kWaitSlack = 1e-9;
}  // namespace

Behaviour::~Behaviour() = default;

void WaitAwaiter::await_suspend(Routine::CoHandle h) const {
    auto& p = h.promise();
    World& world = p.owner->world();
    p.wait = kind;
    switch (kind) {
        case WaitKind::Scaled:
            p.wakeAt = world.gameTime_ + seconds;
            break;
        case WaitKind::Real:
            p.wakeAt = world.realTime_ + seconds;
            break;
        default:
            p.wakeAt = 0.0;
            break;
    }
    // Never resumed in the same routine pass it suspended in: a zero wait inside the routine step
    // waits for the next frame instead of spinning.
    p.eligiblePass = world.routinePass_ + 1;
}

RoutineId Behaviour::startRoutine(Routine routine) {
    auto h = routine.handle();
    if (!h || h.done()) return 0;
    h.promise().owner = this;
    RoutineId id = ++nextRoutineId_;
    routines_.push_back(RoutineSlot{std::move(routine), id, false});
    world_->listRoutineOwner(*this);

    ++resuming_;
    h.resume();
    --resuming_;
    std::exception_ptr error = h.promise().error;
    if (resuming_ == 0) dropFinishedRoutines();
    if (error) std::rethrow_exception(error);
    return id;
}

void Behaviour::stopRoutine(RoutineId id) {
    for (auto& slot : routines_)
        if (slot.id == id) slot.cancelled = true;
    if (resuming_ == 0) dropFinishedRoutines();
}

void Behaviour::stopAllRoutines() {
    for (auto& slot : routines_)
        slot.cancelled = true;
    if (resuming_ == 0) dropFinishedRoutines();
}

std::size_t Behaviour::runningRoutines() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(),
                      [](const RoutineSlot& s) { return !s.cancelled && !s.routine.done(); }));
}

void Behaviour::dropFinishedRoutines() {
    std::erase_if(routines_, [](const RoutineSlot& s) { return s.cancelled || s.routine.done(); });
}

void Behaviour::advanceRoutines(std::uint64_t pass, double gameTime, double realTime) {
    std::exception_ptr error;
    ++resuming_;
    // Indexing, not iterators: a resumed routine may start another one on this behaviour.
    for (std::size_t i = 0; i < routines_.size() && !object_->removed(); ++i) {
        if (routines_[i].cancelled) continue;
        auto h = routines_[i].routine.handle();
        if (!h || h.done()) continue;
        auto& p = h.promise();
        if (p.eligiblePass > pass) continue;
        bool due = false;
        switch (p.wait) {
            case WaitKind::Scaled:
                due = gameTime + kWaitSlack >= p.wakeAt;
                break;
            case WaitKind::Real:
                due = realTime + kWaitSlack >= p.wakeAt;
                break;
            case WaitKind::NextFrame:
                due = true;
                break;
            case WaitKind::None:
                break;
        }
        if (!due) continue;
        p.wait = WaitKind::None;
        h.resume();
        if (h.done() && p.error && !error) error = p.error;
    }
    --resuming_;
    if (resuming_ == 0) dropFinishedRoutines();
    if (error) std::rethrow_exception(error);
}

}  // namespace engine
