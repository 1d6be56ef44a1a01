/*
 * Grants the reward of a rewarded ad in two steps that share the caller's isCompleteAds flag.
 * levelReward changes the gold or the stored lives and raises the flag; levelRewardClosed then
 * updates the panels. An item id other than the doubled gold counts as a life.
 */
#include "game/outcome/rewarded_ads.h"

#include "engine/core/text.h"
#include "engine/store/profile_store.h"
#include "game/core/keys.h"
#include "game/core/profile.h"
#include "game/outcome/mission_ui.h"
#include "game/play/player_main_controller.h"

namespace game {

// Contract: tests/game/ads_test.cpp looks in the trace for "AdsCompelte Item 1" and "close" below.
void levelReward(engine::World& world, int itemId, bool& isCompleteAds) {
    if (itemId == kLevelRewardDoubleGold) {
        world.log(engine::LogPriority::Debug, "AdsCompelte Item 1");
        if (auto* soldier = PlayerMainController::instance.get()) soldier->bankDoubledGold();
    } else {
        addToKey(world.store(), keys::Mang, 1);
    }
    isCompleteAds = true;
}

void levelRewardClosed(engine::World& world, int itemId, bool& isCompleteAds) {
    // Closing without an earned reward changes no panel. Lowering the flag next makes a second
    // close do nothing until another reward is granted.
    if (!isCompleteAds) return;
    isCompleteAds = false;
    world.log(engine::LogPriority::Debug, "close");
    auto* holder = MissionUIInterfaceController::instance.get();
    if (!holder) return;
    if (itemId == kLevelRewardDoubleGold) {
        if (holder->PannelCollecGem) holder->PannelCollecGem->show();
        auto* soldier = PlayerMainController::instance.get();
        if (holder->GemCollectText && soldier)
            holder->GemCollectText->setText(engine::toText(2.0f * soldier->goldCollect));
    } else {
        if (holder->PanelDefeat2) holder->PanelDefeat2->hide();
        if (holder->TextMangStatus)
            holder->TextMangStatus->setText(engine::toText(world.store().readInt(keys::Mang)));
    }
}

}  // namespace game
