// Our colours are 0..1 floats; SDL wants bytes.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/color.h"

namespace engine::sdl {

inline Uint8 toByte(float component) {
    return static_cast<Uint8>(std::lround(std::clamp(component, 0.0f, 1.0f) * 255.0f));
}

inline SDL_Color toSdl(const Color& color) {
    return {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
}

}  // namespace engine::sdl
