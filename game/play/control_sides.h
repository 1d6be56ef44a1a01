// Puts the sticks and the weapon buttons on the sides the player's hand wants: as built (move
// stick on the left) or mirrored, following the option at once, even under a panel.
#pragma once

#include <vector>

#include "engine/core/world.h"

namespace game {

class ControlSides : public engine::Behaviour {
public:
    // Widgets laid out for the right hand, each mirrored across the screen for the left.
    std::vector<engine::ObjectHandle> widgets;

    void start() override;
    void tick() override;
    bool mirrored() const { return mirrored_; }

private:
    void follow();

    bool mirrored_ = false;
};

}  // namespace game
