// Routes the platform's input to the widgets: hit tests, taps, sticks, text, keys, gamepad.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/system.h"
#include "engine/input/events.h"
#include "engine/render/render_system.h"
#include "engine/ui/hierarchy.h"
#include "engine/ui/widgets.h"

namespace engine::ui {

class UiSystem final : public System, public render::ScreenPainter {
public:
    static UiSystem& of(World& world);

    // Within the render step: every visible canvas's widgets in hierarchy order (later siblings
    // on top), leaving out the modal panels that the topmost one covers, then the focus frame.
    void paintScreen(World& world, render::Backend& backend) override;

    // Frame step 1: lays the canvases out for the platform's screen, then handles its events.
    void input(World& world) override;
    // In the background the frames are held; only the return is looked for.
    bool holdsFrames(const World& world) const override {
        (void)world;
        return suspended_;
    }
    // While frames are held (by this or another system) the platform's events still come in:
    // the app's own go where they always go, the rest to heldEvents (the ad view's buttons),
    // never to the widgets underneath. Fingers down when the hold began count as lifted.
    void heldInput(World& world) override;
    std::function<void(World&, const input::Event&)> heldEvents;
    void sceneUnloading(World& world) override;
    // A stick that is hidden lets go, so that nothing keeps firing from a panel that closed.
    void objectDeactivated(GameObject& object) override;

    // The same handling for events that do not come from the platform (tests, scripts).
    void handle(World& world, const input::Event& event);

    // Script and tool actions on a named widget. They fail (false, with `why`) when the object
    // is hidden or a modal panel covers it.
    bool click(GameObject& object, std::string& why);
    bool pressDown(GameObject& object, std::string& why);

    // Whether a visible modal panel lies over the object.
    bool covered(const GameObject& object) const;
    // The topmost visible modal panel over the object, or nullptr.
    const GameObject* coveringPanel(const GameObject& object) const;
    // The visible field that typed text goes to, or nullptr; while there is one the platform
    // should take text input (the on-screen keyboard on a phone).
    TextField* focusedField() const;
    // Lets go of every stick, as a finger leaving the screen would.
    void releaseSticks();

    // The world's active canvases and its widgets in drawing order (see hierarchy.h), kept from
    // one call to the next while the object tree stays the same.
    const std::vector<Canvas*>& canvases(const World& world) const { return tree_.canvases(world); }
    const std::vector<GameObject*>& drawOrder(const World& world) const {
        return tree_.drawOrder(world);
    }

    // Desktop and gamepad mapping, set by the scene: a key works the pointer-down or the tap of
    // the widget with that object name; the move keys and left pad stick drive Role::Move, the
    // mouse and right pad stick Role::Aim. Keys go by place (events.h); letters in either case.
    // A pad event without a button carries both sticks' current positions.
    void bindKeyToPointerDown(const std::string& key, const std::string& objectName);
    void bindKeyToClick(const std::string& key, const std::string& objectName);
    void bindPadButtonToPointerDown(const std::string& button, const std::string& objectName);
    void bindPadButtonToClick(const std::string& button, const std::string& objectName);

    // Esc (a phone's back button) and a pad's B: taps the back button of the topmost modal panel,
    // if it names one. False when no modal panel is up; then the key does what it is bound to.
    bool back(World& world);

    // The button that keyboard and pad focus is on: among the buttons over the topmost modal
    // panel, or the screen's own when none is up (never in play, where the keys drive the
    // soldier). Arrows, Tab and the d-pad move it, Enter and pad A press it. Null while hidden:
    // it shows once a key or the pad is used, and hides again on a touch or mouse press.
    GameObject* focusedButton(const World& world) const;
    // Puts the focus on `button`; it shows as above.
    void focus(GameObject& button);

    // The kind of input used last (a pointer until anything else is).
    enum class Device { Pointer, Keys, Pad };
    Device lastDevice() const { return lastDevice_; }

    // Runs when the app comes back from the background or regains focus (a level opens its
    // pause panel).
    std::function<void()> onResume;
    bool suspended() const { return suspended_; }
    // True while a gamepad drives the sticks (the touch sticks are hidden then).
    bool padActive() const { return padActive_; }

private:
    struct Touch {
        ObjectHandle pressed;   // the widget the finger came down on
        ObjectHandle stick;     // or the stick it owns
        bool mouseAim = false;  // the mouse held over no widget, aiming from the soldier
        Vec2 pixel;             // where the pointer is now, window pixels
    };

    void onPointer(World& world, const input::PointerEvent& e);
    void onKey(World& world, const input::KeyEvent& e);
    void onText(World& world, const input::TextEvent& e);
    void onApp(World& world, input::AppEvent e);
    // Every finger, key and pad stick counts as let go.
    void liftEverything();
    void onPad(World& world, const input::GamepadEvent& e);
    // Keyboard, pad and mouse aim feed the sticks no finger holds.
    void applyDrives(World& world);
    void releaseCoveredSticks(World& world);
    GameObject* hit(World& world, Vec2 pixel) const;
    Stick* ownedStick(const Touch& touch, int id) const;
    void aimWithMouse(World& world, Stick& stick, Vec2 pixel) const;
    void fireBound(World& world, const std::string& objectName, bool pointerDown);
    void unfocusFieldsExcept(World& world, const TextField* keep);
    enum class Nav { Up, Down, Left, Right, Next, Previous, Press };
    // What a key or pad button does to the focus, if anything.
    std::optional<Nav> keyNav(const std::string& key) const;
    static std::optional<Nav> padNav(const std::string& button);
    // Moves or presses the focus; false when there is nothing to focus. A first use while the
    // focus was hidden only shows where it is.
    bool navigate(World& world, Nav nav, bool focusWasShown);
    // The focused button, picked afresh when the old one has gone from the scope: the one last
    // focused over the same panel, else the panel's first focus, its back, or its first button.
    GameObject* resolveFocus(const World& world) const;
    // The visible sticks, in drawing order, into sticks_.
    void gatherSticks(const World& world);

    World* world_ = nullptr;
    std::map<int, Touch> touches_;
    std::map<std::string, std::string> keyDown_, keyClick_, padDown_, padClick_;
    std::map<std::string, bool> keysHeld_;
    Vec2 padLeft_, padRight_;                      // after the dead zone
    bool moveDriven_ = false, aimDriven_ = false;  // keys or pad set the sticks last time
    bool suspended_ = false;
    bool holding_ = false;
    bool padActive_ = false;
    bool focusShown_ = false;
    Device lastDevice_ = Device::Pointer;
    mutable ObjectHandle focus_;
    // The button last focused over each panel (a null handle: over none), to come back to.
    mutable std::vector<std::pair<ObjectHandle, ObjectHandle>> focusByPanel_;
    mutable std::vector<GameObject*> scope_;  // kept for its room
    mutable WidgetTree tree_;
    // Worked out again only when the object tree has changed: input asks for them twice a frame.
    std::vector<Stick*> sticks_;
    const World* sticksWorld_ = nullptr;
    std::uint64_t sticksVersion_ = 0;
    std::vector<GameObject*> painted_;  // the frame's widgets, kept for their room
};

}  // namespace engine::ui
