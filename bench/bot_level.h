// A level scene from a map made in code, and the templates of the game's bots and their bullets:
// for the benchmarks that fill a level with bots.
#pragma once

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/store/profile_store.h"
#include "game/core/keys.h"
#include "game/maps/level_map.h"
#include "game/scenes/bot_templates.h"
#include "game/scenes/enemy_templates.h"
#include "game/scenes/level_scene.h"

namespace bench {

struct BotLevel {
    game::EnemyProjectileTemplates shots;
    game::BotTemplates kinds;
};

// Loads `map` as level 1 on a profile that lets it play at once: the soldier outlives any run
// and the tutorial has been seen (or the level would wait on it, and its bots stand still).
inline BotLevel loadBotLevel(engine::World& world, engine::ProfileStore& store,
                             const game::LevelMap& map) {
    store.writeInt(game::keys::uHealth, 1 << 30);
    store.writeInt(game::keys::Level, 1);
    store.writeString(game::keys::tutorial, "a");
    world.registerScene(1, [map](engine::World& w) { game::buildLevel(w, map, 1); });
    world.loadScene(1);
    const game::Layers layers = game::setUpLayers(engine::physics::PhysicsWorld::of(world));
    const game::LevelTemplates level = game::makeLevelTemplates(layers);
    BotLevel made;
    made.shots = game::makeEnemyProjectileTemplates(layers, level);
    made.kinds = game::makeBotTemplates(layers, level, made.shots, game::makeLootTemplates(layers));
    return made;
}

}  // namespace bench
