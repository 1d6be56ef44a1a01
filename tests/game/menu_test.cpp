// The menu: first run, visits and the rating prompt, profile labels, upgrades, both shops, the
// daily allowances, the ad buttons' refusals, play again, and the layout on phone screens.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/text.h"
#include "engine/replay/names.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/core/keys.h"
#include "game/core/profile.h"
#include "game/core/settings.h"
#include "game/menu/item_shop.h"
#include "game/menu/menu_controllers.h"
#include "game/menu/upgrades.h"
#include "game/scenes/menu_scene.h"
#include "harness.h"

namespace {

namespace keys = game::keys;
using engine::GameObject;
using game::SameUIProcessController;

// Year, month and day packed as decimal digits: 2025 * 10000 + 3 * 100 + 5 = 20250305. In this
// form a later date is also a larger number.
constexpr std::int32_t kToday = 20250305;  // the harness's clock

// Every key written, in order.
struct WriteLog : engine::ProfileStore::Listener {
    std::vector<std::string> keys;
    void onWrite(const std::string& key, const engine::StoreValue&) override {
        keys.push_back(key);
    }
    // An erase leaves a mark in the same list, so a test that expects no writes also fails if the
    // store was erased.
    void onErase() override { keys.push_back("<erase>"); }
};

class MenuTest : public dftest::SceneTest {
protected:
    MenuTest() { h.registerScene(0, game::buildMenuScene); }
    // The log is a member of this class and is destroyed before the inherited harness, so the
    // store must let go of its address first.
    ~MenuTest() override { h.store().setListener(nullptr); }

    // Builds the menu and runs its first frame (starts, then the first frame tick).
    void start() {
        // Loading alone does not run the starts; the step does. Calling this again in one test
        // rebuilds the menu over the same store, which is how the tests play a later visit.
        h.load(0);
        h.step();
    }
    // Writes the first-run keys straight into the store, past the name panel. Called again it puts
    // those keys back to their first values, but leaves others such as the visit count alone.
    void withProfile(const char* name = "Ana") { game::firstRun(h.store(), name, kToday); }
    // Called after the set-up, so the log holds just the writes made by the action under test.
    void listen() { h.store().setListener(&writes); }

    GameObject& object(const std::string& reference) {
        engine::replay::Resolved r = engine::replay::resolve(h.world(), reference);
        EXPECT_NE(r.object, nullptr) << r.error;
        // A function that returns a reference cannot use a fatal assertion, so a missing object is
        // reported and then thrown, which ends the test before a null pointer is used.
        if (!r.object) throw std::runtime_error(reference + ": " + r.error);
        return *r.object;
    }
    engine::ui::Label& label(const std::string& reference) {
        auto* l = object(reference).get<engine::ui::Label>();
        EXPECT_NE(l, nullptr) << reference;
        return *l;
    }
    std::string text(const std::string& reference) { return label(reference).text; }
    bool shown(const std::string& reference) { return object(reference).activeInHierarchy(); }
    // A tap as the player (or a tool) makes it: refused when hidden or under a modal panel.
    bool tap(const std::string& reference) {
        // Emptied so that the reason belongs to this tap and not to an earlier refusal.
        why.clear();
        return engine::ui::UiSystem::of(h.world()).click(object(reference), why);
    }
    void type(const std::string& value) {
        // Sets the whole text at once, replacing what was there; the value is not stored until
        // EnterName is tapped.
        object("txtName").get<engine::ui::TextField>()->setText(value);
    }
    std::int32_t readInt(std::string_view key) { return h.store().readInt(key); }

