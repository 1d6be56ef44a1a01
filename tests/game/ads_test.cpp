// The ad controllers with scripted networks: which network is asked, what each reward grants and
// shows, the once-only rules against repeated or out-of-order events, the interstitial after a
// win and the ways on when it never closes.
#include <algorithm>

#include "engine/ads/simulated_networks.h"
#include "engine/physics/physics_world.h"
#include "engine/replay/names.h"
#include "engine/ui/ui_system.h"
#include "game/ads/interstitials.h"
#include "game/ads/rewarded_a.h"
#include "game/ads/rewarded_b.h"
#include "game/core/profile.h"
#include "game/core/settings.h"
#include "game/menu/item_shop.h"
#include "game/menu/menu_controllers.h"
#include "game/outcome/game_victory_control.h"
#include "game/outcome/mission_ui.h"
#include "game/scenes/bot_templates.h"
#include "game/scenes/menu_scene.h"
#include "game/scenes/physics_layers.h"
#include "level_fixture.h"
#include "scripted_ads.h"

namespace {

using engine::GameObject;
using game::keys::Gem;
using game::keys::Mang;
namespace keys = game::keys;

constexpr std::int32_t kToday = 20250305;  // the harness's clock

bool logged(dftest::Harness& h, const std::string& line) {
    const auto& lines = h.platform().logLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
// Counts lines that contain the part, not every occurrence in them, unlike logged, which needs the
// whole line to match.
int loggedCount(dftest::Harness& h, const std::string& part) {
    int n = 0;
    for (const std::string& l : h.platform().logLines())
        n += l.find(part) != std::string::npos;
    return n;
}

// ---- The menu ----------------------------------------------------------------------------------

class MenuAds : public dftest::SceneTest {
protected:
    MenuAds() {
        h.registerScene(0, game::buildMenuScene);
        game::firstRun(h.store(), "Ana", kToday);
    }
    void start() {
        h.load(0);
        h.step();
    }
    GameObject& object(const std::string& reference) { return h.resolve(reference); }
    std::string text(const std::string& reference) {
        return object(reference).get<engine::ui::Label>()->text;
    }
    bool shown(const std::string& reference) { return object(reference).activeInHierarchy(); }
    // A failed ASSERT_TRUE ends only this helper, not the test that called it, so the test goes on
    // with its next line.
    void tap(const std::string& reference) {
        std::string why;
        ASSERT_TRUE(engine::ui::UiSystem::of(h.world()).click(object(reference), why)) << why;
    }
    int readInt(std::string_view key) { return h.store().readInt(key); }

    // Put into the harness's world before the constructor body runs and so before any scene loads,
    // because the ad controllers ask for their ads when the menu starts.
    adscript::ScriptedNetworks nets{h.world()};
};

// Follows one network A ad through its life: asked for at the start, filled, shown, rewarded,
// closed, and replaced by the next opening of the panel. The reports are followed by a step, since
// the controllers handle events on the frame.
TEST_F(MenuAds, LifeByAdPrefersNetworkAAndIsReplacedOnlyWhenThePanelOpensAgain) {
    start();
    EXPECT_EQ(nets.a.initialisations, 1);
    EXPECT_EQ(nets.b.initialisations, 1) << "the menu start asks network B to initialise";
    ASSERT_NE(nets.a.rewarded(), nullptr);
    ASSERT_NE(nets.b.rewarded(), nullptr);
    EXPECT_TRUE(nets.a.rewarded()->loadAsked);
    EXPECT_EQ(nets.a.rewarded()->id(), game::Settings{}.rewardedPlacementId);
    EXPECT_EQ(nets.b.rewarded()->id(), game::Settings{}.rewardedAdUnitId);
    // Both networks get a ready ad, so the choice of A below is by preference and not for want of
    // B.
    nets.a.rewarded()->fill();
    nets.b.rewarded()->fill();
    h.step();
    EXPECT_TRUE(logged(h, "RewardedVideo ad loaded."));
    EXPECT_TRUE(logged(h, "HandleRewardedAdLoaded event received"));

    tap("BuyBtClick");
    EXPECT_EQ(nets.a.ads.created, 1) << "a ready ad is kept";
    tap("btBuyHealthWithRewardAds");
    // Kept as a reference because the controller releases the ad on close, after which rewarded()
    // gives null.
    adscript::AdA& ad = *nets.a.rewarded();
    EXPECT_EQ(ad.shows, 1);
    EXPECT_EQ(nets.b.rewarded()->shows, 0) << "network A first";
    EXPECT_FALSE(game::AdsController::instance->isLoaded);
    EXPECT_EQ(game::AdsController::instance->itemId, 1);
    EXPECT_EQ(game::AdmobAdsReward::instance->itemId, 1) << "both controllers get the item";

    ad.report([](auto& l) { l.onCompleted(); });
    h.step();
    EXPECT_EQ(readInt(Mang), 6);
    EXPECT_EQ(text("numberMangUI"), "6");
    EXPECT_EQ(text("statusMangUI"), "FULL");
    EXPECT_EQ(text("RemainNumberTextGetHealth"), "4");
    EXPECT_EQ(readInt(keys::RemainBuyHealth), 4);
    EXPECT_FALSE(shown("PanelBuyItemHealthGem"));
    EXPECT_TRUE(logged(h, "RewardedVideo complete.1"));

    // Both events are queued before one step. The close is handled first and releases the ad, so
    // the destroyed event finds nothing to do and its warning must be missing from the log.
    ad.report([](auto& l) { l.onClosed(); });
    ad.report([](auto& l) { l.onScreenDestroyed(); });
    h.step();
    EXPECT_TRUE(logged(h, "Rewarded video ad did close."));
    EXPECT_EQ(nets.a.rewarded(), nullptr) << "released on close";
    EXPECT_FALSE(logged(h, "Rewarded video activity destroyed without being closed first."));
    EXPECT_EQ(nets.a.ads.created, 1) << "not replaced until the panel opens again";
    tap("BuyBtClick");
    EXPECT_EQ(nets.a.ads.created, 2);
    EXPECT_TRUE(nets.a.rewarded()->loadAsked);
}

// Network A is left unfilled, so the request goes to B. The 2.5 coins of the event are only
// logged; the grant is the shop's own 1500 gems, 200 becoming 1700.
TEST_F(MenuAds, GemsByNetworkBAndANewAdAfterEachClose) {
    start();
    nets.b.rewarded()->fill();
    h.step();
    tap("BuyBtClick");
    tap("btBuyGemWithRewardAds");
    adscript::AdB& ad = *nets.b.rewarded();
    ASSERT_EQ(ad.shows, 1);
    EXPECT_EQ(game::AdmobAdsReward::instance->itemId, 2);
    ad.report([](auto& l) { l.onEarnedReward({"coins", 2.5}); });
    ad.report([](auto& l) { l.onEarnedReward({"coins", 2.5}); });  // a repeat
    h.step();
    EXPECT_TRUE(logged(h, "HandleRewardedAdRewarded event received for 2.5 coins"));
    EXPECT_TRUE(logged(h, "RewardedVideo complete.0"));
    EXPECT_EQ(readInt(Gem), 200 + 1500) << "granted once";
    EXPECT_EQ(text("MenuGem"), "1700");
    EXPECT_EQ(text("RemainNumberTextGetGem"), "2") << "three a day, one used";
    EXPECT_EQ(readInt(keys::RemainBuyGem), 2);
    EXPECT_EQ(loggedCount(h, "ignored: already rewarded"), 1);

    ad.report([](auto& l) { l.onClosed(); });
    // A careless library that still reports for the ad it was told to destroy.
    ad.reportRegardless([](auto& l) { l.onEarnedReward({"coins", 2.5}); });
    h.step();
    EXPECT_TRUE(logged(h, "HandleRewardedAdClosed event received"));
    EXPECT_TRUE(logged(h, "ad event \"earned reward\" ignored: the ad was released"));
    EXPECT_EQ(readInt(Gem), 1700);
    // Two ads created and one alive: unlike network A, B gets its next ad at the close, without
    // the panel opening again.
    EXPECT_EQ(nets.b.ads.created, 2) << "replaced right after the close";
    EXPECT_TRUE(nets.b.rewarded()->loadAsked);
    EXPECT_EQ(nets.b.ads.live.size(), 1u) << "the used one is destroyed";
}

TEST_F(MenuAds, WithoutNetworkBsControllerTheButtonSaysThereIsNoAd) {
    start();
    nets.b.rewarded()->fill();
    h.step();
    // Network B has a filled ad, but with its controller gone nothing can show it, and network A
    // was not filled, so the button must fall back to its message and leave the 200 gems alone.
    game::AdmobAdsReward::instance.reset();
    tap("BuyBtClick");
    tap("btBuyGemWithRewardAds");
    EXPECT_EQ(text("ErrorTxtObject"), game::kMsgNetworkError);
    EXPECT_EQ(readInt(Gem), 200);
}

TEST_F(MenuAds, NetworkBIsAskedToInitialiseAtEveryMenuStart) {
    start();
    start();
    EXPECT_EQ(nets.b.initialisations, 2);
}

// The built-in networks: B reporting from its own thread, and the ads switch.
class MenuBuiltInAds : public MenuAds {
protected:
    // Not gtest's SetUp, which begins with a capital: each test has to call this itself, before it
    // loads the scene, so that the networks are in the world when the menu starts.
    void setUp(bool adsOn) {
        engine::ads::SimulatedNetworkConfig a;
        a.enabled = false;  // so the gems come through network B
        engine::ads::SimulatedNetworkBConfig b;
        b.enabled = adsOn;
        b.reportOnWorkerThread = true;
        b.loadDelay = 0.5;
        b.viewLength = 2.0;
        sim.emplace(engine::ads::addSimulatedAds(world2.world(), a, b));
    }
    dftest::Harness world2;  // a world of its own: the scripted networks are not in it
    // Declared after world2, so it is destroyed first, while the world it was added to still
    // exists.
    std::optional<engine::ads::SimulatedAds> sim;
};

TEST_F(MenuBuiltInAds, TheRewardFromNetworkBsThreadLandsOnTheFrame) {
    world2.registerScene(0, game::buildMenuScene);
    game::firstRun(world2.store(), "Ana", kToday);
    setUp(true);
    world2.load(0);
    // One second covers the load delay of 0.5 s. The worker's report may still be on its way, so
    // the test waits for the worker and then runs a frame that hands the report to the
    // controllers.
    world2.stepSeconds(1.0);
    sim->networkB.waitForWorker();
    world2.step();
    std::string why;
    auto& ui = engine::ui::UiSystem::of(world2.world());
    ASSERT_TRUE(ui.click(*world2.find("BuyBtClick"), why)) << why;
    ASSERT_TRUE(ui.click(*world2.find("btBuyGemWithRewardAds"), why)) << why;
    ASSERT_TRUE(sim->viewer.viewing());
    // The view lasts 2.0 s, so 2.1 s see it through; then the same wait and frame bring the reward
    // in.
    world2.stepSeconds(2.1);
    sim->networkB.waitForWorker();
    world2.step();
    EXPECT_EQ(world2.store().readInt(Gem), 1700);
    // Without this check the test would also pass if the reports came from the main thread.
    EXPECT_NE(sim->networkB.workerThread(), std::this_thread::get_id());
}

TEST_F(MenuBuiltInAds, AdsTurnedOffLeaveTheButtonsWithTheirNoAdMessage) {
    world2.registerScene(0, game::buildMenuScene);
    game::firstRun(world2.store(), "Ana", kToday);
    setUp(false);
    world2.load(0);
    // Four times the load delay, so a missing ad is one that was refused and not one still
    // loading.
    world2.stepSeconds(2.0);
    sim->networkB.waitForWorker();
    world2.step();
    std::string why;
    auto& ui = engine::ui::UiSystem::of(world2.world());
    ASSERT_TRUE(ui.click(*world2.find("BuyBtClick"), why)) << why;
    ASSERT_TRUE(ui.click(*world2.find("btBuyHealthWithRewardAds"), why)) << why;
    EXPECT_FALSE(sim->viewer.viewing());
    EXPECT_EQ(world2.find("ErrorTxtObject")->get<engine::ui::Label>()->text,
              game::kMsgNetworkError);
}

// ---- The level's rewarded ads ------------------------------------------------------------------

class LevelAds : public dftest::LevelTest {
protected:
    LevelAds() {
        // The third spawn point still has a bot to send, so the level is not won by itself.
        for (int i = 1; i <= 3; ++i)
            map.spawners.push_back({i, {50.0f, -5.0f * static_cast<float>(i)}, {}});
        map.spawners[2].codes = {4};
    }
    // Looked up on each call and not kept, because start() can build the level again within one
    // test and the controller is then a new one.
    game::MissionUIInterfaceController& holder() {
        return *game::MissionUIInterfaceController::instance;
    }
    game::DefeatButtonController& buttons() {
        return *h.find("MissionUI")->get<game::DefeatButtonController>();
    }
    game::Defeate2PanelController& noLives() {
        return *h.find("MissionUI")->get<game::Defeate2PanelController>();
    }
    game::GameVictoryControl& victory() { return *game::GameVictoryControl::instance; }
    int readInt(std::string_view key) { return h.store().readInt(key); }
    void fillBoth() {
        nets.a.rewarded()->fill();
        nets.b.rewarded()->fill();
        h.step();
    }

    adscript::ScriptedNetworks nets{h.world()};
};

// Gold 90 doubled is 180, so 200 gems become 380. The gems are stored at the reward, while the
// panel with the amount waits for the close, and repeating either event must change nothing.
TEST_F(LevelAds, DoubledGoldIsGrantedAtTheRewardAndShownAtTheClose) {
    start(2);
    fillBoth();
    soldier().goldCollect = 90;
    buttons().btRewardAds();
    adscript::AdA& ad = *nets.a.rewarded();
    ASSERT_EQ(ad.shows, 1) << "network A first";
    EXPECT_EQ(nets.b.rewarded()->shows, 0);
    ad.report([](auto& l) { l.onCompleted(); });
    ad.report([](auto& l) { l.onCompleted(); });
    h.step();
    EXPECT_EQ(readInt(Gem), 200 + 180) << "at the reward, once";
    EXPECT_TRUE(logged(h, "AdsCompelte Item 1"));
    EXPECT_FALSE(holder().PannelCollecGem->activeSelf());
    ad.report([](auto& l) { l.onClosed(); });
    ad.report([](auto& l) { l.onClosed(); });
    h.step();
    EXPECT_TRUE(holder().PannelCollecGem->activeSelf());
    EXPECT_EQ(holder().GemCollectText->text, "180");
    EXPECT_EQ(loggedCount(h, "ignored"), 1) << "the repeated completed; the second close never "
                                               "reaches a released ad";
    EXPECT_EQ(readInt(Gem), 380);
}

// A close with no completed event before it earns nothing. Network A's ad is then spent and not
// replaced during the level, so the second press falls to network B.
TEST_F(LevelAds, ClosingEarlyGrantsNothingAndTheNextRequestGoesToNetworkB) {
    start(2);
    fillBoth();
    soldier().goldCollect = 90;
    buttons().btRewardAds();
    adscript::AdA& ad = *nets.a.rewarded();
    ad.report([](auto& l) { l.onClosed(); });
    ad.report([](auto& l) { l.onScreenDestroyed(); });
    h.step();
    EXPECT_EQ(readInt(Gem), 200);
    EXPECT_FALSE(holder().PannelCollecGem->activeSelf());
    EXPECT_FALSE(logged(h, "close"));
    buttons().btRewardAds();
    EXPECT_EQ(nets.b.rewarded()->shows, 1);
    EXPECT_EQ(nets.a.ads.created, 1) << "no new network-A ad within the level run";
    EXPECT_EQ(game::MissionAmobAdsController::instance->itemId, 1);
    EXPECT_EQ(game::MissionAdsController::instance->itemId, 1) << "set only on the chosen one";
}

// Takes the events out of order. The first close finds no reward and leaves the panel open; the
// reward then raises the lives to 6 and closes the panel at once. The second reward and the second
// close are the two ignored events.
TEST_F(LevelAds, ALifeByNetworkBWhoseCloseCameBeforeItsReward) {
    start(2);
    nets.b.rewarded()->fill();
    h.step();
    holder().PanelDefeat2->show();
    noLives().btAds();
    adscript::AdB& ad = *nets.b.rewarded();
    ASSERT_EQ(ad.shows, 1);
    ad.report([](auto& l) { l.onClosed(); });
    h.step();
    EXPECT_TRUE(holder().PanelDefeat2->activeSelf()) << "nothing earned yet";
    ad.report([](auto& l) { l.onEarnedReward({"coins", 10}); });
    ad.report([](auto& l) { l.onEarnedReward({"coins", 10}); });
    ad.report([](auto& l) { l.onClosed(); });
    h.step();
    EXPECT_EQ(readInt(Mang), 6) << "once";
    EXPECT_FALSE(holder().PanelDefeat2->activeSelf()) << "the close's handling ran at the reward";
    EXPECT_EQ(holder().TextMangStatus->text, "6");
    EXPECT_EQ(loggedCount(h, "ignored"), 2);
}

TEST_F(LevelAds, LateEventsAreLoggedAndIgnored) {
    start(2);
    fillBoth();
    adscript::AdA& ad = *nets.a.rewarded();
    buttons().btRewardAds();
    ad.report([](auto& l) { l.onLoaded(); });  // late, for an ad already shown
    h.step();
    EXPECT_FALSE(game::MissionAdsController::instance->isLoaded);
    EXPECT_TRUE(logged(h, "ad event \"loaded\" ignored: the ad was already shown"));
    ad.report([](auto& l) { l.onClosed(); });
    h.step();
    EXPECT_EQ(nets.a.rewarded(), nullptr) << "released at the close";

    // Network B's ad, once shown, is not ready again even when its object says so.
    adscript::AdB& b = *nets.b.rewarded();
    // Network A's ad was released at its close, so this press reaches B.
    buttons().btRewardAds();
    ASSERT_EQ(b.shows, 1);
    b.used = false;  // the object answers "loaded" again
    EXPECT_FALSE(holder().ads->networkBLoaded());
    b.reportRegardless([](auto& l) { l.onClosed(); });
    b.reportRegardless([](auto& l) { l.onClosed(); });
    h.step();
    EXPECT_TRUE(logged(h, "ad event \"closed\" ignored: already closed"));

    // The scene has ended: what still comes is dropped.
    b.reportRegardless([](auto& l) { l.onEarnedReward({"coins", 1}); });
    // The reward is reported first, then the Ads object is removed, and only then does a frame
    // run, so the event is delivered to a scene that is gone. Lives must stay as read just before
    // that frame.
    h.find("Ads")->remove();
    const int lives = readInt(Mang);
    h.step();
    EXPECT_TRUE(logged(h, "ad event \"earned reward\" ignored: its scene has ended"));
    EXPECT_EQ(readInt(Mang), lives);
}

TEST_F(LevelAds, WithoutNetworkBsControllerTheButtonsSayThereIsNoAd) {
    start(2);
    nets.b.rewarded()->fill();
    h.step();
    game::MissionAmobAdsController::instance.reset();
    buttons().btRewardAds();
    EXPECT_TRUE(holder().ErrorTXT->activeSelf());
    EXPECT_EQ(nets.b.rewarded()->shows, 0);
}

// ---- Interstitials -----------------------------------------------------------------------------

TEST_F(LevelAds, InterstitialsLoadOnlyOnOddLevelsFromThree) {
    // Examples on both sides of the rule: 1 is odd but below 3, 24 is even, and 3, 5, 7 and 25
    // load. Each start is on the same harness, so an even level after an odd one also shows that
    // no interstitial is left over.
    for (int level : {1, 2, 3, 4, 5, 6, 7, 24, 25}) {
        SCOPED_TRACE(level);
        start(level);
        const bool wanted = level >= 3 && level % 2 == 1;
        EXPECT_EQ(nets.a.interstitial() != nullptr, wanted);
        EXPECT_EQ(nets.b.interstitial() != nullptr, wanted);
        if (wanted) {
            EXPECT_TRUE(nets.a.interstitial()->loadAsked);
            EXPECT_EQ(nets.a.interstitial()->id(), game::Settings{}.interstitialPlacementId);
            EXPECT_EQ(nets.b.interstitial()->id(), game::Settings{}.interstitialAdUnitId);
        }
    }
}

struct VictoryCase {
    const char* name;
    bool aReady, bReady;
    const char* shows;  // "A", "B" or "" for the plain ending
};

// LevelAds is already a gtest fixture, so only the parameter interface is mixed in; TestWithParam
// would bring a second Test base.
class Interstitials : public LevelAds, public ::testing::WithParamInterface<VictoryCase> {};

// The win is saved on the frame that sees the flag, Level going from 5 to 6 ahead of any ad. At
// 1.9 s nothing shows yet; at 2.1 s either an ad is shown or, with none ready, the panel itself.
TEST_P(Interstitials, AfterTheWinNetworkAFirstThenBElseThePlainEnding) {
    const VictoryCase& c = GetParam();
    start(5);
    if (c.aReady) nets.a.interstitial()->fill();
    if (c.bReady) nets.b.interstitial()->fill();
    h.step();
    soldier().goldCollect = 42;
    victory().flagXeCar = true;
    h.step();
    EXPECT_EQ(readInt(keys::Level), 6);
    h.stepSeconds(1.9);
    EXPECT_FALSE(victory().PanelVictory->activeSelf());
    h.stepSeconds(0.2);
    const std::string shows = c.shows;
    EXPECT_EQ(nets.a.interstitial()->shows, shows == "A" ? 1 : 0);
    EXPECT_EQ(nets.b.interstitial()->shows, shows == "B" ? 1 : 0);
    EXPECT_EQ(victory().PanelVictory->activeSelf(), shows.empty());
    if (shows == "A") nets.a.interstitial()->report([](auto& l) { l.onClosed(); });
    if (shows == "B") nets.b.interstitial()->report([](auto& l) { l.onClosed(); });
    h.step();
    EXPECT_TRUE(victory().PanelVictory->activeSelf());
    EXPECT_EQ(victory().txtGem->text, "42");
    EXPECT_EQ(h.world().timeScale(), 0.0);
    if (shows == "A") {
        EXPECT_TRUE(logged(h, "Interstitial ad did close."));
    }
    if (shows == "B") {
        EXPECT_TRUE(logged(h, "HandleAdClosed event received"));
    }
}

INSTANTIATE_TEST_SUITE_P(Choice, Interstitials,
                         ::testing::Values(VictoryCase{"both", true, true, "A"},
                                           VictoryCase{"onlyB", false, true, "B"},
                                           VictoryCase{"neither", false, false, ""}),
                         [](const auto& param) { return std::string(param.param.name); });

// The last kill's loot is still waiting to fly when the panel freezes the level: on every
// ending it is credited, each kind as the collector would, before the panel shows the gold.
class LootAtTheWin : public Interstitials {};

// Two gold pieces take 42 to 102, 30 each; the ammo box adds 50, the bomb box 20, and two health
// boxes take 280 no higher than 300. The total must be right when the panel appears, whichever of
// the three endings led there.
TEST_P(LootAtTheWin, IsCreditedOnceBeforeThePanelShowsItsGold) {
    const VictoryCase& c = GetParam();
    start(5);
    if (c.aReady) nets.a.interstitial()->fill();
    if (c.bReady) nets.b.interstitial()->fill();
    h.step();
    soldier().goldCollect = 42;
    soldier().health = 280;  // the first health box reaches the cap of 300, the second stays there
    // Read before the loot is made, so the checks measure what the loot added and do not depend on
    // the starting amounts.
    const float ammo = soldier().numBulletAka, bombs = soldier().numBomb;
    game::LootTemplates loot =
        game::makeLootTemplates(game::setUpLayers(engine::physics::PhysicsWorld::of(h.world())));
    const engine::Vec2 near = soldier().object().position() + engine::Vec2{3, 3};
    for (const engine::Template* t :
         {&loot.gold, &loot.gold, &loot.hopDanAka, &loot.thungBomb, &loot.hopMau, &loot.hopMau})
        h.world().instantiate(*t, near);
    // The panel comes about 2 s after the flag, before the 2.5 s wait of the loot is over, so the
    // collector has not taken any of it and the credit must come from the win.
    victory().flagXeCar = true;
    h.stepSeconds(2.1);  // loot waits 2.5 s before it flies
    const std::string shows = c.shows;
    if (shows == "A") nets.a.interstitial()->report([](auto& l) { l.onClosed(); });
    if (shows == "B") nets.b.interstitial()->report([](auto& l) { l.onClosed(); });
    h.step();
    ASSERT_TRUE(victory().PanelVictory->activeSelf());
    EXPECT_EQ(victory().txtGem->text, "102");
    EXPECT_EQ(soldier().numBulletAka, ammo + 50);
    EXPECT_EQ(soldier().numBomb, bombs + 20);
    EXPECT_EQ(soldier().health, 300);
    for (const char* kind : {"Gold", "HopDanAka", "ThungBomb", "HopMau"})
        EXPECT_EQ(h.world().findAll(kind).size(), 0u) << kind << " is gone once credited";

    // Time running again (a Continue behind the panel) brings nothing to the collector twice.
    h.world().setTimeScale(1.0);
    // Three seconds are more than the rest of the loot's 2.5 s wait, so a piece left behind would
    // fly now and push the gold past 102.
    h.stepSeconds(3.0);
    EXPECT_EQ(soldier().goldCollect, 102.0f);
    EXPECT_EQ(soldier().numBulletAka, ammo + 50);
}

INSTANTIATE_TEST_SUITE_P(EveryEnding, LootAtTheWin,
                         ::testing::Values(VictoryCase{"networkA", true, true, "A"},
                                           VictoryCase{"networkB", false, true, "B"},
                                           VictoryCase{"plain", false, false, ""}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(LevelAds, WinningAnEvenLevelShowsNoInterstitial) {
    start(4);
    EXPECT_EQ(nets.a.interstitial(), nullptr);
    victory().flagXeCar = true;
    h.stepSeconds(2.1);
    EXPECT_TRUE(victory().PanelVictory->activeSelf());
}

// The chosen interstitial never closes: the victory panel comes exactly once, the first way.
struct FallbackCase {
    const char* name;
    bool networkA;
    // DestroyedWithoutClose is written for network A only, since its branch in the test reports on
    // A's interstitial whatever networkA says.
    enum { GoneBeforeShow, DestroyedWithoutClose, NoCloseIn60s } how;
};

class InterstitialFallback : public LevelAds, public ::testing::WithParamInterface<FallbackCase> {};

// Plays the win up to the show, lets the ad fail in one of three ways, and checks that the panel
// comes. Then hides the panel and sends the late close to see that it stays hidden.
TEST_P(InterstitialFallback, TheVictoryPanelComesOnceAndALateCloseShowsNothingMore) {
    const FallbackCase& c = GetParam();
    start(3);
    if (c.networkA)
        nets.a.interstitial()->fill();
    else
        nets.b.interstitial()->fill();
    h.step();
    victory().flagXeCar = true;
    h.step();
    // Done between the frame of the win, where the ad was chosen, and the end of the 2 s wait,
    // where it would be shown. A's readiness is a flag in its controller, B's is asked of the ad.
    if (c.how == FallbackCase::GoneBeforeShow) {
        // Ready at the choice, gone when the routine shows it.
        if (c.networkA)
            game::MissionAdsIntialController::instance->isLoaded = false;
        else
            nets.b.interstitial()->used = true;
    }
    h.stepSeconds(2.05);
    // Reads the count at the time of the call. Only the chosen network's interstitial is looked
    // at, and it must still exist, so this is called before any event releases it.
    auto shows = [&] {
        return c.networkA ? nets.a.interstitial()->shows : nets.b.interstitial()->shows;
    };
    switch (c.how) {
        case FallbackCase::GoneBeforeShow:
            EXPECT_EQ(shows(), 0);
            EXPECT_TRUE(victory().PanelVictory->activeSelf()) << "at once";
            break;
        case FallbackCase::DestroyedWithoutClose:
            ASSERT_EQ(shows(), 1);
            nets.a.interstitial()->report([](auto& l) { l.onScreenDestroyed(); });
            h.step();
            EXPECT_TRUE(logged(h, "Interstitial activity destroyed without being closed first."));
            EXPECT_TRUE(logged(h, "Game should resume."));
            EXPECT_TRUE(victory().PanelVictory->activeSelf());
            break;
        case FallbackCase::NoCloseIn60s:
            ASSERT_EQ(shows(), 1);
            // The 59 s stay short of the 60 s limit and 1.1 s more pass it, so the panel is seen
            // to come at the limit and not before.
            h.stepSeconds(59.0);
            EXPECT_FALSE(victory().PanelVictory->activeSelf());
            h.stepSeconds(1.1);
            EXPECT_TRUE(victory().PanelVictory->activeSelf()) << "60 s of real time on";
            break;
    }
    EXPECT_EQ(h.world().timeScale(), 0.0);
    // The panel is closed by hand; a close that comes now must not bring it back.
    victory().PanelVictory->hide();
    // Network A's interstitial may be released by now, as after the destroyed event, so it is
    // checked for null before the report.
    if (c.networkA && nets.a.interstitial())
        nets.a.interstitial()->report([](auto& l) { l.onClosed(); });
    if (!c.networkA) nets.b.interstitial()->report([](auto& l) { l.onClosed(); });
    // Longer than the 60 s limit, so a fallback timer still running would show the panel again
    // within this time.
    h.stepSeconds(61.0);
    EXPECT_FALSE(victory().PanelVictory->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, InterstitialFallback,
    ::testing::Values(FallbackCase{"AGone", true, FallbackCase::GoneBeforeShow},
                      FallbackCase{"BGone", false, FallbackCase::GoneBeforeShow},
                      FallbackCase{"ADestroyed", true, FallbackCase::DestroyedWithoutClose},
                      FallbackCase{"ANoClose", true, FallbackCase::NoCloseIn60s},
                      FallbackCase{"BNoClose", false, FallbackCase::NoCloseIn60s}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
