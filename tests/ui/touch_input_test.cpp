// Fingers and the mouse on widgets: sticks, taps, pointer-downs, what is on top, modal panels,
// the app losing focus, and script actions.
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "ui_scene.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::input::AppEvent;
using engine::input::PointerPhase;
using engine::ui::Button;
using engine::ui::Panel;
using engine::ui::PointerDown;
using engine::ui::Stick;
using uitest::near;

// Checks how pointer events find their widget and what they do to it, from a finger's landing to
// its lift, cancel or loss of focus. A stick is owned by one pointer at a time and reports its
// offset from the centre in radii, while a button clicks on a lift. Tests place widgets in canvas
// units with y up, feed events through the scene's helpers, and read the axes, owner and click
// counts. Some effects need h.step(), because they happen in the input step. A derived fixture
// adds an aim stick and a camera for pointer 0, the mouse.
class TouchTest : public uitest::UiScene {
protected:
    // A move stick centred on (300, 300) with a 120-unit reach, and a button to the right.
    TouchTest() {
        stick = &widget("moveStick", {100, 100, 400, 400}).add<Stick>();
        button = &widget("fire", {1500, 100, 200, 200}).add<Button>();
        button->onClick = [this] { ++clicks; };
    }
    Stick* stick = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(TouchTest, StickBelongsToTheFingerThatTookItUntilItLifts) {
    down(1, {360, 300});
    EXPECT_TRUE(near(stick->axes(), {0.5f, 0})) << "offset from the centre in radii";
    EXPECT_EQ(stick->owner(), 1);

    down(2, {300, 200});  // a second finger on the same stick
    // Had this finger owned the stick, the axes would now point straight up, 150 units above the
    // centre.
    move(2, {300, 450});
    EXPECT_TRUE(near(stick->axes(), {0.5f, 0})) << "the second finger steals nothing";
    up(2, {300, 450});
    EXPECT_EQ(stick->owner(), 1);

    // The offset is (300, 300), or 2.5 radii each way, and is scaled back to length 1 with its
    // direction kept.
    move(1, {600, 600});  // far out on the diagonal
    EXPECT_TRUE(near(stick->axes(), {0.70710678f, 0.70710678f})) << "held to the unit circle";
    move(1, {300, 240});
    EXPECT_TRUE(near(stick->axes(), {0, -0.5f}));

    up(1, {300, 240});
    EXPECT_EQ(stick->axes(), (Vec2{}));
    EXPECT_FALSE(stick->owner());
    down(2, {420, 300});
    EXPECT_EQ(stick->owner(), 2) << "free again for the next finger";
}

TEST_F(TouchTest, CancelReleasesTheStick) {
    down(3, {400, 300});
    send(pointer(3, PointerPhase::Cancel, {400, 300}));
    EXPECT_EQ(stick->axes(), (Vec2{}));
    EXPECT_FALSE(stick->owner());
}

// Where the finger lands and where it lifts decide the click; the moves between do not. The button
// covers (1500, 100) to (1700, 300), so `in` and `alsoIn` are on it and `out` is not.
TEST_F(TouchTest, TapClicksOnlyWhenDownAndUpLandOnTheSameButton) {
    const Vec2 in{1600, 200}, out{900, 700}, alsoIn{1550, 150};
    struct Case {
        const char* what;
        std::vector<std::pair<PointerPhase, Vec2>> path;
        int clicks;
    };
    const Case cases[] = {
        {"tap", {{PointerPhase::Down, in}, {PointerPhase::Up, in}}, 1},
        {"wobble inside",
         {{PointerPhase::Down, in}, {PointerPhase::Move, alsoIn}, {PointerPhase::Up, alsoIn}},
         1},
        {"drag off and release outside",
         {{PointerPhase::Down, in}, {PointerPhase::Move, out}, {PointerPhase::Up, out}},
         0},
        {"down outside, up inside",
         {{PointerPhase::Down, out}, {PointerPhase::Move, in}, {PointerPhase::Up, in}},
         0},
        {"drag off and back",
         {{PointerPhase::Down, in},
          {PointerPhase::Move, out},
          {PointerPhase::Move, in},
          {PointerPhase::Up, in}},
         1},
        {"cancelled", {{PointerPhase::Down, in}, {PointerPhase::Cancel, in}}, 0},
        {"down on the stick, up on the button",
         {{PointerPhase::Down, {300, 300}}, {PointerPhase::Up, in}},
         0},
    };
    for (const Case& c : cases) {
        // The cases share one fixture and one pointer id. Each path ends in an up or a cancel, so
        // the next starts with no finger down, but the count has to be cleared by hand.
        clicks = 0;
        for (const auto& [phase, at] : c.path)
            send(pointer(5, phase, at));
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
}

TEST_F(TouchTest, PointerDownFiresTheMomentTheFingerLands) {
    int downs = 0;
    widget("grenade", {1200, 100, 150, 150}).add<PointerDown>().onDown = [&] { ++downs; };
    down(4, {1270, 170});
    EXPECT_EQ(downs, 1);
    // Neither the lift nor a landing off the widget may add to the count.
    up(4, {1270, 170});
    down(4, {1000, 900});  // elsewhere
    EXPECT_EQ(downs, 1);
}

TEST_F(TouchTest, LaterInTheHierarchyIsOnTop) {
    std::vector<std::string> tapped;
    auto tappable = [&](GameObject& o) {
        // The handler keeps references to the list and to the object itself, so both must last as
        // long as the taps. `o` is a reference parameter, so the capture outlives this call.
        o.add<Button>().onClick = [&tapped, &o] { tapped.push_back(o.name()); };
        return &o;
    };
    // A parent button, its child over part of it, then a later sibling of the parent over both.
    GameObject& parent = *tappable(widget("parent", {600, 500, 400, 400}));
    tappable(widget("child", {0, 0, 200, 200}, &parent));  // (600,500)-(800,700)
    tappable(widget("sibling", {700, 600, 400, 400}));     // (700,600)-(1100,1000)
    const struct {
        Vec2 at;
        const char* expected;
    } taps[] = {{{650, 550}, "child"}, {{750, 650}, "sibling"}, {{950, 550}, "parent"}};
    // The second point lies in all three rectangles and goes to the sibling, made last. The first
    // lies in parent and child and goes to the child; the third lies in the parent alone.
    for (const auto& t : taps) {
        tapped.clear();
        down(1, t.at);
        up(1, t.at);
        EXPECT_EQ(tapped, std::vector<std::string>{t.expected}) << t.at.x << "," << t.at.y;
    }
    parent.hide();
    tapped.clear();
    down(1, {650, 550});
    up(1, {650, 550});
    EXPECT_TRUE(tapped.empty()) << "hidden with its parent";
}

TEST_F(TouchTest, ModalPanelTakesTouchesMeantForWhatLiesBeneath) {
    down(1, {300, 300});
    move(1, {420, 300});
    ASSERT_EQ(stick->axes(), (Vec2{1, 0}));

    // The victory panel opens over everything while the stick is held, with its own button.
    GameObject& victory = widget("Victory", {800, 400, 400, 300});
    victory.add<Panel>().modal = true;
    int nextLevel = 0;
    widget("next", {100, 50, 200, 100}, &victory).add<Button>().onClick = [&] { ++nextLevel; };
    // Opening the panel is not what frees the stick; the input step finds it covered and lets go,
    // so a step must run before the check.
    h.step();
    EXPECT_EQ(stick->axes(), (Vec2{})) << "a covered stick is let go at the next input step";
    move(1, {420, 400});
    EXPECT_EQ(stick->axes(), (Vec2{})) << "and the finger does not take it back";

    down(2, {1600, 200});
    up(2, {1600, 200});
    EXPECT_EQ(clicks, 0) << "the fire button lies beneath the panel, far from its edges";
    // The child's place is relative to the panel's corner: (100, 50) in a panel at (800, 400) puts
    // the button at (900, 450) to (1100, 550), around this tap.
    down(2, {950, 500});
    up(2, {950, 500});
    EXPECT_EQ(nextLevel, 1) << "the panel's own children are above it";
    down(3, {300, 300});
    EXPECT_FALSE(stick->owner());

    victory.hide();
    // The stick needs a fresh down. The one made while the panel was up took nothing and is not
    // honoured later.
    down(3, {300, 300});
    EXPECT_EQ(stick->owner(), 3);
}

// A refused action returns false, leaves its reason in `why` and runs no callback, which is why
// both counts are still 1 at the end.
TEST_F(TouchTest, ScriptActionsFailOnHiddenOrCoveredWidgets) {
    std::string why;
    int downs = 0;
    GameObject& grenade = widget("grenade", {1200, 100, 150, 150});
    grenade.add<PointerDown>().onDown = [&] { ++downs; };

    EXPECT_TRUE(ui->click(button->object(), why));
    EXPECT_TRUE(ui->pressDown(grenade, why));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1);

    // The panel is only 10 units square in a corner, yet covers widgets far away: being modal
    // counts, not its size.
    GameObject& pause = widget("PausePanel", {0, 0, 10, 10});
    pause.add<Panel>().modal = true;
    EXPECT_FALSE(ui->click(button->object(), why));
    EXPECT_EQ(why, "covered by PausePanel");
    EXPECT_FALSE(ui->pressDown(grenade, why));
    EXPECT_EQ(why, "covered by PausePanel");
    EXPECT_TRUE(ui->covered(grenade));
    EXPECT_FALSE(ui->covered(pause)) << "not by itself";

    pause.hide();
    button->object().hide();
    EXPECT_FALSE(ui->click(button->object(), why));
    EXPECT_EQ(why, "hidden");
    canvasObject->hide();
    EXPECT_FALSE(ui->pressDown(grenade, why));
    EXPECT_EQ(why, "hidden") << "with its canvas";
    canvasObject->show();
    // The grenade is visible again but has a PointerDown and no Button, so click refuses it
    // although pressDown accepted it earlier.
    EXPECT_FALSE(ui->click(grenade, why));
    EXPECT_EQ(why, "not a button");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1);
}

