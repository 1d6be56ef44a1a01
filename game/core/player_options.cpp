/*
 * Settles what each option is worth: the settings give every default, and a valid integer in the
 * profile overrides it, option by option. Inside, every option travels as one 32-bit integer,
 * on/off ones as 0 or 1, so that reading, stepping and storing share a path; `valueOf` and
 * `setValue` translate to and from the struct's fields. A change goes to the profile and then, for
 * sound, frame rate and full screen, to the device. No result is cached here, so the next read
 * sees it.
 */
#include "game/core/player_options.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <variant>

#include "engine/core/text.h"
#include "engine/core/world.h"
#include "engine/store/profile_store.h"
#include "game/core/keys.h"
#include "game/core/settings.h"

namespace game {

namespace {

constexpr int kMostVolume = 100;

// Clamped before rounding, so a fraction outside 0..1 still gives a percent that `storedValue`
// would accept: 0.256 gives 26, 1.7 gives 100.
int percentOf(double fraction) {
    return static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * kMostVolume));
}

bool offeredCap(std::int32_t cap) {
    return std::find(kFrameCaps.begin(), kFrameCaps.end(), cap) != kFrameCaps.end();
}

// The stored integer of `option`, when the profile holds one the options could have written.
std::optional<std::int32_t> storedValue(const engine::ProfileStore& store, Option option,
                                        std::vector<std::string>* problems) {
    const std::string_view key = optionKey(option);
    const auto it = store.entries().find(key);
    // An absent key is the ordinary case and is not reported as a problem.
    if (it == store.entries().end()) return std::nullopt;
    // Null when the entry holds another type, which then takes the same path as a number out of
    // range.
    const std::int32_t* value = std::get_if<std::int32_t>(&it->second);
    std::string expected;
    switch (option) {
        case Option::MusicVolume:
        case Option::EffectsVolume:
            if (value && *value >= 0 && *value <= kMostVolume) return *value;
            expected = "a whole percent from 0 to 100";
            break;
        case Option::FrameCap:
            if (value && offeredCap(*value)) return *value;
            expected = "30, 60, 90, 120 or 0 (the display's rate)";
            break;
        // The on/off options. One with other values needs its own case here, in `changed` and in
        // `optionText`, whose defaults also assume a switch.
        default:
            if (value && (*value == 0 || *value == 1)) return *value;
            expected = "0 or 1";
            break;
    }
    if (problems)
        problems->push_back("profile: \"" + std::string(key) + "\" must be " + expected +
                            "; using the settings' value");
    return std::nullopt;
}

std::int32_t valueOf(const PlayerOptions& o, Option option) {
    switch (option) {
        case Option::MusicVolume:
            return o.musicVolume;
        case Option::EffectsVolume:
            return o.effectsVolume;
        case Option::Muted:
            return o.muted;
        case Option::Vibration:
            return o.vibration;
        case Option::LeftHandedSticks:
            return o.leftHandedSticks;
        case Option::FrameCap:
            return o.frameCap;
        case Option::Fullscreen:
            return o.fullscreen;
    }
    return 0;
}

// Checks no range: the values come from `storedValue` or `changed`, which keep to what each option
// allows.
void setValue(PlayerOptions& o, Option option, std::int32_t v) {
    switch (option) {
        case Option::MusicVolume:
            o.musicVolume = v;
            break;
        case Option::EffectsVolume:
            o.effectsVolume = v;
            break;
        case Option::Muted:
            o.muted = v != 0;
            break;
        case Option::Vibration:
            o.vibration = v != 0;
            break;
        case Option::LeftHandedSticks:
            o.leftHandedSticks = v != 0;
            break;
        case Option::FrameCap:
            o.frameCap = v;
            break;
        case Option::Fullscreen:
            o.fullscreen = v != 0;
            break;
    }
}

std::int32_t changed(std::int32_t value, Option option, int step) {
    switch (option) {
        case Option::MusicVolume:
        case Option::EffectsVolume:
            // Volumes stop at either end, while the frame caps below wrap round.
            return std::clamp(value + step * kVolumeStep, 0, kMostVolume);
        case Option::FrameCap: {
            const auto n = static_cast<int>(kFrameCaps.size());
            // A value not on the list gives n, which the `min` below turns into the last place, so
            // a step forward from it lands on the first cap.
            const auto at = static_cast<int>(
                std::find(kFrameCaps.begin(), kFrameCaps.end(), value) - kFrameCaps.begin());
            // Going back adds n - 1 rather than taking 1, which keeps the remainder from going
            // negative: with n = 5, place 0 goes to 4. Only the sign of `step` counts, and zero
            // goes forward.
            const int by = step < 0 ? n - 1 : 1;
            return kFrameCaps[static_cast<std::size_t>((std::min(at, n - 1) + by) % n)];
        }
        default:
            // A switch flips whichever way it is stepped.
            return value ? 0 : 1;
    }
}

}  // namespace

