// Timed routines: C++20 coroutines owned by a behaviour that wait in game or real time.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>
#include "engine/core/coroutine.h"

namespace engine {

class Behaviour;

enum class WaitKind : std::uint8_t { None, Scaled, Real, NextFrame };

// The return type of a routine. A routine does nothing until a behaviour starts it with
// startRoutine(); from then on the behaviour owns it, and freeing the behaviour's object destroys
// the coroutine frame wherever it is suspended, so a routine never resumes on a dead object.
//
//     engine::Routine _Destroy() {
//         co_await waitSeconds(0.5);      // scaled game time: stands still at time scale 0
//         object().remove();
//     }
class Routine {
public:
    struct promise_type {
        Behaviour* owner = nullptr;
        WaitKind wait = WaitKind::None;
        double wakeAt = 0.0;             // on the clock of `wait`
        std::uint64_t eligiblePass = 0;  // first routine pass that may resume it
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using CoHandle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(CoHandle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    CoHandle handle() const { return handle_; }
    bool done() const { return !handle_ || handle_.done(); }

private:
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    CoHandle handle_;
};

// What a routine awaits. Made by Behaviour::waitSeconds, waitRealSeconds and nextFrame.
struct WaitAwaiter {
    WaitKind kind;
    double seconds;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
