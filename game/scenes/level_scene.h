// Builds level n: reads its map, then lays out the ground, obstacles, soldier, camera and UI.
#pragma once

#include "engine/core/math.h"

namespace engine {
class World;
namespace render {
class Camera;
}
}  // namespace engine

namespace game {

struct LevelMap;

// The level's view: 13.5 units tall on screens as wide as 16:9 or wider (wider screens see more
// to the sides), and 13.5 x 16/9 units wide on narrower ones (a 4:3 tablet sees more above and
// below). The height is the least that shows a bot firing from 6 units above the soldier (the
// captain's, the pistol's and the shield's range) and keeps the soldier about 4 mm tall on a
// 6-inch phone; the longer ranges get arrows at the screen's edge.
inline constexpr float kLevelViewHeight = 13.5f;
// The soldier stands at the middle of the view's width and a little above the middle of its
// height: above the sticks and the weapon buttons, below the chapter banner.
inline constexpr engine::Vec2 kSoldierOnScreen{0.5f, 0.54f};
// Sizes and places the view of a level: it never shows past the map's edges.
void frameLevel(engine::render::Camera& view, const LevelMap& map);

// Reads the level's map (or the designer's map override) through the world's LevelSource; a map
// that cannot be read is logged, kept as LevelSource::lastError, and sends the game to the menu.
void buildLevelScene(engine::World& world, int level);
// The level from a map already read.
void buildLevel(engine::World& world, const LevelMap& map, int level);

}  // namespace game
