// Network A's rewarded ads: the menu's controller (a life or gems) and the level's (doubled gold
// or a life to continue).
#pragma once

#include "game/ads/network_a_controller.h"

namespace game {

// The rewarded ads of network A, alike in both places but for the reward.
class RewardedAController : public NetworkAController {
public:
    std::unique_ptr<engine::ads::NetworkAAd> rewardedVideoAd;
    int itemId = 0;

    // A new ad for the rewarded placement of the settings, loading.
    void LoadRewardedVideo();
    // When isLoaded: shows the ad and clears isLoaded; otherwise nothing.
    void ShowRewardedVideo() { showIfLoaded(); }

protected:
    RewardedAController();
    std::unique_ptr<engine::ads::NetworkAAd>& adObject() override { return rewardedVideoAd; }
};

class AdsController : public RewardedAController {
public:
    inline static engine::Instance<AdsController> instance;

    void awake() override { _MakeInstace(); }
    void _MakeInstace();
    void start() override { LoadRewardedVideo(); }

protected:
    void completed() override;
};

class MissionAdsController : public RewardedAController {
public:
    inline static engine::Instance<MissionAdsController> instance;
    // The reward was granted and what its closing shows is still to come.
    bool isCompleteAds = false;

    void awake() override { _MakeInstace(); }
    void _MakeInstace();
    void start() override;

protected:
    void completed() override;
    void closedFirst() override;
    void closeAfterReward() override { closedFirst(); }
};

}  // namespace game