    WriteLog writes;
    std::string why;
};

// ---- First run, visits, rating -----------------------------------------------------------------

// A first run cut short after `GetParam()` of its writes (as a game that wrote them one by one
// left it), with lives spent since: the next menu start fills in the rest and keeps the rest.
class CutShortProfileTest : public MenuTest, public ::testing::WithParamInterface<int> {};

// The expected store is a complete first run written elsewhere, then adjusted for the lives spent
// and the visit counted. The menu's own store gets the first few of those writes, and the menu
// start has to make the two equal.
TEST_P(CutShortProfileTest, TheMenuStartFillsInTheFirstRunKeysItLacks) {
    // A second store in memory, separate from the harness's, so that building the expected profile
    // does not touch the one under test.
    engine::ProfileStore full(":memory:");
    WriteLog order;
    // The log gives the real order of the writes, so the cut follows firstRun itself and not a
    // list kept here.
    full.setListener(&order);
    game::firstRun(full, "Ana", kToday);
    full.setListener(nullptr);
    const auto kept = static_cast<std::size_t>(GetParam());
    // Keeps at least one key missing; with nothing cut off the case would prove nothing.
    ASSERT_LT(kept, order.keys.size());
    for (std::size_t i = 0; i < kept; ++i) {
        const std::string& key = order.keys[i];
        // Two lives in place of the five first written stand for lives spent since. If the start
        // wrote the key again, the comparison below would find 5.
        if (key == keys::Mang)
            h.store().writeInt(key, 2);
        else if (key == keys::UserName || key == keys::TimePhucHoiMang)
            h.store().writeString(key, full.readString(key));
        else
            h.store().writeInt(key, full.readInt(key));
    }
    // The lives are the second write, after the name. With one write kept they are missing and the
    // start gives 5; from two on, the stored 2 must survive.
    const bool livesKept = kept > 1;
    if (livesKept) full.writeInt(keys::Mang, 2);
    // firstRun does not write the visit count. The menu start adds it, and this is its first
    // visit.
    full.writeInt(keys::numPlay, 1);

    start();
    EXPECT_TRUE(h.store().entries() == full.entries());
    // Repeats the comparison key by key so that a failure names the key that differs.
    for (const auto& [key, value] : full.entries())
        EXPECT_TRUE(h.store().entries().at(key) == value) << key;
    EXPECT_EQ(text("numberMangUI"), livesKept ? "2" : "5");
    // The name is the first write and so is present in every case, which is why the menu does not
    // ask for it.
    EXPECT_FALSE(shown("PannelInputName"));
}

// The end of the range is not included, so this runs 1 to 13 of the 14 writes. Zero is left out
// because without a name the menu asks for one, which the next test covers.
INSTANTIATE_TEST_SUITE_P(AfterEachWrite, CutShortProfileTest, ::testing::Range(1, 14));

// Follows a new player from the empty store, past the covered menu and the name panel, into level
// 1.
TEST_F(MenuTest, FirstStartOnAnEmptyStoreAsksForANameAndGuardsTheMenu) {
    start();
    EXPECT_EQ(readInt(keys::numPlay), 1);
    EXPECT_FALSE(shown("PanelRatting"));
    EXPECT_TRUE(shown("PannelInputName"));
    EXPECT_EQ(text("RemainNumberTextGetHealth"), "5");
    EXPECT_EQ(text("RemainNumberTextGetGem"), "3");
    EXPECT_EQ(readInt(keys::Today), kToday) << "the daily reset ran: \"Today\" read 0";
    // The start has already written the visit count and the daily keys, but the profile itself
    // must wait for the name.
    EXPECT_FALSE(h.store().hasKey(keys::UserName));

    // Nothing under the name panel answers, so no level can start on an empty profile.
    for (const char* covered : {"BtPlay", "btUpgradePanel", "ShowPopupBuyItem", "BuyBtClick",
                                "BtPlayAgain", "btRatting"}) {
        EXPECT_FALSE(tap(covered)) << covered;
        // The reason must name the covering panel; a refusal for some other cause, such as a
        // hidden button, would not show that the panel guards the menu.
        EXPECT_NE(why.find("PannelInputName"), std::string::npos) << covered << ": " << why;
    }
    // Leaves a few frames for a scene change that a refused tap might still have asked for; -1
    // below means that none is waiting.
    h.step(3);
    EXPECT_EQ(h.world().sceneNumber(), 0);
    EXPECT_EQ(h.world().pendingScene(), -1);

    type("Ana");
    EXPECT_TRUE(tap("EnterName")) << why;
    EXPECT_FALSE(shown("PannelInputName"));
    EXPECT_EQ(text("UserName"), "Ana");
    EXPECT_EQ(text("numberMangUI"), "5");
    EXPECT_EQ(text("MenuGem"), "200");
    // An empty scene is enough here: the test needs BtPlay to have a level 1 to go to, not the
    // level itself.
    h.registerScene(1, [](engine::World&) {});
    EXPECT_TRUE(tap("BtPlay")) << why;
    // The tap only asks for the scene; the change is made in the next frame.
    h.step();
    EXPECT_EQ(h.world().sceneNumber(), 1);
}

struct NameCase {
    const char* typed;
    bool accepted;
};

class NameEntryTest : public MenuTest, public ::testing::WithParamInterface<NameCase> {};

// One test for both outcomes: a refused name must leave the store and the panel as they were, an
// accepted one must write the complete first-run profile.
TEST_P(NameEntryTest, OnlyTheEmptyNameIsRefused) {
    const NameCase& c = GetParam();
    start();
    // Attached after the start, because the start writes the visit count and the daily keys itself
    // and those would spoil the exact list below.
    listen();
    type(c.typed);
    // The tap succeeds even for the empty name. The button answers, and it is the code behind it
    // that declines to go on.
    ASSERT_TRUE(tap("EnterName")) << why;
    if (!c.accepted) {
        EXPECT_TRUE(writes.keys.empty());
        EXPECT_TRUE(shown("PannelInputName")) << "the panel stays open, without a message";
        EXPECT_EQ(text("UserName"), "");
        return;
    }
    EXPECT_FALSE(shown("PannelInputName"));
    EXPECT_EQ(h.store().readString(keys::UserName), c.typed);
    EXPECT_EQ(text("UserName"), c.typed);
    // The order matters as well as the set: the cut-short test above relies on the name coming
    // first and the lives second. The last three keys are written again although the daily reset
    // at the start already set them.
    const std::vector<std::string> order = {
        "UserName", "Mang",  "TimePhucHoiMang", "Level",       "BulletAka",
        "Bomb",     "Gem",   "uHealth",         "uBomb",       "uAka",
        "uAka2",    "Today", "RemainBuyHealth", "RemainBuyGem"};
    EXPECT_EQ(writes.keys, order);
    // The integer keys with their first values; the two text keys are checked separately.
    struct Expect {
        std::string_view key;
        std::int32_t value;
    };
    for (Expect e : {Expect{keys::Mang, 5}, Expect{keys::Level, 1}, Expect{keys::BulletAka, 500},
                     Expect{keys::Bomb, 100}, Expect{keys::Gem, 200}, Expect{keys::uHealth, 300},
                     Expect{keys::uBomb, 40}, Expect{keys::uAka, 10}, Expect{keys::uAka2, 15},
                     Expect{keys::Today, kToday}, Expect{keys::RemainBuyHealth, 5},
                     Expect{keys::RemainBuyGem, 3}})
        EXPECT_EQ(readInt(e.key), e.value) << e.key;
    EXPECT_EQ(h.store().readString(keys::TimePhucHoiMang), "00:00");
    EXPECT_EQ(text("MenuGem"), "200");
    EXPECT_EQ(text("numberMangUI"), "5");
}

// Three spaces are accepted and stored unchanged, so names are not trimmed. The last name holds
// characters outside ASCII, which must come back from the store and the label intact.
INSTANTIATE_TEST_SUITE_P(Names, NameEntryTest,
                         ::testing::Values(NameCase{"", false}, NameCase{"   ", true},
                                           NameCase{"Ana", true}, NameCase{"Đức Anh", true}));

struct VisitCase {
    // No value leaves the key out of the store, as on a profile that has not yet opened the menu.
    std::optional<std::int32_t> stored;  // "numPlay" before the start
    bool rated;
    std::int32_t after;
    bool prompt;
};

class VisitTest : public MenuTest, public ::testing::WithParamInterface<VisitCase> {};

TEST_P(VisitTest, CountsTheStartAndPromptsEverySeventhUntilRated) {
    const VisitCase& c = GetParam();
    withProfile();
    // Written after the profile and before the start, because the start is what reads the count
    // and adds one.
    if (c.stored) h.store().writeInt(keys::numPlay, *c.stored);
    if (c.rated) h.store().writeInt(keys::Rate, 1);
    start();
    EXPECT_EQ(readInt(keys::numPlay), c.after);
    EXPECT_EQ(shown("PanelRatting"), c.prompt);
}

// The prompt goes by the count after the start: 6 becomes 7 and 13 becomes 14, which prompt, while
// 7 becomes 8 and does not. A stored -1 becomes 0, which divides by seven as well but must not
// prompt. A rated profile still has its visits counted.
INSTANTIATE_TEST_SUITE_P(
    Visits, VisitTest,
    ::testing::Values(VisitCase{std::nullopt, false, 1, false}, VisitCase{1, false, 2, false},
                      VisitCase{6, false, 7, true}, VisitCase{6, true, 7, false},
                      VisitCase{13, false, 14, true}, VisitCase{7, false, 8, false},
                      VisitCase{-1, false, 0, false}));

// Three visits on one store, each set to land on a multiple of seven, so that only the player's
// earlier answers can change what happens.
TEST_F(MenuTest, RatingOpensTheStorePageOnceForAllAndLaterOnlyCloses) {
    withProfile();
    h.store().writeInt(keys::numPlay, 6);
    start();
    ASSERT_TRUE(shown("PanelRatting"));
    EXPECT_FALSE(tap("BtPlay")) << "the prompt covers the menu";
    // The panel is part of the reference; its rating button below shares the name btRatting with
    // one in the menu.
    EXPECT_TRUE(tap("PanelRatting/btCancel")) << why;
    EXPECT_FALSE(shown("PanelRatting"));
    // Closing the prompt stores nothing, so it comes back at the next multiple of seven.
    EXPECT_FALSE(h.store().hasKey(keys::Rate));
    EXPECT_TRUE(h.platform().openedUrls().empty());

    h.store().writeInt(keys::numPlay, 13);
    start();
    ASSERT_TRUE(shown("PanelRatting"));
    EXPECT_TRUE(tap("PanelRatting/btRatting")) << why;
    EXPECT_FALSE(shown("PanelRatting"));
    EXPECT_EQ(readInt(keys::Rate), 1);
    ASSERT_EQ(h.platform().openedUrls().size(), 1u);
    // No settings were given to the world here, so the page is the one in a default Settings.
    EXPECT_EQ(h.platform().openedUrls()[0], game::Settings{}.storePageUrl);

    // This start counts to 21, again a multiple of seven, so the stored rating is the one thing
    // that keeps the prompt away.
    h.store().writeInt(keys::numPlay, 20);
    start();
    EXPECT_FALSE(shown("PanelRatting")) << "rated: never again";
}

TEST_F(MenuTest, TheRatingButtonOpensTheConfiguredPage) {
    game::Settings settings;
    settings.storePageUrl = "market://details?id=dustfront";
    // Given to the world before the menu is built. The test above covers the default page used
    // without it.
    h.world().setService<game::Settings>(&settings);
    withProfile();
    start();
    EXPECT_TRUE(tap("btRatting")) << why;  // the menu's own, the prompt's is hidden
    ASSERT_EQ(h.platform().openedUrls().size(), 1u);
    EXPECT_EQ(h.platform().openedUrls()[0], settings.storePageUrl);
    EXPECT_EQ(readInt(keys::Rate), 1);
}

// ---- Profile labels, second rifle, title ------------------------------------------------------

struct LivesCase {
    std::int32_t lives;
    const char* status;
};

class LivesLabelTest : public MenuTest, public ::testing::WithParamInterface<LivesCase> {};

// The status goes by equality, not by "at least": six lives, which a purchase can give, show no
// text at a start.
TEST_P(LivesLabelTest, TheStartSaysFullAtExactlyFive) {
    withProfile();
    h.store().writeInt(keys::Mang, GetParam().lives);
    start();
    EXPECT_EQ(text("numberMangUI"), engine::toText(GetParam().lives));
    EXPECT_EQ(text("statusMangUI"), GetParam().status);
    // The start's first frame has already run the copy, so the popup agrees without another step.
    EXPECT_EQ(text("numberMangPopup"), text("numberMangUI")) << "copied every frame";
    EXPECT_EQ(text("statusMangPopup"), text("statusMangUI"));
}

INSTANTIATE_TEST_SUITE_P(Lives, LivesLabelTest,
                         ::testing::Values(LivesCase{4, ""}, LivesCase{5, "FULL"}, LivesCase{6, ""},
                                           LivesCase{0, ""}));

TEST_F(MenuTest, ALifeBoughtAtFiveShowsSixAndFull) {
    withProfile();
    // Exactly the price of one life, so the purchase goes through and leaves no gems.
    h.store().writeInt(keys::Gem, 1500);
    start();
    ASSERT_TRUE(tap("BuyBtClick")) << why;
    ASSERT_TRUE(shown("PanelBuyItemHealthGem"));
    EXPECT_TRUE(tap("BuyHealthByGem")) << why;
    EXPECT_EQ(readInt(keys::Mang), 6);
    EXPECT_EQ(text("numberMangUI"), "6");
    // The start with five lives set this text and the purchase leaves it showing. A new start with
    // six would show nothing, as the cases above have it.
    EXPECT_EQ(text("statusMangUI"), "FULL");
    // The popup's labels are copied from the menu's once a frame, so they need a frame after the
    // purchase.
    h.step();
    EXPECT_EQ(text("numberMangPopup"), "6");
    EXPECT_EQ(text("statusMangPopup"), "FULL");
    EXPECT_TRUE(tap("ClosePannel")) << why;
    EXPECT_FALSE(shown("PanelBuyItemHealthGem"));
}

TEST_F(MenuTest, TheSecondRifleUpgradeOpensAboveLevelTen) {
    // The two sides of the limit: level 10 still shows the locked button, level 11 the one that
    // buys.
    for (std::int32_t level : {10, 11}) {
        // Run again for each level, so the value raised by the purchase at level 11 goes back to
        // 15 before the direct call further down.
        withProfile();
        h.store().writeInt(keys::Level, level);
        h.store().writeInt(keys::Gem, 2200);
        start();
        ASSERT_TRUE(tap("btUpgradePanel")) << why;
        EXPECT_EQ(shown("ButtonAka2"), level > 10) << level;
        EXPECT_EQ(shown("ButtonAka2Unlock"), level <= 10) << level;
        // A hidden button refuses the tap, so at level 10 nothing is bought; at level 11 the same
        // line makes the purchase.
        EXPECT_EQ(tap("ButtonAka2"), level > 10) << level;
    }
    // The purchase itself has no level test: only the button is kept from the player.
    withProfile();
    h.store().writeInt(keys::Gem, 2200);
    start();
    // Calls the operation past the button, on a profile at level 1. The 2200 gems pay for one
    // step, from 15 to 17.
    h.findBehaviour<game::PanelUpgradeController>("Menu")->btUpgradeAka2();
    EXPECT_EQ(readInt(keys::uAka2), 17);
}

TEST_F(MenuTest, UpgradePanelShowsTheValuesAndTwoHealthStepsGive380) {
    withProfile();
    // Pays for exactly two health steps of 1500, so both taps succeed and the gems end at 0.
    h.store().writeInt(keys::Gem, 3000);
    start();
    ASSERT_TRUE(tap("btUpgradePanel")) << why;
    EXPECT_TRUE(shown("PanelUpgrade"));
    EXPECT_EQ(text("statusHealth"), "300 +");
    EXPECT_EQ(text("statusBomb"), "40 +");
    EXPECT_EQ(text("statusAka"), "10 +");
    EXPECT_EQ(text("statusAka2"), "15 +");
    EXPECT_FALSE(tap("BtPlay")) << "the panel covers the menu";
    EXPECT_TRUE(tap("btUpgradeMau")) << why;
    EXPECT_TRUE(tap("btUpgradeMau")) << why;
    // Two steps of 40 on the first-run value: 300 + 40 + 40 = 380.
    EXPECT_EQ(readInt(keys::uHealth), 380);
    EXPECT_EQ(text("statusHealth"), "380 +");
    EXPECT_EQ(readInt(keys::Gem), 0);
    EXPECT_EQ(text("MenuGem"), "0");
    EXPECT_TRUE(tap("btClose")) << why;
    EXPECT_FALSE(shown("PanelUpgrade"));
}

TEST_F(MenuTest, TitleTakesTheWholeScreenAndEveryButtonFitsOnPhoneShapes) {
    struct Screen {
        int w, hgt;
    };
    // Covers three shapes: 16:9 in two sizes, 4:3 in two sizes and the long 20:9.
    for (Screen s : {Screen{1920, 1080}, Screen{1024, 768}, Screen{2400, 1080}, Screen{1280, 720},
                     Screen{2048, 1536}}) {
        // Set before the menu is built and its first frame run, so the rectangles read below
        // belong to this size.
        h.platform().setScreenSize(s.w, s.hgt);
        withProfile();
        start();
        auto* canvas = h.findBehaviour<engine::ui::Canvas>("Canvas");
        const engine::ui::Rect full = canvas->fullRect();
        const engine::ui::Rect title = object("PanelTitle").get<engine::ui::UiRect>()->rect();
        EXPECT_NEAR(title.w, full.w, 1e-2) << s.w << "x" << s.hgt;
        EXPECT_NEAR(title.h, full.h, 1e-2) << s.w << "x" << s.hgt;
        // The logo and the reached level keep clear of the profile plate and the corner's buttons.
        const auto rect = [&](const char* name) {
            return object(name).get<engine::ui::UiRect>()->rect();
        };
        for (const char* top : {"imgLogo", "txtReachedLevel"})
            for (const char* corner : {"Profile", "BtPlayAgain", "btRatting"}) {
                const engine::ui::Rect a = rect(top), b = rect(corner);
                // Two rectangles overlap when each begins before the other ends, on both axes. The
                // strict comparisons let edges that just touch pass.
                EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
                             b.y < a.y + a.h)
                    << top << " runs under " << corner << " at " << s.w << "x" << s.hgt;
            }
        // Controls are held to the canvas's safe area, while the title above is compared with the
        // full rectangle.
        const engine::ui::Rect safe = canvas->safeRect();
        // Visibility is not checked, so a button does not escape the test by sitting on a closed
        // panel.
        for (GameObject* o : h.world().objects()) {
            if (!o->get<engine::ui::Button>() && !o->get<engine::ui::TextField>()) continue;
            const engine::ui::Rect r = o->get<engine::ui::UiRect>()->rect();
            // Half a unit of slack on each side absorbs rounding in the layout without hiding a
            // control that really sticks out.
            EXPECT_TRUE(r.x >= safe.x - 0.5f && r.y >= safe.y - 0.5f &&
                        r.x + r.w <= safe.x + safe.w + 0.5f && r.y + r.h <= safe.y + safe.h + 0.5f)
                << engine::replay::fullPath(*o) << " leaves the screen at " << s.w << "x" << s.hgt;
        }
    }
}

