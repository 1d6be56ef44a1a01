// Which kinds of collider meet: walls and bodies meet everything that must touch them; shots,
// blasts and loot skip what they never need to see.
#pragma once

namespace engine::physics {
class PhysicsWorld;
}

namespace game {

struct Layers {
    int solid;       // walls, crates, buildings, the soldier, bots, objectives
    int projectile;  // shots, bot bullets, bombs, rockets
    int blast;       // explosions
    int loot;        // pickups flying to the collection point
    int collector;   // the collection point
};

Layers setUpLayers(engine::physics::PhysicsWorld& physics);

}  // namespace game
