// The menu scene's controllers: the holder of its shared labels and panels, the menu start and
// first frame, the name entry, the rating prompt and the play-again choice.
// Names: docs/glossary.md
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/menu/menu_ads.h"

namespace game {

inline constexpr const char* kLivesFull = "FULL";

// Label helpers of the menu: a missing label is skipped, and a label that does not hold a plain
// decimal number reads as 0, so a damaged text refuses rather than grants.
void setLabel(engine::ui::Label* label, std::string text);
std::int32_t shownNumber(const engine::ui::Label* label);

class SameUIProcessController : public engine::Behaviour {
public:
    inline static engine::Instance<SameUIProcessController> instance;

    engine::ui::Label* numberMangUI = nullptr;
    engine::ui::Label* statusMangUI = nullptr;
    engine::ui::Label* numberMangPopup = nullptr;
    engine::ui::Label* statusMangPopup = nullptr;
    engine::ui::Label* statusHealth = nullptr;
    engine::ui::Label* statusBomb = nullptr;
    engine::ui::Label* statusAka = nullptr;
    engine::ui::Label* statusAka2 = nullptr;
    engine::GameObject* PanelUpgrade = nullptr;
    engine::GameObject* PanelBuyItemHealthGem = nullptr;
    engine::ui::Label* MenuGem = nullptr;
    engine::ui::Label* RemainNumberTextGetHealth = nullptr;
    engine::ui::Label* RemainNumberTextGetGem = nullptr;
    engine::GameObject* ErrorTxtObject = nullptr;
    engine::GameObject* ButtonAka2 = nullptr;
    engine::GameObject* ButtonAka2Unlock = nullptr;
    engine::GameObject* PanelPlayAgain = nullptr;
    engine::GameObject* PanelQuit = nullptr;
    engine::GameObject* PanelRatting = nullptr;
    MenuAdsSeam* ads = nullptr;  // none in a menu without ad controllers

    void awake() override { _MakeInstace(); }
    void _MakeInstace() { instance.claim(*this); }
    void start() override;
    void tick() override;
};

class ProcessController : public engine::Behaviour {
public:
    // The rating prompt comes back every this many menu starts until the player rates.
    static constexpr std::int32_t kRatePromptEvery = 7;

    engine::GameObject* PannelInputName = nullptr;
    engine::ui::Label* UserName = nullptr;
    engine::ui::Label* Mang = nullptr;
    engine::ui::Label* statusHealth = nullptr;
    engine::ui::Label* Gem = nullptr;
    engine::GameObject* Canvas = nullptr;
    engine::GameObject* PanelTitle = nullptr;

    void start() override;
    void tick() override;
    bool firstFrameDone() const { return flagControl; }

private:
    bool flagControl = false;
};

class EnterNameController : public engine::Behaviour {
public:
    engine::ui::TextField* txtName = nullptr;
    engine::ui::Label* UserName = nullptr;
    engine::ui::Label* Gem = nullptr;
    engine::ui::Label* Mang = nullptr;
    engine::GameObject* PannelInputName = nullptr;

    void start() override;
    void EnterName();
};

class PanelRattingController : public engine::Behaviour {
public:
    void btRatting();
    void btCancel();
};

class PanelPlayAgainController : public engine::Behaviour {
public:
    void BtPlayAgain();
    void BtCancelPlayAgain();
    void BtOkPlayAgain();
    void btQuit();
};

}  // namespace game
