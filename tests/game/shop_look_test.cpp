// The menu shops' answers: prices out of reach look dimmed yet stay pressable, a purchase plays
// a sound and floats copies of the changed numbers, and the shop shows what the player owns.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/replay/names.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/core/keys.h"
#include "game/core/profile.h"
#include "game/menu/shop_feedback.h"
#include "game/scenes/menu_scene.h"
#include "harness.h"

namespace {

namespace keys = game::keys;
using engine::GameObject;

class ShopLookTest : public dftest::SceneTest {
protected:
    ShopLookTest() { h.registerScene(0, game::buildMenuScene); }

    // Every call starts again from a fresh profile and reloads the menu, so one test can call it
    // repeatedly. The gems must be written after firstRun, which sets its own amount, and both
    // values go in before the scene loads.
    void startWith(std::int32_t gems) {
        game::firstRun(h.store(), "Ana", 20250305);
        h.store().writeInt(keys::Level, 11);  // the second rifle's button is shown
        h.store().writeInt(keys::Gem, gems);
        h.load(0);
        h.step();
    }
    GameObject& object(const std::string& reference) { return h.resolve(reference); }
    std::string text(const std::string& reference) {
        return object(reference).get<engine::ui::Label>()->text;
    }
    bool dimmed(const std::string& button) {
        return game::hasDisabledLook(*object(button).get<engine::ui::Button>());
    }
    // Presses through the UI system, so a button that cannot be clicked fails the test and why
    // says the reason. The step afterwards lets the shop redraw before anything is checked.
    void tap(const std::string& reference) {
        std::string why;
        EXPECT_TRUE(engine::ui::UiSystem::of(h.world()).click(object(reference), why)) << why;
        h.step();
    }
    // Tests compare this list in order: the price first, then the gain.
    std::vector<std::string> floats() {
        std::vector<std::string> out;
        for (GameObject* o : h.world().findAll("PurchaseFloat"))
            out.push_back(o->get<engine::ui::Label>()->text);
        return out;
    }
    int played(const std::string& clip) {
        int n = 0;
        for (const auto& s : h.platform().playedSounds())
            n += s.clip == clip;
        return n;
    }
};

TEST_F(ShopLookTest, TheDimmedLookFollowsTheGemsAcrossAPurchaseAndAGrant) {
    startWith(1700);
    tap("btUpgradePanel");
    EXPECT_FALSE(dimmed("btUpgradeMau"));  // 1500
    EXPECT_TRUE(dimmed("btUpgradeBomb"));  // 2000
    EXPECT_TRUE(dimmed("ButtonAka2"));     // 2200
    tap("btUpgradeMau");
    // 1700 - 1500 leaves 200, less than the price just paid, so the same button must now turn dim.
    EXPECT_EQ(h.store().readInt(keys::Gem), 200);
    EXPECT_TRUE(dimmed("btUpgradeMau")) << "200 left";
    // Dimmed, yet pressable: the press is refused silently, as it always was.
    tap("btUpgradeMau");
    EXPECT_EQ(h.store().readInt(keys::Gem), 200);
    // One upgrade's worth of health: the refused second press added nothing.
    EXPECT_EQ(text("statusHealth"), "340 +");
    // Gems from elsewhere (an ad's grant) lift the look on the next frame.
    h.store().writeInt(keys::Gem, 2000);
    h.step();
    EXPECT_FALSE(dimmed("btUpgradeMau"));
    // 2000 gems against a price of 2000: an exact match is within reach.
    EXPECT_FALSE(dimmed("btUpgradeBomb"));
    EXPECT_TRUE(dimmed("ButtonAka2"));
    tap("btClose");
    tap("ShowPopupBuyItem");
    EXPECT_FALSE(dimmed("BuyBullettBig"));  // 1200
    tap("BuyBullettBig");
    // 2000 - 1200 leaves 800, too little for another large pack but enough for the small one at
    // 500.
    EXPECT_TRUE(dimmed("BuyBullettBig")) << "800 left";
    EXPECT_FALSE(dimmed("BuyBulletSmall"));
}

TEST_F(ShopLookTest, TheShopShowsWhatThePlayerOwnsAfterEachPurchase) {
    startWith(5000);
    tap("ShowPopupBuyItem");
    // 500 and 100 are the starting amounts. The small pack then makes 500 + 100 = 600 bullets and
    // the big bomb pack 100 + 90 = 190 bombs, with the bullets untouched.
    EXPECT_EQ(text("txtOwnedBullets"), "500");
    EXPECT_EQ(text("txtOwnedBombs"), "100");
    tap("BuyBulletSmall");
    EXPECT_EQ(text("txtOwnedBullets"), "600");
    tap("BuyBombtBig");
    EXPECT_EQ(text("txtOwnedBombs"), "190");
    EXPECT_EQ(text("txtOwnedBullets"), "600");
}

// The answer is drawn as copies: the labels the code reads back keep their exact text, and the
// copies go by themselves.
TEST_F(ShopLookTest, APurchaseAnswersWithASoundAndFloatingCopiesOnly) {
    struct Case {
        std::int32_t gems;
        const char* open;
        const char* buy;
        std::vector<std::string> floats;
        std::vector<std::pair<const char*, const char*>> labels;  // read back: exact text
    };
    // The labels follow from the floats: 1500 - 500 = 1000 gems, 2500 - 2000 = 500 gems with bombs
    // going from 40 to 44, and 1500 - 1500 = 0 gems with lives going from 5 to 6. The last row
    // spends everything, so a price equal to the gems held must go through.
    const Case cases[] = {
        {1500,
         "ShowPopupBuyItem",
         "BuyBulletSmall",
         {"-500", "+100"},
         {{"MenuGem", "1000"}, {"txtGemShop", "1000"}}},
        {2500,
         "btUpgradePanel",
         "btUpgradeBomb",
         {"-2000", "+4"},
         {{"MenuGem", "500"}, {"statusBomb", "44 +"}}},
        {1500,
         "BuyBtClick",
         "BuyHealthByGem",
         {"-1500", "+1"},
         {{"MenuGem", "0"}, {"numberMangUI", "6"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buy);
        startWith(c.gems);
        tap(c.open);
        // Sounds pile up over the whole test, so each case counts from its own starting point.
        const int before = played("buy");
        tap(c.buy);
        EXPECT_EQ(played("buy"), before + 1);
        EXPECT_EQ(floats(), c.floats);
        for (const auto& [label, shown] : c.labels)
            EXPECT_EQ(text(label), shown) << label;
        for (int frame = 0; frame < 60; ++frame)
            h.step();
        // The labels are read again once the copies are gone, to show that the animation never
        // changed the real text.
        EXPECT_TRUE(floats().empty()) << "gone within a second";
        for (const auto& [label, shown] : c.labels)
            EXPECT_EQ(text(label), shown) << label;
    }
}

TEST_F(ShopLookTest, ARefusedPressIsSilentAndFloatsNothing) {
    // 499 gems do not cover the small bomb pack. The tap itself must still succeed, since the
    // button stays pressable; only the purchase is refused, with no sound, no floats and the gems
    // unchanged.
    startWith(499);
    tap("ShowPopupBuyItem");
    const int before = played("buy");
    tap("BuyBombSmall");
    EXPECT_EQ(played("buy"), before);
    EXPECT_TRUE(floats().empty());
    EXPECT_EQ(text("txtGemShop"), "499");
}

}  // namespace
