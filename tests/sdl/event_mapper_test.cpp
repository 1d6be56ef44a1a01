/*
 * Feeds hand-made SDL events to an EventMapper and compares what comes out with one-line texts.
 * Small builders fill in the SDL fields, describe turns the mapped event into text, and run plays
 * a list of Steps through one new mapper. Held buttons, fingers and stick positions therefore
 * carry over from step to step but not from one run to the next. The single-event table gives each
 * row a run of its own, and the other tests use one run to check what the mapper remembers.
 */
#include "engine/platform/sdl/event_mapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

namespace engine::sdl {
namespace {

// Events written out in one line each, so that a table can say what it expects.
std::string describe(const std::optional<input::Event>& event) {
    // The mapper answers with no event for input it drops, and the tables write that as a dash.
    if (!event) return "-";
    // std::visit needs an overload for each kind of event, so a kind added to input::Event does
    // not compile here until it has its text.
    struct Describe {
        std::string operator()(const input::PointerEvent& p) const {
            // Indexed by the phase's number, so the order must match the enum's.
            const char* phases[] = {"down", "move", "up", "cancel"};
            return "pointer " + std::to_string(p.id) + " " + phases[int(p.phase)] + " " +
                   std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y));
        }
        std::string operator()(const input::KeyEvent& k) const {
            return "key " + k.key + (k.down ? " down" : " up");
        }
        std::string operator()(const input::TextEvent& t) const { return "text " + t.utf8; }
        std::string operator()(input::AppEvent a) const {
            // In the order of the AppEvent values, which index it.
            const char* names[] = {"focus-lost", "focus-gained", "background", "foreground",
                                   "quit"};
            return std::string("app ") + names[int(a)];
        }
        std::string operator()(const input::GamepadEvent& g) const {
            // Sticks are written in whole hundredths, which hides rounding in the scaling: 16384
            // of 32767 is 0.50002 and reads 50. Rounding to an integer also turns a negative zero
            // into a plain 0.
            auto stick = [](Vec2 v) {
                return std::to_string(std::lround(v.x * 100)) + "," +
                       std::to_string(std::lround(v.y * 100));
            };
            std::string s = g.connected ? "pad on" : "pad off";
            s += " L" + stick(g.leftStick) + " R" + stick(g.rightStick);
            // Stick moves and pads coming or going have no button name, and their text ends after
            // the sticks.
            if (!g.button.empty()) s += " " + g.button + (g.buttonDown ? " down" : " up");
            return s;
        }
        std::string operator()(const input::ResizeEvent& r) const {
            return "resize " + std::to_string(r.width) + "x" + std::to_string(r.height);
        }
    };
    return std::visit(Describe{}, *event);
}

// Pass SDL_TOUCH_MOUSEID as `which` for the mouse events SDL makes up from touches. The button's
// state field is not filled in, so the mapper has to tell down from up by the type.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x, e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x, e.motion.y = y;
    return e;
}

// Positions are fractions of the window from 0 to 1, not pixels. The touch device is part of what
// tells fingers apart, so tests pass another one to reuse a finger id.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
}

// A key at `place` that the layout calls `sym` (SDLK_UNKNOWN: the US-layout key there).
SDL_Event key(Uint32 type, SDL_Scancode place, SDL_Keycode sym = SDLK_UNKNOWN, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = place;
    e.key.keysym.sym = sym != SDLK_UNKNOWN ? sym : SDL_SCANCODE_TO_KEYCODE(place);
    e.key.repeat = repeat;
    return e;
}

// The text field is a fixed array, so a longer text would be cut to fit and still be terminated.
SDL_Event text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    return e;
}

// For a size change the two data fields hold the new width and height in SDL's coordinates, not in
// pixels.
SDL_Event window(Uint8 what, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = w, e.window.data2 = h;
    return e;
}

SDL_Event plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// Raw values run from -32768 to 32767, and SDL's y axes grow downwards.
SDL_Event padAxis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

