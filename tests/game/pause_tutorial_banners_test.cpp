// The pause button and panel, the first level's tutorial, the gliding mission text, the chapter
// banner and the pause that coming back from the background opens.
#include <cmath>
#include <cstdint>

#include "engine/core/text.h"
#include "engine/input/events.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/outcome/game_victory_control.h"
#include "game/outcome/pause_tutorial_banners.h"
#include "game/scenes/level_banners.h"
#include "level_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::input::AppEvent;
using game::PauseButtonController;

constexpr const char* kMarker = "other scene";

// Tests prepare the profile and the map first, then call begin() or beginPlain(), which builds the
// level and runs one frame. Buttons can be pressed through click(), which fails when a panel
// covers them, or through pause(), which calls the controller directly and works even then.
class BannerTest : public dftest::LevelTest {
protected:
    BannerTest() {
        // Every scene a button may ask for, as an empty stand-in that names itself.
        for (int n = 0; n <= 26; ++n)
            h.registerScene(n, [](engine::World& w) { w.create(kMarker); });
    }

    // A first-run profile and level `level`, with the banners on its canvas.
    void begin(int level) {
        engine::ProfileStore& s = h.store();
        dftest::fillFirstRunProfile(s);
        // Keeps a level number the test has already written, so a scene can run under a profile
        // that has reached a different level, as the chapter banner tests do.
        if (!s.hasKey(game::keys::Level)) s.writeInt(game::keys::Level, level);
        h.registerScene(level, [this, level](engine::World& w) {
            game::buildLevel(w, map, level);
            // Once the level scene builds them itself, it must not get a second set.
            if (!w.find("PausePanel"))
                game::buildPauseTutorialBanners(w, *w.find("Canvas"), map, level);
        });
        h.load(level);
        // This one frame starts the banners, and it already counts towards their timers.
        h.step();
    }
    // A level past the first, so that no tutorial freezes it.
    void beginPlain(int level = 4) {
        // The tutorial looks only at whether the key exists. It has to be written before the load,
        // since the panel opens as the level starts.
        h.store().writeString(game::keys::tutorial, "a");
        begin(level);
    }

    PauseButtonController& pause() { return *h.findBehaviour<PauseButtonController>("PauseEvent"); }
    // Copes with a missing object as well as a hidden one, because some scenes have no such panel
    // at all. text() and click() do not, and need the object to exist.
    bool shown(const char* name) {
        GameObject* o = h.find(name);
        return o && o->activeInHierarchy();
    }
    std::string text(const char* name) { return h.find(name)->get<engine::ui::Label>()->text; }
    bool click(const char* name) {
        std::string why;
        return engine::ui::UiSystem::of(h.world()).click(*h.find(name), why);
    }
    void send(const engine::input::Event& e) {
        engine::ui::UiSystem::of(h.world()).handle(h.world(), e);
    }
    void awayAndBack() {
        send(AppEvent::Background);
        send(AppEvent::Foreground);
    }
    double scale() { return h.world().timeScale(); }
    // For the next case of a table: a new profile, and the full speed a level is left at.
    void freshProfile() {
        // Must come before begin() or beginPlain(): a Level left over from the last case would be
        // kept, and erasing later would remove the tutorial key that beginPlain() writes.
        h.store().eraseAll();
        h.world().setTimeScale(1.0);
    }
    // -1 while no scene change has been asked for; the change itself happens in the next frame.
    int pending() { return h.world().pendingScene(); }
};

// ---- Pause and its panel
// -------------------------------------------------------------------------

TEST_F(BannerTest, PauseFreezesScaledTimeOnlyAndContinueResumes) {
    beginPlain();
    EXPECT_FALSE(shown("PausePanel"));
    ASSERT_TRUE(click("PauseEvent"));
    EXPECT_EQ(scale(), 0.0);
    EXPECT_TRUE(shown("PausePanel"));
    EXPECT_FALSE(camera().pauseGame) << "the level run's own flag is not pause's business";
    // Game time must stand exactly still while the frame count grows. That lets the UI keep
    // working under a pause that is nothing but a time scale of 0.
    const double gameTime = h.world().gameTime();
    const std::uint64_t frames = h.world().frameCount();
    h.stepSeconds(1);
    EXPECT_EQ(h.world().gameTime(), gameTime);
    EXPECT_GT(h.world().frameCount(), frames) << "frames go on";
    EXPECT_FALSE(click("PauseEvent")) << "the panel covers the button";

    ASSERT_TRUE(click("ContinueButton"));
    EXPECT_EQ(scale(), 1.0);
    EXPECT_FALSE(shown("PausePanel"));
    EXPECT_EQ(pending(), -1);
    // Continue sets the speed at once, but game time moves only when a frame runs.
    h.step();
    EXPECT_GT(h.world().gameTime(), gameTime);
}

