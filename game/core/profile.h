// Profile rules shared by the menus and levels: first run, daily reset, new game, day number.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/clock.h"

namespace engine {
class ProfileStore;
class World;
}  // namespace engine

namespace game {

// First-run values, written in this order by firstRun().
inline constexpr std::int32_t kStartLives = 5;
inline constexpr std::int32_t kStartLevel = 1;
inline constexpr std::int32_t kStartRifleAmmo = 500;
inline constexpr std::int32_t kStartBombs = 100;
inline constexpr std::int32_t kStartGems = 200;
inline constexpr std::int32_t kStartFullHealth = 300;
inline constexpr std::int32_t kStartBombDamage = 40;
inline constexpr std::int32_t kStartRifleDamage = 10;
inline constexpr std::int32_t kStartRifleDamageChapter2 = 15;
inline constexpr std::int32_t kDailyAdLives = 5;
inline constexpr std::int32_t kDailyAdGems = 3;
inline constexpr std::int32_t kLastLevelOfChapter1 = 10;
inline constexpr std::int32_t kFirstLevelOfChapter2 = 11;
// "Level" once the last level (25) is won: the campaign's end. It never goes above this.
inline constexpr std::int32_t kCampaignDoneLevel = 26;

// year * 10000 + month * 100 + day of the local calendar date: 5 March 2024 gives 20240305.
std::int32_t dayNumber(const engine::LocalDateTime& date);
std::int32_t today(const engine::World& world);

// The level to play next: the stored "Level", read as kCampaignDoneLevel when above it.
std::int32_t reachedLevel(const engine::ProfileStore& store);

// Creates the profile for `name`, all keys at once; nothing happens (false) for an empty name,
// or while a profile is there that cannot be read yet.
bool firstRun(engine::ProfileStore& store, std::string_view name, std::int32_t todayNumber);
// Gives a profile (one with "UserName") each first-run key it lacks, with its first-run value;
// true if one was missing.
bool completeProfile(engine::ProfileStore& store, std::int32_t todayNumber);
// Restores the daily ad allowances when the calendar has passed the stored "Today"; true if it did.
bool dailyReset(engine::ProfileStore& store, std::int32_t todayNumber);
// Lives, level (back to its chapter's first), rifle ammunition and bombs as at a first run.
void newGame(engine::ProfileStore& store);
// The same writes with `level` as the level to start from.
void newGame(engine::ProfileStore& store, std::int32_t level);

// Read, add, write back an integer key; the sum saturates at the 32-bit bounds.
std::int32_t addToKey(engine::ProfileStore& store, std::string_view key, std::int32_t delta);

}  // namespace game
