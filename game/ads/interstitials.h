// The level's interstitials, one per network, loaded on odd levels from 3 on and shown after a
// win; the victory panel follows the ad.
#pragma once

#include "game/ads/network_a_controller.h"
#include "game/ads/network_b_controller.h"

namespace game {

// The victory panel after an interstitial: the gold on it, the panel, the frozen level. Shown
// once per level run however many ways lead to it.
void showPopupVictory(engine::World& world);

// Whether a level of that number loads interstitials.
bool levelHasInterstitial(int level);

// What both interstitial controllers do after their show: wait for the closed event, and when
// none comes within this long (real time, the ad's own time included), show the victory panel
// all the same, so that the player always has a way on.
class InterstitialWait {
public:
    static constexpr double kCloseWait = 60.0;

    void begin(double now) {
        waiting_ = true;
        since_ = now;
    }
    void end() { waiting_ = false; }
    bool waiting() const { return waiting_; }
    // True once, when the wait runs out.
    bool expired(double now) {
        if (!waiting_ || now - since_ < kCloseWait) return false;
        waiting_ = false;
        return true;
    }

private:
    bool waiting_ = false;
    double since_ = 0.0;
};

class MissionAdsIntialController : public NetworkAController {
public:
    inline static engine::Instance<MissionAdsIntialController> instance;
    std::unique_ptr<engine::ads::NetworkAAd> interstitialAd;

    MissionAdsIntialController();
    void awake() override { _MakeInstace(); }
    void _MakeInstace();
    void start() override;
    void tick() override;

    void LoadInterstitial();
    // When isLoaded: shows the interstitial and clears isLoaded; otherwise nothing. True when
    // it was shown.
    bool ShowInterstitial();
    void showPopupVictory() { game::showPopupVictory(world()); }

protected:
    std::unique_ptr<engine::ads::NetworkAAd>& adObject() override { return interstitialAd; }
    void closedLast() override;
    void destroyedWithoutClose() override;

private:
    InterstitialWait wait_;
};

class MissionAmobIntialAdsController : public NetworkBController {
public:
    inline static engine::Instance<MissionAmobIntialAdsController> instance;
    // None until requested.
    std::unique_ptr<engine::ads::NetworkBAd> interstitialAdmob;

    MissionAmobIntialAdsController() : NetworkBController(engine::ads::AdFormat::Interstitial) {}
    void awake() override { _MakeInstace(); }
    void _MakeInstace() { instance.claim(*this); }
    void start() override;
    void tick() override;

    void RequestInterstitial();
    // When the interstitial reports itself loaded: shows it. True when it was shown.
    bool ShowAdmobIntial();
    bool isReady() { return adLoaded(); }
    void showPopupVictory() { game::showPopupVictory(world()); }

protected:
    std::unique_ptr<engine::ads::NetworkBAd>& adObject() override { return interstitialAdmob; }
    void closed() override;

private:
    InterstitialWait wait_;
};

}  // namespace game
