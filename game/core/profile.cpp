#include "game/core/profile.h"

#include "engine/core/saturate.h"
#include "engine/core/world.h"
#include "engine/store/profile_store.h"
#include "game/core/keys.h"

namespace game {

std::int32_t dayNumber(const engine::LocalDateTime& date) {
    // Same value as the zero-padded "YYYYMMDD" text read as a number; computed wide so that no
    // calendar a clock could report overflows.
    std::int64_t n = std::int64_t{date.year} * 10000 + std::int64_t{date.month} * 100 + date.day;
    return engine::sat::truncToInt32(static_cast<double>(n));
}

std::int32_t today(const engine::World& world) {
    return dayNumber(world.clock().localNow());
}

bool firstRun(engine::ProfileStore& store, std::string_view name, std::int32_t todayNumber) {
    // A profile that is there but cannot be read yet must not get a new one written over it.
    if (name.empty() || store.unreadable()) return false;
    store.writeString(keys::UserName, name);
    store.writeInt(keys::Mang, kStartLives);
    store.writeString(keys::TimePhucHoiMang, "00:00");
    store.writeInt(keys::Level, kStartLevel);
    store.writeInt(keys::BulletAka, kStartRifleAmmo);
    store.writeInt(keys::Bomb, kStartBombs);
    store.writeInt(keys::Gem, kStartGems);
    store.writeInt(keys::uHealth, kStartFullHealth);
    store.writeInt(keys::uBomb, kStartBombDamage);
    store.writeInt(keys::uAka, kStartRifleDamage);
    store.writeInt(keys::uAka2, kStartRifleDamageChapter2);
    store.writeInt(keys::Today, todayNumber);
    store.writeInt(keys::RemainBuyHealth, kDailyAdLives);
    store.writeInt(keys::RemainBuyGem, kDailyAdGems);
    return true;
}

bool dailyReset(engine::ProfileStore& store, std::int32_t todayNumber) {
    // Only a later day resets: a clock set back must not hand out a second day's allowance.
    if (todayNumber <= store.readInt(keys::Today)) return false;
    store.writeInt(keys::Today, todayNumber);
    store.writeInt(keys::RemainBuyHealth, kDailyAdLives);
    store.writeInt(keys::RemainBuyGem, kDailyAdGems);
    return true;
}

void newGame(engine::ProfileStore& store) {
    store.writeInt(keys::Mang, kStartLives);
    store.writeInt(keys::Level, store.readInt(keys::Level) <= kLastLevelOfChapter1
                                    ? kStartLevel
                                    : kFirstLevelOfChapter2);
    store.writeInt(keys::BulletAka, kStartRifleAmmo);
    store.writeInt(keys::Bomb, kStartBombs);
}

std::int32_t addToKey(engine::ProfileStore& store, std::string_view key, std::int32_t delta) {
    std::int32_t value = engine::sat::add(store.readInt(key), delta);
    store.writeInt(key, value);
    return value;
}

}  // namespace game
