// Draws the ad on screen over the held game: the network's "video", made of the game's own art,
// a countdown, and the close button.
#pragma once

namespace engine {
class World;
}
namespace engine::render {
class Backend;
}

namespace game {

// Nothing when no ad is on screen. Installed as the render system's overlay.
void drawAdView(engine::World& world, engine::render::Backend& backend);

}  // namespace game
