// Starting and stopping SDL and SDL_ttf. Both count their starts, so a window and an offscreen
// renderer can each hold a guard and close in any order.
#pragma once

#include <SDL.h>

namespace engine::sdl {

class SubsystemGuard {
public:
    SubsystemGuard() = default;
    ~SubsystemGuard();
    SubsystemGuard(const SubsystemGuard&) = delete;
    SubsystemGuard& operator=(const SubsystemGuard&) = delete;

    // False (with SDL_GetError() set) when the subsystems would not start.
    bool start(Uint32 flags);
    bool started() const { return flags_ != 0; }

private:
    Uint32 flags_ = 0;
};

class TtfGuard {
public:
    TtfGuard();
    ~TtfGuard();
    TtfGuard(const TtfGuard&) = delete;
    TtfGuard& operator=(const TtfGuard&) = delete;

    bool started() const { return started_; }

private:
    bool started_ = false;
};

}  // namespace engine::sdl
