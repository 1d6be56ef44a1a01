// The objectives of a level map, built into the scene: the guarded objective and the target
// vehicle, each with its body, its controller and a health bar above it.
#pragma once

#include "engine/core/world.h"
#include "game/maps/level_map.h"
#include "game/scenes/level_templates.h"
#include "game/scenes/physics_layers.h"

namespace game {

// What was built; nullptr for an objective the map does not have.
struct ObjectiveObjects {
    engine::GameObject* bombKing = nullptr;
    engine::GameObject* xeCar = nullptr;
};

// Call while the scene is built (inside its creation batch), so the bodies are in the physics
// world before the first step.
ObjectiveObjects buildObjectives(engine::World& world, const LevelMap& map,
                                 const LevelTemplates& templates, const Layers& layers);

}  // namespace game
