// Each player action reaches the profile file whole: the game killed after any of its writes
// reopens on the profile as it was before the action or as it is after it, never in between.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/text.h"
#include "engine/replay/names.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/core/keys.h"
#include "game/core/profile.h"
#include "game/menu/item_shop.h"
#include "game/menu/menu_controllers.h"
#include "game/menu/upgrades.h"
#include "game/outcome/game_victory_control.h"
#include "game/outcome/menu_buttons.h"
#include "game/outcome/mission_ui.h"
#include "game/outcome/rewarded_ads.h"
#include "game/scenes/campaign_complete.h"
#include "game/scenes/menu_scene.h"
#include "level_fixture.h"
#include "scripted_ads.h"

namespace {

namespace keys = game::keys;
using Entries = std::map<std::string, engine::StoreValue, std::less<>>;
using Act = std::function<void()>;

constexpr std::int32_t kToday = 20250305;  // the harness's clock

// Writes the entries as key=value pairs in the map's key order, so two profiles compare as text
// and a mismatch prints both whole. Text is put in quotes, which keeps the number 5 and the text 5
// apart.
std::string describe(const Entries& entries) {
    std::string out;
    for (const auto& [key, value] : entries) {
        out += key + "=";
        if (const auto* n = std::get_if<std::int32_t>(&value))
            out += engine::toText(*n);
        else
            out += '"' + std::get<std::string>(value) + '"';
        out += ' ';
    }
    return out;
}

engine::GameObject& object(dftest::Harness& h, const std::string& reference) {
    return h.resolve(reference);
}

// A refused tap throws instead of using a gtest assertion, because the tap can also run in the
// forked child, where runUntilKilled turns the exception into exit code 3.
void tap(dftest::Harness& h, const std::string& reference) {
    std::string why;
    if (!engine::ui::UiSystem::of(h.world()).click(object(h, reference), why))
        throw std::runtime_error(reference + " refused the tap: " + why);
}

void startMenu(dftest::Harness& h) {
    h.registerScene(0, game::buildMenuScene);
    h.load(0);
    h.step();
}

template <class T>
T& menu(dftest::Harness& h) {
    return *h.find("Menu")->get<T>();
}

// Level `level` as the outcome tests build it: three spawn points, the third still to send a
// bot, so the level is won only when a test says so.
void startLevel(dftest::Harness& h, int level, float gold = 7.0f) {
    game::LevelMap map;
    map.width = 60;
    map.height = 60;
    map.playerStart = {0, 0};
    map.cameraFarCorner = {11, 8};
    for (int i = 1; i <= 3; ++i)
        map.spawners.push_back({i, {50.0f, -5.0f * static_cast<float>(i)}, {}});
    map.spawners[2].codes = {4};
    engine::ProfileStore& s = h.store();
    dftest::fillFirstRunProfile(s);
    s.writeInt(keys::Level, level);
    s.writeString(keys::tutorial, "a");
    h.registerScene(level, [map, level](engine::World& w) { game::buildLevel(w, map, level); });
    h.load(level);
    h.step();
    auto& soldier = *game::PlayerMainController::instance;
    soldier.goldCollect = gold;
    soldier.numBulletAka = 321.5f;
    soldier.numBomb = 42.9f;
}

game::DefeatButtonController& levelButtons(dftest::Harness& h) {
    return *h.find("MissionUI")->get<game::DefeatButtonController>();
}

// The flag makes the win count on the next frame, which writes Level; the further 2.1 s bring up
// the victory panel. As a setup step this leaves the Level write outside the recorded act.
void winAndWait(dftest::Harness& h) {
    game::GameVictoryControl::instance->flagXeCar = true;
    h.step();
    h.stepSeconds(2.1);
}

// Ends the soldier and waits out the defeat. DefeatBookkeeping runs this as its act and expects
// Gem and Mang; the other cases run it in the setup, so those two writes come before the recording
// starts.
void loseAndWait(dftest::Harness& h) {
    auto& soldier = *game::PlayerMainController::instance;
    soldier.health = 0;
    soldier.flagDie = true;
    h.stepSeconds(2.2);
}

// Rewarded ads in a level that are always ready and always watched to the end.
struct WatchedAds : game::RewardedAdsSeam {
    engine::World* world = nullptr;
    bool controllerPresent() const override { return true; }
    bool networkALoaded() const override { return true; }
    bool networkBLoaded() const override { return false; }
    // Reward and close are both reported inside the call that shows the ad, so what the reward
    // writes falls within the button press. The flag starts false for each ad and goes to the
    // reward first, then to the close.
    void showNetworkA(int itemId) override {
        bool complete = false;
        game::levelReward(*world, itemId, complete);
        game::levelRewardClosed(*world, itemId, complete);
    }
    void showNetworkB(int itemId) override { showNetworkA(itemId); }
};

// The level's controller gets only a raw pointer to the ads, so the returned act holds the shared
// pointer and keeps them alive until it has run. The level must be loaded already, since its
// controller and world are used here.
Act watchedLevelAd(dftest::Harness& h, Act press) {
    auto ads = std::make_shared<WatchedAds>();
    ads->world = &h.world();
    game::MissionUIInterfaceController::instance->ads = ads.get();
    return [ads, press] { press(); };
}

// A menu rewarded ad of network A, shown and left to report its completion in the act.
Act menuAdCompleted(dftest::Harness& h, const char* button) {
    game::firstRun(h.store(), "Ana", kToday);
    auto nets = std::make_shared<adscript::ScriptedNetworks>(h.world());
    startMenu(h);
    nets->a.rewarded()->fill();
    h.step();
    tap(h, "BuyBtClick");
    tap(h, button);
    // Only the completion and the frame that handles it are recorded; opening the panel and
    // showing the ad are setup. The harness is captured by reference because both callers keep it
    // alive longer than the act.
    return [nets, &h] {
        nets->a.rewarded()->report([](auto& l) { l.onCompleted(); });
        h.step();
    };
}

struct Action {
    // Landings are left empty when the act is a single action. The test adds the full count of
    // writes itself, so only landings in the middle are listed.
    Action(const char* n, std::string k, std::function<Act(dftest::Harness&)> s,
           std::vector<std::size_t> l = {})
        : name(n), writes(std::move(k)), setup(std::move(s)), landings(std::move(l)) {}

