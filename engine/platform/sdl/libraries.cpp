/*
 * Each guard remembers whether its own start succeeded, and its destructor stops only that.
 */
#include "engine/platform/sdl/libraries.h"

#include <SDL_ttf.h>

#include "engine/platform/sdl/sdl_log.h"

namespace engine::sdl {

SubsystemGuard::~SubsystemGuard() {
    if (flags_) SDL_QuitSubSystem(flags_);
}

bool SubsystemGuard::start(Uint32 flags) {
    if (flags_) return true;
    if (SDL_InitSubSystem(flags) != 0) return false;
    // Recorded after success alone, so a failed start can be tried again.
    flags_ = flags;
    return true;
}

TtfGuard::TtfGuard() : started_(TTF_Init() == 0) {}

TtfGuard::~TtfGuard() {
    if (started_) TTF_Quit();
}

}  // namespace engine::sdl
