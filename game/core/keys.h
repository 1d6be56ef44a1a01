// The profile store's keys: the one list of every key the game reads or writes.
#pragma once

#include <string_view>

namespace game::keys {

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

}  // namespace game::keys
