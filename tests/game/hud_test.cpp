// The level's HUD: the selected weapon's ring and ammunition label, the bots' health bars, and
// the mission text kept clear of the controls.
#include <string>

#include "engine/physics/physics_world.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/core/tags.h"
#include "game/enemies/bots.h"
#include "game/play/bot_health_bar.h"
#include "game/scenes/bot_templates.h"
#include "level_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::ui::Rect;

// The comparisons are strict, so rectangles that only share an edge do not overlap: spans 0 to 10
// and 10 to 20 fail at 10 < 10.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class HudTest : public dftest::LevelTest {
protected:
    Rect rectOf(const char* name) { return h.find(name)->get<engine::ui::UiRect>()->rect(); }
    bool ringShown(const char* button) { return h.find(button)->get<engine::ui::Halo>()->shown; }
    std::string ammo() { return h.find("showDan")->get<engine::ui::Label>()->text; }
    // Goes through the UI system, so a press that is refused fails the test with the reason left
    // in why. The step afterwards lets the game react before anything is read.
    void press(const char* button) {
        std::string why;
        ASSERT_TRUE(engine::ui::UiSystem::of(h.world()).pressDown(*h.find(button), why)) << why;
        h.step();
    }
};

TEST_F(HudTest, TheRingAndTheAmmunitionLabelFollowTheSelectedWeapon) {
    start();
    struct Case {
        const char* button;  // nullptr: as the level starts
        const char* selected;
        const char* text;
    };
    // The cases run in one level, each from the state the one before left. Coming back to the
    // pistol at the end checks that the rifle's and the bombs' rings go out again and that the
    // label returns to #.
    for (Case c :
         {Case{nullptr, "JoyBtSungLuc", "#"}, Case{"JoyBtAka", "JoyBtAka", "500"},
          Case{"JoyBtBomb", "JoyBtBomb", "100"}, Case{"JoyBtSungLuc", "JoyBtSungLuc", "#"}}) {
        if (c.button) press(c.button);
        for (const char* b : {"JoyBtSungLuc", "JoyBtAka", "JoyBtBomb"})
            EXPECT_EQ(ringShown(b), std::string(b) == c.selected) << b << " after " << c.selected;
        EXPECT_EQ(ammo(), c.text) << c.selected;
        // On the selected button, and on no other.
        const Rect label = rectOf("showDan");
        for (const char* b : {"JoyBtSungLuc", "JoyBtAka", "JoyBtBomb"}) {
            const Rect button = rectOf(b);
            // Overlap alone would also accept a label that merely touches a neighbouring button,
            // so the label's centre must lie within the button's width as well.
            const bool on = label.center().x > button.x && label.center().x < button.x + button.w &&
                            overlap(label, button);
            EXPECT_EQ(on, std::string(b) == c.selected) << b << " after " << c.selected;
        }
    }
}

// The soldier's shots keep writing the label where it now rides.
TEST_F(HudTest, TheLabelKeepsTheCountAsTheRifleFires) {
    start();
    press("JoyBtAka");
    stick("joystickTurn").setAxes({1, 0});
    // Puts the last shot 0.2 s back, so the rifle is ready and the single step fires exactly one
    // round, 500 to 499.
    lastShotAgo(0.2);
    h.step();
    EXPECT_EQ(ammo(), "499");
    EXPECT_TRUE(ringShown("JoyBtAka"));
}