// Under the logo: the chapter and the level to play next, followed while the menu is up (a first
// run writes "Level" while it shows).
TEST_F(MenuTest, TheReachedLevelShowsUnderTheLogo) {
    // Level 10 still belongs to the first chapter and 11 opens the second. Level 26 is the first
    // value past the campaign, and a much larger one must read the same.
    const std::pair<std::int32_t, const char*> cases[] = {{3, "Chapter 1: Desert - Level 3"},
                                                          {10, "Chapter 1: Desert - Level 10"},
                                                          {11, "Chapter 2: City - Level 11"},
                                                          {26, "Campaign complete"},
                                                          {40, "Campaign complete"}};
    withProfile();
    start();
    // The menu is not started again between cases: one frame after the write has to be enough.
    // Inside the loop, shown is the expected text and hides the fixture's method of that name.
    for (const auto& [level, shown] : cases) {
        h.store().writeInt(keys::Level, level);
        h.step();
        EXPECT_EQ(text("txtReachedLevel"), shown) << level;
    }
}

TEST_F(MenuTest, TheReachedLevelWaitsForANameOnAFirstRun) {
    start();
    // A missing level must leave the label empty; shown as a level, it would be wrong under the
    // name panel.
    EXPECT_EQ(text("txtReachedLevel"), "");
    type("Ana");
    ASSERT_TRUE(tap("EnterName")) << why;
    // The label follows the store once a frame, so the level written with the name appears after
    // this step.
    h.step();
    EXPECT_EQ(text("txtReachedLevel"), "Chapter 1: Desert - Level 1");
}