TEST_F(BannerTest, EscapeAndThePadsStartPressThePauseButton) {
    struct Case {
        const char* what;
        engine::input::Event press;
    };
    const Case cases[] = {
        {"Escape", engine::input::KeyEvent{"Escape", true}},
        {"pad start", engine::input::GamepadEvent{true, {}, {}, "start", true}},
    };
    beginPlain();
    for (const Case& c : cases) {
        send(c.press);
        EXPECT_EQ(scale(), 0.0) << c.what;
        EXPECT_TRUE(shown("PausePanel")) << c.what;
        // The level is loaded once for both inputs, so each pass has to end unpaused and with both
        // inputs released, or the second press would meet an open panel.
        pause().ContinueButton();
        send(engine::input::KeyEvent{"Escape", false});
        send(engine::input::GamepadEvent{true, {}, {}, "start", false});
    }
}

TEST_F(BannerTest, ContinueUnfreezesWhateverFrozeTheLevel) {
    begin(1);  // the tutorial freezes the first level of a new profile
    ASSERT_EQ(scale(), 0.0);
    // Called on the controller because the tutorial panel covers the button and a click would be
    // refused.
    pause().PauseEvent();
    pause().ContinueButton();
    // Continue sets the speed to 1 and does not bring back the earlier value, which was 0 under
    // the tutorial. Here time therefore runs although the tutorial is still showing.
    EXPECT_EQ(scale(), 1.0);
    EXPECT_TRUE(shown("pannelTutorial")) << "Continue closes only its own panel";

    soldier().health = 0;
    soldier().flagDie = true;
    h.stepSeconds(2.1);
    ASSERT_TRUE(shown("PanelDefeat"));
    ASSERT_EQ(scale(), 0.0);
    // Nothing was paused this time: Continue sets full speed even when the defeat panel is what
    // stopped the level.
    pause().ContinueButton();
    EXPECT_EQ(scale(), 1.0);
}

TEST_F(BannerTest, QuitAndRestartLeaveAtOnceAtFullSpeedAndStoreNothing) {
    struct Case {
        const char* button;
        std::int32_t level;  // "Level" in the profile
        int scene;           // the scene asked for
    };
    // The running scene is 7 in each row while the profile may say otherwise. The row with Level 1
    // and scene 1 shows that Restart follows the profile and not the scene being played.
    const Case cases[] = {
        {"QuitButton", 7, 0},    {"QuitButton", 26, 0},     {"RestartButton", 7, 7},
        {"RestartButton", 1, 1}, {"RestartButton", 26, 26}, {"RestartButton", 25, 25},
    };
    for (const Case& c : cases) {
        freshProfile();
        beginPlain(7);
        // Written after the load, so level 7 is running whatever number the buttons then read.
        h.store().writeInt(game::keys::Level, c.level);
        // Gold and ammunition that exist only in the run; the comparison with the snapshot below
        // would show if leaving saved them.
        soldier().goldCollect = 40;
        soldier().numBulletAka = 123;
        pause().PauseEvent();
        // Taken after pausing, so any difference comes from the button alone.
        const auto before = h.store().entries();

        ASSERT_TRUE(click(c.button)) << c.button;
        EXPECT_EQ(scale(), 1.0) << c.button;
        EXPECT_EQ(pending(), c.scene) << c.button << " with Level " << c.level;
        EXPECT_EQ(h.store().entries(), before) << c.button << ": no gold, ammunition or life";
        // The change of scene asked for by the click takes effect in this frame.
        h.step();
        EXPECT_EQ(h.world().sceneNumber(), c.scene) << c.button;
        // Number 7 was registered by begin() with the real builder, so it has no marker object.
        // There the closed pause panel is what shows a newly built level.
        if (c.scene == 7)  // the level itself, built anew: not paused
            EXPECT_FALSE(shown("PausePanel")) << c.button;
        else
            EXPECT_NE(h.find(kMarker), nullptr) << c.button;
    }
}

