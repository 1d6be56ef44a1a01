// The level's end panels: the holder of their shared labels and panels, the buttons of the
// defeat and victory panels and of the gold-collect panel, and those of the no-lives panel.
// Names: docs/glossary.md
#pragma once

#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/outcome/rewarded_ads.h"

namespace game {

class MissionUIInterfaceController : public engine::Behaviour {
public:
    inline static engine::Instance<MissionUIInterfaceController> instance;

    engine::GameObject* PannelCollecGem = nullptr;
    engine::ui::Label* GemCollectText = nullptr;
    engine::ui::Label* GemPannelDefeat = nullptr;
    engine::ui::Label* GemPannelVictory = nullptr;
    engine::ui::Label* TextMangStatus = nullptr;
    engine::GameObject* ErrorTXT = nullptr;
    engine::GameObject* PanelDefeat2 = nullptr;
    engine::GameObject* ErrorDefeat2Msg = nullptr;
    engine::ui::Label* TextMangStatusDefeat2 = nullptr;
    RewardedAdsSeam* ads = nullptr;  // none in a level without ad controllers

    void awake() override { _MakeInstace(); }
    void _MakeInstace() { instance.claim(*this); }
};

// Plays the click of the panels' buttons: the sound of the object tagged "ClickBtSound".
void playClick(engine::World& world);
// Scenes a button may load: the menu, the 25 levels and the campaign's end. Anything else (a
// damaged profile) is refused with a message instead of a blank scene.
bool loadableScene(int scene);
// Shows `message` for 1.5 s of real time on a label object; the caller starts the routine.
void showMessage(engine::GameObject* label, const std::string& text);

class DefeatButtonController : public engine::Behaviour {
public:
    static constexpr double kLeaveDelay = 1.0;
    static constexpr double kMessageTime = 1.5;

    bool ClickFlag = false;

    void BtHome();
    void BtRestart();
    void BtNext();
    void BtNewGame();
    void btGetGem();
    void btRewardAds();
    engine::Routine _MoveScene(int numLevel);
    engine::Routine HiddenMsg();

private:
    void storeAmmunition();
    bool refuseLevel(int level);
};

class Defeate2PanelController : public engine::Behaviour {
public:
    void btCancel();
    void btAds();
    engine::Routine HiddenMsg();
};

// Shows an ad for `itemId` if one is ready; false when none can be shown (the no-ad message).
// `nothing` is set when network A's controller is missing: then nothing at all happens.
bool offerRewardedAd(engine::World& world, int itemId, bool& nothing);

}  // namespace game
