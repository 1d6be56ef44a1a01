// The desktop and the gamepad: move keys, bound keys and buttons, pad sticks and their dead zone,
// focus among buttons, and the way back from a panel.
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "ui_scene.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::input::GamepadEvent;
using engine::ui::Button;
using engine::ui::Panel;
using engine::ui::PointerDown;
using engine::ui::Stick;
using engine::ui::UiSystem;
using uitest::near;

// One over the square root of two: two keys held at right angles give (1, 1), of length 1.414, and
// dividing by that length leaves 0.7071 on each axis.
constexpr float kDiagonal = 0.70710678f;

class KeysTest : public uitest::UiScene {
protected:
    KeysTest() {
        move = &widget("moveStick", {100, 100, 400, 400}).add<Stick>();
        aim = &widget("aimStick", {1400, 100, 400, 400}).add<Stick>();
        // The move stick keeps its default role; with this one set to Aim, the tests can check
        // that keys drive the first and leave the second at zero.
        aim->role = Stick::Role::Aim;
        GameObject& grenade = widget("GrenadeButton", {1000, 100, 100, 100});
        // Runs on the press itself, while the pause button below counts whole clicks, so the two
        // counters cover both kinds of binding.
        grenade.add<PointerDown>().onDown = [this] { ++grenades; };
        GameObject& pause = widget("PauseButton", {1800, 950, 100, 100});
        pause.add<Button>().onClick = [this] { ++pauses; };
        // Bindings name their widget by string, and a key and a pad button lead to the same
        // widget, so one counter serves both devices.
        ui->bindKeyToPointerDown("G", "GrenadeButton");
        ui->bindKeyToClick("Escape", "PauseButton");
        ui->bindPadButtonToPointerDown("rightshoulder", "GrenadeButton");
        ui->bindPadButtonToClick("start", "PauseButton");
    }
    // One event carries both sticks, so a test that wants a stick to stay where it was has to pass
    // its value again.
    void pad(Vec2 left, Vec2 right) {
        GamepadEvent e;
        e.leftStick = left;
        e.rightStick = right;
        send(e);
    }
    // A full press: the same event is sent down and then up, with both sticks left at their
    // default values.
    void padButton(const std::string& name) {
        GamepadEvent e;
        e.button = name;
        e.buttonDown = true;
        send(e);
        e.buttonDown = false;
        send(e);
    }
    Stick* move = nullptr;
    Stick* aim = nullptr;
    int grenades = 0, pauses = 0;
};

TEST_F(KeysTest, HeldMoveKeysCombineAndReleasingResets) {
    const struct {
        std::vector<const char*> held;
        Vec2 axes;
    } cases[] = {
        {{"W"}, {0, 1}},
        {{"A"}, {-1, 0}},
        {{"S", "D"}, {kDiagonal, -kDiagonal}},  // no faster on the diagonal
        {{"W", "S"}, {0, 0}},
        {{"Up", "Left"}, {-kDiagonal, kDiagonal}},
        {{"w", "d"}, {kDiagonal, kDiagonal}},
    };
    // Each case lets go of all its keys before the next one starts, so no held key leaks from one
    // row into another.
    for (const auto& c : cases) {
        for (const char* k : c.held)
            key(k, true);
        // The diagonals are rounded floats and need a tolerance; the released stick below is
        // compared exactly, because it must be a true zero.
        EXPECT_TRUE(near(move->axes(), c.axes))
            << c.held.front() << " " << move->horizontal() << "," << move->vertical();
        EXPECT_EQ(aim->axes(), (Vec2{})) << "keys only move";
        for (const char* k : c.held)
            key(k, false);
        EXPECT_EQ(move->axes(), (Vec2{}));
    }
    // D and W together give the diagonal. Once D is up the result must be the full (0, 1), so the
    // axes follow from the keys still held and are not merely cleared on a release.
    key("D", true);
    key("W", true);
    key("D", false);
    EXPECT_TRUE(near(move->axes(), {0, 1})) << "letting go of one key keeps the other";
}

