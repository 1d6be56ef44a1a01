// Esc (a phone's back button arrives as Esc) and a pad's B on the real scenes' panels: each panel
// answers with its way back and the end panels with nothing; in play B is still the bomb. And the
// letter grid a pad player types a name with on the first run.
#include <string>
#include <vector>

#include "engine/input/events.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/core/keys.h"
#include "game/core/profile.h"
#include "game/outcome/game_victory_control.h"
#include "game/outcome/mission_ui.h"
#include "game/scenes/menu_scene.h"
#include "level_fixture.h"

namespace {

using engine::GameObject;
using engine::input::GamepadEvent;
using engine::input::KeyEvent;

// Each string is both the label shown in a failure trace and the choice sendBack() makes, so a new
// entry here also needs its own branch there.
constexpr const char* kBackInputs[] = {"Escape", "pad b"};

// Sends a press and then its release, so no key stays held into the next call. Anything other than
// "Escape" is taken as the pad's B. The events go straight to the UI without running a frame, so a
// test that checks something settled by the level itself must step afterwards.
void sendBack(engine::World& w, const std::string& how) {
    auto& ui = engine::ui::UiSystem::of(w);
    if (how == "Escape") {
        ui.handle(w, KeyEvent{"Escape", true});
        ui.handle(w, KeyEvent{"Escape", false});
    } else {
        ui.handle(w, GamepadEvent{true, {}, {}, "b", true});
        ui.handle(w, GamepadEvent{true, {}, {}, "b", false});
    }
}

// ---- In a level --------------------------------------------------------------------------------

class LevelBackTest : public dftest::LevelTest {
protected:
    LevelBackTest() {
        // The third spawn point still has a bot to send, so the level is not won by itself.
        for (int i = 1; i <= 3; ++i)
            map.spawners.push_back({i, {50.0f, -5.0f * static_cast<float>(i)}, {}});
        map.spawners[2].codes = {4};
        // Levels 1 and 4 are left out because fresh() registers them with the real level builder.
        // The other numbers get a scene holding one object.
        for (int n = 0; n <= 26; ++n)
            if (n != 1 && n != 4)
                h.registerScene(n, [](engine::World& w) { w.create("elsewhere"); });
    }
    // Level 4 on a fresh profile, or level 1 with the tutorial not yet seen.
    void fresh(int level) {
        // The profile and the time scale are reset before the load because a test calls this
        // repeatedly, and a case that ended on a defeat or victory panel leaves the time scale at
        // 0.
        h.store().eraseAll();
        h.world().setTimeScale(1.0);
        if (level != 1) h.store().writeString(game::keys::tutorial, "a");
        engine::ProfileStore& s = h.store();
        dftest::fillFirstRunProfile(s);
        // Written after the first-run values, so this is the level number that stands when the
        // scene is built.
        s.writeInt(game::keys::Level, level);
        // The level is captured by value because the builder is kept and runs later, at load();
        // the map is read through the fixture at that moment.
        h.registerScene(level,
                        [this, level](engine::World& w) { game::buildLevel(w, map, level); });
        h.load(level);
        h.step();
    }
    // Hidden panels are found too and give false, but the name must exist in the scene, since the
    // result of find() is used unchecked.
    bool shown(const char* name) { return h.find(name)->activeInHierarchy(); }
    bool click(const char* name) {
        std::string why;
        return engine::ui::UiSystem::of(h.world()).click(*h.find(name), why);
    }
    // Sets the two fields a death leaves and then lets 2.1 seconds pass, by which time the defeat
    // panel is up.
    void defeat() {
        soldier().health = 0;
        soldier().flagDie = true;
        h.stepSeconds(2.1);
    }
    // Brings `panel` up the way play does.
    void open(const std::string& panel) {
        // The tutorial opens by itself on level 1 when its key is missing, so that panel needs no
        // further step below.
        fresh(panel == "pannelTutorial" ? 1 : 4);
        if (panel == "PausePanel") click("PauseEvent");
        // Has to be in the profile before defeat() runs: with 1 here the BtRestart click below
        // opens PanelDefeat2, while with lives left it would start replaying the level.
        if (panel == "PanelDefeat2") h.store().writeInt(game::keys::Mang, 1);
        // The other two panels lie over the defeat panel, which is why the test expects
        // PanelDefeat to be showing once they close.
        if (panel == "PanelDefeat" || panel == "PanelDefeat2" || panel == "PannelCollecGem")
            defeat();
        if (panel == "PanelDefeat2") click("BtRestart");        // no lives left
        if (panel == "PannelCollecGem") h.find(panel)->show();  // as after a gold-doubling ad
        if (panel == "PanelVictory") {
            // Raises the victory flag directly instead of playing the level out; the panel needs
            // about two seconds to follow.
            game::GameVictoryControl::instance->flagXeCar = true;
            h.stepSeconds(2.2);
        }
    }
};

TEST_F(LevelBackTest, EscAndPadBAnswerTheTopPanelAndLeaveTheEndPanelsUp) {
    struct Case {
        const char* panel;
        bool closes;                     // the panel goes; else it stays up
        std::vector<const char*> after;  // shown afterwards
        double timeScale;
    };
    // Closing the pause or tutorial panel gives play back at speed 1. Closing a panel that lies
    // over PanelDefeat keeps time at 0, because the defeat panel is still up.
    const Case cases[] = {
        {"PausePanel", true, {}, 1.0},
        {"pannelTutorial", true, {}, 1.0},
        {"PanelDefeat2", true, {"PanelDefeat"}, 0.0},
        {"PannelCollecGem", true, {"PanelDefeat"}, 0.0},
        {"PanelDefeat", false, {}, 0.0},
        {"PanelVictory", false, {}, 0.0},
    };
    for (const Case& c : cases) {
        for (const char* how : kBackInputs) {
            SCOPED_TRACE(std::string(c.panel) + " by " + how);
            // The level is rebuilt for each pairing of panel and input, so nothing one press did
            // can carry over to the next.
            open(c.panel);
            ASSERT_TRUE(shown(c.panel));
            sendBack(h.world(), how);
            h.step();
            EXPECT_EQ(shown(c.panel), !c.closes);
            for (const char* other : c.after)
                EXPECT_TRUE(shown(other)) << other;
            // Catches a press that closes the top panel and then also reaches the pause button.
            // The PausePanel case is left out because the check on the panel itself covers it.
            EXPECT_FALSE(shown("PausePanel") && std::string(c.panel) != "PausePanel")
                << "nothing beneath pauses";
            EXPECT_EQ(h.world().timeScale(), c.timeScale);
            // -1 means no scene has been asked for.
            EXPECT_EQ(h.world().pendingScene(), -1) << "no button that leaves was pressed";
        }
    }
}

TEST_F(LevelBackTest, EscPausesAndResumesAndPadBIsTheBombOnlyInPlay) {
    fresh(4);
    sendBack(h.world(), "Escape");
    EXPECT_TRUE(shown("PausePanel"));
    sendBack(h.world(), "Escape");
    EXPECT_FALSE(shown("PausePanel"));
    EXPECT_EQ(h.world().timeScale(), 1.0);

    click("PauseEvent");
    // Unlike Esc in play, which opens the pause panel, B is tested here against two readers: the
    // UI and the soldier's weapon choice. The step lets the soldier have its turn, so the weapon
    // check below would notice a B that went through the panel.
    sendBack(h.world(), "pad b");
    h.step();
    EXPECT_FALSE(shown("PausePanel"));
    EXPECT_EQ(soldier().flagVuKhi, game::Weapon::Pistol) << "over a panel B is back, not the bomb";
    sendBack(h.world(), "pad b");
    h.step();
    EXPECT_EQ(soldier().flagVuKhi, game::Weapon::Bombs) << "in play B picks the bombs";
}

TEST_F(LevelBackTest, OnTheDefeatPanelThePadMovesAmongItsButtonsAndAPresses) {
    fresh(4);
    defeat();
    auto& ui = engine::ui::UiSystem::of(h.world());
    auto pad = [&](const char* button) {
        ui.handle(h.world(), GamepadEvent{true, {}, {}, button, true});
        ui.handle(h.world(), GamepadEvent{true, {}, {}, button, false});
    };
    // The first direction press only makes the focus visible, on BtHome; the second one is the
    // first to move it.
    pad("dpright");  // shows the focus
    ASSERT_NE(ui.focusedButton(h.world()), nullptr);
    EXPECT_EQ(ui.focusedButton(h.world())->name(), "BtHome");
    pad("dpright");
    EXPECT_EQ(ui.focusedButton(h.world())->name(), "BtRestart");
    pad("a");
    // The profile keeps its first-run lives here, unlike the PanelDefeat2 case, so Retry sets this
    // flag instead of opening another panel.
    EXPECT_TRUE(h.find("MissionUI")->get<game::DefeatButtonController>()->ClickFlag)
        << "Retry with lives left is on its way to replay the level";
}

// ---- In the menu -------------------------------------------------------------------------------

class MenuBackTest : public dftest::SceneTest {
protected:
    MenuBackTest() { h.registerScene(0, game::buildMenuScene); }
    // With no profile the menu opens on the name panel. With one, firstRun() has already stored a
    // name, so other panels can be tested without it in the way.
    void start(bool withProfile) {
        h.store().eraseAll();
        if (withProfile) game::firstRun(h.store(), "Ana", 20250305);
        h.load(0);
        h.step();
    }
    bool shown(const char* name) { return h.find(name)->activeInHierarchy(); }
    engine::ui::UiSystem& ui() { return engine::ui::UiSystem::of(h.world()); }
    // Gives an empty string when nothing has the focus, so a comparison fails with a readable
    // message instead of following a null pointer.
    std::string focused() {
        GameObject* f = ui().focusedButton(h.world());
        return f ? f->name() : "";
    }
    void pad(const char* button) {
        ui().handle(h.world(), GamepadEvent{true, {}, {}, button, true});
        ui().handle(h.world(), GamepadEvent{true, {}, {}, button, false});
    }
    std::string typed() { return h.find("txtName")->get<engine::ui::TextField>()->text; }
};

// One input a run, so that each has a platform that has not been asked to quit yet.
class MenuBackTable : public MenuBackTest, public ::testing::WithParamInterface<const char*> {};

// start() makes a new profile and menu for each case, but the platform keeps its quit request.
// PanelQuit must therefore stay last: after it, quitRequested() would be true for any case that
// followed.
TEST_P(MenuBackTable, ClosesEveryPanelThatHasAWayBack) {
    struct Case {
        const char* panel;
        bool closes;
    };
    const Case cases[] = {
        {"PanelUpgrade", true}, {"panelBuyItem", true},   {"PanelBuyItemHealthGem", true},
        {"popupDefeat", true},  {"PanelPlayAgain", true}, {"PanelRatting", true},
        {"PanelQuit", false},  // last: its one way out is to quit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        start(true);
        h.find(c.panel)->show();
        sendBack(h.world(), GetParam());
        EXPECT_EQ(shown(c.panel), !c.closes);
        // Only PanelQuit has closes false, and there back must ask the platform to quit while the
        // panel stays up.
        EXPECT_EQ(h.platform().quitRequested(), !c.closes);
        EXPECT_EQ(h.world().pendingScene(), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(EscAndPadB, MenuBackTable, ::testing::Values("Escape", "pad b"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             // Test names may hold only letters, digits and underscores, so "pad
                             // b" with its space cannot be used as it is. The first letter is
                             // enough to tell the two values apart.
                             return std::string(param.param[0] == 'E' ? "Escape" : "PadB");
                         });

// Both inputs are sent to the same open panel, and neither may close it or store a name, since the
// game would then go on without one.
TEST_F(MenuBackTest, TheNamePanelHasNoWayBack) {
    start(false);
    ASSERT_TRUE(shown("PannelInputName"));
    for (const char* how : kBackInputs)
        sendBack(h.world(), how);
    h.step();
    EXPECT_TRUE(shown("PannelInputName"));
    EXPECT_FALSE(h.store().hasKey(game::keys::UserName));
}

TEST_F(MenuBackTest, APadAloneTypesTheNameOnTheLetterGrid) {
    start(false);
    EXPECT_FALSE(shown("NameGrid")) << "not before a pad is used";
    // This press types nothing: the first row below presses A once more and expects "A", not "AA".
    pad("a");  // shows the focus and the grid
    h.step();
    ASSERT_TRUE(shown("NameGrid"));
    EXPECT_EQ(focused(), "KeyA") << "a pad player starts on the first letter";

    struct Step {
        std::vector<const char*> pad;
        const char* focused;
        const char* typed;
    };
    // The rows run on from one another in both focus and text. Delete takes the 6 off "AC 6", its
    // second press takes the space, and moving up and right to T then gives "ACT".
    const Step steps[] = {
        {{"a"}, "KeyA", "A"},
        {{"dpright", "dpright", "a"}, "KeyC", "AC"},
        {{"dpdown", "dpdown", "dpright", "dpright", "dpright", "dpright", "a"}, "KeySpace", "AC "},
        {{"dpdown", "a"}, "Key6", "AC 6"},
        {{"dpup", "dpright", "a"}, "KeyDelete", "AC "},
        {{"a", "dpup", "dpright", "a"}, "KeyT", "ACT"},
    };
    for (const Step& s : steps) {
        for (const char* b : s.pad)
            pad(b);
        EXPECT_EQ(focused(), s.focused);
        EXPECT_EQ(typed(), s.typed);
    }
    for (const char* b : {"dpdown", "dpdown", "dpdown", "dpdown"})
        pad(b);
    EXPECT_EQ(focused(), "EnterName") << "OK lies below the keys";
    pad("a");
    h.step();
    EXPECT_EQ(h.store().readString(game::keys::UserName), "ACT");
    EXPECT_FALSE(shown("PannelInputName"));
}

TEST_F(MenuBackTest, AKeyboardPutsTheGridAwayAndTypesAsEver) {
    start(false);
    pad("a");
    h.step();
    ASSERT_TRUE(shown("NameGrid"));
    // The key press and the text arrive as separate events, as from a real keyboard. The field
    // ends up with a single "m", so only the text event may add a letter.
    ui().handle(h.world(), KeyEvent{"M", true});
    ui().handle(h.world(), engine::input::TextEvent{"m"});
    h.step();
    EXPECT_FALSE(shown("NameGrid"));
    EXPECT_EQ(typed(), "m");
    // The focus was on a grid key that is now hidden, so it has to move to a button that can still
    // be pressed.
    EXPECT_EQ(focused(), "EnterName");
    ui().handle(h.world(), KeyEvent{"Return", true});
    h.step();
    EXPECT_EQ(h.store().readString(game::keys::UserName), "m") << "Enter presses OK";
}

}  // namespace
