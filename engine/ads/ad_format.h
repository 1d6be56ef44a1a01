// The two kinds of full-screen ad the game shows.
#pragma once

namespace engine::ads {

enum class AdFormat {
    Rewarded,      // chosen by the player, earns a reward when watched to the end
    Interstitial,  // shown between levels, earns nothing
};

}  // namespace engine::ads
