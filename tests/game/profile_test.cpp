// Profile rules: first run, daily reset, new game, day number, saturating sums.
#include <climits>

#include "engine/store/profile_store.h"
#include "game/core/keys.h"
#include "game/core/profile.h"
#include "game/core/timer.h"
#include "harness.h"

namespace {

namespace keys = game::keys;
using engine::LocalDateTime;

class ProfileTest : public dftest::SceneTest {
protected:
    // Every test below reaches the profile through this one store, which belongs to the harness,
    // so what an earlier step of a test wrote is still there for the later ones.
    engine::ProfileStore& store() { return h.store(); }
};

// The digits come from year * 10000 + month * 100 + day, so 2024-03-05 gives 20240000 + 300 + 5 =
// 20240305. The time of day plays no part, and later days give larger numbers, which lets the
// daily reset compare days as plain integers.
TEST(DayNumber, IsYearMonthDayAsDigits) {
    EXPECT_EQ(game::dayNumber({2024, 3, 5, 0, 0, 0, 0}), 20240305);
    EXPECT_EQ(game::dayNumber({2024, 12, 31, 23, 59, 59, 999999}), 20241231);
    EXPECT_EQ(game::dayNumber({999, 1, 2, 0, 0, 0, 0}), 9990102);
    // The plain sum would be 9999990101, past the INT_MAX of 2147483647, so the expected result is
    // the limit itself.
    EXPECT_EQ(game::dayNumber({999999, 1, 1, 0, 0, 0, 0}), INT_MAX) << "clamped, never overflowed";
}

// Other rules lean on these defaults: a missing Today counts as day 0, and adding to a missing key
// starts from 0.
TEST_F(ProfileTest, EmptyStoreReadsZeroAndEmpty) {
    for (auto key : {keys::Mang, keys::Gem, keys::Level, keys::uHealth, keys::Today})
        EXPECT_EQ(store().readInt(key), 0) << key;
    EXPECT_EQ(store().readString(keys::UserName), "");
}

TEST_F(ProfileTest, FirstRunWritesTheStartingProfileInOrderAndKeepsOtherKeys) {
    struct Recorder : engine::ProfileStore::Listener {
        std::vector<std::string> keys;
        void onWrite(const std::string& key, const engine::StoreValue&) override {
            keys.push_back(key);
        }
        void onErase() override {}
    } recorder;
    // These three writes come before the listener is set, so the recorded list holds only what
    // firstRun writes. Gem is a key that firstRun must overwrite, while numPlay and tutorial are
    // keys it must leave alone.
    store().writeInt(keys::numPlay, 7);
    store().writeString(keys::tutorial, "a");
    store().writeInt(keys::Gem, 9999);
    store().setListener(&recorder);

    // An empty name is refused before anything is written, so the same store can still take the
    // real first run below.
    EXPECT_FALSE(game::firstRun(store(), "", 20250305));
    EXPECT_TRUE(recorder.keys.empty());
    ASSERT_TRUE(game::firstRun(store(), "Ana", 20250305));
    // The recorder is a local of this test while the store belongs to the fixture and outlives it,
    // so the listener has to be cleared.
    store().setListener(nullptr);

    EXPECT_EQ(recorder.keys,
              (std::vector<std::string>{"UserName", "Mang", "TimePhucHoiMang", "Level", "BulletAka",
                                        "Bomb", "Gem", "uHealth", "uBomb", "uAka", "uAka2", "Today",
                                        "RemainBuyHealth", "RemainBuyGem"}));
    EXPECT_EQ(store().readString(keys::UserName), "Ana");
    EXPECT_EQ(store().readInt(keys::Mang), 5);
    EXPECT_EQ(store().readString(keys::TimePhucHoiMang), "00:00");
    EXPECT_EQ(store().readInt(keys::Gem), 200) << "overwritten";
    EXPECT_EQ(store().readInt(keys::uAka2), 15);
    EXPECT_EQ(store().readInt(keys::Today), 20250305);
    EXPECT_EQ(store().readInt(keys::numPlay), 7) << "left as it was";
    EXPECT_EQ(store().readString(keys::tutorial), "a");
}

TEST_F(ProfileTest, DailyResetOnlyWhenTheCalendarPassesTheStoredDay) {
    // Today is absent and reads 0, and 20250305 is greater than 0, so the first call resets and
    // stores the day.
    EXPECT_TRUE(game::dailyReset(store(), 20250305)) << "an empty store counts as day 0";
    // 1 and 0 differ from the 5 and 3 that a reset restores, so an unwanted reset on the same or
    // an earlier day would show.
    store().writeInt(keys::RemainBuyHealth, 1);
    store().writeInt(keys::RemainBuyGem, 0);

    EXPECT_FALSE(game::dailyReset(store(), 20250305)) << "same day";
    EXPECT_FALSE(game::dailyReset(store(), 20250304)) << "clock set back a day";
    EXPECT_EQ(store().readInt(keys::RemainBuyHealth), 1);
    EXPECT_EQ(store().readInt(keys::Today), 20250305);

    EXPECT_TRUE(game::dailyReset(store(), 20250306));
    EXPECT_EQ(store().readInt(keys::Today), 20250306);
    EXPECT_EQ(store().readInt(keys::RemainBuyHealth), 5);
    EXPECT_EQ(store().readInt(keys::RemainBuyGem), 3);
}

TEST_F(ProfileTest, TodayFollowsTheWallClockOfTheWorld) {
    h.setWallClock({2025, 12, 31, 23, 59, 59, 0});
    EXPECT_EQ(game::today(h.world()), 20251231);
    // One second past 23:59:59 carries the day, month and year over together.
    h.stepSeconds(1.0);
    EXPECT_EQ(game::today(h.world()), 20260101);
}

TEST_F(ProfileTest, NewGameReturnsToTheChaptersFirstLevel) {
    struct Case {
        int level;
        int expected;
    };
    // Level 10 still goes back to 1 and level 11 stays at 11. Level 25 goes back to 11, not 21, so
    // chapters are not simply blocks of ten. Level 0, as an empty store reads, becomes 1.
    for (Case c : {Case{1, 1}, Case{10, 1}, Case{11, 11}, Case{25, 11}, Case{0, 1}}) {
        store().writeInt(keys::Level, c.level);
        // Lives, bullets and bombs get values other than their starting ones to prove they are
        // refilled. Gems and the health upgrade get values that must survive a new game.
        store().writeInt(keys::Mang, 0);
        store().writeInt(keys::BulletAka, 3);
        store().writeInt(keys::Bomb, 4);
        store().writeInt(keys::Gem, 1234);
        store().writeInt(keys::uHealth, 340);
        game::newGame(store());
        EXPECT_EQ(store().readInt(keys::Level), c.expected) << "from level " << c.level;
        EXPECT_EQ(store().readInt(keys::Mang), 5);
        EXPECT_EQ(store().readInt(keys::BulletAka), 500);
        EXPECT_EQ(store().readInt(keys::Bomb), 100);
        EXPECT_EQ(store().readInt(keys::Gem), 1234);
        EXPECT_EQ(store().readInt(keys::uHealth), 340);
    }
}

TEST_F(ProfileTest, AddToKeySaturatesInsteadOfWrapping) {
    // The true sum is 1490 above INT_MAX; the case below ends 4 under INT_MIN.
    store().writeInt(keys::Gem, INT_MAX - 10);
    EXPECT_EQ(game::addToKey(store(), keys::Gem, 1500), INT_MAX);
    EXPECT_EQ(store().readInt(keys::Gem), INT_MAX);
    store().writeInt(keys::Mang, INT_MIN + 1);
    EXPECT_EQ(game::addToKey(store(), keys::Mang, -5), INT_MIN);
    EXPECT_EQ(game::addToKey(store(), keys::Level, 1), 1) << "absent reads 0";
}

TEST_F(ProfileTest, TimerFieldsIgnoreTheWallClockBeingSetBack) {
    engine::Instant stamped = game::timer::stamp(h.world());
    // At 1 ms a step the counts below read as milliseconds: 250 + 100 gives 350, and 1000 more
    // gives 1350, which reads as second 1 and millisecond 350.
    h.setRealStep(0.001);
    h.step(250);
    h.setWallClock({2025, 3, 4, 12, 0, 0, 0});  // a day back, mid-interval
    h.step(100);
    EXPECT_EQ(game::timer::millisecondField(h.world(), stamped), 350);
    h.step(1000);
    EXPECT_EQ(game::timer::millisecondField(h.world(), stamped), 350)
        << "the field wraps each second";
    EXPECT_EQ(game::timer::secondField(h.world(), stamped), 1);
}

}  // namespace
