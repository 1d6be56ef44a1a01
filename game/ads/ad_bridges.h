// What the menu's shop, the level's panels and the victory ask of the ad controllers, answered
// from the controllers' instances: a controller that is absent is never touched.
#pragma once

#include "engine/core/world.h"
#include "game/menu/menu_ads.h"
#include "game/outcome/game_victory_control.h"
#include "game/outcome/rewarded_ads.h"

namespace game {

class MenuAdsBridge final : public engine::Behaviour, public MenuAdsSeam {
public:
    bool controllerPresent() const override;
    bool networkALoaded() const override;
    void loadNetworkA() override;
    bool networkBLoaded() const override;
    void setItemId(int itemId) override;
    void showNetworkA() override;
    void showNetworkB() override;
    void initialiseNetworkB() override;
};

class LevelRewardedAdsBridge final : public engine::Behaviour, public RewardedAdsSeam {
public:
    bool controllerPresent() const override;
    bool networkALoaded() const override;
    bool networkBLoaded() const override;
    void showNetworkA(int itemId) override;
    void showNetworkB(int itemId) override;
};

// The interstitial routines' show calls. A show that finds no ready ad shows the victory panel
// at once, so that a chosen ad that went away never leaves the player without a way on.
class LevelInterstitialsBridge final : public engine::Behaviour, public InterstitialChoice {
public:
    bool controllersPresent() const override;
    bool networkALoaded() const override;
    bool networkBLoaded() const override;
    void showNetworkA() override;
    void showNetworkB() override;
};

}  // namespace game