// ---- Purchases ----------------------------------------------------------------------------------

struct PurchaseCase {
    const char* open;    // the menu button that opens its panel
    const char* button;  // the button that buys
    std::int32_t price;
    std::string_view key;
    std::int32_t before;  // the first-run value
    std::int32_t step;
    // Labels that must show the new gem count straight after the tap, without a frame between. The
    // shop's purchases list two, because the shop has a gem label of its own.
    std::vector<const char*> gemLabels;
    const char* valueLabel;  // shows the new value, or nullptr
    const char* valueText;
};

class PurchaseTest : public MenuTest, public ::testing::WithParamInterface<PurchaseCase> {
protected:
    // Brings the menu to the point just before the purchase: a new profile with the given gems,
    // the right panel open and the log empty.
    void openAt(std::int32_t gems) {
        const PurchaseCase& c = GetParam();
        withProfile();
        h.store().writeInt(keys::Level, 11);  // the second rifle's button is shown
        h.store().writeInt(keys::Gem, gems);
        start();
        // A failed assertion here leaves this helper, not the test that called it; the test's own
        // tap then fails on the closed panel.
        ASSERT_TRUE(tap(c.open)) << why;
        listen();
    }
};

// The gems equal the price, the smallest amount that buys, which catches a comparison that asks
// for more than the price.
TEST_P(PurchaseTest, AtThePriceGemsGoFirstThenTheValue) {
    const PurchaseCase& c = GetParam();
    openAt(c.price);
    ASSERT_TRUE(tap(c.button)) << why;
    EXPECT_EQ(readInt(keys::Gem), 0);
    EXPECT_EQ(readInt(c.key), c.before + c.step);
    // The exact list proves two things: the gems are taken before the item is given, and nothing
    // else is written.
    EXPECT_EQ(writes.keys, (std::vector<std::string>{"Gem", std::string(c.key)}));
    for (const char* gem : c.gemLabels)
        EXPECT_EQ(text(gem), "0") << gem;
    if (c.valueLabel) {
        EXPECT_EQ(text(c.valueLabel), c.valueText);
    }
}

