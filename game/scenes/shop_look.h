// The menu shops' price tags, owned counts and purchase feedback, put on the built menu.
#pragma once

#include "engine/core/world.h"

namespace game {

// Gives the upgrade and shop buttons a gem icon with their price, the ammunition shop the
// player's rifle bullets and bombs, and every purchase its answer (ShopFeedbackController).
void buildShopLook(engine::World& world, engine::GameObject& canvas);

}  // namespace game
