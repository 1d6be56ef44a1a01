#include "game/ads/rewarded_b.h"

#include "engine/core/text.h"
#include "game/ads/ad_ids.h"
#include "game/ads/menu_reward.h"
#include "game/outcome/rewarded_ads.h"

namespace game {

void RewardedBController::CreateAndLoadRewardedAd() {
    createAndLoad(adSettings(world()).rewardedAdUnitId);
}

void RewardedBController::earned(const engine::ads::NetworkBReward& reward) {
    // The network's own amount and type are for the log; the reward follows itemId.
    world().log(engine::LogPriority::Debug, "HandleRewardedAdRewarded event received for " +
                                                engine::toText(reward.amount) + " " + reward.type);
    this->reward();
}

void AdmobAdsReward::reward() {
    menuReward(world(), itemId);
}

void AdmobAdsReward::closed() {
    CreateAndLoadRewardedAd();
    world().log(engine::LogPriority::Debug, "HandleRewardedAdClosed event received");
}

void MissionAmobAdsController::start() {
    isCompleteAds = false;
    CreateAndLoadRewardedAd();
}

void MissionAmobAdsController::reward() {
    levelReward(world(), itemId, isCompleteAds);
}

void MissionAmobAdsController::closed() {
    world().log(engine::LogPriority::Debug, "HandleRewardedAdClosed event received");
    // Closed before its reward: the reward, if it still comes, runs this.
    if (isCompleteAds) levelRewardClosed(world(), itemId, isCompleteAds);
}

void MissionAmobAdsController::closeAfterReward() {
    levelRewardClosed(world(), itemId, isCompleteAds);
}

}  // namespace game
