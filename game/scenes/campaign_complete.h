// Scene 26: every level is won. The profile, a way home and a new game.
#pragma once

namespace engine {
class World;
}

namespace game {

inline constexpr int kCampaignCompleteScene = 26;

void buildCampaignComplete(engine::World& world);

}  // namespace game