TEST_F(KeysTest, KeysDriveTheSticksShownNowAsTheyComeAndGo) {
    key("W", true);
    // Made after W went down: the next key event has to reach it with both held keys, W and A, not
    // with A alone.
    Stick& second = widget("secondStick", {600, 100, 300, 300}).add<Stick>();
    key("A", true);
    EXPECT_TRUE(near(second.axes(), {-kDiagonal, kDiagonal})) << "a stick made just now";
    second.object().hide();
    key("A", false);
    EXPECT_TRUE(near(move->axes(), {0, 1}));
    EXPECT_EQ(second.axes(), (Vec2{})) << "hidden, so not driven";
    second.object().show();
    // No key event comes between showing the stick and this step, so the frame itself must pass
    // the held W on to it.
    h.step();
    EXPECT_TRUE(near(second.axes(), {0, 1})) << "shown again";
    // The step lets the removal take effect before W is released; from here on only the move stick
    // is read, since the second reference may no longer be valid.
    second.object().remove();
    h.step();
    key("W", false);
    EXPECT_EQ(move->axes(), (Vec2{}));
}

TEST_F(KeysTest, KeysLeaveAStickAFingerHoldsAlone) {
    down(1, {300, 220});  // centre (300, 300): straight down, two thirds out
    key("D", true);
    // The finger is 80 units below the centre and that counts as two thirds, so the full throw is
    // 120. A key that was mixed in would show up as a sideways part.
    EXPECT_TRUE(near(move->axes(), {0, -2.0f / 3}));
    key("D", false);
    // Releasing the key must not reset the stick either, because the finger is still down.
    EXPECT_TRUE(near(move->axes(), {0, -2.0f / 3}));
}

TEST_F(KeysTest, BoundKeysWorkTheirWidgetOncePerPressWhileVisibleAndUncovered) {
    key("G", true);
    // A second down without an up between them is what a held key sends; the count of 1 below
    // shows it is not taken as a new press.
    key("G", true);  // key repeat
    key("G", false);
    key("Escape", true);
    key("Escape", false);
    EXPECT_EQ(grenades, 1);
    EXPECT_EQ(pauses, 1);

    w().find("GrenadeButton")->hide();
    key("G", true);
    key("G", false);
    EXPECT_EQ(grenades, 1) << "hidden";

    // The dialog spans 600 to 1200 across and the pause button starts at 1800, so they do not
    // overlap. What covers the button is a modal panel later in the drawing order, not its area.
    GameObject& dialog = widget("Dialog", {600, 300, 600, 400});
    dialog.add<Panel>().modal = true;
    key("Escape", true);
    key("Escape", false);
    EXPECT_EQ(pauses, 1) << "covered";
    dialog.hide();
    // Only the press is sent before the count is checked, so a bound click has to happen on key
    // down.
    key("Escape", true);
    EXPECT_EQ(pauses, 2);
}

TEST_F(KeysTest, HeldKeyMovesAgainOnceAModalPanelCloses) {
    key("W", true);
    GameObject& dialog = widget("Dialog", {600, 300, 600, 400});
    dialog.add<Panel>().modal = true;
    // The dialog opens without any key event, so it takes a frame for the stick to be let go.
    h.step();
    EXPECT_EQ(move->axes(), (Vec2{}));
    dialog.hide();
    // W was pressed once and not again, so the held key must be remembered while the panel blocks
    // it and applied by this frame.
    h.step();
    EXPECT_TRUE(near(move->axes(), {0, 1}));
}