TEST_F(BannerTest, RestartWithALevelNoSceneAnswersToStaysPausedAndSaysSo) {
    // Above 26 reads as 26, the campaign's end, which is a scene.
    const std::int32_t damaged[] = {0, -3, INT32_MIN};
    beginPlain();
    for (std::int32_t level : damaged) {
        h.store().writeInt(game::keys::Level, level);
        // From the second row on the panel is still open from the row before, so this also pauses
        // a level that is already paused.
        pause().PauseEvent();
        pause().RestartButton();
        EXPECT_EQ(pending(), -1) << level;
        EXPECT_EQ(scale(), 0.0) << level << ": still paused";
        EXPECT_TRUE(shown("PausePanel")) << level;
        ASSERT_TRUE(shown("PauseMessage")) << level;
        // The message must contain the number found in the profile, so that a player or tester can
        // see which value was refused.
        EXPECT_NE(text("PauseMessage").find(engine::toText(level)), std::string::npos)
            << text("PauseMessage");
        // The two waits add up to 1.6 seconds, so the message has to go between 1.4 and 1.6. Game
        // time stands still throughout, and a timer on scaled time would never end.
        h.stepSeconds(1.4);
        EXPECT_TRUE(shown("PauseMessage")) << level;
        h.stepSeconds(0.2);
        EXPECT_FALSE(shown("PauseMessage")) << level << ": hidden on real time";
        EXPECT_EQ(h.world().sceneNumber(), 4);
    }
}

TEST_F(BannerTest, RestartBetweenVictoryAndItsPanelPlaysTheNextLevelAndQuitKeepsTheAdvance) {
    for (const char* button : {"RestartButton", "QuitButton"}) {
        freshProfile();
        beginPlain(4);
        game::GameVictoryControl::instance->flagXeCar = true;
        // One frame is enough to store the next level, while the victory panel needs longer. This
        // is the gap in which the player can still pause.
        h.step();
        ASSERT_EQ(h.store().readInt(game::keys::Level), 5);
        ASSERT_FALSE(shown("PanelVictory"));
        pause().PauseEvent();
        ASSERT_TRUE(click(button));
        // Restart reads the level that has already been raised from 4 to 5, so it leads on to
        // level 5 instead of replaying level 4.
        EXPECT_EQ(pending(), std::string(button) == "RestartButton" ? 5 : 0) << button;
        EXPECT_EQ(h.store().readInt(game::keys::Level), 5) << button;
    }
}

// ---- The tutorial
// ----------------------------------------------------------------------------------

TEST_F(BannerTest, TutorialShowsOncePerProfileInTheFirstLevel) {
    struct Case {
        const char* what;
        int level;
        std::function<void(engine::ProfileStore&)> profile;
        bool shows;
    };
    // The key alone decides, whatever type of value it holds: a number counts as seen just like
    // text. The last row shows that a missing key opens nothing outside level 1.
    const Case cases[] = {
        {"new profile, level 1", 1, [](engine::ProfileStore&) {}, true},
        {"seen before", 1, [](engine::ProfileStore& s) { s.writeString("tutorial", "a"); }, false},
        {"any text", 1, [](engine::ProfileStore& s) { s.writeString("tutorial", ""); }, false},
        {"even a number", 1, [](engine::ProfileStore& s) { s.writeInt("tutorial", 0); }, false},
        {"new profile, level 2", 2, [](engine::ProfileStore&) {}, false},
    };
    for (const Case& c : cases) {
        freshProfile();
        // Prepares the profile and then looks for the key in a single expression, so the result
        // can be const. It has to run before begin(), which may write the key itself.
        const bool hadKey = [&] {
            c.profile(h.store());
            return h.store().hasKey(game::keys::tutorial);
        }();
        // at() throws for a key that is not there, so the old value is fetched only when one
        // exists.
        const auto keyBefore = hadKey ? h.store().entries().at(std::string(game::keys::tutorial))
                                      : engine::StoreValue{};
        // begin() is used here and not beginPlain(), which would write the very key under test.
        begin(c.level);
        EXPECT_EQ(shown("pannelTutorial"), c.shows) << c.what;
        EXPECT_EQ(scale(), c.shows ? 0.0 : 1.0) << c.what;
        if (c.shows)
            EXPECT_EQ(h.store().readString(game::keys::tutorial), "a") << c.what;
        else if (hadKey)
            EXPECT_EQ(h.store().entries().at(std::string(game::keys::tutorial)), keyBefore)
                << c.what << ": left as it was";
        else
            EXPECT_FALSE(h.store().hasKey(game::keys::tutorial)) << c.what;
    }
}

