/*
 * Loads an interstitial at the start of a level that has one, and makes sure the victory panel
 * follows once it was shown. The two controllers run the same course for their networks: start
 * requests the ad, a successful show begins the wait, and a close event or the wait running out in
 * tick leads to the panel. The paths end the wait before showing the panel, so that a later tick
 * doesn't show it again.
 */
#include "game/ads/interstitials.h"

#include "engine/store/profile_store.h"
#include "game/ads/ad_ids.h"
#include "game/core/keys.h"
#include "game/core/profile.h"
#include "game/outcome/game_victory_control.h"

namespace game {

namespace {

// Contract: the log lines network A's interstitials write; tests/game/ads_test.cpp looks for them
// in the trace, as it does for network B's "HandleAdClosed event received" below.
const NetworkATexts kInterstitialTexts{
    "Interstitial ad loaded.",
    "Interstitial ad failed to load with error: ",
    "Interstitial ad logged impression.",
    "Interstitial ad clicked.",
    "Interstitial ad did close.",
    "Interstitial activity destroyed without being closed first.",
    "Game should resume.",
    "InterstitialAdTest was destroyed!",
};

bool thisLevelHasInterstitial(const engine::World& world) {
    return levelHasInterstitial(reachedLevel(world.store()));
}

void waitedInVain(engine::World& world) {
    world.log("no closed event came for the interstitial; showing the victory panel");
    showPopupVictory(world);
}

}  // namespace

// Does nothing when no GameVictoryControl is present.
void showPopupVictory(engine::World& world) {
    (void)world;
    if (auto* victory = GameVictoryControl::instance.get()) victory->showVictoryPanel();
}

// Levels 3, 5 and 7 give true; 1, 2 and 4 give false. Zero and negative numbers also give false,
// since the remainder of a negative odd number is -1 in C++.
bool levelHasInterstitial(int level) {
    return level != 1 && level % 2 == 1;
}

// ---- Network A ---------------------------------------------------------------------------------

MissionAdsIntialController::MissionAdsIntialController()
    : NetworkAController(engine::ads::AdFormat::Interstitial, kInterstitialTexts) {}

// The network is initialised here, in awake, ahead of the load that start asks for.
void MissionAdsIntialController::_MakeInstace() {
    instance.claim(*this);
    initialiseNetwork();
}

void MissionAdsIntialController::start() {
    if (thisLevelHasInterstitial(world())) LoadInterstitial();
}

// expired clears the wait as it returns true, so the panel is asked for on one tick and not on
// those after it.
void MissionAdsIntialController::tick() {
    if (wait_.expired(world().realTime())) waitedInVain(world());
}

void MissionAdsIntialController::LoadInterstitial() {
    createAndLoad(adSettings(world()).interstitialPlacementId);
}

// The wait begins only for an ad that was really shown. Shown at real time 100, it runs out on the
// first tick at 160 or later.
bool MissionAdsIntialController::ShowInterstitial() {
    if (!showIfLoaded()) return false;
    wait_.begin(world().realTime());
    return true;
}

void MissionAdsIntialController::closedLast() {
    wait_.end();
    showPopupVictory();
}

// When no wait is running, a close or the timeout has already brought the panel, or no ad was
// shown.
void MissionAdsIntialController::destroyedWithoutClose() {
    // The screen is gone and no close will come: the player still needs the way on.
    if (!wait_.waiting()) return;
    wait_.end();
    showPopupVictory();
}

// ---- Network B ---------------------------------------------------------------------------------

void MissionAmobIntialAdsController::start() {
    if (thisLevelHasInterstitial(world())) RequestInterstitial();
}

void MissionAmobIntialAdsController::tick() {
    if (wait_.expired(world().realTime())) waitedInVain(world());
}

void MissionAmobIntialAdsController::RequestInterstitial() {
    createAndLoad(adSettings(world()).interstitialAdUnitId);
}

bool MissionAmobIntialAdsController::ShowAdmobIntial() {
    if (!showIfLoaded()) return false;
    wait_.begin(world().realTime());
    return true;
}

// The wait ends first; otherwise tick would ask for the panel a second time once the 60 seconds
// had passed.
void MissionAmobIntialAdsController::closed() {
    world().log(engine::LogPriority::Debug, "HandleAdClosed event received");
    wait_.end();
    showPopupVictory();
}

}  // namespace game
