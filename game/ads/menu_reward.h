// The menu's reward for a rewarded ad watched to the end, shared by both networks' controllers.
#pragma once

namespace engine {
class World;
}

namespace game {

// 1: one life and one of today's life allowance; anything else: 1500 gems and one of today's
// gem allowance. Closes the lives-and-gems panel.
void menuReward(engine::World& world, int itemId);

inline constexpr int kRewardedGems = 1500;

}  // namespace game
