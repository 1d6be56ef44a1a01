// Network B's rewarded ads: the menu's controller and the level's, with the same rewards as
// network A's.
#pragma once

#include "game/ads/network_b_controller.h"

namespace game {

class RewardedBController : public NetworkBController {
public:
    std::unique_ptr<engine::ads::NetworkBAd> rewardedAd;
    int itemId = 0;

    // A new ad for the rewarded ad unit of the settings, loading.
    void CreateAndLoadRewardedAd();
    // Shows the ad when it reports itself loaded; otherwise nothing.
    void UserChoseToWatchAd() { showIfLoaded(); }
    // The ad reports itself loaded (and was not shown yet).
    bool isReady() { return adLoaded(); }

protected:
    RewardedBController() : NetworkBController(engine::ads::AdFormat::Rewarded) {}
    std::unique_ptr<engine::ads::NetworkBAd>& adObject() override { return rewardedAd; }
    void earned(const engine::ads::NetworkBReward& reward) override;
    // The place's reward routine.
    virtual void reward() = 0;
};

class AdmobAdsReward : public RewardedBController {
public:
    inline static engine::Instance<AdmobAdsReward> instance;

    void awake() override { _MakeInstace(); }
    void _MakeInstace() { instance.claim(*this); }
    void start() override { CreateAndLoadRewardedAd(); }

protected:
    void reward() override;
    void closed() override;
};

class MissionAmobAdsController : public RewardedBController {
public:
    inline static engine::Instance<MissionAmobAdsController> instance;
    bool isCompleteAds = false;

    void awake() override { _MakeInstace(); }
    void _MakeInstace() { instance.claim(*this); }
    void start() override;

protected:
    void reward() override;
    void closed() override;
    void closeAfterReward() override;
};

}  // namespace game