TEST_F(TouchTest, LosingFocusLetsGoOfEverythingAndComingBackResumes) {
    int resumes = 0;
    ui->onResume = [&] { ++resumes; };
    // Two ways of leaving, each with its own way back. The state must be fully restored by the end
    // of a round, since the second uses the same widgets and pointer ids.
    for (AppEvent away : {AppEvent::FocusLost, AppEvent::Background}) {
        const AppEvent back =
            away == AppEvent::FocusLost ? AppEvent::FocusGained : AppEvent::Foreground;
        clicks = 0;
        down(1, {420, 300});
        down(2, {1600, 200});
        send(away);
        EXPECT_TRUE(ui->suspended());
        EXPECT_EQ(stick->axes(), (Vec2{}));
        EXPECT_FALSE(stick->owner());
        // The fingers lifted while the app was away; their ups, if any, are stale.
        up(2, {1600, 200});
        move(1, {300, 420});
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(stick->axes(), (Vec2{}));
        send(back);
        // Repeated on purpose: the second event finds the app already resumed and must not call
        // onResume again, so two rounds give two calls.
        send(back);
        EXPECT_FALSE(ui->suspended());
    }
    EXPECT_EQ(resumes, 2) << "once per return, not per event";
}

TEST_F(TouchTest, HidingAHeldStickLetsGo) {
    down(1, {420, 300});
    // The stick is let go by the hiding itself, with no input step between. Showing it again does
    // not restore the owner, so the old finger's move is ignored.
    stick->object().hide();
    EXPECT_EQ(stick->axes(), (Vec2{}));
    stick->object().show();
    move(1, {420, 300});
    EXPECT_EQ(stick->axes(), (Vec2{})) << "the old finger no longer owns it";
}

