// The menu's upgrade panel: gems for full health, bomb damage and the two rifles' damage.
#pragma once

#include "engine/core/world.h"

namespace game {

class PanelUpgradeController : public engine::Behaviour {
public:
    void btUpgradePanel();
    void btClose();
    void btUpgradeMau();
    void btUpgradeBomb();
    void btUpgradeAka();
    void btUpgradeAka2();
};

}  // namespace game
