// Routes the platform's input to the widgets: hit tests, taps, sticks, text, keys, gamepad.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/system.h"
#include "engine/input/events.h"
#include "engine/ui/widgets.h"

namespace engine::ui {

class UiSystem final : public System {
public:
    static UiSystem& of(World& world);

    // Frame step 1: lays the canvases out for the platform's screen, then handles its events.
    void input(World& world) override;
    void sceneUnloading(World& world) override;

    // The same handling for events that do not come from the platform (tests, scripts).
    void handle(World& world, const input::Event& event);

    // Script and tool actions on a named widget. They fail (false, with `why`) when the object
    // is hidden or a modal panel covers it.
    bool click(GameObject& object, std::string& why);
    bool pressDown(GameObject& object, std::string& why);

    // Whether a visible modal panel lies over the object.
    bool covered(const GameObject& object) const;
    // Lets go of every stick, as a finger leaving the screen would.
    void releaseSticks();

    // Desktop and gamepad mapping, set by the scene: a key works the pointer-down or the tap of
    // the widget with that object name; the move keys and left pad stick drive Role::Move, the
    // mouse and right pad stick Role::Aim.
    void bindKeyToPointerDown(const std::string& key, const std::string& objectName);
    void bindKeyToClick(const std::string& key, const std::string& objectName);
    void bindPadButtonToPointerDown(const std::string& button, const std::string& objectName);
    void bindPadButtonToClick(const std::string& button, const std::string& objectName);

    // Runs when the app comes back from the background or regains focus (a level opens its
    // pause panel).
    std::function<void()> onResume;
    bool suspended() const { return suspended_; }
    // True while a gamepad drives the sticks (the touch sticks are hidden then).
    bool padActive() const { return padActive_; }

private:
    struct Touch {
        ObjectHandle pressed;  // the widget the finger came down on
        ObjectHandle stick;    // or the stick it owns
    };

    World* world_ = nullptr;
    std::map<int, Touch> touches_;
    std::map<std::string, std::string> keyDown_, keyClick_, padDown_, padClick_;
    std::map<std::string, bool> keysHeld_;
    bool suspended_ = false;
    bool padActive_ = false;
};

}  // namespace engine::ui
