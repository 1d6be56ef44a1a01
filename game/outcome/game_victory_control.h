// Decides that a level run is won: every spawner done and no bot left, or the target vehicle
// destroyed. Advances "Level" once and ends with the victory panel (or an interstitial first).
#pragma once

#include "engine/audio/sound_player.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace game {

// What the victory asks of the interstitial ads; a level without them takes the plain ending.
struct InterstitialChoice {
    virtual ~InterstitialChoice() = default;
    // Both networks' controllers are in the scene.
    virtual bool controllersPresent() const = 0;
    virtual bool networkALoaded() const = 0;
    virtual bool networkBLoaded() const = 0;
    virtual void showNetworkA() = 0;
    virtual void showNetworkB() = 0;
};

class GameVictoryControl : public engine::Behaviour {
public:
    inline static engine::Instance<GameVictoryControl> instance;
    static constexpr double kEndingDelay = 2.0;

    // Set by the scene.
    engine::GameObject* PanelVictory = nullptr;
    engine::ui::Label* txtGem = nullptr;
    InterstitialChoice* interstitials = nullptr;  // none in a level without ad controllers

    bool flagXeCar = false;
    bool flagVictory = false;
    // The victory raised "Level" (a win at the campaign's end raises nothing); Restart takes back
    // only an advance that was made.
    bool levelAdvanced = false;

    void awake() override { _MakeInstace(); }
    void start() override;
    void tick() override;

    void _MakeInstace() { instance.claim(*this); }
    bool victoryTest() const;
    engine::Routine Victory();
    engine::Routine DelayFANAds();
    engine::Routine DelayAdmobAds();
    // The last steps of every ending: the loot still out credited, the gold on the panel, the
    // panel, the frozen level. Once per level run: an interstitial's late close after another
    // way showed it shows nothing.
    void showVictoryPanel();

private:
    bool flagPlaySound = false;
    bool victoryPanelShown = false;
    engine::audio::SoundPlayer* audio = nullptr;
};

}  // namespace game