TEST_F(KeysTest, PadSticksDriveMoveAndAimPastTheDeadZone) {
    // Small offsets on both sticks, as a pad lying on a table may report. They must neither move
    // anything nor make the pad the active device.
    pad({0.1f, -0.1f}, {0.05f, 0});
    EXPECT_EQ(move->axes(), (Vec2{}));
    EXPECT_EQ(aim->axes(), (Vec2{}));
    EXPECT_FALSE(ui->padActive()) << "a pad at rest does not take over";

    pad({0.5f, 0.25f}, {0, -0.9f});
    // Past the dead zone the value arrives as it was sent, 0.5 staying 0.5, without being
    // stretched to start from the zone's edge.
    EXPECT_TRUE(near(move->axes(), {0.5f, 0.25f}));
    EXPECT_TRUE(near(aim->axes(), {0, -0.9f}));
    EXPECT_TRUE(ui->padActive());

    // The dead zone works on each stick by itself: the left one drops to zero while the right one,
    // repeated here, goes on aiming.
    pad({0.1f, 0}, {0, -0.9f});
    EXPECT_EQ(move->axes(), (Vec2{})) << "back inside the dead zone";
    EXPECT_TRUE(near(aim->axes(), {0, -0.9f}));

    padButton("rightshoulder");
    padButton("start");
    EXPECT_EQ(grenades, 1);
    EXPECT_EQ(pauses, 1);

    // The point lies outside all four widgets of the fixture, so the touch alone, not a press on a
    // stick, hands control back.
    down(1, {1000, 900});  // a touch: the touch sticks are back
    EXPECT_FALSE(ui->padActive());
    EXPECT_EQ(aim->axes(), (Vec2{})) << "the pad no longer aims";

    // The pad takes over again first, so that the disconnect has both an active flag and a pushed
    // stick to clear.
    pad({0, 0.8f}, {});
    GamepadEvent gone;
    gone.connected = false;
    send(gone);
    EXPECT_FALSE(ui->padActive());
    EXPECT_EQ(move->axes(), (Vec2{}));
}

TEST_F(KeysTest, ScriptAxesAreTakenExactly) {
    // One value is longer than a full push and the other smaller than the offsets ignored on the
    // pad, so clamping or a dead zone would change the result.
    move->setAxes({2.0f, 0.05f});
    EXPECT_EQ(move->axes(), (Vec2{2.0f, 0.05f}));
    h.step();
    EXPECT_EQ(move->axes(), (Vec2{2.0f, 0.05f})) << "no key or pad overrides it";
}

// ---- Focus and the way back
// ----------------------------------------------------------------------

// A menu screen (no stick) with three buttons, and a dialog over it whose way back is Cancel.
//
//                      Rate (1600, 900)
//     Play (960, 600)
//     Shop (960, 300)          Dialog: Ok (760, 500)  Cancel (1160, 500)
//                                          Extra (960, 300)
class FocusScene : public uitest::UiScene {
protected:
    // The dialog is made after the three menu buttons and so is drawn over them. Extra has the
    // same centre as Shop, which shows whether a move downwards stays within the panel.
    FocusScene() {
        // Only the first entry spells out its type; the list takes its element type from that one
        // and converts the other two.
        for (const auto& [name, at] :
             {std::pair{"Play", Vec2{960, 600}}, {"Shop", {960, 300}}, {"Rate", {1600, 900}}})
            button(name, at, nullptr);
        dialog = &widget("Dialog", {0, 0, 1920, 1080});
        auto& panel = dialog->add<Panel>();
        panel.modal = true;
        button("Ok", {760, 500}, dialog);
        panel.back = button("Cancel", {1160, 500}, dialog).handle();
        button("Extra", {960, 300}, dialog);
        dialog->hide();
        // Esc and B are bound to a button under the dialog, so the recorded name tells who
        // answered: Rate for the binding, Cancel for the panel.
        ui->bindKeyToClick("Escape", "Rate");
        ui->bindPadButtonToClick("b", "Rate");
    }
    // Takes the centre and works out the corner of a 200 by 100 widget: Play at (960, 600) starts
    // at (860, 550).
    GameObject& button(const std::string& name, Vec2 centre, GameObject* parent) {
        GameObject& o = widget(name, {centre.x - 100, centre.y - 50, 200, 100}, parent);
        // The name is captured by value because the handler outlives this call. Clicks are joined
        // by spaces, so Ok followed by Shop reads "Ok Shop".
        o.add<Button>().onClick = [this, name] { clicked += (clicked.empty() ? "" : " ") + name; };
        return o;
    }
    // "Down" presses and lets go of a key, "hold:Left Shift" only presses it, "pad:a" presses a
    // pad button, "touch" taps the empty top-left corner.
    void input(const std::string& what) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the substr offsets 4 and 5 are the lengths of the two prefixes.
        if (what.rfind("pad:", 0) == 0) {
            GamepadEvent e;
            e.button = what.substr(4);
            e.buttonDown = true;
            send(e);
            e.buttonDown = false;
            send(e);
        } else if (what.rfind("hold:", 0) == 0) {
            key(what.substr(5), true);
        } else if (what == "touch") {
            down(1, {20, 1060});
            up(1, {20, 1060});
        } else {
            key(what, true);
            key(what, false);
        }
    }
    std::string focused() {
        GameObject* f = ui->focusedButton(w());
        return f ? f->name() : "";
    }
    GameObject* dialog = nullptr;
    std::string clicked;
};

