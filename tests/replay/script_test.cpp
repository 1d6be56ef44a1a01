// Scripted input: parsing errors, when entries apply, and names that cannot be acted on.
#include "engine/replay/script.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "harness.h"

namespace {

using engine::GameObject;
using engine::World;
using engine::replay::parseScript;
using engine::replay::ScriptRunner;

// Each bad script is compared with its complete error text. Entry numbers count from 0, so the
// backward time in the fourth case is reported for entry 1; text that is no JSON array fails
// before there is an entry to number.
TEST(ScriptParse, RejectsBadEntriesNamingThem) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {"{}", "script: expected a JSON array of entries"},
        {"[", "script: not valid JSON"},
        {R"([{"move":[0,1]}])", "script entry 0: needs a number \"t\""},
        {R"([{"t":1,"move":[0,1]},{"t":0.5,"aim":[1,0]}])",
         "script entry 1: \"t\" goes back in time"},
        {R"([{"t":0,"move":[1.5,0]}])", "script entry 0: \"move\" axes must each be within -1..1"},
        {R"([{"t":0,"aim":[1]}])", "script entry 0: \"aim\" needs two numbers, like [0.5, -1]"},
        {R"([{"t":0,"click":"A","press":"B"}])",
         "script entry 0: needs \"t\" and exactly one action"},
        {R"([{"t":0,"jump":1}])", "script entry 0: unknown action"},
        {R"([{"t":0,"text":{"field":"f"}}])",
         "script entry 0: \"text\" needs {\"field\": NAME, \"value\": TEXT}"},
        {R"([{"t":-1,"key":"Escape"}])", "script entry 0: \"t\" must be 0 or more"},
        {R"([{"t":0,"pad":""}])", "script entry 0: \"pad\" needs a name"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseScript(c.json).error, c.error) << c.json;

    auto ok =
        parseScript(R"([{"t":0,"move":[1,0]},{"t":0.5,"aim":[0.3,-0.8]},{"t":2,"press":"JoyBtAka"},
                             {"t":3,"click":"BtNext"},{"t":4,"text":{"field":"txtName","value":"Ana"}},
                             {"t":5,"key":"Escape"}])");
    EXPECT_EQ(ok.error, "");
    ASSERT_EQ(ok.entries.size(), 6u);
    // The numbers are stored as floats, so they are compared with float literals; 0.3 as a double
    // would not be equal.
    EXPECT_EQ(ok.entries[1].axes, (engine::Vec2{0.3f, -0.8f}));
    EXPECT_EQ(ok.entries[4].value, "Ana");
}

// A canvas with one target for each kind of scripted action and a modal panel to cover them. The
// callbacks capture this, so a Menu must stay at its address for as long as the widgets can call
// it.
struct Menu {
    int clicks = 0;
    int presses = 0;
    void build(World& w) {
        GameObject& canvas = w.create("Canvas");
        canvas.add<engine::ui::Canvas>();
        GameObject& run = w.create("joystickRun", &canvas);
        run.add<engine::ui::UiRect>();
        run.add<engine::ui::Stick>().role = engine::ui::Stick::Role::Move;
        GameObject& next = w.create("BtNext", &canvas);
        next.add<engine::ui::UiRect>();
        next.add<engine::ui::Button>().onClick = [this] { ++clicks; };
        GameObject& weapon = w.create("JoyBtAka", &canvas);
        weapon.add<engine::ui::UiRect>();
        weapon.add<engine::ui::PointerDown>().onDown = [this] { ++presses; };
        GameObject& field = w.create("txtName", &canvas);
        field.add<engine::ui::UiRect>();
        field.add<engine::ui::TextField>();
        GameObject& modal = w.create("PanelVictory", &canvas);
        auto& rect = modal.add<engine::ui::UiRect>();
        // Anchors at opposite corners and a size of zero stretch the panel over its whole parent,
        // so once shown it covers the other widgets.
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        rect.size = {0, 0};
        modal.add<engine::ui::Panel>().modal = true;
        // Hidden from the start, or it would block the clicks in the tests that do not deal with
        // covering.
        modal.hide();
    }
};

class ScriptRun : public dftest::SceneTest {
protected:
    // Builds the menu as scene 1, parses the script and hands its entries to a runner that the
    // world owns; the returned reference is good only while the world keeps that system. No frame
    // has run yet, so a test can still bind buttons or show panels before the first entry applies.
    ScriptRunner& start(const char* json) {
        h.registerScene(1, [this](World& w) { menu.build(w); });
        h.load(1);
        // The result is dropped: the call is here so that the UI system is in place before the
        // runner is added.
        engine::ui::UiSystem::of(h.world());
        auto parsed = parseScript(json);
        EXPECT_EQ(parsed.error, "");
        return h.world().addSystem(std::make_unique<ScriptRunner>(std::move(parsed.entries)));
    }
    Menu menu;
};

