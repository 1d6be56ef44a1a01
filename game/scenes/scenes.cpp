#include "game/scenes/scenes.h"

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "game/scenes/campaign_complete.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/menu_scene.h"

namespace game {

std::string musicOfScene(int scene) {
    if (scene >= 1 && scene <= kLastDesertLevel) return "desert";
    if (scene > kLastDesertLevel && scene <= kLevelCount) return "city";
    // The menu's, and the campaign's end, where the fighting is over.
    return "menu";
}

void registerScenes(engine::World& world) {
    // Each scene asks for its track as it is built; the one playing goes on across a restart.
    world.registerScene(kMenuScene, [](engine::World& w) {
        buildMenuScene(w);
        w.platform().playMusic(musicOfScene(kMenuScene));
    });
    for (int level = 1; level <= kLevelCount; ++level)
        world.registerScene(level, [level](engine::World& w) {
            buildLevelScene(w, level);
            w.platform().playMusic(musicOfScene(level));
        });
    // Winning level 25 leaves "Level" at 26: the campaign's end has a scene of its own.
    world.registerScene(kCampaignCompleteScene, [](engine::World& w) {
        buildCampaignComplete(w);
        w.platform().playMusic(musicOfScene(kCampaignCompleteScene));
    });
}

}  // namespace game
