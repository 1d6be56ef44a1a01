#include "game/scenes/scenes.h"

#include "engine/core/world.h"

namespace game {

void registerScenes(engine::World& world) {
    // The menu and the levels arrive with their own content; until then scene 0 is empty.
    world.registerScene(kMenuScene, [](engine::World&) {});
}

}  // namespace game