struct FocusCase {
    const char* what;
    bool dialogUp;
    std::vector<const char*> inputs;
    const char* focused;  // "" while the focus is hidden
    const char* clicked;  // the buttons tapped, in order
};

class FocusTable : public FocusScene, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusTable, KeysAndPadMoveAndPressTheFocusAndGoBack) {
    const FocusCase& c = GetParam();
    // The dialog comes up before any input and without a frame between, so the first key must
    // already see it.
    if (c.dialogUp) dialog->show();
    for (const char* i : c.inputs)
        input(i);
    EXPECT_EQ(focused(), c.focused);
    EXPECT_EQ(clicked, c.clicked);
}

// In reading order the menu goes Rate, Play, Shop, from top to bottom, yet focus first appears on
// Play. So a second Tab gives Shop, a third wraps to Rate, and Shift-Tab from Play also gives
// Rate. Up from Play reaches Rate, 640 to the side, because nothing else is higher. Left from
// Cancel takes Ok, level and 400 away, over Extra, which is nearer but 200 lower.
INSTANTIATE_TEST_SUITE_P(
    Cases, FocusTable,
    ::testing::Values(
        FocusCase{"hidden until a key or pad is used", false, {}, "", ""},
        FocusCase{"the first use only shows it", false, {"Down"}, "Play", ""},
        FocusCase{"Enter the first time only shows it", false, {"Return"}, "Play", ""},
        FocusCase{"straight down", false, {"Down", "Down"}, "Shop", ""},
        FocusCase{"nothing further that way", false, {"Down", "Down", "Down"}, "Shop", ""},
        FocusCase{"up, far off to the side", false, {"Down", "Up"}, "Rate", ""},
        FocusCase{"nothing to the left", false, {"Down", "Left"}, "Play", ""},
        FocusCase{"Tab in reading order", false, {"Tab", "Tab"}, "Shop", ""},
        FocusCase{"Tab round the end", false, {"Tab", "Tab", "Tab"}, "Rate", ""},
        FocusCase{"Shift-Tab back", false, {"Tab", "hold:Left Shift", "Tab"}, "Rate", ""},
        FocusCase{"Enter presses", false, {"Down", "Down", "Return"}, "Shop", "Shop"},
        FocusCase{"keypad Enter presses", false, {"Down", "Keypad Enter"}, "Play", "Play"},
        FocusCase{"the d-pad and A", false, {"pad:dpdown", "pad:dpdown", "pad:a"}, "Shop", "Shop"},
        FocusCase{"a touch hides it", false, {"Down", "Down", "touch"}, "", ""},
        FocusCase{"after a touch, a key only shows it again",
                  false,
                  {"Down", "touch", "Return"},
                  "Play",
                  ""},
        FocusCase{
            "with no panel up Esc does what it is bound to", false, {"Escape"}, "Play", "Rate"},
        FocusCase{"and so does B", false, {"pad:b"}, "Play", "Rate"},
        FocusCase{"over a panel it starts on the way back", true, {"Down"}, "Cancel", ""},
        FocusCase{"only the panel's buttons", true, {"Down", "Up"}, "Cancel", ""},
        FocusCase{"left along the panel", true, {"Down", "Left"}, "Ok", ""},
        FocusCase{"down to the one below", true, {"Down", "Down"}, "Extra", ""},
        FocusCase{
            "Esc answers the panel, not the binding below", true, {"Escape"}, "Cancel", "Cancel"},
        FocusCase{"B answers it too", true, {"pad:b"}, "Cancel", "Cancel"},
        FocusCase{"A presses over the panel", true, {"pad:a", "pad:dpleft", "pad:a"}, "Ok", "Ok"}),
    [](const ::testing::TestParamInfo<FocusCase>& param) {
        // Test names may hold only letters, digits and underscores, so the rest is dropped: "Tab
        // round the end" becomes "Tabroundtheend". Descriptions must still differ after that. The
        // cast keeps isalnum defined for negative chars.
        std::string name;
        for (const char* p = param.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

TEST_F(FocusScene, APanelWithoutAWayBackIgnoresEscAndFocusComesBackWhenItCloses) {
    dialog->get<Panel>()->back = {};
    // The new handlers replace the recording ones, so Shop and Cancel no longer add to the clicked
    // string; Rate still would if Esc or B got through to it.
    w().find("Shop")->get<Button>()->onClick = [this] { dialog->show(); };
    w().find("Cancel")->get<Button>()->onClick = [this] { dialog->hide(); };
    input("Down");
    input("Down");
    input("Return");
    ASSERT_TRUE(dialog->activeSelf());
    EXPECT_EQ(focused(), "Ok") << "no way back named: the panel's first button";
    input("Escape");
    input("pad:b");
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_EQ(clicked, "") << "nothing beneath the panel answers either";

    // From Ok the focus goes to Cancel, level with it, and Return runs the handler that hides the
    // dialog.
    input("Right");
    input("Return");
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_EQ(focused(), "Shop") << "back where it was before the panel came up";
}

TEST_F(KeysTest, InPlayTheArrowsAndPadDriveTheSoldierAndNoButtonTakesFocus) {
    // All three are held at once: Down alone shows in the axes, and neither Return nor Tab brings
    // up a focus while a stick is on screen.
    for (const char* k : {"Down", "Return", "Tab"})
        key(k, true);
    EXPECT_EQ(ui->focusedButton(w()), nullptr);
    EXPECT_TRUE(near(move->axes(), {0, -1})) << "Down still moves";
    for (const char* k : {"Down", "Return", "Tab"})
        key(k, false);
    padButton("a");
    EXPECT_EQ(ui->focusedButton(w()), nullptr);

    GameObject& dialog = widget("Dialog", {600, 300, 600, 400});
    dialog.add<Panel>().modal = true;
    GameObject& ok = widget("Ok", {800, 400, 200, 100}, &dialog);
    ok.add<Button>();
    // The sticks are still there, but the modal panel comes first: one key shows the focus, on the
    // only button inside the panel.
    key("Down", true);
    EXPECT_EQ(ui->focusedButton(w()), &ok) << "over a panel the keys are the panel's";
}

TEST_F(KeysTest, TheLastInputUsedIsKnown) {
    EXPECT_EQ(ui->lastDevice(), UiSystem::Device::Pointer);
    // This button is bound to nothing here; using the pad at all is enough to count.
    padButton("a");
    EXPECT_EQ(ui->lastDevice(), UiSystem::Device::Pad);
    // Typed text counts as the keyboard even though no key event comes with it.
    send(engine::input::TextEvent{"x"});
    EXPECT_EQ(ui->lastDevice(), UiSystem::Device::Keys);
    pad({0, 0.9f}, {});
    EXPECT_EQ(ui->lastDevice(), UiSystem::Device::Pad);
    down(1, {1000, 900});
    EXPECT_EQ(ui->lastDevice(), UiSystem::Device::Pointer);
}

}  // namespace