TEST_F(TouchTest, EventsComeThroughThePlatformInTheInputStep) {
    // All three events wait in the platform's queue and are handled in one step, in order: the
    // click needs its down before its up.
    h.platform().pushEvent(pointer(1, PointerPhase::Down, {1600, 200}));
    h.platform().pushEvent(pointer(1, PointerPhase::Up, {1600, 200}));
    h.platform().pushEvent(pointer(2, PointerPhase::Down, {360, 300}));
    h.step();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(near(stick->axes(), {0.5f, 0}));
    EXPECT_EQ(h.platform().pendingEvents(), 0u);
}

// ---- The mouse aims where no widget is ---------------------------------------------------------

class MouseAimTest : public TouchTest {
protected:
    MouseAimTest() {
        aim = &widget("aimStick", {1400, 400, 400, 400}).add<Stick>();  // centre (1600, 600)
        aim->role = Stick::Role::Aim;
        // On a screen 1080 pixels high, a view 10 units tall makes a unit 108 pixels.
        w().create("camera").add<engine::render::Camera>().viewHeight = 10;
    }
    Stick* aim = nullptr;
};

TEST_F(MouseAimTest, MouseHeldOverNothingAimsFromTheSoldier) {
    Vec2 soldier{2, 0};  // 2 units right of the camera: 216 pixels right of the screen centre
    // The origin is asked for again as the aim is updated, and the lambda reads `soldier` by
    // reference, so changing the variable is enough to move the origin.
    aim->aimOrigin = [&]() -> std::optional<Vec2> { return soldier; };
    const Vec2 soldierPixel{960 + 216, 540};  // canvas units here, y up
    down(0, soldierPixel + Vec2{0, 300});
    EXPECT_TRUE(near(aim->axes(), {0, 1})) << aim->axes().x << "," << aim->axes().y;
    EXPECT_FALSE(stick->owner()) << "the move stick is left alone";
    // Only the direction counts with the mouse: an offset about 70 pixels long still gives axes of
    // length 1.
    move(0, soldierPixel + Vec2{-50, -50});
    EXPECT_TRUE(near(aim->axes(), {-0.70710678f, -0.70710678f}));

    // Three units down is 324 pixels, so the soldier is at (1176, 216) and the still mouse at
    // (1126, 490). The offset (-50, 274) gives a vertical of about 0.98.
    soldier = {2, -3};  // walks below the mouse: the next input step turns the aim upwards
    h.step();
    EXPECT_GT(aim->vertical(), 0.9f);

    up(0, soldierPixel);
    EXPECT_EQ(aim->axes(), (Vec2{}));
}