std::string_view optionKey(Option option) {
    switch (option) {
        case Option::MusicVolume:
            return keys::optMusicVolume;
        case Option::EffectsVolume:
            return keys::optEffectsVolume;
        case Option::Muted:
            return keys::optMuted;
        case Option::Vibration:
            return keys::optVibration;
        case Option::LeftHandedSticks:
            return keys::optLeftHandedSticks;
        case Option::FrameCap:
            return keys::optFrameCap;
        case Option::Fullscreen:
            return keys::optFullscreen;
    }
    return {};
}

PlayerOptions defaultOptions(const Settings& settings) {
    PlayerOptions o;
    o.musicVolume = percentOf(settings.musicVolume);
    o.effectsVolume = percentOf(settings.volume);
    o.muted = settings.muted;
    o.vibration = settings.vibration;
    o.leftHandedSticks = settings.leftHandedSticks;
    // A cap that is not offered gives way to the one a default-made Settings carries.
    o.frameCap = offeredCap(settings.frameCap) ? settings.frameCap : Settings{}.frameCap;
    o.fullscreen = settings.fullscreen;
    return o;
}

PlayerOptions readOptions(const engine::ProfileStore& store, const Settings& settings,
                          std::vector<std::string>* problems) {
    PlayerOptions o = defaultOptions(settings);
    // Each key is judged alone, so a bad entry costs only its own option.
    for (Option option : kOptions)
        if (const auto v = storedValue(store, option, problems)) setValue(o, option, *v);
    return o;
}

PlayerOptions playerOptions(const engine::World& world) {
    // Read every frame (the sticks follow the option at once), so the settings are read where
    // they are: a copy of their texts would allocate in every frame of play.
    if (const Settings* settings = world.service<Settings>())
        return readOptions(world.store(), *settings);
    // Built once, so a world without settings doesn't construct them on every call.
    static const Settings defaults;
    return readOptions(world.store(), defaults);
}

void changeOption(engine::World& world, Option option, int step) {
    PlayerOptions o = playerOptions(world);
    const std::int32_t value = changed(valueOf(o, option), option, step);
    world.store().writeInt(optionKey(option), value);
    // `o` was read before the write; without this the device would be sent the old value.
    setValue(o, option, value);
    engine::Platform& device = world.platform();
    switch (option) {
        case Option::MusicVolume:
        case Option::EffectsVolume:
        case Option::Muted:
            // The mix goes as a whole, since one call carries both volumes and the mute.
            device.setSoundMix(soundMixOf(o));
            break;
        case Option::FrameCap:
            device.setFrameCap(o.frameCap);
            break;
        case Option::Fullscreen:
            device.setFullscreen(o.fullscreen);
            break;
        default:  // read where they act
            break;
    }
}

std::string optionText(const PlayerOptions& o, Option option) {
    switch (option) {
        case Option::MusicVolume:
        case Option::EffectsVolume:
            return engine::toText(valueOf(o, option)) + "%";
        case Option::FrameCap:
            return o.frameCap == engine::kDisplayFrameRate ? "Display"
                                                           : engine::toText(o.frameCap) + " fps";
        default:
            return valueOf(o, option) ? "On" : "Off";
    }
}

engine::SoundMix soundMixOf(const PlayerOptions& o) {
    // The cast makes the division fractional: 35 gives 0.35, where whole numbers would give 0.
    // Muting leaves both volumes as they are, so they return when it is lifted.
    return {static_cast<float>(o.musicVolume) / kMostVolume,
            static_cast<float>(o.effectsVolume) / kMostVolume, o.muted};
}

// Sends the device its whole share at once, whereas `changeOption` sends only the part that
// changed. Vibration and the sticks' side are not passed on here.
void applyOptions(engine::Platform& platform, const PlayerOptions& o) {
    platform.setSoundMix(soundMixOf(o));
    platform.setFrameCap(o.frameCap);
    platform.setFullscreen(o.fullscreen);
}

}  // namespace game
