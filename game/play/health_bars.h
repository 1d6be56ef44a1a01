// Health plates: a bar whose horizontal scale is its fill, a current/maximum text and the
// player's name.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace game {

// Follows the soldier's health in a level. Sits on the bar's own object.
class HealthController : public engine::Behaviour {
public:
    engine::GameObject* textHealth = nullptr;  // carries the current/maximum label
    engine::ui::Label* textName = nullptr;
    float totalHealth = 0.0f;
    std::int32_t playerhealth = 0;
    std::string setTextHealth;

    void start() override;
    void tick() override;
};

// Shows the stored maximum health as a full bar; it does not follow the soldier.
class HealtUIController : public engine::Behaviour {
public:
    // Before the profile has a maximum health (first run) the plate still reads sensibly.
    static constexpr std::int32_t kDefaultHealth = 200;

    engine::GameObject* textHealth = nullptr;  // carries the maximum/maximum label
    engine::ui::Label* textNameUser = nullptr;
    float currentHealth = 0.0f;
    std::string setTextHealth;

    void start() override;
    void tick() override;
};

}  // namespace game
