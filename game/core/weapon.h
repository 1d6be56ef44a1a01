// The soldier's weapons, by the numbers the weapon buttons and the key bindings 1 2 3 choose.
#pragma once

#include <cstdint>

namespace game {

// Held in `PlayerMainController::flagVuKhi`; the values are the buttons' order on screen.
enum class Weapon : std::int32_t { Pistol = 1, Rifle = 2, Bombs = 3 };

}  // namespace game