TEST_F(ScriptRun, EntriesApplyInTheFrameTheirTimeIsDue) {
    ScriptRunner& s =
        start(R"([{"t":0,"move":[1,0]},{"t":0.05,"click":"BtNext"},{"t":0.05,"press":"JoyBtAka"},
                               {"t":0.1,"text":{"field":"txtName","value":"Ana"}}])");
    auto* stick = h.find("joystickRun")->get<engine::ui::Stick>();
    h.step();  // frame 1, t = 1/60: the move entry
    EXPECT_EQ(stick->axes(), (engine::Vec2{1, 0}));
    EXPECT_EQ(menu.clicks, 0);
    // Both entries with t 0.05 apply in this one frame, since 3/60 reaches their time; after frame
    // 2, at 0.033, neither was due.
    h.step(2);  // frame 3 ends at 0.05
    EXPECT_EQ(menu.clicks, 1);
    EXPECT_EQ(menu.presses, 1);
    // Frame 6 ends at 0.1, the time of the text entry.
    h.step(3);
    EXPECT_EQ(h.find("txtName")->get<engine::ui::TextField>()->text, "Ana");
    EXPECT_TRUE(s.finished());
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(stick->axes(), (engine::Vec2{1, 0})) << "held until the stick's next entry";
}

TEST_F(ScriptRun, APadEntryPressesAPadButton) {
    ScriptRunner& s = start(R"([{"t":0,"pad":"x"},{"t":0.05,"pad":"x"}])");
    // Bound before the first step, because the first pad entry is already due in frame 1.
    engine::ui::UiSystem::of(h.world()).bindPadButtonToPointerDown("x", "JoyBtAka");
    h.step();
    EXPECT_EQ(menu.presses, 1);
    EXPECT_TRUE(engine::ui::UiSystem::of(h.world()).padActive());
    // Runs to frame 4; the second entry falls due on the way, in frame 3.
    h.step(3);
    EXPECT_EQ(menu.presses, 2) << "each entry is a press of its own";
    EXPECT_TRUE(s.finished());
}

// Covers a name that does not exist, an object that is hidden, and one of the wrong kind. The
// second script has a valid click after the failing one at the same time, which shows that a
// failure also ends the rest of that frame's entries.
TEST_F(ScriptRun, NamesThatCannotBeActedOnStopTheScript) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"([{"t":0,"click":"BtMissing"}])", "script entry 0: no object named BtMissing"},
        {R"([{"t":0,"click":"PanelVictory"},{"t":0,"click":"BtNext"}])", "script entry 0: "},
        {R"([{"t":0,"text":{"field":"BtNext","value":"x"}}])",
         "script entry 0: BtNext is not a text field"},
    };
    for (const Case& c : cases) {
        // A fresh world and menu for each case, so an earlier failure or click count cannot carry
        // over.
        dftest::Harness hh;
        Menu m;
        hh.registerScene(1, [&m](World& w) { m.build(w); });
        hh.load(1);
        engine::ui::UiSystem::of(hh.world());
        auto& s = hh.world().addSystem(std::make_unique<ScriptRunner>(parseScript(c.json).entries));
        hh.step();
        EXPECT_TRUE(s.failed()) << c.json;
        // A match at position 0 means that the error begins with the expected text; the second
        // case gives only the beginning.
        EXPECT_EQ(s.error().rfind(c.error, 0), 0u) << s.error();
        EXPECT_EQ(m.clicks, 0) << "nothing after the failing entry runs";
    }
}

TEST_F(ScriptRun, CoveredWidgetIsAnErrorAndCoveredStickTakesNoValue) {
    // With the panel shown before the first step, the move falls due in frame 2 (0.033 is the
    // first frame end past 0.02) and the click in frame 3.
    ScriptRunner& s = start(R"([{"t":0.02,"move":[0,1]},{"t":0.05,"click":"BtNext"}])");
    h.find("PanelVictory")->show();
    h.step(3);
    // The covered stick stays at zero. The error checked below has to name the panel that is in
    // the way.
    EXPECT_EQ(h.find("joystickRun")->get<engine::ui::Stick>()->axes(), (engine::Vec2{0, 0}));
    ASSERT_TRUE(s.failed());
    EXPECT_NE(s.error().find("PanelVictory"), std::string::npos) << s.error();
    EXPECT_EQ(menu.clicks, 0);
}

}  // namespace
