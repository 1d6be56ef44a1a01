// Shows what the soldier holds: a ring round the selected weapon's button, and the ammunition
// label on that button.
#pragma once

#include <array>

#include "engine/core/world.h"
#include "game/core/weapon.h"

namespace game {

class WeaponHighlightController : public engine::Behaviour {
public:
    // In the order of `Weapon`: pistol, rifle, bombs. Each carries a Halo, shown while it is
    // selected.
    std::array<engine::GameObject*, 3> buttons{};
    // The soldier's ammunition label: its text is the soldier's, its place follows the selection.
    engine::GameObject* label = nullptr;
    // From the selected button's place to the label's (canvas units), on the button's lower rim.
    engine::Vec2 labelOffset{0.0f, -78.0f};

    // Late, after the soldier's frame tick has switched weapons: the ring never lags a frame.
    void lateTick() override;

    // The weapon shown: the soldier's choice, the pistol while there is no soldier.
    static Weapon selectedWeapon();
};

}  // namespace game
