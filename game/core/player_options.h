// The player's options (sound, vibration, stick sides, frame cap, fullscreen): kept in the profile
// store, where an absent key means the settings file's value, and applied to the device.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/platform.h"

namespace engine {
class ProfileStore;
class World;
}  // namespace engine

namespace game {

struct Settings;

struct PlayerOptions {
    int musicVolume = 100;  // whole percent
    int effectsVolume = 100;
    bool muted = false;
    bool vibration = true;
    bool leftHandedSticks = false;
    int frameCap = 60;  // one of kFrameCaps
    bool fullscreen = false;
    friend bool operator==(const PlayerOptions&, const PlayerOptions&) = default;
};

enum class Option {
    MusicVolume,
    EffectsVolume,
    Muted,
    Vibration,
    LeftHandedSticks,
    FrameCap,
    Fullscreen
};
inline constexpr std::array kOptions{
    Option::MusicVolume,      Option::EffectsVolume, Option::Muted,     Option::Vibration,
    Option::LeftHandedSticks, Option::FrameCap,      Option::Fullscreen};
// A volume's − and + move it by this many percent.
inline constexpr int kVolumeStep = 10;

// The profile key that keeps the option.
std::string_view optionKey(Option option);

// What the settings file gives when the profile has no choice of the player's.
PlayerOptions defaultOptions(const Settings& settings);
// Each key the profile holds over the settings' value. A value the options could not have written
// (a volume out of 0..100, a frame cap not on offer, a flag other than 0 and 1, a text) is
// not used: the settings' value stands, and `problems` (when given) gets a line naming the key.
PlayerOptions readOptions(const engine::ProfileStore& store, const Settings& settings,
                          std::vector<std::string>* problems = nullptr);
// Through the world's store, over its settings (the built-in defaults when it has none).
PlayerOptions playerOptions(const engine::World& world);
// One option as playerOptions gives it, from its own key alone: for readers that ask every frame.
std::int32_t playerOption(const engine::World& world, Option option);

// A volume moves by `step` steps within 0..100; a flag turns over (whatever `step`); the frame cap
// goes to the next cap on offer (`step` > 0) or the one before, round the end. The one key is
// written, and the device takes the change at once.
void changeOption(engine::World& world, Option option, int step = 1);

// The value as the options panel shows it: "70%", "On", "Off", "60 fps", "Display".
std::string optionText(const PlayerOptions& options, Option option);

engine::SoundMix soundMixOf(const PlayerOptions& options);
// Everything the device takes: the sound mix, the frame cap and fullscreen.
void applyOptions(engine::Platform& platform, const PlayerOptions& options);

}  // namespace game