    const char* name;
    // The keys the act writes, in the order the game writes them.
    std::string writes;
    // Builds the profile and the scene before the action and returns the action itself.
    std::function<Act(dftest::Harness&)> setup;
    // Counts of writes after which a whole action of its own has landed, when the act is more
    // than one action (a menu start counts the visit apart from the daily reset).
    std::vector<std::size_t> landings;
};

void PrintTo(const Action& action, std::ostream* os) {
    *os << action.name;
}

// Adds one upgrade case. The button comes as a member pointer and is called directly on the menu's
// controller, without a tap. The expected keys put the payment first: for uBomb they are Gem, then
// uBomb, so a kill between the two must not leave the gems spent with no upgrade.
void upgrade(const char* name, const char* key, void (game::PanelUpgradeController::*button)(),
             std::vector<Action>& out) {
    out.push_back({name, std::string("Gem ") + key, [button](dftest::Harness& h) -> Act {
                       game::firstRun(h.store(), "Ana", kToday);
                       h.store().writeInt(keys::Gem, 2300);
                       startMenu(h);
                       return [&h, button] { (menu<game::PanelUpgradeController>(h).*button)(); };
                   }});
}

void pack(const char* name, const char* key, void (game::BuyItemController::*button)(),
          std::vector<Action>& out) {
    out.push_back({name, std::string("Gem ") + key, [button](dftest::Harness& h) -> Act {
                       game::firstRun(h.store(), "Ana", kToday);
                       h.store().writeInt(keys::Gem, 1300);
                       startMenu(h);
                       return [&h, button] { (menu<game::BuyItemController>(h).*button)(); };
                   }});
}

// Builds the list of cases without touching a harness: each setup runs later, once for the
// reference and once more for every write. A setup must therefore give the same profile on each
// run. The key strings are compared whole, so a changed order of writes in the game has to be
// followed here.
std::vector<Action> actions() {
    std::vector<Action> out;
    out.push_back({"FirstRun",
                   "UserName Mang TimePhucHoiMang Level BulletAka Bomb Gem uHealth uBomb uAka "
                   "uAka2 Today RemainBuyHealth RemainBuyGem",
                   [](dftest::Harness& h) -> Act {
                       startMenu(h);
                       object(h, "txtName").get<engine::ui::TextField>()->setText("Ana");
                       return [&h] { tap(h, "EnterName"); };
                   }});
    // The act holds two actions: writes 1 to 3 are the daily reset and write 4 is the visit count.
    // Killed after 1 or 2 writes, the profile must be the one before the start; after 3, it must
    // hold the whole reset without the visit.
    out.push_back({"MenuStartOnANewDay",
                   "Today RemainBuyHealth RemainBuyGem numPlay",
                   [](dftest::Harness& h) -> Act {
                       game::firstRun(h.store(), "Ana", kToday - 1);
                       h.store().writeInt(keys::RemainBuyGem, 0);
                       return [&h] { startMenu(h); };
                   },
                   {3}});
    // Twelve writes in three actions: the reset ends at 3, the visit at 4, the completion of the
    // profile at 12. A kill after any of 5 to 11 writes must show the state after 4.
    out.push_back({"MenuStartCompletesAProfileCutShort",
                   "Today RemainBuyHealth RemainBuyGem numPlay Level BulletAka Bomb Gem uHealth "
                   "uBomb uAka uAka2",
                   [](dftest::Harness& h) -> Act {
                       // These are the first three of the fourteen keys FirstRun writes, as a
                       // profile left unfinished would hold them.
                       h.store().writeString(keys::UserName, "Ana");
                       h.store().writeInt(keys::Mang, 5);
                       h.store().writeString(keys::TimePhucHoiMang, "00:00");
                       return [&h] { startMenu(h); };
                   },
                   {3, 4}});
    upgrade("UpgradeHealth", "uHealth", &game::PanelUpgradeController::btUpgradeMau, out);
    upgrade("UpgradeBomb", "uBomb", &game::PanelUpgradeController::btUpgradeBomb, out);
    upgrade("UpgradeRifle", "uAka", &game::PanelUpgradeController::btUpgradeAka, out);
    upgrade("UpgradeRifle2", "uAka2", &game::PanelUpgradeController::btUpgradeAka2, out);
    pack("BulletsSmall", "BulletAka", &game::BuyItemController::BuyBulletSmall, out);
    pack("BulletsBig", "BulletAka", &game::BuyItemController::BuyBullettBig, out);
    pack("BombsSmall", "Bomb", &game::BuyItemController::BuyBombSmall, out);
    pack("BombsBig", "Bomb", &game::BuyItemController::BuyBombtBig, out);
    out.push_back({"LifeForGems", "Gem Mang", [](dftest::Harness& h) -> Act {
                       game::firstRun(h.store(), "Ana", kToday);
                       h.store().writeInt(keys::Gem, 1600);
                       startMenu(h);
                       return [&h] { menu<game::BuyItem2Controller>(h).BuyHealthByGem(); };
                   }});
    out.push_back({"MenuLifeByAd", "Mang RemainBuyHealth", [](dftest::Harness& h) {
                       return menuAdCompleted(h, "btBuyHealthWithRewardAds");
                   }});
    out.push_back({"MenuGemsByAd", "Gem RemainBuyGem",
                   [](dftest::Harness& h) { return menuAdCompleted(h, "btBuyGemWithRewardAds"); }});
    out.push_back({"MenuNewGame", "Level Mang BulletAka Bomb", [](dftest::Harness& h) -> Act {
                       game::firstRun(h.store(), "Ana", kToday);
                       h.store().writeInt(keys::Mang, 0);
                       h.store().writeInt(keys::Level, 14);
                       startMenu(h);
                       return [&h] { menu<game::DefeatPopupController>(h).btNewGame(); };
                   }});
    out.push_back(
        {"CampaignsEndNewGame", "Mang Level BulletAka Bomb", [](dftest::Harness& h) -> Act {
             game::firstRun(h.store(), "Ana", kToday);
             h.store().writeInt(keys::Level, game::kCampaignDoneLevel);
             h.store().writeInt(keys::Mang, 3);
             h.registerScene(game::kCampaignCompleteScene, game::buildCampaignComplete);
             h.load(game::kCampaignCompleteScene);
             h.step();
             return [&h] { tap(h, "BtNewGame"); };
         }});
    out.push_back({"VictoryAdvance", "Level", [](dftest::Harness& h) -> Act {
                       startLevel(h, 4);
                       return [&h] {
                           game::GameVictoryControl::instance->flagXeCar = true;
                           h.step();
                       };
                   }});
    out.push_back({"DefeatBookkeeping", "Gem Mang", [](dftest::Harness& h) -> Act {
                       startLevel(h, 4);
                       return [&h] { loseAndWait(h); };
                   }});
    out.push_back({"HomeAfterAWin", "Health BulletAka Bomb Gem", [](dftest::Harness& h) -> Act {
                       startLevel(h, 4);
                       winAndWait(h);
                       return [&h] { levelButtons(h).BtHome(); };
                   }});
    out.push_back({"NextAfterAWin", "BulletAka Bomb Gem", [](dftest::Harness& h) -> Act {
                       startLevel(h, 4);
                       winAndWait(h);
                       return [&h] { levelButtons(h).BtNext(); };
                   }});
    out.push_back({"RestartAfterAWin", "Level", [](dftest::Harness& h) -> Act {
                       startLevel(h, 4);
                       winAndWait(h);
                       return [&h] { levelButtons(h).BtRestart(); };
                   }});
    out.push_back({"LevelNewGame", "Mang Level BulletAka Bomb", [](dftest::Harness& h) -> Act {
                       h.store().writeInt(keys::Mang, 1);
                       startLevel(h, 14);
                       loseAndWait(h);
                       return [&h] { levelButtons(h).BtNewGame(); };
                   }});
    out.push_back({"DoubledGoldByAd", "Gem", [](dftest::Harness& h) -> Act {
                       startLevel(h, 4);
                       loseAndWait(h);
                       return watchedLevelAd(h, [&h] { levelButtons(h).btRewardAds(); });
                   }});
    out.push_back({"LevelLifeByAd", "Mang", [](dftest::Harness& h) -> Act {
                       h.store().writeInt(keys::Mang, 1);
                       startLevel(h, 4);
                       loseAndWait(h);
                       return watchedLevelAd(h, [&h] {
                           h.find("MissionUI")->get<game::Defeate2PanelController>()->btAds();
                       });
                   }});
    return out;
}

// The profile before the action and after each of its writes, from a run kept in memory.
struct Reference {
    std::vector<Entries> states;  // [k]: after k writes
    std::string keys;             // the keys written, in order
};

struct Recorder : engine::ProfileStore::Listener {
    engine::ProfileStore* store = nullptr;
    Reference* r = nullptr;
    // The entries are copied inside the callback, when they already hold the new write, so
    // states[k] is the profile after k writes. The key goes to the list in the same call, giving
    // the order that is compared with Action::writes.
    void onWrite(const std::string& key, const engine::StoreValue&) override {
        r->states.push_back(store->entries());
        r->keys += (r->keys.empty() ? "" : " ") + key;
    }
    void onErase() override { r->states.push_back(store->entries()); }
};

// Ends the process, as a kill would, when the action starts its write after the `survive`-th.
struct KillAfter : engine::ProfileStore::Listener {
    std::size_t survive = 0;
    std::size_t seen = 0;
    void onWrite(const std::string&, const engine::StoreValue&) override { count(); }
    void onErase() override { count(); }
    // With survive at 2, calls 1 and 2 pass and call 3 ends the process. _exit runs no destructors
    // and flushes no buffers, so nothing gets a chance to tidy up the file, and status 0 tells the
    // parent that this ending was expected.
    void count() {
        if (++seen > survive) ::_exit(0);
    }
};

Reference reference(const Action& action) {
    Reference r;
    dftest::Harness h;
    Act act = action.setup(h);
    // State 0 is taken after the setup and before the listener is attached, so the setup's own
    // writes are not counted.
    r.states.push_back(h.store().entries());
    Recorder recorder;
    recorder.store = &h.store();
    recorder.r = &r;
    h.store().setListener(&recorder);
    act();
    // The recorder is destroyed before the harness, so it is taken off the store first.
    h.store().setListener(nullptr);
    return r;
}

// Runs in the forked child and must not return, or a second copy of the test program would carry
// on. It repeats the setup on a file. Exit code 0 means killed or finished, 3 an exception, 4 a
// failed gtest check. When survive equals the number of writes the listener does not end the
// process, the act finishes and the harness closes normally.
[[noreturn]] void runUntilKilled(const Action& action, const std::filesystem::path& path,
                                 std::size_t survive) {
    try {
        dftest::Harness::Options options;
        options.storePath = path;
        dftest::Harness h(options);
        Act act = action.setup(h);
        KillAfter kill;
        kill.survive = survive;
        h.store().setListener(&kill);
        act();
    } catch (...) {
        ::_exit(3);
    }
    ::_exit(::testing::Test::HasFailure() ? 4 : 0);
}

class ActionKillTest : public ::testing::TestWithParam<Action> {};

// First records the action in memory, then repeats it in a child process once per write, each time
// ending one write later, and compares the reopened file with the recorded state of the last
// landing.
TEST_P(ActionKillTest, AKillAfterAnyWriteLeavesTheProfileBeforeOrAfterTheWholeAction) {
    const Action& action = GetParam();
    const Reference r = reference(action);
    ASSERT_EQ(r.keys, action.writes);
    // The list also holds the state before the action: Gem, uBomb gives three states and two
    // writes.
    const std::size_t writes = r.states.size() - 1;
    std::vector<std::size_t> landings = action.landings;
    landings.push_back(writes);

    dftest::TempDir dir;
    for (std::size_t survive = 1; survive <= writes; ++survive) {
        // A file of its own for each pass, so that every child begins its setup with an empty
        // store.
        const auto path = dir / ("profile-" + std::to_string(survive) + ".db");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) runUntilKilled(action, path, survive);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the game ended badly after " << survive << " writes, status " << status;

        // What must be on disk: the profile as the last whole action left it.
        std::size_t landed = 0;
        // Landings are in rising order, so the last one that fits stays. With 3, 4 and 12 and
        // seven writes survived, landed ends as 4.
        for (std::size_t at : landings)
            if (at <= survive) landed = at;
        engine::ProfileStore reopened(path);
        EXPECT_EQ(describe(reopened.entries()), describe(r.states[landed]))
            << "killed after " << survive << " of " << writes << " writes";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryAction, ActionKillTest, ::testing::ValuesIn(actions()),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
