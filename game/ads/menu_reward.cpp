#include "game/ads/menu_reward.h"

#include <algorithm>

#include "engine/core/text.h"
#include "engine/store/profile_store.h"
#include "game/core/keys.h"
#include "game/core/profile.h"
#include "game/menu/menu_ads.h"
#include "game/menu/menu_controllers.h"

namespace game {

namespace {

// One of the day's allowance used, counted from the number the menu shows (the stored one when
// there is no menu to show it); never below nothing left.
void useAllowance(engine::World& world, engine::ui::Label* shown, std::string_view key) {
    const std::int32_t now = shown ? shownNumber(shown) : world.store().readInt(key);
    const std::int32_t left = std::max<std::int32_t>(0, now - 1);
    setLabel(shown, engine::toText(left));
    world.store().writeInt(key, left);
}

}  // namespace

void menuReward(engine::World& world, int itemId) {
    auto* same = SameUIProcessController::instance.get();
    // The grant and the allowance it used land together.
    engine::ProfileStore::Group reward(world.store());
    if (itemId == kMenuRewardLife) {
        world.log(engine::LogPriority::Debug, "RewardedVideo complete.1");
        const std::int32_t lives = addToKey(world.store(), keys::Mang, 1);
        if (same) {
            setLabel(same->numberMangUI, engine::toText(lives));
            if (lives >= kStartLives) setLabel(same->statusMangUI, kLivesFull);
        }
        useAllowance(world, same ? same->RemainNumberTextGetHealth : nullptr,
                     keys::RemainBuyHealth);
    } else {
        world.log(engine::LogPriority::Debug, "RewardedVideo complete.0");
        const std::int32_t gems = addToKey(world.store(), keys::Gem, kRewardedGems);
        if (same) setLabel(same->MenuGem, engine::toText(gems));
        useAllowance(world, same ? same->RemainNumberTextGetGem : nullptr, keys::RemainBuyGem);
    }
    if (same && same->PanelBuyItemHealthGem) same->PanelBuyItemHealthGem->hide();
}

}  // namespace game