// Only the type says whether the button went down.
SDL_Event padButton(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    return e;
}

struct Step {
    SDL_Event event;
    const char* expected;
};

// A high-DPI window: 640x360 in SDL's coordinates, 1280x720 pixels.
void run(const std::vector<Step>& steps) {
    // Sizes are set before the first event because positions are scaled by them. Mouse positions
    // double here, so 10,20 becomes 20,40, while finger fractions are taken of the pixel size: 0.5
    // of 1280 and 0.25 of 720 give 640,180.
    EventMapper mapper;
    mapper.setSizes(640, 360, 1280, 720);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(describe(mapper.map(steps[i].event)), steps[i].expected);
    }
}

TEST(EventMapper, SingleEvents) {
    // Mouse moves with no button held, and finger moves or lifts with no finger down, give
    // nothing. Neither do the copies SDL makes of touches as mouse events and of mouse events as
    // touches, which would count one press twice. Stick y is turned over so that up is positive:
    // 32767 reads -100.
    const Step cases[] = {
        {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), "pointer 0 down 20,40"},
        {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20, SDL_TOUCH_MOUSEID), "-"},
        {mouseMotion(30, 40), "-"},
        {finger(SDL_FINGERDOWN, 5, 0.5f, 0.25f), "pointer 1 down 640,180"},
        {finger(SDL_FINGERDOWN, 5, 0.5f, 0.25f, SDL_MOUSE_TOUCHID), "-"},
        {finger(SDL_FINGERMOTION, 5, 0.5f, 0.25f), "-"},
        {finger(SDL_FINGERUP, 5, 0.5f, 0.25f), "-"},
        {key(SDL_KEYDOWN, SDL_SCANCODE_W), "key W down"},
        {key(SDL_KEYUP, SDL_SCANCODE_ESCAPE), "key Escape up"},
        {key(SDL_KEYDOWN, SDL_SCANCODE_1), "key 1 down"},
        {key(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_UNKNOWN, 1), "-"},
        {key(SDL_KEYDOWN, SDL_SCANCODE_UP), "key Up down"},
        {key(SDL_KEYDOWN, SDL_SCANCODE_RETURN), "key Return down"},
        {key(SDL_KEYDOWN, SDL_SCANCODE_UNKNOWN), "-"},
        // Keys go by their place: AZERTY's Z, A and & sit where W, Q and 1 are on a US keyboard.
        {key(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_z), "key W down"},
        {key(SDL_KEYUP, SDL_SCANCODE_Q, SDLK_a), "key Q up"},
        {key(SDL_KEYDOWN, SDL_SCANCODE_1, SDLK_AMPERSAND), "key 1 down"},
        // A phone's back button is Esc.
        {key(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK, SDLK_AC_BACK), "key Escape down"},
        {key(SDL_KEYUP, SDL_SCANCODE_AC_BACK, SDLK_AC_BACK), "key Escape up"},
        {text("\xc3\xa9t\xc3\xa9"), "text \xc3\xa9t\xc3\xa9"},
        {window(SDL_WINDOWEVENT_FOCUS_LOST), "app focus-lost"},
        {window(SDL_WINDOWEVENT_FOCUS_GAINED), "app focus-gained"},
        {window(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 360), "resize 1280x720"},
        {window(SDL_WINDOWEVENT_EXPOSED), "-"},
        {plain(SDL_APP_WILLENTERBACKGROUND), "app background"},
        {plain(SDL_APP_DIDENTERFOREGROUND), "app foreground"},
        {plain(SDL_QUIT), "app quit"},
        {plain(SDL_CONTROLLERDEVICEADDED), "pad on L0,0 R0,0"},
        {plain(SDL_CONTROLLERDEVICEREMOVED), "pad off L0,0 R0,0"},
        {padAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767), "pad on L100,0 R0,0"},
        {padAxis(SDL_CONTROLLER_AXIS_LEFTY, 32767), "pad on L0,-100 R0,0"},
        {padAxis(SDL_CONTROLLER_AXIS_RIGHTY, -32768), "pad on L0,0 R0,100"},
        {padAxis(SDL_CONTROLLER_AXIS_RIGHTX, 16384), "pad on L0,0 R50,0"},
        {padAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767), "-"},
        {padButton(SDL_CONTROLLER_BUTTON_A, true), "pad on L0,0 R0,0 a down"},
        {padButton(SDL_CONTROLLER_BUTTON_START, false), "pad on L0,0 R0,0 start up"},
        {plain(SDL_KEYMAPCHANGED), "-"},
    };
    // One run for each row, so no row sees a button, finger or stick left over from another.
    for (const Step& c : cases) {
        SCOPED_TRACE(c.expected);
        run({c});
    }
}