// The other side of the same limit. For the health step that is 1499 gems against a price of 1500.
TEST_P(PurchaseTest, OneGemShortNothingChanges) {
    const PurchaseCase& c = GetParam();
    openAt(c.price - 1);
    // The labels are compared with what they said before the tap, so a refusal that redraws them
    // with a wrong value is found too.
    std::vector<std::string> labelsBefore;
    for (const char* gem : c.gemLabels)
        labelsBefore.push_back(text(gem));
    const std::string valueBefore = c.valueLabel ? text(c.valueLabel) : "";
    // The button still answers when the gems are too few; the refusal comes after the tap and
    // shows only in what stays unchanged.
    ASSERT_TRUE(tap(c.button)) << why;
    EXPECT_TRUE(writes.keys.empty());
    EXPECT_EQ(readInt(keys::Gem), c.price - 1);
    EXPECT_EQ(readInt(c.key), c.before);
    for (std::size_t i = 0; i < c.gemLabels.size(); ++i)
        EXPECT_EQ(text(c.gemLabels[i]), labelsBefore[i]) << c.gemLabels[i];
    if (c.valueLabel) {
        EXPECT_EQ(text(c.valueLabel), valueBefore);
    }
    EXPECT_FALSE(shown("ErrorTxtObject")) << "refused silently";
}

// Each row is one item with its price and step. BuyBulletSmall, for example, costs 500 gems and
// takes the rifle bullets from 500 to 600. The rows without a value label raise amounts that the
// opened panel is not checked for.
INSTANTIATE_TEST_SUITE_P(EveryItem, PurchaseTest,
                         ::testing::Values(PurchaseCase{"btUpgradePanel",
                                                        "btUpgradeMau",
                                                        1500,
                                                        keys::uHealth,
                                                        300,
                                                        40,
                                                        {"MenuGem"},
                                                        "statusHealth",
                                                        "340 +"},
                                           PurchaseCase{"btUpgradePanel",
                                                        "btUpgradeBomb",
                                                        2000,
                                                        keys::uBomb,
                                                        40,
                                                        4,
                                                        {"MenuGem"},
                                                        "statusBomb",
                                                        "44 +"},
                                           PurchaseCase{"btUpgradePanel",
                                                        "btUpgradeAka",
                                                        2000,
                                                        keys::uAka,
                                                        10,
                                                        2,
                                                        {"MenuGem"},
                                                        "statusAka",
                                                        "12 +"},
                                           PurchaseCase{"btUpgradePanel",
                                                        "ButtonAka2",
                                                        2200,
                                                        keys::uAka2,
                                                        15,
                                                        2,
                                                        {"MenuGem"},
                                                        "statusAka2",
                                                        "17 +"},
                                           PurchaseCase{"ShowPopupBuyItem",
                                                        "BuyBulletSmall",
                                                        500,
                                                        keys::BulletAka,
                                                        500,
                                                        100,
                                                        {"MenuGem", "txtGemShop"},
                                                        nullptr,
                                                        nullptr},
                                           PurchaseCase{"ShowPopupBuyItem",
                                                        "BuyBullettBig",
                                                        1200,
                                                        keys::BulletAka,
                                                        500,
                                                        300,
                                                        {"MenuGem", "txtGemShop"},
                                                        nullptr,
                                                        nullptr},
                                           PurchaseCase{"ShowPopupBuyItem",
                                                        "BuyBombSmall",
                                                        500,
                                                        keys::Bomb,
                                                        100,
                                                        30,
                                                        {"MenuGem", "txtGemShop"},
                                                        nullptr,
                                                        nullptr},
                                           PurchaseCase{"ShowPopupBuyItem",
                                                        "BuyBombtBig",
                                                        1200,
                                                        keys::Bomb,
                                                        100,
                                                        90,
                                                        {"MenuGem", "txtGemShop"},
                                                        nullptr,
                                                        nullptr},
                                           PurchaseCase{"BuyBtClick",
                                                        "BuyHealthByGem",
                                                        1500,
                                                        keys::Mang,
                                                        5,
                                                        1,
                                                        {"MenuGem"},
                                                        "numberMangUI",
                                                        "6"}),
                         [](const ::testing::TestParamInfo<PurchaseCase>& item) {
                             // The button's name serves as the test's name. GoogleTest needs these
                             // names to be unique and made of letters, digits or underscores, so a
                             // new row has to keep to that.
                             return std::string(item.param.button);
                         });

