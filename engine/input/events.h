// Input as the platform reports it: pointers in window pixels, keys by place, app lifecycle.
#pragma once

#include <string>
#include <variant>

#include "engine/core/math.h"

namespace engine::input {

enum class PointerPhase { Down, Move, Up, Cancel };

// A finger or the mouse; the mouse is pointer id 0 (-1 is never used).
struct PointerEvent {
    int id = 0;
    PointerPhase phase = PointerPhase::Down;
    float x = 0, y = 0;  // window pixels, top-left origin
};

struct KeyEvent {
    // Where the key sits, by the SDL name of the US-layout key there: "W", "1", "Escape".
    std::string key;
    bool down = true;
};

struct TextEvent {
    std::string utf8;
};

// The application lost or regained focus, went to the background or came back.
enum class AppEvent { FocusLost, FocusGained, Background, Foreground, QuitRequested };

struct GamepadEvent {
    bool connected = true;
    Vec2 leftStick;      // -1..1, y up
    Vec2 rightStick;     // -1..1, y up
    std::string button;  // SDL game controller button name when a button changed, else ""
    bool buttonDown = false;
};

struct ResizeEvent {
    int width = 0, height = 0;
};

using Event = std::variant<PointerEvent, KeyEvent, TextEvent, AppEvent, GamepadEvent, ResizeEvent>;

}  // namespace engine::input
