// The end of a level run: victory, the panels' buttons, lives, gold banked once, scene 26.
#include <cstdint>

#include "engine/ui/widgets.h"
#include "game/core/profile.h"
#include "game/core/tags.h"
#include "game/outcome/game_victory_control.h"
#include "game/outcome/menu_buttons.h"
#include "game/outcome/mission_ui.h"
#include "game/outcome/rewarded_ads.h"
#include "level_fixture.h"

namespace {

using engine::GameObject;
using game::DefeatButtonController;
using game::GameVictoryControl;

// Rewarded ads that are always ready and always watched to the end.
struct WatchedAds : game::RewardedAdsSeam {
    // Must be set before an ad is shown, because showNetworkA dereferences it. withAds() does
    // that.
    engine::World* world = nullptr;
    int shown = 0;
    bool controllerPresent() const override { return true; }
    bool networkALoaded() const override { return true; }
    bool networkBLoaded() const override { return false; }
    // The whole ad happens inside this call. levelReward reports through its reference argument
    // whether the reward is complete, and levelRewardClosed is handed that result, so the two must
    // run in this order.
    void showNetworkA(int itemId) override {
        ++shown;
        bool complete = false;
        game::levelReward(*world, itemId, complete);
        game::levelRewardClosed(*world, itemId, complete);
    }
    void showNetworkB(int itemId) override { showNetworkA(itemId); }
};

class OutcomeTest : public dftest::LevelTest {
protected:
    // Three spawn points, at y -5, -10 and -15, with nothing to send. A level built from this map
    // is therefore won at its first tick unless a test calls holdVictory() before the level is
    // built.
    OutcomeTest() {
        for (int i = 1; i <= 3; ++i)
            map.spawners.push_back({i, {50.0f, -5.0f * static_cast<float>(i)}, {}});
    }
    // Looked up on each call and not kept, because a restart builds the scene again.
    DefeatButtonController& buttons() {
        return *h.find("MissionUI")->get<DefeatButtonController>();
    }
    GameVictoryControl& victory() { return *GameVictoryControl::instance; }
    std::string text(const char* name) { return h.find(name)->get<engine::ui::Label>()->text; }
    // Reads the object's own switch, whatever its parents are set to.
    bool shown(const char* name) { return h.find(name)->activeSelf(); }
    int readInt(std::string_view key) { return h.store().readInt(key); }
    // The third spawn point still has a bot to send (after 10 s), so the level is not won yet.
    void holdVictory() { map.spawners[2].codes = {4}; }
    // Sets the state of a dead soldier directly, with no damage dealt. The defeat itself follows
    // in later steps.
    void die() {
        soldier().health = 0;
        soldier().flagDie = true;
    }
    // Call this after the level is built, since it needs the level's MissionUI instance. That
    // instance gets a pointer to the fixture's member and does not own it.
    void withAds() {
        ads.world = &h.world();
        game::MissionUIInterfaceController::instance->ads = &ads;
    }
    WatchedAds ads;
};

TEST_F(OutcomeTest, OneBotLeftHoldsVictoryAndTheLevelRisesOnce) {
    h.store().writeInt(game::keys::Level, 4);
    GameObject* last = nullptr;
    // The bot is added inside the scene's builder so that it exists before the first tick. Added
    // after the load, it would come too late: the spawn lists are empty and the level would
    // already be won.
    h.registerScene(4, [this, &last](engine::World& w) {
        game::buildLevel(w, map, 4);
        last = &w.create("straggler");
        last->setTag(std::string(game::tags::botAI));
    });
    h.load(4);
    h.step(5);
    EXPECT_FALSE(victory().flagVictory);
    last->remove();
    h.step();
    EXPECT_TRUE(victory().flagVictory);
    EXPECT_EQ(readInt(game::keys::Level), 5);
    // The panel follows the win by about 2 s: still hidden at 1.9, up at 2.1, with the time
    // stopped.
    h.stepSeconds(1.9);
    EXPECT_FALSE(shown("PanelVictory"));
    h.stepSeconds(0.2);
    EXPECT_TRUE(shown("PanelVictory"));
    EXPECT_EQ(h.world().timeScale(), 0.0);
    // The win condition still holds during these frames, so a level raised on each tick would
    // climb past 5.
    h.step(30);
    EXPECT_EQ(readInt(game::keys::Level), 5) << "once";
}

TEST_F(OutcomeTest, TheVehicleWinsWhileBotsLive) {
    holdVictory();
    start();
    h.step();
    EXPECT_FALSE(victory().flagVictory);
    // The third spawn point still has a bot to send, so this flag is the only thing that can win
    // the level here.
    victory().flagXeCar = true;
    h.step();
    EXPECT_TRUE(victory().flagVictory);
}

TEST_F(OutcomeTest, DefeatDuringTheVictoryWaitStillRuns) {
    start();
    h.store().writeInt(game::keys::Mang, 3);
    EXPECT_TRUE(victory().flagVictory);  // no bots, empty lists: won at the first tick
    // The objective falls during the wait; its sequence runs on the wall clock, frozen or not.
    GameObject& king = h.world().create("BombKing");
    camera().BombKing = &king;
    camera().flagOverGame = true;
    // Longer than the 2 s victory wait, after which the victory panel stops the level's time. The
    // defeat must still reach its end, take one life (3 to 2) and open its own panel as well.
    h.stepSeconds(3.5);
    EXPECT_TRUE(shown("PanelVictory"));
    EXPECT_EQ(readInt(game::keys::Mang), 2);
    EXPECT_TRUE(shown("PanelDefeat"));
}

TEST_F(OutcomeTest, RestartAfterAWinTakesTheAdvanceBack) {
    h.store().writeInt(game::keys::Level, 4);
    holdVictory();  // so that the replayed run is not won at once again
    start(4);
    victory().flagXeCar = true;
    h.step();
    EXPECT_EQ(readInt(game::keys::Level), 5);
    h.stepSeconds(2.1);
    // The first tap takes the level from 5 back to 4. The second must find a restart already under
    // way, or it would take it to 3.
    buttons().BtRestart();
    buttons().BtRestart();  // a double tap
    EXPECT_EQ(readInt(game::keys::Level), 4);
    // The victory panel has stopped the level's time, so the wait for the reload is measured in
    // real time. At 0.1 s a step, 0.9 s falls short of the 1 s wait and two more steps pass it.
    h.setRealStep(0.1);
    h.stepSeconds(0.9);
    EXPECT_EQ(h.world().pendingScene(), -1);
    EXPECT_EQ(h.world().sceneNumber(), 4);
    h.step(2);
    EXPECT_EQ(h.world().sceneNumber(), 4) << "the level again, loaded after 1 s of real time";
    EXPECT_EQ(readInt(game::keys::Level), 4);
}

TEST_F(OutcomeTest, LivesDecideBetweenRetryAndTheNoLivesPanel) {
    holdVictory();
    // The last life. The defeat takes it to 0, so the restart that follows has none to spend and
    // opens the no-lives panel.
    h.store().writeInt(game::keys::Mang, 1);
    start();
    die();
    h.stepSeconds(2.2);
    EXPECT_EQ(readInt(game::keys::Mang), 0);
    buttons().BtRestart();
    EXPECT_TRUE(shown("PanelDefeat2"));
    EXPECT_EQ(text("TextMangStatusDefeat2"), "0");
    // ClickFlag stays down because no reload was begun. The next test has a life left and sees it
    // raised by the same button.
    EXPECT_FALSE(buttons().ClickFlag);
}

TEST_F(OutcomeTest, WithALifeLeftAfterTheDefeatRestartReplaysTheLevel) {
    holdVictory();
    h.store().writeInt(game::keys::Mang, 2);
    start();
    die();
    h.stepSeconds(2.2);
    EXPECT_EQ(readInt(game::keys::Mang), 1);
    buttons().BtRestart();
    EXPECT_TRUE(buttons().ClickFlag);
    EXPECT_FALSE(shown("PanelDefeat2"));
    // Five steps of 0.25 s make 1.25 s, past the 1 s wait. The scene number is 1 before and after,
    // so it is the cleared death flag and the running time that show a new run.
    h.setRealStep(0.25);
    h.step(5);
    EXPECT_EQ(h.world().sceneNumber(), 1);
    EXPECT_FALSE(game::PlayerMainController::instance->flagDie) << "a fresh run of the level";
    EXPECT_EQ(h.world().timeScale(), 1.0);
}

TEST_F(OutcomeTest, AmmunitionIsStoredCutTowardZero) {
    start();
    // Rounding would store 500 and 1. Cutting gives 499 and 0, so a fraction of a bomb is not kept
    // as a whole one.
    soldier().numBulletAka = 499.7f;
    soldier().numBomb = 0.9f;
    buttons().BtHome();
    EXPECT_EQ(readInt(game::keys::BulletAka), 499);
    EXPECT_EQ(readInt(game::keys::Bomb), 0);
    EXPECT_EQ(readInt(game::keys::Health), 200);
}

TEST_F(OutcomeTest, NewGameGoesBackToTheChaptersFirstLevel) {
    holdVictory();
    // 10 and 11 lie on either side of the chapter boundary: 10 goes back to 1, while 11 is already
    // the first level of its chapter and stays.
    for (int level : {10, 11, 17, 25}) {
        // Each level gets its own harness and store, while the map with its held victory comes
        // from the fixture.
        dftest::Harness hh;
        hh.store().writeInt(game::keys::Level, level);
        hh.store().writeInt(game::keys::Gem, 77);
        hh.registerScene(level,
                         [this, level](engine::World& w) { game::buildLevel(w, map, level); });
        hh.load(level);
        hh.step();
        hh.find("MissionUI")->get<DefeatButtonController>()->BtNewGame();
        EXPECT_EQ(hh.store().readInt(game::keys::Level), level <= 10 ? 1 : 11) << level;
        // A new game hands out 5 lives and 500 bullets whatever was there before, but the gems are
        // the player's to keep.
        EXPECT_EQ(hh.store().readInt(game::keys::Mang), 5);
        EXPECT_EQ(hh.store().readInt(game::keys::BulletAka), 500);
        EXPECT_EQ(hh.store().readInt(game::keys::Gem), 77);
    }
}

TEST_F(OutcomeTest, NoAdMessageHidesAfterOneAndAHalfSecondsOfRealTime) {
    holdVictory();
    start();
    // With the level's time stopped, the message can go away only by real time. The checks at 1.4
    // s and 1.6 s lie on either side of the limit.
    h.world().setTimeScale(0.0);
    h.platform().setNetworkReachable(false);
    buttons().btRewardAds();
    EXPECT_TRUE(shown("ErrorTXT"));
    h.setRealStep(0.1);
    h.stepSeconds(1.4);
    EXPECT_TRUE(shown("ErrorTXT"));
    h.stepSeconds(0.2);
    EXPECT_FALSE(shown("ErrorTXT"));
}

// Each level run banks its gold G once; a watched doubling ad adds 2G once.
struct GoldCase {
    // More than a label: the test searches this text for "lost", "Home", "Next" and "Restart" to
    // choose its steps.
    const char* path;
    bool won;
    bool ad;
    int expected;  // gems gained, with G = 7
};

class GoldTest : public OutcomeTest, public ::testing::WithParamInterface<GoldCase> {};

TEST_P(GoldTest, IsBankedOnce) {
    const GoldCase& c = GetParam();
    // A losing run must not be won at the first tick, while the winning runs count on exactly
    // that.
    if (!c.won) holdVictory();
    h.store().writeInt(game::keys::Gem, 100);
    start();
    // The fraction shows where the cutting happens. Leaving banks 7, and the ad's share is 15,
    // which fits 2 x 7.6 = 15.2 cut once at the end and not 2 x 7 = 14. Together they make 22.
    soldier().goldCollect = 7.6f;
    std::string path = c.path;
    if (path == "lost") die();
    // Matches the start of the text, so the win comes first and the objective falls during its
    // wait. The extra 1.5 s gives the defeat time to finish too.
    if (path.rfind("won then lost", 0) == 0) {
        GameObject& king = h.world().create("BombKing");
        camera().BombKing = &king;
        camera().flagOverGame = true;
        h.stepSeconds(1.5);
    }
    h.stepSeconds(2.2);
    // The ad comes before the way out, as it does for a player at the panel. It is over when
    // btRewardAds() returns, so btGetGem() is a second request after the reward, and the total
    // shows whether anything was paid twice.
    if (c.ad) {
        withAds();
        buttons().btRewardAds();
        buttons().btGetGem();
    }
    if (path.find("Home") != std::string::npos || path == "lost") buttons().BtHome();
    (void)ads.shown;
    if (path.find("Next") != std::string::npos) buttons().BtNext();
    if (path.find("Restart") != std::string::npos) buttons().BtRestart();
    // 1.5 s is past the 1 s wait before the next scene, so gold banked again on leaving would be
    // in the total.
    h.setRealStep(0.25);
    h.stepSeconds(1.5);
    EXPECT_EQ(readInt(game::keys::Gem) - 100, c.expected) << c.path << (c.ad ? " with the ad" : "");
}

// A restart after a win gives up the run's own gold: 0 without the ad, 15 with it, since the ad's
// share is kept. Losing after the win pays the same 7 or 22 as the win alone.
INSTANTIATE_TEST_SUITE_P(
    Paths, GoldTest,
    ::testing::Values(GoldCase{"lost", false, false, 7}, GoldCase{"lost", false, true, 22},
                      GoldCase{"won Home", true, false, 7}, GoldCase{"won Home", true, true, 22},
                      GoldCase{"won Next", true, false, 7}, GoldCase{"won Next", true, true, 22},
                      GoldCase{"won Restart", true, false, 0},
                      GoldCase{"won Restart", true, true, 15},
                      GoldCase{"won then lost Home", true, false, 7},
                      GoldCase{"won then lost Home", true, true, 22}));

TEST_F(OutcomeTest, AfterTheLastLevelNextLeadsToTheCampaignsEnd) {
    h.store().writeInt(game::keys::Level, 25);
    // Nothing holds the victory here, so level 25 is already won when this returns and the stored
    // level is 26.
    start(25);
    EXPECT_EQ(readInt(game::keys::Level), 26);
    h.registerScene(26, [](engine::World& w) { w.create("end"); });
    h.stepSeconds(2.1);
    buttons().BtNext();
    h.setRealStep(0.5);
    h.step(3);
    EXPECT_EQ(h.world().sceneNumber(), 26);
}

// A finished profile plays a level again (from the command line, say): the campaign's end stays
// where it is, and a Restart after that win has no advance to take back.
TEST_F(OutcomeTest, WinningAgainAtTheCampaignsEndKeepsLevelAt26AndRestartLowersNothing) {
    h.registerScene(26, [](engine::World& w) { w.create("end"); });
    holdVictory();
    // Values at and above the end of the campaign must all read as 26. INT32_MAX is the edge where
    // adding one for the win would overflow.
    for (std::int32_t stored : {26, 27, INT32_MAX}) {
        start(25);
        // Written once the level is running and before the win, so it is this value that the win
        // has to deal with.
        h.store().writeInt(game::keys::Level, stored);
        victory().flagXeCar = true;
        h.step();
        EXPECT_EQ(game::reachedLevel(h.store()), 26) << stored;
        EXPECT_FALSE(victory().levelAdvanced) << stored;
        h.stepSeconds(2.1);
        buttons().BtRestart();
        EXPECT_EQ(game::reachedLevel(h.store()), 26) << stored << ": nothing to take back";
        h.setRealStep(0.5);
        h.step(3);
        // The restart loads the level reached, 26, and not the 25 that was just played.
        EXPECT_EQ(h.world().sceneNumber(), 26) << stored;
        // Back to ordinary frames for the next pass, whose win and 2.1 s wait run before the step
        // is lengthened again.
        h.setRealStep(1.0 / 60.0);
    }
}

TEST_F(OutcomeTest, ALevelNumberOutOfRangeIsRefusedWithAMessage) {
    start();
    // Written after the win at the first tick, so BtNext() meets a level number that no scene can
    // have.
    h.store().writeInt(game::keys::Level, -4);
    buttons().BtNext();
    EXPECT_FALSE(buttons().ClickFlag);
    EXPECT_TRUE(shown("ErrorTXT"));
    EXPECT_EQ(text("ErrorTXT"), "There is no level -4 to play");
    // Four steps make 2 s of real time, twice the wait before a load, so a refused level that was
    // loading after all would have replaced scene 1.
    h.setRealStep(0.5);
    h.step(4);
    EXPECT_EQ(h.world().sceneNumber(), 1);
}

TEST(MenuPlay, NoLivesOpensThePopupAndTheReachedLevelLoads) {
    dftest::Harness h;
    game::ButtonUIcontroller* play = nullptr;
    GameObject* popup = nullptr;
    // The builder fills both pointers, so they are usable from the load until another scene takes
    // this one's place. The popup starts hidden so that its opening can be seen.
    h.registerScene(0, [&](engine::World& w) {
        popup = &w.create("popupDefeat");
        popup->hide();
        play = &w.create("BtPlay").add<game::ButtonUIcontroller>();
        play->defeatPopup = popup;
    });
    h.registerScene(3, [](engine::World&) {});
    h.load(0);
    h.store().writeInt(game::keys::Mang, 0);
    h.store().writeInt(game::keys::Level, 3);
    play->StartGame();
    EXPECT_TRUE(popup->activeSelf());
    // One life is enough. The menu needs a single step to reach the stored level, without the 1 s
    // wait of the level's panels.
    h.store().writeInt(game::keys::Mang, 1);
    play->StartGame();
    h.step();
    EXPECT_EQ(h.world().sceneNumber(), 3);
}

TEST(MenuPlay, AStoredLevelAbove26PlaysTheCampaignsEnd) {
    dftest::Harness h;
    game::ButtonUIcontroller* play = nullptr;
    h.registerScene(
        0, [&](engine::World& w) { play = &w.create("BtPlay").add<game::ButtonUIcontroller>(); });
    h.registerScene(26, [](engine::World&) {});
    // With a life in store the popup is not needed, so defeatPopup is left unset in this test.
    h.store().writeInt(game::keys::Mang, 1);
    for (std::int32_t stored : {27, INT32_MAX}) {
        // Each pass loads the menu again, because the pass before ended in scene 26 and its button
        // went with the old scene.
        h.load(0);
        h.store().writeInt(game::keys::Level, stored);
        play->StartGame();
        h.step();
        EXPECT_EQ(h.world().sceneNumber(), 26) << stored;
    }
}

}  // namespace
