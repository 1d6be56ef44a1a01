// The profile store's keys: the one list of every key the game reads or writes.
// Names: docs/glossary.md
#pragma once

#include <string_view>

namespace game::keys {

// Contract: these strings are stored in players' profiles (and shown by `dustfront profile`,
// recordings and the state dump); a renamed key loses what players hold under the old one.
inline constexpr std::string_view UserName = "UserName";
inline constexpr std::string_view Mang = "Mang";  // lives
inline constexpr std::string_view TimePhucHoiMang = "TimePhucHoiMang";
inline constexpr std::string_view Level = "Level";
inline constexpr std::string_view BulletAka = "BulletAka";
inline constexpr std::string_view Bomb = "Bomb";
inline constexpr std::string_view Gem = "Gem";
inline constexpr std::string_view uHealth = "uHealth";
inline constexpr std::string_view uBomb = "uBomb";
inline constexpr std::string_view uAka = "uAka";
inline constexpr std::string_view uAka2 = "uAka2";
inline constexpr std::string_view Today = "Today";
inline constexpr std::string_view RemainBuyHealth = "RemainBuyHealth";
inline constexpr std::string_view RemainBuyGem = "RemainBuyGem";
inline constexpr std::string_view numPlay = "numPlay";
inline constexpr std::string_view Rate = "Rate";
inline constexpr std::string_view tutorial = "tutorial";
inline constexpr std::string_view Health = "Health";

// The player's options; each absent key means the settings file's value.
inline constexpr std::string_view optMusicVolume = "optMusicVolume";      // whole percent, 0..100
inline constexpr std::string_view optEffectsVolume = "optEffectsVolume";  // whole percent, 0..100
inline constexpr std::string_view optMuted = "optMuted";                  // 1: no sound at all
inline constexpr std::string_view optVibration = "optVibration";          // 0: hits give no buzz
inline constexpr std::string_view optLeftHandedSticks = "optLeftHandedSticks";  // 1: mirrored
// Frames a second: 30, 60, 90, 120, or 0 for the display's own rate.
inline constexpr std::string_view optFrameCap = "optFrameCap";
inline constexpr std::string_view optFullscreen = "optFullscreen";  // 1: the desktop's full screen

}  // namespace game::keys