TEST_F(BannerTest, TutorialOkUnfreezesAndLeavingWithoutOkStillCounts) {
    map.mission = "Clear the area";
    begin(1);
    ASSERT_TRUE(shown("pannelTutorial"));
    EXPECT_FALSE(click("PauseEvent")) << "the tutorial covers the pause button";
    // The position is kept to show that the text neither glides nor times out while the tutorial
    // holds time at 0, even over 3 seconds of real time.
    const Vec2 at = h.find("MissionText")->position();
    h.stepSeconds(3);
    ASSERT_NE(h.find("MissionText"), nullptr) << "its 2 s wait in game time is frozen too";
    EXPECT_EQ(h.find("MissionText")->position(), at);

    ASSERT_TRUE(click("btClickOKtutorial"));
    EXPECT_EQ(scale(), 1.0);
    EXPECT_FALSE(shown("pannelTutorial"));
    // The 2 second wait starts to run down only after OK, so 2.1 seconds from here is enough to
    // end it.
    h.stepSeconds(2.1);
    EXPECT_EQ(h.find("MissionText"), nullptr);

    // The player comes back to the first level, this time leaving without pressing OK.
    h.store().eraseAll();
    // Loads directly instead of through begin(), which works because the builder for level 1 is
    // still registered.
    h.load(1);
    h.step();
    ASSERT_TRUE(shown("pannelTutorial"));
    // Leaves the level without closing the tutorial. The key was stored when the panel opened, so
    // the next load of level 1 finds it and runs at full speed.
    pause().QuitButton();
    h.step();
    h.load(1);
    h.step();
    EXPECT_FALSE(shown("pannelTutorial"));
    EXPECT_EQ(scale(), 1.0);
}

TEST_F(BannerTest, TutorialPagesTurnOneAtATimeAndOkClosesFromAnyPage) {
    begin(1);
    ASSERT_TRUE(shown("pannelTutorial"));
    // Gives the page number when exactly one page is showing, and otherwise 0 or a negative count.
    // Two pages at once give -2, which can never match an expected page from 1 to 4.
    auto pageShown = [&]() -> int {
        int showing = 0, which = 0;
        for (int n = 1; n <= 4; ++n)
            if (shown(("TutorialPage" + std::to_string(n)).c_str())) {
                ++showing;
                which = n;
            }
        return showing == 1 ? which : -showing;
    };
    struct Step {
        const char* press;  // nothing: the page as the panel opens
        int page;
        bool back, next;
    };
    // Goes forward to page 4 and back to page 1, so each page is checked for its buttons: no Back
    // on the first, no Next on the last. Each row starts from the page the row before left open.
    const Step steps[] = {
        {nullptr, 1, false, true},          {"btTutorialNext", 2, true, true},
        {"btTutorialNext", 3, true, true},  {"btTutorialNext", 4, true, false},
        {"btTutorialBack", 3, true, true},  {"btTutorialBack", 2, true, true},
        {"btTutorialBack", 1, false, true},
    };
    for (const Step& st : steps) {
        const std::string what = st.press ? st.press : "opened";
        if (st.press) {
            ASSERT_TRUE(click(st.press)) << what;
        }
        EXPECT_EQ(pageShown(), st.page) << what;
        EXPECT_EQ(text("txtTutorialPage"), std::to_string(st.page) + "/4") << what;
        EXPECT_EQ(shown("btTutorialBack"), st.back) << what;
        EXPECT_EQ(shown("btTutorialNext"), st.next) << what;
        EXPECT_TRUE(shown("btClickOKtutorial")) << what;
        EXPECT_EQ(scale(), 0.0) << what << ": turning pages keeps the level frozen";
    }
    // The walk ended on page 1, so this puts the panel on page 2 and OK is pressed somewhere other
    // than where it opened.
    ASSERT_TRUE(click("btTutorialNext"));
    ASSERT_TRUE(click("btClickOKtutorial"));
    EXPECT_FALSE(shown("pannelTutorial"));
    EXPECT_EQ(scale(), 1.0);
}

