/*
 * Passes the ad questions and orders of the menu, the level panels and the victory on to the ad
 * controllers. The controller is looked up through its static instance at the moment of the call,
 * so nothing here holds a pointer that could outlive a scene. With no controller, a question gets
 * false and a rewarded show does nothing. The interstitial shows differ: when they can't show an
 * ad they bring up the victory panel themselves.
 */
#include "game/ads/ad_bridges.h"

#include "engine/ads/network_b.h"
#include "game/ads/interstitials.h"
#include "game/ads/rewarded_a.h"
#include "game/ads/rewarded_b.h"

namespace game {

// ---- Menu --------------------------------------------------------------------------------------

bool MenuAdsBridge::controllerPresent() const {
    return AdsController::instance.get() != nullptr;
}

// True only while the controller's isLoaded flag is up; an absent controller and an unloaded ad
// give the same false.
bool MenuAdsBridge::networkALoaded() const {
    auto* a = AdsController::instance.get();
    return a && a->isLoaded;
}

void MenuAdsBridge::loadNetworkA() {
    if (auto* a = AdsController::instance.get()) a->LoadRewardedVideo();
}

bool MenuAdsBridge::networkBLoaded() const {
    auto* b = AdmobAdsReward::instance.get();
    return b && b->isReady();
}

// The menu's show calls carry no id, so it has to be set here before either of them. Both
// controllers get it, so the item is the same whichever network is shown.
void MenuAdsBridge::setItemId(int itemId) {
    if (auto* a = AdsController::instance.get()) a->itemId = itemId;
    if (auto* b = AdmobAdsReward::instance.get()) b->itemId = itemId;
}

void MenuAdsBridge::showNetworkA() {
    if (auto* a = AdsController::instance.get()) a->ShowRewardedVideo();
}

void MenuAdsBridge::showNetworkB() {
    if (auto* b = AdmobAdsReward::instance.get()) b->UserChoseToWatchAd();
}

void MenuAdsBridge::initialiseNetworkB() {
    // Asked at every menu start; the menu has no use for the answer.
    if (auto* network = world().service<engine::ads::NetworkB>()) network->initialise({});
}

// ---- Level rewarded
// ------------------------------------------------------------------------------

bool LevelRewardedAdsBridge::controllerPresent() const {
    return MissionAdsController::instance.get() != nullptr;
}

bool LevelRewardedAdsBridge::networkALoaded() const {
    auto* a = MissionAdsController::instance.get();
    return a && a->isLoaded;
}

bool LevelRewardedAdsBridge::networkBLoaded() const {
    auto* b = MissionAmobAdsController::instance.get();
    return b && b->isReady();
}

void LevelRewardedAdsBridge::showNetworkA(int itemId) {
    if (auto* a = MissionAdsController::instance.get()) {
        a->itemId = itemId;
        a->ShowRewardedVideo();
    }
}

// The id is stored on the controller before the ad is started, since the show call itself takes no
// argument.
void LevelRewardedAdsBridge::showNetworkB(int itemId) {
    if (auto* b = MissionAmobAdsController::instance.get()) {
        b->itemId = itemId;
        b->UserChoseToWatchAd();
    }
}

// ---- Level interstitials
// -------------------------------------------------------------------------

bool LevelInterstitialsBridge::controllersPresent() const {
    // Both must exist; a scene with just one of them counts as having none.
    return MissionAdsIntialController::instance.get() &&
           MissionAmobIntialAdsController::instance.get();
}

bool LevelInterstitialsBridge::networkALoaded() const {
    auto* a = MissionAdsIntialController::instance.get();
    return a && a->isLoaded;
}

bool LevelInterstitialsBridge::networkBLoaded() const {
    auto* b = MissionAmobIntialAdsController::instance.get();
    return b && b->isReady();
}

// ShowInterstitial returns false when the ad went away between the choice and this call, and then
// the panel comes at once. On true the panel is left to the controller, which shows it after the
// close or when its wait runs out.
void LevelInterstitialsBridge::showNetworkA() {
    auto* a = MissionAdsIntialController::instance.get();
    if (a && a->ShowInterstitial()) return;
    world().log("the interstitial of network A is no longer ready; showing the victory panel");
    showPopupVictory(world());
}

void LevelInterstitialsBridge::showNetworkB() {
    auto* b = MissionAmobIntialAdsController::instance.get();
    if (b && b->ShowAdmobIntial()) return;
    world().log("the interstitial of network B is no longer ready; showing the victory panel");
    showPopupVictory(world());
}

}  // namespace game
