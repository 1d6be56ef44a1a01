// The level's end panels: defeat, victory, no lives, gold collected; their buttons and holder.
#pragma once

#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/outcome/mission_ui.h"

namespace game {

struct EndPanels {
    engine::GameObject* PanelDefeat = nullptr;
    engine::ui::Label* defeatGems =
        nullptr;                             // the camera's txtGem and the holder's GemPannelDefeat
    engine::ui::Label* numHealth = nullptr;  // also the holder's TextMangStatus
    engine::ui::Label* statusH = nullptr;
    engine::GameObject* PanelVictory = nullptr;
    engine::ui::Label* victoryGems = nullptr;  // GameVictoryControl's txtGem and GemPannelVictory
    MissionUIInterfaceController* holder = nullptr;
};

// Builds the panels under `canvas`, the holder and button controllers on an object of their own,
// and the object whose sound is the buttons' click.
EndPanels buildEndPanels(engine::World& world, engine::GameObject& canvas);

}  // namespace game