TEST_F(MenuTest, TheShopCopiesTheMenuGemsAndCloses) {
    withProfile();
    // Enough for one small pack of bombs: 750 - 500 leaves the 250 that both gem labels must show.
    h.store().writeInt(keys::Gem, 750);
    start();
    ASSERT_TRUE(tap("ShowPopupBuyItem")) << why;
    EXPECT_EQ(text("txtGemShop"), "750");
    EXPECT_TRUE(tap("BuyBombSmall")) << why;
    EXPECT_EQ(readInt(keys::Bomb), 130);
    EXPECT_EQ(text("txtGemShop"), "250");
    EXPECT_TRUE(tap("ClosePopupBuyItem")) << why;
    EXPECT_FALSE(shown("panelBuyItem"));
    EXPECT_EQ(text("MenuGem"), "250") << "the shop's gem label is the menu's";
}

TEST_F(MenuTest, PurchasesNearTheTopOfTheRangeDoNotWrap) {
    withProfile();
    h.store().writeInt(keys::Gem, 1500);
    // One more life would pass the largest 32-bit value. The sum has to stop there, since wrapping
    // would turn the lives into a large negative number.
    h.store().writeInt(keys::Mang, INT32_MAX);
    start();
    h.findBehaviour<game::BuyItem2Controller>("Menu")->BuyHealthByGem();
    EXPECT_EQ(readInt(keys::Mang), INT32_MAX);
    // The price is taken even though the value could not rise.
    EXPECT_EQ(readInt(keys::Gem), 0);
}

// ---- Daily allowances and the ad buttons -------------------------------------------------------

struct DayCase {
    engine::LocalDateTime now;
    std::int32_t lives, gems;  // shown after the start
};

class DailyAllowanceTest : public MenuTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DailyAllowanceTest, OnlyALaterDayRestoresThem) {
    withProfile();  // "Today" is 5 March 2025
    // Both allowances are set below their full 5 and 3, so a reset and a start without one give
    // different numbers.
    h.store().writeInt(keys::RemainBuyHealth, 2);
    h.store().writeInt(keys::RemainBuyGem, 1);
    // Set before the start, which is when the stored day is compared with the clock.
    h.setWallClock(GetParam().now);
    start();
    EXPECT_EQ(text("RemainNumberTextGetHealth"), engine::toText(GetParam().lives));
    EXPECT_EQ(text("RemainNumberTextGetGem"), engine::toText(GetParam().gems));
    // The store is checked beside the labels, because a reset must be saved and not just shown.
    EXPECT_EQ(readInt(keys::RemainBuyHealth), GetParam().lives);
    EXPECT_EQ(readInt(keys::RemainBuyGem), GetParam().gems);
}

// The stored day is 20250305. The day before and the last hour of the same day leave 2 and 1 as
// they are; one minute past the next midnight restores 5 and 3. The new year checks that the
// comparison takes in the whole date: its month and day are smaller but 20260101 is larger.
INSTANTIATE_TEST_SUITE_P(Days, DailyAllowanceTest,
                         ::testing::Values(DayCase{{2025, 3, 4, 12, 0, 0, 0}, 2, 1},
                                           DayCase{{2025, 3, 5, 23, 59, 0, 0}, 2, 1},
                                           DayCase{{2025, 3, 6, 0, 1, 0, 0}, 5, 3},
                                           DayCase{{2026, 1, 1, 9, 0, 0, 0}, 5, 3}));

// A reset moves the stored day forward to 6 March. Turning the clock back to the 5th and then on
// to the 7th must not give a second reset until the date is past the 6th.
TEST_F(MenuTest, DateSetBackADayAfterAResetLeavesTheAllowancesUntilTheCalendarPassesIt) {
    withProfile();
    h.setWallClock({2025, 3, 6, 8, 0, 0, 0});
    start();
    EXPECT_EQ(readInt(keys::Today), 20250306);
    // Uses up the allowance, so a reset on the turned-back day would show as 5 instead of 0.
    h.store().writeInt(keys::RemainBuyHealth, 0);
    h.setWallClock({2025, 3, 5, 8, 0, 0, 0});
    start();
    EXPECT_EQ(text("RemainNumberTextGetHealth"), "0");
    // The stored day must not follow the clock backwards; otherwise going forward to the 6th again
    // would count as a new day.
    EXPECT_EQ(readInt(keys::Today), 20250306);
    h.setWallClock({2025, 3, 7, 8, 0, 0, 0});
    start();
    EXPECT_EQ(text("RemainNumberTextGetHealth"), "5");
}

struct AdCase {
    const char* button;
    const char* allowanceLabel;
    bool online;
    // Written into the label by the test, since the button reads its number from there.
    const char* shown;    // the allowance the label shows
    const char* message;  // nullptr: nothing at all happens
};

class AdButtonTest : public MenuTest, public ::testing::WithParamInterface<AdCase> {};

