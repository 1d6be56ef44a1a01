/*
 * Handles the clicks of two menu shops, taking gems from the stored profile and adding goods in
 * return, or starting a rewarded ad. Ammunition and bomb purchases all run through one routine,
 * which checks the balance, then writes the store and the labels. The life purchase follows the
 * same path with its own price, but reaches its panel and labels through the shared
 * SameUIProcessController instance, checked for null at each use. The ad buttons write nothing to
 * the store: they pass their item id to the ad seam and show a timed message when no ad can be
 * offered.
 */
#include "game/menu/item_shop.h"

#include "engine/core/text.h"
#include "engine/platform/platform.h"
#include "engine/store/profile_store.h"
#include "game/core/keys.h"
#include "game/core/profile.h"
#include "game/menu/menu_ads.h"
#include "game/menu/menu_controllers.h"

namespace game {

// ---- BuyItemController -------------------------------------------------------------------------

void BuyItemController::ShowPopupBuyItem() {
    if (panelBuyItem) panelBuyItem->show();
    // The shop's balance is copied from the menu's label, not read from the store, so the two
    // agree on opening.
    if (txtGem) setLabel(txtGemShop, txtGem->text);
}

void BuyItemController::ClosePopupBuyItem() {
    if (panelBuyItem) panelBuyItem->hide();
}

void BuyItemController::BuyBulletSmall() {
    buy(500, keys::BulletAka, 100);
}
void BuyItemController::BuyBullettBig() {
    buy(1200, keys::BulletAka, 300);
}
void BuyItemController::BuyBombSmall() {
    buy(500, keys::Bomb, 30);
}
void BuyItemController::BuyBombtBig() {
    buy(1200, keys::Bomb, 90);
}

// A balance equal to the price is enough: 500 gems at price 500 leave 0, while 499 change nothing
// and give no message.
void BuyItemController::buy(std::int32_t price, std::string_view key, std::int32_t amount) {
    engine::ProfileStore& store = world().store();
    const std::int32_t gems = store.readInt(keys::Gem);
    if (gems < price) return;
    const std::int32_t left = gems - price;  // gems >= price > 0: no overflow
    // The group lives to the end of the function, so the payment and the goods are written within
    // the same group.
    engine::ProfileStore::Group purchase(store);
    store.writeInt(keys::Gem, left);
    setLabel(txtGem, engine::toText(left));
    setLabel(txtGemShop, engine::toText(left));
    addToKey(store, key, amount);
}

// ---- BuyItem2Controller ------------------------------------------------------------------------

namespace {

constexpr std::int32_t kLifePrice = 1500;

}  // namespace

void BuyItem2Controller::BuyBtClick() {
    auto* same = SameUIProcessController::instance.get();
    if (same && same->PanelBuyItemHealthGem) same->PanelBuyItemHealthGem->show();
    MenuAdsSeam* ads = same ? same->ads : nullptr;
    if (!ads || !ads->controllerPresent()) return;
    // Opening the panel is when a network-A ad used up earlier gets replaced.
    if (ads->networkALoaded())
        world().log(engine::LogPriority::Debug, "Ads is loaded");
    else
        ads->loadNetworkA();
}

void BuyItem2Controller::ClosePannel() {
    if (auto* same = SameUIProcessController::instance.get(); same && same->PanelBuyItemHealthGem)
        same->PanelBuyItemHealthGem->hide();
}

void BuyItem2Controller::BuyHealthByGem() {
    engine::ProfileStore& store = world().store();
    const std::int32_t gems = store.readInt(keys::Gem);
    if (gems < kLifePrice) return;
    const std::int32_t left = gems - kLifePrice;
    // Declared outside the block because the labels need the new count after the purchase group
    // has ended.
    std::int32_t lives = 0;
    {
        engine::ProfileStore::Group purchase(store);
        store.writeInt(keys::Gem, left);
        lives = addToKey(store, keys::Mang, 1);
    }
    auto* same = SameUIProcessController::instance.get();
    // The purchase is already stored here; without the menu instance only the label updates are
    // skipped.
    if (!same) return;
    setLabel(same->MenuGem, engine::toText(left));
    setLabel(same->numberMangUI, engine::toText(lives));
    if (lives >= kStartLives) setLabel(same->statusMangUI, kLivesFull);
}

void BuyItem2Controller::btBuyHealthWithRewardAds() {
    auto* same = SameUIProcessController::instance.get();
    offerAd(kMenuRewardLife, same ? same->RemainNumberTextGetHealth : nullptr);
}

void BuyItem2Controller::btBuyGemWithRewardAds() {
    auto* same = SameUIProcessController::instance.get();
    offerAd(kMenuRewardGems, same ? same->RemainNumberTextGetGem : nullptr);
}

// The checks run in order: with no network and no allowance left, the player sees the network
// message.
void BuyItem2Controller::offerAd(int itemId, engine::ui::Label* remaining) {
    if (!world().platform().networkReachable()) {
        showError(kMsgNetworkError);
        return;
    }
    // The shown number, not the stored one: it is the day's working copy since the menu began.
    if (shownNumber(remaining) < 1) {
        showError(kMsgRemainingOver);
        return;
    }
    auto* same = SameUIProcessController::instance.get();
    MenuAdsSeam* ads = same ? same->ads : nullptr;
    if (!ads || !ads->controllerPresent()) return;
    // Both rewards use the same seam, so the id must be set before either network shows its ad.
    // Network A is preferred; B is tried only when A has nothing loaded.
    ads->setItemId(itemId);
    if (ads->networkALoaded()) {
        ads->showNetworkA();
        return;
    }
    if (ads->networkBLoaded()) {
        ads->showNetworkB();
        return;
    }
    showError(kMsgNetworkError);
}

void BuyItem2Controller::showError(const char* message) {
    auto* same = SameUIProcessController::instance.get();
    if (!same || !same->ErrorTxtObject) return;
    engine::GameObject& holder = *same->ErrorTxtObject;
    // The holder's own label wins; otherwise the first one found among its direct children is
    // used.
    auto* label = holder.get<engine::ui::Label>();
    for (engine::GameObject* child : holder.children())
        if (!label) label = child->get<engine::ui::Label>();
    setLabel(label, message);
    holder.show();
    // Each message hides on its own clock; an earlier one may hide a later one early.
    startRoutine(HiddenMsg());
}

engine::Routine BuyItem2Controller::HiddenMsg() {
    // The instance is looked up after the wait, not before, since the menu may have changed
    // meanwhile.
    co_await waitRealSeconds(kMessageTime);
    if (auto* same = SameUIProcessController::instance.get(); same && same->ErrorTxtObject)
        same->ErrorTxtObject->hide();
}

}  // namespace game
