// The menu's two shops: rifle ammunition and bombs for gems, and lives and gems for gems or a
// rewarded ad within the day's allowance.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace game {

inline constexpr const char* kMsgRemainingOver = "Remaining today is over";
inline constexpr const char* kMsgNetworkError = "Network Error. Please try again later";

class BuyItemController : public engine::Behaviour {
public:
    engine::ui::Label* txtGem = nullptr;
    engine::ui::Label* txtGemShop = nullptr;
    engine::GameObject* panelBuyItem = nullptr;

    void ShowPopupBuyItem();
    void ClosePopupBuyItem();
    void BuyBulletSmall();
    void BuyBullettBig();
    void BuyBombSmall();
    void BuyBombtBig();

private:
    void buy(std::int32_t price, std::string_view key, std::int32_t amount);
};

class BuyItem2Controller : public engine::Behaviour {
public:
    static constexpr double kMessageTime = 1.5;  // real seconds

    void BuyBtClick();
    void ClosePannel();
    void BuyHealthByGem();
    void btBuyHealthWithRewardAds();
    void btBuyGemWithRewardAds();
    engine::Routine HiddenMsg();

private:
    void offerAd(int itemId, engine::ui::Label* remaining);
    void showError(const char* message);
};

}  // namespace game