TEST_P(AdButtonTest, RefusesWithAMessageOrDoesNothingWithoutTheAdController) {
    const AdCase& c = GetParam();
    withProfile();
    start();
    // A menu without its ad controllers.
    ASSERT_NE(h.world().find("Ads"), nullptr);
    // Takes the ad controllers out of a menu that was built with them, so an allowed press finds
    // nobody to show an ad.
    h.world().find("Ads")->remove();
    h.step();
    ASSERT_TRUE(tap("BuyBtClick")) << why;
    h.platform().setNetworkReachable(c.online);
    // The shown number is the day's working copy, whatever the store says.
    label(c.allowanceLabel).setText(c.shown);
    // A known text, so "nothing happens" can be told apart from a message that was set but not
    // shown.
    label("ErrorTxtObject").setText("before");
    listen();
    ASSERT_TRUE(tap(c.button)) << why;
    EXPECT_TRUE(writes.keys.empty()) << "nothing spent or granted";
    // With the network up and allowance left, the press gets past both refusals and ends quietly
    // at the missing controllers.
    if (!c.message) {
        EXPECT_FALSE(shown("ErrorTxtObject"));
        EXPECT_EQ(text("ErrorTxtObject"), "before");
        return;
    }
    EXPECT_TRUE(shown("ErrorTxtObject"));
    EXPECT_EQ(text("ErrorTxtObject"), c.message);
}

// The network is checked before the allowance: the second row is offline with 0 left and still
// gets the network message. Zero and -2 both count as used up, so the test is not for equality
// with zero. The last two rows pass both checks and so expect no message.
INSTANTIATE_TEST_SUITE_P(
    Refusals, AdButtonTest,
    ::testing::Values(
        AdCase{"btBuyHealthWithRewardAds", "RemainNumberTextGetHealth", false, "5",
               game::kMsgNetworkError},
        AdCase{"btBuyGemWithRewardAds", "RemainNumberTextGetGem", false, "0",
               game::kMsgNetworkError},
        AdCase{"btBuyHealthWithRewardAds", "RemainNumberTextGetHealth", true, "0",
               game::kMsgRemainingOver},
        AdCase{"btBuyGemWithRewardAds", "RemainNumberTextGetGem", true, "0",
               game::kMsgRemainingOver},
        AdCase{"btBuyGemWithRewardAds", "RemainNumberTextGetGem", true, "-2",
               game::kMsgRemainingOver},
        AdCase{"btBuyHealthWithRewardAds", "RemainNumberTextGetHealth", true, "1", nullptr},
        AdCase{"btBuyGemWithRewardAds", "RemainNumberTextGetGem", true, "3", nullptr}));

// Measured from the first press, the message is checked at about 1.4 s and again at 1.6 s. The
// second press at 1.0 s must not extend it; if it did, the message would stay until 2.5 s.
TEST_F(MenuTest, TheMessageHidesAfterOneAndAHalfSecondsOfRealTimeFromTheFirstPress) {
    withProfile();
    start();
    ASSERT_TRUE(tap("BuyBtClick")) << why;
    h.platform().setNetworkReachable(false);
    h.world().setTimeScale(0.0);  // real time: a frozen game does not hold the message
    // Real time moves on by a tenth of a second a frame, fine enough to land on both sides of the
    // 1.5 s limit.
    h.setRealStep(0.1);
    ASSERT_TRUE(tap("btBuyHealthWithRewardAds")) << why;
    h.stepSeconds(1.0);
    ASSERT_TRUE(tap("btBuyGemWithRewardAds")) << why;
    h.stepSeconds(0.4);
    EXPECT_TRUE(shown("ErrorTxtObject"));
    h.stepSeconds(0.2);
    EXPECT_FALSE(shown("ErrorTxtObject")) << "1.5 s after the first press";
    // The message has just been hidden, so this press starts a new wait of its own instead of
    // joining the old one.
    ASSERT_TRUE(tap("btBuyGemWithRewardAds")) << why;
    EXPECT_TRUE(shown("ErrorTxtObject")) << "a new press shows it again";
    h.stepSeconds(1.6);
    EXPECT_FALSE(shown("ErrorTxtObject"));
}

// Ads as the ad controllers will offer them, to see which network the buttons ask.
struct FakeAds : game::MenuAdsSeam {
    // The test sets these flags by hand and reads the counters after a tap. Asking for a load
    // counts it but makes no ad ready, so readiness changes only where the test says so.
    bool present = true, loadedA = false, loadedB = false;
    int itemId = 0, shownA = 0, shownB = 0, loads = 0, initialised = 0;
    bool controllerPresent() const override { return present; }
    bool networkALoaded() const override { return loadedA; }
    void loadNetworkA() override { ++loads; }
    bool networkBLoaded() const override { return loadedB; }
    void setItemId(int id) override { itemId = id; }
    void showNetworkA() override { ++shownA; }
    void showNetworkB() override { ++shownB; }
    void initialiseNetworkB() override { ++initialised; }
};

TEST_F(MenuTest, WithAdControllersTheButtonsPreferNetworkAThenB) {
    withProfile();
    FakeAds ads;
    // Loaded without the usual step: the holder exists after the load, but the starts that ask the
    // ad controllers to set up have not run yet.
    h.load(0);
    SameUIProcessController::instance->ads = &ads;  // before the starts, as a scene would
    h.step();
    EXPECT_EQ(ads.initialised, 1);
    ASSERT_TRUE(tap("BuyBtClick")) << why;
    // Opening the panel is what asks for the load, before an ad button is pressed.
    EXPECT_EQ(ads.loads, 1) << "no ad ready: a new one is loaded";

    ads.loadedB = true;
    ASSERT_TRUE(tap("btBuyGemWithRewardAds")) << why;
    // The id tells the ad side what the finished ad pays for: 2 for gems here, 1 for a life below.
    EXPECT_EQ(ads.itemId, 2);
    EXPECT_EQ(ads.shownB, 1);
    ads.loadedA = true;
    // Both networks are ready now, so this press shows which one is preferred: A's count rises and
    // B's stays at 1.
    ASSERT_TRUE(tap("btBuyHealthWithRewardAds")) << why;
    EXPECT_EQ(ads.itemId, 1);
    EXPECT_EQ(ads.shownA, 1);
    EXPECT_EQ(ads.shownB, 1);
    ads.loadedA = ads.loadedB = false;
    ASSERT_TRUE(tap("btBuyHealthWithRewardAds")) << why;
    // The platform still has its network. With controllers present, having no ad ready gives the
    // same message as being offline.
    EXPECT_EQ(text("ErrorTxtObject"), game::kMsgNetworkError) << "no ad ready anywhere";
    // Written to the label, where the button looks for the day's remaining number.
    label("RemainNumberTextGetHealth").setText("0");
    ads.loadedA = true;
    ASSERT_TRUE(tap("btBuyHealthWithRewardAds")) << why;
    EXPECT_EQ(text("ErrorTxtObject"), game::kMsgRemainingOver) << "even with an ad ready";
    EXPECT_EQ(ads.shownA, 1);
    EXPECT_TRUE(writes.keys.empty());
}

