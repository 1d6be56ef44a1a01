#include "game/core/profile.h"

#include <algorithm>
#include <type_traits>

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

std::int32_t reachedLevel(const engine::ProfileStore& store) {
    return std::min(store.readInt(keys::Level), kCampaignDoneLevel);
}

namespace {

// The first-run keys other than "UserName", in the order a first run writes them.
void writeFirstRunKeys(engine::ProfileStore& store, std::int32_t todayNumber, bool onlyMissing) {
    auto put = [&](std::string_view key, auto value) {
        if (onlyMissing && store.hasKey(key)) return;
        if constexpr (std::is_same_v<decltype(value), const char*>)
            store.writeString(key, value);
        else
            store.writeInt(key, value);
    };
    put(keys::Mang, kStartLives);
    put(keys::TimePhucHoiMang, "00:00");
    put(keys::Level, kStartLevel);
    put(keys::BulletAka, kStartRifleAmmo);
    put(keys::Bomb, kStartBombs);
    put(keys::Gem, kStartGems);
    put(keys::uHealth, kStartFullHealth);
    put(keys::uBomb, kStartBombDamage);
    put(keys::uAka, kStartRifleDamage);
    put(keys::uAka2, kStartRifleDamageChapter2);
    put(keys::Today, todayNumber);
    put(keys::RemainBuyHealth, kDailyAdLives);
    put(keys::RemainBuyGem, kDailyAdGems);
}

}  // namespace

bool firstRun(engine::ProfileStore& store, std::string_view name, std::int32_t todayNumber) {
    // A profile that is there but cannot be read yet must not get a new one written over it.
    if (name.empty() || store.unreadable()) return false;
    // One landing: a profile with a name but no lives or no weapons cannot be played.
    engine::ProfileStore::Group whole(store);
    store.writeString(keys::UserName, name);
    writeFirstRunKeys(store, todayNumber, false);
    return true;
}

bool completeProfile(engine::ProfileStore& store, std::int32_t todayNumber) {
    if (!store.hasKey(keys::UserName)) return false;
    engine::ProfileStore::Group whole(store);
    const std::size_t before = store.entries().size();
    writeFirstRunKeys(store, todayNumber, true);
    return store.entries().size() != before;
}

bool dailyReset(engine::ProfileStore& store, std::int32_t todayNumber) {
    // Only a later day resets: a clock set back must not hand out a second day's allowance.
    if (todayNumber <= store.readInt(keys::Today)) return false;
    engine::ProfileStore::Group whole(store);
    store.writeInt(keys::Today, todayNumber);
    store.writeInt(keys::RemainBuyHealth, kDailyAdLives);
    store.writeInt(keys::RemainBuyGem, kDailyAdGems);
    return true;
}

void newGame(engine::ProfileStore& store) {
    newGame(store,
            reachedLevel(store) <= kLastLevelOfChapter1 ? kStartLevel : kFirstLevelOfChapter2);
}

void newGame(engine::ProfileStore& store, std::int32_t level) {
    engine::ProfileStore::Group whole(store);
    store.writeInt(keys::Mang, kStartLives);
    store.writeInt(keys::Level, level);
    store.writeInt(keys::BulletAka, kStartRifleAmmo);
    store.writeInt(keys::Bomb, kStartBombs);
}

std::int32_t addToKey(engine::ProfileStore& store, std::string_view key, std::int32_t delta) {
    std::int32_t value = engine::sat::add(store.readInt(key), delta);
    store.writeInt(key, value);
    return value;
}

}  // namespace game
