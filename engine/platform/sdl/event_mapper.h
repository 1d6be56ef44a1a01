// Turns SDL events into the engine's input events. Kept apart from the window so that it can be
// fed made-up events without a display.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>
#include <utility>

#include "engine/core/math.h"
#include "engine/input/events.h"

namespace engine::sdl {

class EventMapper {
public:
    // The window in SDL's coordinates and the renderer's output in pixels; they differ on a
    // high-DPI screen, where mouse positions must be scaled up to pixels.
    void setSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

    // The engine event for `event`, if it is one the game hears about.
    std::optional<input::Event> map(const SDL_Event& event);

private:
    std::optional<input::Event> mouseButton(const SDL_MouseButtonEvent& button, bool down);
    std::optional<input::Event> finger(const SDL_TouchFingerEvent& touch, Uint32 type);
    std::optional<input::Event> windowEvent(const SDL_WindowEvent& window) const;
    std::optional<input::Event> padAxis(const SDL_ControllerAxisEvent& axis);
    input::PointerEvent mousePointer(input::PointerPhase phase, Sint32 x, Sint32 y) const;

    int windowWidth_ = 1, windowHeight_ = 1;
    int pixelWidth_ = 1, pixelHeight_ = 1;
    Uint32 mouseButtons_ = 0;  // held buttons, as SDL_BUTTON() bits
    // Touch (device, finger) -> finger index; a lifted finger's index goes to the next one down.
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
    Vec2 leftStick_, rightStick_;
};

}  // namespace engine::sdl