// ---- Play again and the out-of-lives popup -----------------------------------------------------

TEST_F(MenuTest, PlayAgainErasesTheProfileButTheLabelsWaitForTheNextStart) {
    withProfile();
    // Differs from the first-run 200, so the gem label checked later can only be the old profile's
    // and not a new one's.
    h.store().writeInt(keys::Gem, 900);
    start();
    ASSERT_TRUE(tap("BtPlayAgain")) << why;
    ASSERT_TRUE(shown("PanelPlayAgain"));
    // The first round cancels and must leave the profile whole; the second confirms.
    EXPECT_TRUE(tap("BtCancelPlayAgain")) << why;
    EXPECT_FALSE(shown("PanelPlayAgain"));
    EXPECT_TRUE(h.store().hasKey(keys::UserName));

    ASSERT_TRUE(tap("BtPlayAgain")) << why;
    ASSERT_TRUE(tap("BtOkPlayAgain")) << why;
    // The complete store is emptied, including keys outside the first-run set such as the visit
    // count.
    EXPECT_TRUE(h.store().entries().empty());
    EXPECT_FALSE(shown("PanelPlayAgain"));
    EXPECT_TRUE(shown("PanelQuit"));
    // The labels keep the old profile although its keys are gone, and frames passing must neither
    // refresh them nor write them back.
    h.step(5);
    EXPECT_EQ(text("UserName"), "Ana");
    EXPECT_EQ(text("MenuGem"), "900");
    EXPECT_EQ(text("numberMangUI"), "5");
    EXPECT_TRUE(h.store().entries().empty()) << "nothing rewrites the keys meanwhile";
    // The quit panel covers the same buttons that the name panel guards on a first start, so no
    // level can begin on the erased profile.
    for (const char* covered :
         {"BtPlay", "btUpgradePanel", "ShowPopupBuyItem", "BuyBtClick", "BtPlayAgain", "btRatting"})
        EXPECT_FALSE(tap(covered)) << covered;
    // Confirming the erase does not close the game by itself; that takes the tap on btQuit.
    EXPECT_FALSE(h.platform().quitRequested());
    EXPECT_TRUE(tap("btQuit")) << why;
    EXPECT_TRUE(h.platform().quitRequested());

    // Loads the menu again over the empty store, as if the game had been opened anew: the name is
    // asked for and the visit count begins at 1.
    start();  // the next start is a first start
    EXPECT_TRUE(shown("PannelInputName"));
    EXPECT_FALSE(shown("PanelQuit"));
    EXPECT_EQ(readInt(keys::numPlay), 1);
    EXPECT_EQ(text("UserName"), "");
}

TEST_F(MenuTest, PlayWithoutLivesOpensThePopup) {
    withProfile();
    // The start must keep a stored zero as it is; if it were taken for a missing key, the lives
    // would return to 5 and the level would start.
    h.store().writeInt(keys::Mang, 0);
    start();
    ASSERT_TRUE(tap("BtPlay")) << why;
    EXPECT_TRUE(shown("popupDefeat"));
    EXPECT_FALSE(tap("BtPlay")) << "the popup covers the menu";
    EXPECT_TRUE(tap("btHome")) << why;
    EXPECT_FALSE(shown("popupDefeat"));
    // A scene change is made in the frame after it is asked for, so the scene is checked after a
    // step and not straight after the tap.
    h.step();
    EXPECT_EQ(h.world().sceneNumber(), 0);
}

// Builds a scene with the four controllers and nothing else, then calls their operations directly,
// as there are no buttons to tap. The order matters at the end, because the last operation erases
// the profile that the others change.
TEST_F(MenuTest, ButtonsOfTheHolderAreSafeWithoutIt) {
    // A scene without the holder: the button operations still make their profile changes.
    h.registerScene(0, [](engine::World& w) {
        GameObject& o = w.create("Menu");
        o.add<game::PanelPlayAgainController>();
        o.add<game::PanelRattingController>();
        o.add<game::PanelUpgradeController>();
        o.add<game::BuyItem2Controller>();
    });
    withProfile();
    h.store().writeInt(keys::Gem, 1500);
    start();
    // Makes sure the holder is really absent; an instance left from another scene would make the
    // rest of the test pass for the wrong reason.
    ASSERT_FALSE(SameUIProcessController::instance);
    h.findBehaviour<game::PanelUpgradeController>("Menu")->btUpgradeMau();
    // The profile change goes through without labels to update: 1500 gems buy one step, from 300
    // to 340.
    EXPECT_EQ(readInt(keys::uHealth), 340);
    // These two work on panels and messages, which do not exist here, so they just have to return
    // without failing.
    h.findBehaviour<game::PanelUpgradeController>("Menu")->btUpgradePanel();
    h.findBehaviour<game::BuyItem2Controller>("Menu")->btBuyHealthWithRewardAds();
    h.findBehaviour<game::PanelRattingController>("Menu")->btRatting();
    EXPECT_EQ(readInt(keys::Rate), 1);
    h.findBehaviour<game::PanelPlayAgainController>("Menu")->BtOkPlayAgain();
    EXPECT_TRUE(h.store().entries().empty());
    // Longer than the 1.5 s a message stays up, so work that the calls put off until later also
    // runs without the holder.
    h.stepSeconds(2.0);
}

}  // namespace
