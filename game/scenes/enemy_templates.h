// The object templates of what bots fire: two straight bullets, a thrown bomb and a rocket.
#pragma once

#include "engine/core/template.h"
#include "game/scenes/level_templates.h"
#include "game/scenes/physics_layers.h"

namespace game {

struct EnemyProjectileTemplates {
    engine::Template botBullet, botAkaBullet, bomb, rocket;
};

// The bomb goes off as the level's "BombNo" blast and the rocket as its "RocketNo"; both
// bullets leave the level's shot impact.
EnemyProjectileTemplates makeEnemyProjectileTemplates(const Layers& layers,
                                                      const LevelTemplates& level);

}  // namespace game
