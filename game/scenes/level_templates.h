// The object templates of a level: the soldier, its shots and bomb, explosions and impacts.
// Names: docs/glossary.md
#pragma once

#include "engine/core/template.h"
#include "game/scenes/physics_layers.h"

namespace game {

struct LevelTemplates {
    engine::Template soldier;
    engine::Template bullet, bulletAka, bulletAka2, bomb;
    engine::Template bombNoPlayer;  // the soldier's bomb going off ("BombNoPlayer")
    engine::Template bombNo;        // an enemy bomb or the lost objective going off ("BombNo")
    engine::Template rocketNo;
    engine::Template danVaCham;  // a shot's impact
    engine::Template mauVaCham;  // a hit on a body
};

// Sprites of the soldier's aim handle by weapon.
inline constexpr const char* kHandlePistol = "ui/handle-pistol";
inline constexpr const char* kHandleRifle = "ui/handle-rifle";
inline constexpr const char* kHandleBomb = "ui/handle-bomb";

LevelTemplates makeLevelTemplates(const Layers& layers);

}  // namespace game
