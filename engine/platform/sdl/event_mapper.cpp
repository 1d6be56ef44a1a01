/*
 * Each SDL event goes in through map(), which picks a branch by type and gives back at most one
 * engine event, or nothing when the game has no use for it. Mouse and touch both end as pointer
 * events in renderer pixels, so setSizes() has to run before positions are mapped and again after
 * a resize. Held buttons, finger indices and stick positions are kept between calls, because one
 * SDL event tells only what changed.
 */
#include "engine/platform/sdl/event_mapper.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

namespace engine::sdl {

namespace {

// Sint16 reaches one step further down than up: -32768 / 32767 is just under -1, so the clamp
// keeps the result in -1..1. The top needs none, as 32767 gives exactly 1.
float stickAxis(Sint16 value) {
    return std::max(-1.0f, float(value) / 32767.0f);
}

// Keys go by where they sit, named as on a US keyboard, so that W A S D are the same four keys
// on any layout. A phone's back button is Esc.
std::string keyName(SDL_Scancode scancode) {
    if (scancode == SDL_SCANCODE_AC_BACK) return "Escape";
    return SDL_GetScancodeName(scancode);
}

}  // namespace

// Sizes below 1 become 1, since mousePointer() divides by the window's size and a zero there would
// give no usable position.
void EventMapper::setSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
    pixelWidth_ = std::max(1, pixelWidth);
    pixelHeight_ = std::max(1, pixelHeight);
}

// In a window 800 wide with 1600 pixels of output, sx is 2 and a click at x 100 lands on pixel
// 200. Index 0 is the mouse's own; fingers start at 1.
input::PointerEvent EventMapper::mousePointer(input::PointerPhase phase, Sint32 x, Sint32 y) const {
    const float sx = float(pixelWidth_) / float(windowWidth_);
    const float sy = float(pixelHeight_) / float(windowHeight_);
    return {0, phase, float(x) * sx, float(y) * sy};
}

std::optional<input::Event> EventMapper::mouseButton(const SDL_MouseButtonEvent& button,
                                                     bool down) {
    // With left as bit 1 and right as bit 4, pressing left then right takes the mask 0, 1, 5, and
    // only the first step sends Down. Releasing left leaves 4 and sends nothing; releasing right
    // leaves 0 and sends Up.
    const Uint32 bit = SDL_BUTTON(button.button);
    const Uint32 before = mouseButtons_;
    mouseButtons_ = down ? (before | bit) : (before & ~bit);
    // Pointer 0 is one pointer: down with the first button, up with the last.
    if (down && before == 0) return mousePointer(input::PointerPhase::Down, button.x, button.y);
    // A release whose press was not seen here finds no bit held, and must not send an Up without a
    // Down.
    if (!down && before != 0 && mouseButtons_ == 0)
        return mousePointer(input::PointerPhase::Up, button.x, button.y);
    return std::nullopt;
}

std::optional<input::Event> EventMapper::finger(const SDL_TouchFingerEvent& touch, Uint32 type) {
    const auto key = std::make_pair(touch.touchId, touch.fingerId);
    auto found = fingers_.find(key);
    if (type == SDL_FINGERDOWN && found == fingers_.end()) {
        std::set<int> taken;
        for (const auto& [finger, index] : fingers_)
            taken.insert(index);
        // The lowest free index is taken: with 0 and 2 still down, the next finger gets 1.
        int index = 0;
        while (taken.count(index))
            ++index;
        found = fingers_.emplace(key, index).first;
    }
    if (found == fingers_.end()) return std::nullopt;  // down before we were listening

    input::PointerPhase phase = input::PointerPhase::Move;
    if (type == SDL_FINGERDOWN) phase = input::PointerPhase::Down;
    if (type == SDL_FINGERUP) phase = input::PointerPhase::Up;
    // SDL gives touch positions as fractions of the window, so 0.5 across 1600 pixels is 800, with
    // no window size involved.
    const input::PointerEvent pointer{1 + found->second, phase, touch.x * float(pixelWidth_),
                                      touch.y * float(pixelHeight_)};
    // Erased only after the pointer is built, because that reads the index through this iterator.
    if (type == SDL_FINGERUP) fingers_.erase(found);
    return pointer;
}

std::optional<input::Event> EventMapper::windowEvent(const SDL_WindowEvent& window) const {
    switch (window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return input::AppEvent::FocusLost;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return input::AppEvent::FocusGained;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The platform has set the new sizes before this; the game wants pixels.
            return input::ResizeEvent{pixelWidth_, pixelHeight_};
        default:
            return std::nullopt;
    }
}

std::optional<input::Event> EventMapper::padAxis(const SDL_ControllerAxisEvent& axis) {
    // SDL's stick y grows downwards; ours grows upwards.
    switch (axis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            leftStick_.x = stickAxis(axis.value);
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            // Clamped before the sign turns, so a raw -32768 becomes exactly 1.
            leftStick_.y = -stickAxis(axis.value);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            rightStick_.x = stickAxis(axis.value);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            rightStick_.y = -stickAxis(axis.value);
            break;
        default:
            return std::nullopt;  // the triggers drive nothing
    }
    // Both sticks go out whole, so moving one axis repeats the last known values of the other
    // three.
    return input::GamepadEvent{true, leftStick_, rightStick_, "", false};
}

std::optional<input::Event> EventMapper::map(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // A touch also arrives as a made-up mouse click; the finger events carry it.
            if (event.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            return mouseButton(event.button, event.type == SDL_MOUSEBUTTONDOWN);
        case SDL_MOUSEMOTION:
            // Motion counts only while a button is held, so plain hovering sends no pointer
            // events.
            if (event.motion.which == SDL_TOUCH_MOUSEID || mouseButtons_ == 0) return std::nullopt;
            return mousePointer(input::PointerPhase::Move, event.motion.x, event.motion.y);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            // And on phones a mouse may come as a made-up finger; the mouse events carry it.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
            return finger(event.tfinger, event.type);
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key gives a single press, however long the system goes on repeating it.
            if (event.key.repeat) return std::nullopt;
            std::string name = keyName(event.key.keysym.scancode);
            if (name.empty()) return std::nullopt;
            return input::KeyEvent{std::move(name), event.type == SDL_KEYDOWN};
        }
        case SDL_TEXTINPUT:
            return input::TextEvent{event.text.text};
        case SDL_WINDOWEVENT:
            return windowEvent(event.window);
        case SDL_APP_WILLENTERBACKGROUND:
            return input::AppEvent::Background;
        case SDL_APP_DIDENTERFOREGROUND:
            return input::AppEvent::Foreground;
        case SDL_QUIT:
            return input::AppEvent::QuitRequested;
        case SDL_CONTROLLERDEVICEADDED:
            return input::GamepadEvent{true, leftStick_, rightStick_, "", false};
        case SDL_CONTROLLERDEVICEREMOVED:
            // Without this, the next pad event would still carry the tilt held when the pad went
            // away.
            leftStick_ = rightStick_ = Vec2{};
            return input::GamepadEvent{false, {}, {}, "", false};
        case SDL_CONTROLLERAXISMOTION:
            return padAxis(event.caxis);
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name = SDL_GameControllerGetStringForButton(
                static_cast<SDL_GameControllerButton>(event.cbutton.button));
            if (!name) return std::nullopt;
            return input::GamepadEvent{true, leftStick_, rightStick_, name,
                                       event.type == SDL_CONTROLLERBUTTONDOWN};
        }
        default:
            return std::nullopt;
    }
}

}  // namespace engine::sdl