TEST(EventMapper, TheMouseIsOnePointerWhileAnyButtonIsHeld) {
    // Only the first button down and the last one up are reported. The right button goes down
    // while the left is held, so lifting the left says nothing and the pointer keeps moving until
    // the right is up too. A further lift with nothing held is dropped.
    run({
        {mouseMotion(1, 1), "-"},
        {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5), "pointer 0 down 10,10"},
        {mouseMotion(6, 7), "pointer 0 move 12,14"},
        {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 6, 7), "-"},
        {mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 6, 7), "-"},
        {mouseMotion(8, 9), "pointer 0 move 16,18"},
        {mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 8, 9), "pointer 0 up 16,18"},
        {mouseMotion(9, 9), "-"},
        {mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 8, 9), "-"},
    });
}

TEST(EventMapper, FingersKeepTheirPointerUntilLiftedAndFreedIdsAreReused) {
    // A new finger takes the lowest free id: once finger 100 lifts, finger 300 gets pointer 1.
    // Finger 100 on touch device 8 is another finger than the one on device 7, and with 1 and 2
    // taken it becomes pointer 3.
    run({
        {finger(SDL_FINGERDOWN, 100, 0.1f, 0.1f), "pointer 1 down 128,72"},
        {finger(SDL_FINGERDOWN, 200, 0.9f, 0.9f), "pointer 2 down 1152,648"},
        {finger(SDL_FINGERMOTION, 100, 0.2f, 0.1f), "pointer 1 move 256,72"},
        {finger(SDL_FINGERUP, 100, 0.2f, 0.1f), "pointer 1 up 256,72"},
        {finger(SDL_FINGERMOTION, 100, 0.3f, 0.1f), "-"},
        {finger(SDL_FINGERDOWN, 300, 0.5f, 0.5f), "pointer 1 down 640,360"},
        {finger(SDL_FINGERDOWN, 100, 0.5f, 0.5f, 8), "pointer 3 down 640,360"},
        {finger(SDL_FINGERUP, 200, 0.9f, 0.9f), "pointer 2 up 1152,648"},
        {finger(SDL_FINGERMOTION, 300, 0.5f, 0.6f), "pointer 1 move 640,432"},
    });
}

TEST(EventMapper, PadEventsCarryBothSticksUntilThePadGoes) {
    // Each event repeats the last position of both sticks, also when only a button changed.
    // Removal clears them: the left x of -100 does not come back with the next axis event, which
    // reads 0,0.
    run({
        {padAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768), "pad on L-100,0 R0,0"},
        {padAxis(SDL_CONTROLLER_AXIS_RIGHTY, 32767), "pad on L-100,0 R0,-100"},
        {padButton(SDL_CONTROLLER_BUTTON_B, true), "pad on L-100,0 R0,-100 b down"},
        {plain(SDL_CONTROLLERDEVICEREMOVED), "pad off L0,0 R0,0"},
        {padAxis(SDL_CONTROLLER_AXIS_LEFTY, 0), "pad on L0,0 R0,0"},
    });
}

}  // namespace
}  // namespace engine::sdl
