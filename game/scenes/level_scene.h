// Builds level n: reads its map, then lays out the ground, obstacles, soldier, camera and UI.
#pragma once

namespace engine {
class World;
}

namespace game {

struct LevelMap;

// Reads the level's map (or the designer's map override) through the world's LevelSource; a map
// that cannot be read is logged, kept as LevelSource::lastError, and sends the game to the menu.
void buildLevelScene(engine::World& world, int level);
// The level from a map already read.
void buildLevel(engine::World& world, const LevelMap& map, int level);

}  // namespace game
