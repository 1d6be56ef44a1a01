// Every scene of the game, registered by number: 0 is the menu, n is level n.
#pragma once

namespace engine {
class World;
}

namespace game {

inline constexpr int kMenuScene = 0;
inline constexpr int kLevelCount = 25;

void registerScenes(engine::World& world);

}  // namespace game
