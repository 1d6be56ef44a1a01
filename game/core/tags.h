// Tags on scene objects, by which behaviours find and tell apart what they meet.
// Names: docs/glossary.md
#pragma once

#include <string_view>

namespace game::tags {

// Contract: the state dump lists each object's tag, so these strings are in every pinned state
// hash (tests/runs/level_hashes.json) and in recordings' end hashes.
inline constexpr std::string_view PlayerTag = "PlayerTag";
inline constexpr std::string_view botAI = "botAI";
inline constexpr std::string_view BombKing = "BombKing";
inline constexpr std::string_view Environment = "Environment";
inline constexpr std::string_view Bullet = "Bullet";
inline constexpr std::string_view BotBullet = "BotBullet";
inline constexpr std::string_view BombNo = "BombNo";
inline constexpr std::string_view BombNoPlayer = "BombNoPlayer";
inline constexpr std::string_view Rocket = "Rocket";
inline constexpr std::string_view Gold = "Gold";
inline constexpr std::string_view HopDanAka = "HopDanAka";
inline constexpr std::string_view ThungBomb = "ThungBomb";
inline constexpr std::string_view HopMau = "HopMau";
inline constexpr std::string_view txtDan = "txtDan";
inline constexpr std::string_view ClickBtSound = "ClickBtSound";

}  // namespace game::tags