class BotBarTest : public dftest::LevelTest {
protected:
    // Set before start() reads the map. A bot that saw the soldier could turn or fire and disturb
    // what is being measured.
    void SetUp() override { map.playerStart = {-40, -40}; }  // out of the bot's sight
    game::BotAIController& captain() {
        auto layers = game::setUpLayers(engine::physics::PhysicsWorld::of(h.world()));
        auto level = game::makeLevelTemplates(layers);
        auto shots = game::makeEnemyProjectileTemplates(layers, level);
        auto bots = game::makeBotTemplates(layers, level, shots, game::makeLootTemplates(layers));
        auto& bot = *h.world().instantiate(bots.BotDaiUy, {0, 0}).get<game::BotAIController>();
        h.step();
        return bot;
    }
    // Hands the bot a bare object tagged as a pistol bullet, straight to its trigger handler, so
    // no aim, flight or collision is involved.
    void shoot(game::BotAIController& bot) {
        GameObject& shot = h.world().create("shot");
        shot.setTag(std::string(game::tags::Bullet));
        bot.onTrigger(shot);
        h.step();
    }
};

TEST_F(BotBarTest, ADamagedBotShowsItsShareOfHealthUntilItDies) {
    start();
    auto& bot = captain();
    // Turns the bot so that the upright check below means something: a bar that followed the body
    // would be tilted by 120 degrees.
    bot.object().setRotation(120);
    auto* bar = bot.object().get<game::BotHealthBarController>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->back->visible) << "hidden at full health";
    EXPECT_FALSE(bar->fill->visible);
    shoot(bot);  // the pistol's doubled 10: 30 of 50 left
    ASSERT_EQ(bot.health, 30);
    EXPECT_TRUE(bar->back->visible);
    EXPECT_TRUE(bar->fill->visible);
    EXPECT_TRUE(bar->fill->upright);
    const float full = game::BotHealthBarController::kWidth;
    // 30 of 50 health is 0.6 of the full width.
    EXPECT_FLOAT_EQ(bar->fill->size.x, full * 0.6f);
    EXPECT_FLOAT_EQ(bar->back->size.x, full);
    // Left-aligned with the back: the missing part is taken off the right.
    EXPECT_FLOAT_EQ(bar->fill->offset.x - bar->fill->size.x / 2, -full / 2);
    // Each hit takes 20, so these two bring the health from 30 to 10 and then to -10.
    shoot(bot);
    shoot(bot);  // -10
    EXPECT_TRUE(bot.flagDie);
    EXPECT_FALSE(bar->back->visible) << "gone when it dies";
    EXPECT_FALSE(bar->fill->visible);
}

// The mission text glides for 2 s; on no supported screen does it cross a control.
class MissionTextPlaceTest : public dftest::LevelTest,
                             public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(MissionTextPlaceTest, NeverCrossesTheControlsWhileItGlides) {
    // The screen size has to be set before start(), so that the level is laid out for it from the
    // first frame.
    h.platform().setScreenSize(GetParam().first, GetParam().second);
    map.mission = "Clear the desert outpost and guard the device";
    start();
    const char* controls[] = {"joystickRun", "joystickTurn", "JoyBtSungLuc", "JoyBtAka",
                              "JoyBtBomb",   "showDan",      "PauseEvent",   "chapterObj"};
    // The loop ends when the mission text has been removed, so the whole glide is checked frame by
    // frame. The text is looked up again each time because it can vanish after any step.
    for (int frame = 0; h.find("MissionText"); ++frame) {
        // Stops the test if the text never goes away.
        ASSERT_LT(frame, 200);
        const Rect text = h.find("MissionText")->get<engine::ui::UiRect>()->rect();
        for (const char* c : controls) {
            // A control that is not active is not on screen, so the text may pass over its place.
            if (!h.find(c)->activeInHierarchy()) continue;
            EXPECT_FALSE(overlap(text, h.find(c)->get<engine::ui::UiRect>()->rect()))
                << c << " at frame " << frame;
        }
        h.step();
    }
}

// The sizes cover wide 16:9 and 20:9 screens and the narrower 4:3, where the controls leave the
// least room across.
INSTANTIATE_TEST_SUITE_P(Screens, MissionTextPlaceTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{2400, 1080},
                                           std::pair{2048, 1536}, std::pair{1920, 1080},
                                           std::pair{1024, 768}));

}  // namespace
