// The templates of the seven bots and of the loot they drop.
// Names: docs/glossary.md
#pragma once

#include "engine/core/template.h"
#include "game/scenes/enemy_templates.h"
#include "game/scenes/level_templates.h"
#include "game/scenes/physics_layers.h"

namespace game {

struct LootTemplates {
    engine::Template gold, hopDanAka, thungBomb, hopMau;
};

struct BotTemplates {
    engine::Template BotDaiUy, BotAka, BotBomb, BotSungLuc, BotKhien, BotRocket, BotSungMay;
};

LootTemplates makeLootTemplates(const Layers& layers);
BotTemplates makeBotTemplates(const Layers& layers, const LevelTemplates& level,
                              const EnemyProjectileTemplates& shots, const LootTemplates& loot);

}  // namespace game
