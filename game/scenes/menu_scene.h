// Scene 0: the menu, with its profile plate, shops, upgrades and the first-run name panel.
#pragma once

namespace engine {
class World;
}

namespace game {

void buildMenuScene(engine::World& world);

}  // namespace game
