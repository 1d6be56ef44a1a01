// What the level's panels need of the rewarded ads, and the reward they grant. A level without
// ad controllers has none, and the ad buttons say so.
#pragma once

namespace engine {
class World;
}

namespace game {

struct RewardedAdsSeam {
    virtual ~RewardedAdsSeam() = default;
    // Network A's level controller is in the scene.
    virtual bool controllerPresent() const = 0;
    virtual bool networkALoaded() const = 0;
    virtual bool networkBLoaded() const = 0;
    // Shows the network's ad for item 1 (double the gold) or 2 (one more life).
    virtual void showNetworkA(int itemId) = 0;
    virtual void showNetworkB(int itemId) = 0;
};

// The level's reward when an ad was watched to the end, and what its closing shows.
void levelReward(engine::World& world, int itemId, bool& isCompleteAds);
void levelRewardClosed(engine::World& world, int itemId, bool& isCompleteAds);

}  // namespace game
