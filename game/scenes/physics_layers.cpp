/*
 * Registers five named collision layers, switches off the pairs that need no contact, and returns
 * their numbers.
 */
#include "game/scenes/physics_layers.h"

#include "engine/physics/physics_world.h"

namespace game {

Layers setUpLayers(engine::physics::PhysicsWorld& physics) {
    Layers l{physics.layer("solid"), physics.layer("projectile"), physics.layer("blast"),
             physics.layer("loot"), physics.layer("collector")};
    // Pairs not listed below keep the physics world's own setting: solid with solid, projectile
    // and blast, and loot with collector.
    auto apart = [&](int a, int b) { physics.setLayersMeet(a, b, false); };
    apart(l.projectile, l.projectile);
    apart(l.projectile, l.blast);
    apart(l.projectile, l.loot);
    apart(l.projectile, l.collector);
    apart(l.blast, l.blast);
    apart(l.blast, l.loot);
    apart(l.blast, l.collector);
    // Loot flies over walls and bodies straight to the collection point.
    apart(l.loot, l.solid);
    apart(l.loot, l.loot);
    apart(l.collector, l.solid);
    apart(l.collector, l.collector);
    return l;
}

}  // namespace game
