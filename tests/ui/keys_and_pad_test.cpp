// The desktop and the gamepad: move keys, bound keys and buttons, pad sticks and their dead zone.
#include <string>

#include "ui_scene.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::input::GamepadEvent;
using engine::ui::Button;
using engine::ui::Panel;
using engine::ui::PointerDown;
using engine::ui::Stick;
using uitest::near;

constexpr float kDiagonal = 0.70710678f;

class KeysTest : public uitest::UiScene {
protected:
    KeysTest() {
        move = &widget("moveStick", {100, 100, 400, 400}).add<Stick>();
        aim = &widget("aimStick", {1400, 100, 400, 400}).add<Stick>();
        aim->role = Stick::Role::Aim;
        GameObject& grenade = widget("GrenadeButton", {1000, 100, 100, 100});
        grenade.add<PointerDown>().onDown = [this] { ++grenades; };
        GameObject& pause = widget("PauseButton", {1800, 950, 100, 100});
        pause.add<Button>().onClick = [this] { ++pauses; };
        ui->bindKeyToPointerDown("G", "GrenadeButton");
        ui->bindKeyToClick("Escape", "PauseButton");
        ui->bindPadButtonToPointerDown("rightshoulder", "GrenadeButton");
        ui->bindPadButtonToClick("start", "PauseButton");
    }
    void pad(Vec2 left, Vec2 right) {
        GamepadEvent e;
        e.leftStick = left;
        e.rightStick = right;
        send(e);
    }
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
    for (const auto& c : cases) {
        for (const char* k : c.held)
            key(k, true);
        EXPECT_TRUE(near(move->axes(), c.axes))
            << c.held.front() << " " << move->horizontal() << "," << move->vertical();
        EXPECT_EQ(aim->axes(), (Vec2{})) << "keys only move";
        for (const char* k : c.held)
            key(k, false);
        EXPECT_EQ(move->axes(), (Vec2{}));
    }
    key("D", true);
    key("W", true);
    key("D", false);
    EXPECT_TRUE(near(move->axes(), {0, 1})) << "letting go of one key keeps the other";
}

TEST_F(KeysTest, KeysLeaveAStickAFingerHoldsAlone) {
    down(1, {300, 220});  // centre (300, 300): straight down, two thirds out
    key("D", true);
    EXPECT_TRUE(near(move->axes(), {0, -2.0f / 3}));
    key("D", false);
    EXPECT_TRUE(near(move->axes(), {0, -2.0f / 3}));
}

TEST_F(KeysTest, BoundKeysWorkTheirWidgetOncePerPressWhileVisibleAndUncovered) {
    key("G", true);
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

    GameObject& dialog = widget("Dialog", {600, 300, 600, 400});
    dialog.add<Panel>().modal = true;
    key("Escape", true);
    key("Escape", false);
    EXPECT_EQ(pauses, 1) << "covered";
    dialog.hide();
    key("Escape", true);
    EXPECT_EQ(pauses, 2);
}

TEST_F(KeysTest, HeldKeyMovesAgainOnceAModalPanelCloses) {
    key("W", true);
    GameObject& dialog = widget("Dialog", {600, 300, 600, 400});
    dialog.add<Panel>().modal = true;
    h.step();
    EXPECT_EQ(move->axes(), (Vec2{}));
    dialog.hide();
    h.step();
    EXPECT_TRUE(near(move->axes(), {0, 1}));
}

TEST_F(KeysTest, PadSticksDriveMoveAndAimPastTheDeadZone) {
    pad({0.1f, -0.1f}, {0.05f, 0});
    EXPECT_EQ(move->axes(), (Vec2{}));
    EXPECT_EQ(aim->axes(), (Vec2{}));
    EXPECT_FALSE(ui->padActive()) << "a pad at rest does not take over";

    pad({0.5f, 0.25f}, {0, -0.9f});
    EXPECT_TRUE(near(move->axes(), {0.5f, 0.25f}));
    EXPECT_TRUE(near(aim->axes(), {0, -0.9f}));
    EXPECT_TRUE(ui->padActive());

    pad({0.1f, 0}, {0, -0.9f});
    EXPECT_EQ(move->axes(), (Vec2{})) << "back inside the dead zone";
    EXPECT_TRUE(near(aim->axes(), {0, -0.9f}));

    padButton("rightshoulder");
    padButton("start");
    EXPECT_EQ(grenades, 1);
    EXPECT_EQ(pauses, 1);

    down(1, {1000, 900});  // a touch: the touch sticks are back
    EXPECT_FALSE(ui->padActive());
    EXPECT_EQ(aim->axes(), (Vec2{})) << "the pad no longer aims";

    pad({0, 0.8f}, {});
    GamepadEvent gone;
    gone.connected = false;
    send(gone);
    EXPECT_FALSE(ui->padActive());
    EXPECT_EQ(move->axes(), (Vec2{}));
}

TEST_F(KeysTest, ScriptAxesAreTakenExactly) {
    move->setAxes({2.0f, 0.05f});
    EXPECT_EQ(move->axes(), (Vec2{2.0f, 0.05f}));
    h.step();
    EXPECT_EQ(move->axes(), (Vec2{2.0f, 0.05f})) << "no key or pad overrides it";
}

}  // namespace
