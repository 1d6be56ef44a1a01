// What the level's panels need of the rewarded ads, and the reward they grant. A level without
// ad controllers has none, and the ad buttons say so.
#pragma once

namespace engine {
class World;
}

namespace game {

// The rewards of the level's ads, by the item id the ad controllers carry to the grant: the
// victory and defeat panels' doubled gold, the no-lives panel's life to continue.
inline constexpr int kLevelRewardDoubleGold = 1;
inline constexpr int kLevelRewardLife = 2;

struct RewardedAdsSeam {
    virtual ~RewardedAdsSeam() = default;
    // Network A's level controller is in the scene.
    virtual bool controllerPresent() const = 0;
    virtual bool networkALoaded() const = 0;
    virtual bool networkBLoaded() const = 0;
    // Shows the network's ad for kLevelRewardDoubleGold or kLevelRewardLife.
    virtual void showNetworkA(int itemId) = 0;
    virtual void showNetworkB(int itemId) = 0;
};

// The level's reward when an ad was watched to the end, and what its closing shows.
void levelReward(engine::World& world, int itemId, bool& isCompleteAds);
void levelRewardClosed(engine::World& world, int itemId, bool& isCompleteAds);

}  // namespace game