// ---- The mission text
// ------------------------------------------------------------------------------

TEST_F(BannerTest, MissionTextGlidesTowardsItsPointOnScaledTime) {
    map.mission = "Guard the bomb";
    beginPlain();
    // The pointer is good only while the text exists, which is two seconds of game time. Rows
    // added to the table below use up that time unless their scale is 0.
    GameObject* mission = h.find("MissionText");
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(text("MissionText"), "Guard the bomb");
    const Vec2 target{0, 10};
    struct Case {
        double scale;
        int frames;
    };
    const Case cases[] = {{1.0, 30}, {0.5, 20}, {0.0, 40}};
    for (const Case& c : cases) {
        h.world().setTimeScale(c.scale);
        // Each row starts from where the last one left the text, so only the movement under its
        // own scale is measured.
        const Vec2 from = mission->position();
        h.step(c.frames);
        // Each frame covers a part of the remaining distance equal to 0.5 times the scaled frame
        // time. With a real step of 0.02 and scale 1, a frame keeps 0.99 of the distance, and 30
        // frames keep about 0.74. At scale 0 the factor is 1 and the text must not move.
        const double keep = std::pow(1.0 - 0.5 * c.scale * h.realStep(), c.frames);
        const Vec2 got = mission->position();
        EXPECT_NEAR(got.x, target.x + (from.x - target.x) * keep, 1e-3) << c.scale;
        EXPECT_NEAR(got.y, target.y + (from.y - target.y) * keep, 1e-3) << c.scale;
        // Where it is drawn follows where it is.
        const Vec2 drawn = mission->get<engine::ui::UiRect>()->position;
        EXPECT_NEAR(drawn.y, got.y, 1e-4) << c.scale;
    }
}

TEST_F(BannerTest, MissionTextGoesAfterTwoSecondsOfGameTime) {
    const double scales[] = {1.0, 0.5, 2.0};
    for (double s : scales) {
        freshProfile();
        map.mission = "Destroy the truck";
        h.store().writeString(game::keys::tutorial, "a");
        // Set before begin(), so the first frame also lasts 0.01 seconds, as the sum below
        // assumes.
        h.setRealStep(0.01);
        begin(3);
        h.world().setTimeScale(s);
        // One frame has gone by since it started, at full speed.
        const double left = (2.0 - 0.01) / s;
        h.stepSeconds(left - 0.03);
        EXPECT_NE(h.find("MissionText"), nullptr) << s;
        h.stepSeconds(0.06);
        EXPECT_EQ(h.find("MissionText"), nullptr) << s;
    }
}

TEST_F(BannerTest, AMapWithoutAMissionHasNoMissionText) {
    beginPlain();
    // No object is made at all, so there is no empty label left to glide about or time out.
    EXPECT_EQ(h.find("MissionText"), nullptr);
}

// ---- The chapter banner
// ----------------------------------------------------------------------------

TEST_F(BannerTest, ChapterBannerNamesTheChapterOfTheReachedLevel) {
    struct Case {
        std::int32_t level;
        const char* chapter;
        const char* stage;
        const char* picture;
    };
    // The chapter changes between levels 10 and 11. The total is the last level of the chapter, so
    // it goes from 10 to 25, and the stage is not capped: level 26 reads 26/25.
    const Case cases[] = {
        {1, "Chapter 1: Desert", "Top Stage: 1/10", "ui/chapter-desert"},
        {7, "Chapter 1: Desert", "Top Stage: 7/10", "ui/chapter-desert"},
        {10, "Chapter 1: Desert", "Top Stage: 10/10", "ui/chapter-desert"},
        {11, "Chapter 2: City", "Top Stage: 11/25", "ui/chapter-city"},
        {12, "Chapter 2: City", "Top Stage: 12/25", "ui/chapter-city"},
        {25, "Chapter 2: City", "Top Stage: 25/25", "ui/chapter-city"},
        {26, "Chapter 2: City", "Top Stage: 26/25", "ui/chapter-city"},
    };
    for (const Case& c : cases) {
        freshProfile();
        h.store().writeString(game::keys::tutorial, "a");
        // Written before begin(3), which would otherwise store 3 as the level reached.
        h.store().writeInt(game::keys::Level, c.level);
        begin(3);  // the banner reads the profile, not the scene it is in
        EXPECT_EQ(text("txtChapter"), c.chapter) << c.level;
        EXPECT_EQ(text("txtMission"), c.stage) << c.level;
        EXPECT_EQ(h.find("chapterObj")->get<engine::ui::Image>()->sprite, c.picture) << c.level;
    }
}

