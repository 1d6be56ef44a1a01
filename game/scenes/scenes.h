// Every scene of the game, registered by number: 0 is the menu, n is level n.
#pragma once

#include <string>

namespace engine {
class World;
}

namespace game {

inline constexpr int kMenuScene = 0;
inline constexpr int kLevelCount = 25;
// Levels 1 to 10 are the desert chapter, the rest the city.
inline constexpr int kLastDesertLevel = 10;

// The music track a scene plays (a file under assets/music, without the extension).
std::string musicOfScene(int scene);
void registerScenes(engine::World& world);

}  // namespace game
