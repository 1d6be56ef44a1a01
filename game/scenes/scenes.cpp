#include "game/scenes/scenes.h"

#include "engine/core/world.h"
#include "game/scenes/campaign_complete.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/menu_scene.h"

namespace game {

void registerScenes(engine::World& world) {
    world.registerScene(kMenuScene, buildMenuScene);
    for (int level = 1; level <= kLevelCount; ++level)
        world.registerScene(level, [level](engine::World& w) { buildLevelScene(w, level); });
    // Winning level 25 leaves "Level" at 26: the campaign's end has a scene of its own.
    world.registerScene(kCampaignCompleteScene, buildCampaignComplete);
}

}  // namespace game