TEST_F(BannerTest, ChapterBannerIsFilledOnceWhenItStarts) {
    h.store().writeInt(game::keys::Level, 10);
    beginPlain(5);
    // Goes from 10 to 11 because that would change both the chapter and the total if the banner
    // read the profile again.
    h.store().writeInt(game::keys::Level, 11);
    h.stepSeconds(1);
    EXPECT_EQ(text("txtChapter"), "Chapter 1: Desert");
    EXPECT_EQ(text("txtMission"), "Top Stage: 10/10");
}

TEST_F(BannerTest, ChapterBannerLeavesTheTopOfTheScreenAfterFourSecondsOfPlay) {
    beginPlain();
    const float placed = h.find("chapterObj")->get<engine::ui::UiRect>()->position.y;
    pause().PauseEvent();
    // Far longer than the banner's four seconds, so a timer on real time would have removed it by
    // now.
    h.stepSeconds(10);
    EXPECT_TRUE(shown("chapterObj")) << "a pause does not count";
    pause().ContinueButton();
    // Together with the waits below this reaches 3.9, 4.1 and 4.4 seconds of play: still in place,
    // sliding, and gone.
    h.stepSeconds(3.9);
    EXPECT_TRUE(shown("chapterObj"));
    EXPECT_EQ(h.find("chapterObj")->get<engine::ui::UiRect>()->position.y, placed) << "still";
    h.stepSeconds(0.2);
    EXPECT_TRUE(shown("chapterObj")) << "sliding up";
    // A larger y is further up the screen.
    EXPECT_GT(h.find("chapterObj")->get<engine::ui::UiRect>()->position.y, placed);
    h.stepSeconds(0.3);
    EXPECT_FALSE(shown("chapterObj"));
    // The banner is hidden and not destroyed, so its labels can still be found and read.
    EXPECT_EQ(text("txtMission"), "Top Stage: 4/10") << "its texts kept";
}

// ---- Coming back from the background
// ---------------------------------------------------------------

TEST_F(BannerTest, ComingBackOpensThePausePanelOnlyOverARunningLevel) {
    struct Case {
        const char* what;
        std::function<void()> before;
        bool opens;
    };
    // A return opens the panel only in the first row. The victory row steps a single frame, so the
    // flag alone has to hold the pause back before any victory panel is up.
    const Case cases[] = {
        {"running", [] {}, true},
        {"already paused", [this] { pause().PauseEvent(); }, false},
        {"defeat panel",
         [this] {
             soldier().health = 0;
             soldier().flagDie = true;
             h.stepSeconds(2.1);
         },
         false},
        {"victory under way",
         [this] {
             game::GameVictoryControl::instance->flagXeCar = true;
             h.step();
         },
         false},
    };
    for (const Case& c : cases) {
        freshProfile();
        beginPlain();
        c.before();
        // Taken after the case has set its scene, because the expected speed differs: 0 when
        // already paused or defeated, and unchanged when a victory is under way.
        const double scaleBefore = scale();
        const bool pausedBefore = shown("PausePanel");
        awayAndBack();
        // The row that was already paused must stay paused, although the return itself opened
        // nothing.
        EXPECT_EQ(shown("PausePanel"), c.opens || pausedBefore) << c.what;
        EXPECT_EQ(scale(), c.opens ? 0.0 : scaleBefore) << c.what;
    }
}

TEST_F(BannerTest, ComingBackDuringTheTutorialLeavesItAlone) {
    begin(1);
    ASSERT_TRUE(shown("pannelTutorial"));
    awayAndBack();
    EXPECT_FALSE(shown("PausePanel"));
    click("btClickOKtutorial");
    // The same return that was ignored under the tutorial now pauses, which shows that the open
    // panel was the reason and not the first level.
    awayAndBack();
    EXPECT_TRUE(shown("PausePanel"));
}

TEST_F(BannerTest, ComingBackAfterLeavingTheLevelPausesNothing) {
    beginPlain();
    pause().QuitButton();
    h.step();
    ASSERT_EQ(h.world().sceneNumber(), 0);
    awayAndBack();
    EXPECT_EQ(scale(), 1.0);
}

}  // namespace
