/*
 * Supplies network A's rewarded ads with their log lines, their placement and their rewards. The
 * base controller runs the ad and calls completed, where the menu pays through menuReward and the
 * level through levelReward; the level also hands isCompleteAds to both its reward and its closing
 * routine, which ties the two together.
 */
#include "game/ads/rewarded_a.h"

#include "game/ads/ad_ids.h"
#include "game/ads/menu_reward.h"
#include "game/outcome/rewarded_ads.h"

namespace game {

namespace {

// Contract: the log lines network A's rewarded ads write; tests/game/ads_test.cpp looks for them
// in the trace.
const NetworkATexts kRewardedTexts{
    "RewardedVideo ad loaded.",
    "RewardedVideo ad failed to load with error: ",
    "RewardedVideo ad logged impression.",
    "RewardedVideo ad clicked.",
    "Rewarded video ad did close.",
    "Rewarded video activity destroyed without being closed first.",
    "Game should resume. User should not get a reward.",
    "RewardedVideoAdTest was destroyed!",
};

}  // namespace

// The base keeps a reference to the texts, so they must outlive the controller, as this
// namespace-scope constant does.
RewardedAController::RewardedAController()
    : NetworkAController(engine::ads::AdFormat::Rewarded, kRewardedTexts) {}

void RewardedAController::LoadRewardedVideo() {
    createAndLoad(adSettings(world()).rewardedPlacementId);
}

void AdsController::_MakeInstace() {
    instance.claim(*this);
    initialiseNetwork();
}

void AdsController::completed() {
    menuReward(world(), itemId);
}

void MissionAdsController::_MakeInstace() {
    instance.claim(*this);
    initialiseNetwork();
}

void MissionAdsController::start() {
    // Cleared before the load, so the new ad's events do not meet a flag left from an earlier one.
    isCompleteAds = false;
    LoadRewardedVideo();
}

void MissionAdsController::completed() {
    levelReward(world(), itemId, isCompleteAds);
}

void MissionAdsController::closedFirst() {
    levelRewardClosed(world(), itemId, isCompleteAds);
}

}  // namespace game
