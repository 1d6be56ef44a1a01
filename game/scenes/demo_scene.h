// A small stand-in for the menu: a stick that walks a figure, a button that counts, a label.
#pragma once

namespace engine {
class World;
}

namespace game {

void buildDemoScene(engine::World& world);

}  // namespace game