// With no aimOrigin the direction runs from the stick's own centre, (1600, 600), so a mouse at
// (1600, 900) aims straight up. A press on a button belongs to that button and does not aim.
TEST_F(MouseAimTest, WithoutAnOriginAimsFromTheStickAndNotFromWidgets) {
    down(0, {1600, 900});
    EXPECT_TRUE(near(aim->axes(), {0, 1}));
    up(0, {1600, 900});

    down(0, {1600, 200});  // on the fire button
    EXPECT_EQ(aim->axes(), (Vec2{}));
    up(0, {1600, 200});
    EXPECT_EQ(clicks, 1);

    down(7, {1600, 900});  // a finger is not the mouse
    EXPECT_EQ(aim->axes(), (Vec2{}));
}

TEST_F(MouseAimTest, TheMouseAimsFromOverTheMoveStickWhileAFingerThereMoves) {
    Vec2 soldier{0, 0};  // the screen centre
    aim->aimOrigin = [&]() -> std::optional<Vec2> { return soldier; };
    down(0, {300, 400});  // on the move stick, up and left of the soldier
    EXPECT_FALSE(stick->owner()) << "the mouse leaves the move stick alone";
    EXPECT_EQ(stick->axes(), (Vec2{}));
    EXPECT_EQ(aim->owner(), 0);
    // The mouse is at (-660, -140) from the soldier's pixel (960, 540), which gives a horizontal
    // of about -0.98.
    EXPECT_LT(aim->horizontal(), -0.9f) << aim->axes().x << "," << aim->axes().y;
    up(0, {300, 400});

    down(1, {300, 400});  // a finger there takes the stick
    EXPECT_EQ(stick->owner(), 1);
    EXPECT_TRUE(near(stick->axes(), {0, 100.0f / 120}));
    EXPECT_EQ(aim->axes(), (Vec2{}));
}

}  // namespace
