// What the menu's shop asks of the rewarded ads. A menu without ad controllers has none, and the
// shop's ad buttons act as they do without network A's controller.
#pragma once

namespace game {

// The rewards of the menu's ads, by the item id the ad controllers carry to the grant.
inline constexpr int kMenuRewardLife = 1;
inline constexpr int kMenuRewardGems = 2;

struct MenuAdsSeam {
    virtual ~MenuAdsSeam() = default;
    // Network A's menu controller is in the scene.
    virtual bool controllerPresent() const = 0;
    virtual bool networkALoaded() const = 0;
    // Creates and loads a new rewarded ad on network A (a used one is replaced this way).
    virtual void loadNetworkA() = 0;
    // Network B's menu controller is in the scene and its ad reports itself loaded.
    virtual bool networkBLoaded() const = 0;
    // The reward the next ad grants, on both networks: kMenuRewardLife or kMenuRewardGems.
    virtual void setItemId(int itemId) = 0;
    virtual void showNetworkA() = 0;
    virtual void showNetworkB() = 0;
    // Asked at every menu start; the completion is of no interest to the menu.
    virtual void initialiseNetworkB() = 0;
};

}  // namespace game
