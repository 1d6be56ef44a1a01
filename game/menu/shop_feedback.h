// How the menu's shops answer the player: prices out of reach look dimmed, a purchase plays a
// sound and floats copies of the changed numbers, and the shop shows what the player owns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/sound_player.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace game {

// Dims a button (its art and captions) that cannot be afforded. Only a look: the press still
// reaches the button, which refuses it silently as before.
void setDisabledLook(engine::ui::Button& button, bool disabled);
bool hasDisabledLook(const engine::ui::Button& button);

// One purchase button: what it costs and which value it raises.
struct ShopOffer {
    engine::ui::Button* button = nullptr;
    std::int32_t price = 0;
    std::string key;                         // the profile value the purchase raises
    engine::GameObject* spentAt = nullptr;   // the gems label "-price" rises from
    engine::GameObject* gainedAt = nullptr;  // where "+amount" rises from
};

class ShopFeedbackController : public engine::Behaviour {
public:
    std::vector<ShopOffer> offers;
    engine::ui::Label* ownedBullets = nullptr;  // "BulletAka"
    engine::ui::Label* ownedBombs = nullptr;    // "Bomb"
    engine::audio::SoundPlayer* sound = nullptr;
    engine::GameObject* canvas = nullptr;  // the floats go over everything on it

    // Wraps every offer's button: a press that spent gems is answered. Once, after binding.
    void watch();
    // Late, after any button or ad reward of the frame has changed "Gem".
    void lateTick() override;

private:
    void answer(const ShopOffer& offer, std::int64_t spent, std::int64_t gained);
    void floatCopy(engine::GameObject& at, const std::string& text, engine::Color color);
};

// A copy of a changed number: rises and fades over real time, then removes itself. The label it
// copies keeps its own text.
class FloatingTextController : public engine::Behaviour {
public:
    static constexpr double kLife = 0.9;  // real seconds
    static constexpr float kRise = 110;   // canvas units a second

    void tick() override;

private:
    double age_ = 0.0;
};

}  // namespace game
