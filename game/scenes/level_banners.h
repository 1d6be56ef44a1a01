// The level's pause button and panel, the first level's tutorial, the mission text and the
// chapter banner: built under the level's canvas by the level scene.
#pragma once

#include "engine/core/world.h"

namespace game {

struct LevelMap;

// Our widgets are drawn from their UiRect alone: this carries the object's local position (what
// a gliding text moves) into the rectangle's position, after the frame ticks have moved it.
class PositionToUiRect : public engine::Behaviour {
public:
    void lateTick() override;
};

// Also binds Escape (and the pad's start) to the pause button, and makes coming back from the
// background open the pause panel while the level runs with no panel up.
void buildPauseTutorialBanners(engine::World& world, engine::GameObject& canvas,
                               const LevelMap& map, int level);

}  // namespace game
