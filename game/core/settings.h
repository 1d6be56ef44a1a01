// The player's settings file: store page, ad identifiers, network, frame cap, sound, controls,
// and the ads.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ads/simulated_networks.h"
#include "engine/platform/frame_rate.h"

namespace game {

// Network B's library reports on a thread of its own; so does its stand-in, by default.
inline engine::ads::SimulatedNetworkBConfig networkBDefaults() {
    engine::ads::SimulatedNetworkBConfig b;
    b.reportOnWorkerThread = true;
    return b;
}

// The frame caps on offer, in the order an options screen lists them.
inline constexpr std::array<int, 5> kFrameCaps{30, 60, 90, 120, engine::kDisplayFrameRate};

struct Settings {
    std::string storePageUrl = "https://play.google.com/store/apps/details?id=com.dustfront.game";
    // Ad network A's placements and ad network B's ad units.
    std::string rewardedPlacementId = "rewardedVideo";
    std::string interstitialPlacementId = "video";
    std::string rewardedAdUnitId = "dustfront/rewarded";
    std::string interstitialAdUnitId = "dustfront/interstitial";
    std::string network = "auto";  // "auto", "online" or "offline"
    // Frames a second a window draws at most: one of kFrameCaps, where
    // engine::kDisplayFrameRate ("display" in the file) is the display's own rate.
    int frameCap = 60;
    double musicVolume = 1.0;  // 0..1
    double volume = 1.0;       // the sound effects', 0..1
    bool muted = false;
    bool vibration = true;
    bool leftHandedSticks = false;
    bool fullscreen = false;  // the desktop window's; a phone always fills its screen
    // Off: no ad ever fills or shows, and the scenes show no ad button.
    bool ads = true;
    // How the built-in networks behave (fill, delays, faults), per network.
    engine::ads::SimulatedNetworkConfig networkA;
    engine::ads::SimulatedNetworkBConfig networkB = networkBDefaults();
};

struct LoadedSettings {
    Settings settings;
    // One line per problem, each naming the file and the field; the defaults stand in for them.
    std::vector<std::string> messages;
};

// No file: the defaults, and nothing is written. A field that is missing takes its default; a
// field of the wrong type or out of range gets a message and its default; a file that is not a
// JSON object gets a message and every default. The file itself is never rewritten.
LoadedSettings loadSettings(const std::filesystem::path& path);
LoadedSettings parseSettings(const std::string& text, const std::string& source);

// Only secure addresses, or the phone store's own scheme, may be opened for the rating button.
bool acceptableStoreUrl(const std::string& url);

}  // namespace game
