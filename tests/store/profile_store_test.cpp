/*
 * Checks a store of 32-bit integers and strings that answers from memory and keeps its data in a
 * SQLite file. Where the disk matters, a test writes through one store, lets it go and opens the
 * same path again, so the second answer has to come from the file. Some tests also work on the
 * file with plain SQLite while no store has it open, to read its settings, plant foreign rows or
 * build an older layout. What the store reports is collected in two lists, one for the log and one
 * for the player, and an empty list is often the point of the check.
 */
#include "engine/store/profile_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "store_test_support.h"

namespace {

using engine::ProfileStore;
using engine::StoreValue;
using ::testing::Contains;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

using Entries = std::map<std::string, StoreValue, std::less<>>;

class ProfileStoreTest : public ::testing::Test {
protected:
    // Each call opens the same file anew and the caller owns the store. In a statement such as
    // open()->writeInt(...) the store is closed again at the semicolon.
    std::unique_ptr<ProfileStore> open() {
        return std::make_unique<ProfileStore>(path, messages.options());
    }

    dftest::TempDir dir;
    std::filesystem::path path = dir / "profile.db";
    dftest::StoreMessages messages;
};

TEST_F(ProfileStoreTest, EmptyStoreAnswersDefaults) {
    ProfileStore memory(":memory:");
    auto file = open();
    // An in-memory store and one on a new file have to answer alike. The pointers are const, so
    // asking must not need a store that can be changed.
    for (const ProfileStore* store : {&memory, file.get()}) {
        EXPECT_EQ(store->readInt("coins"), 0);
        EXPECT_EQ(store->readString("name"), "");
        EXPECT_FALSE(store->hasKey("coins"));
        // The empty string is a legal key, as a later test shows, so it too must be absent until
        // it is written.
        EXPECT_FALSE(store->hasKey(""));
        EXPECT_THAT(store->entries(), IsEmpty());
        EXPECT_FALSE(store->savePending());
    }
    EXPECT_THAT(messages.player, IsEmpty());
}

// Each case runs on a fresh file and is checked live and again after reopening, so the disk
// must agree with the in-memory copy about which type a key ended with.
struct TypeCase {
    // Also becomes part of the test's name, where GoogleTest allows only letters, digits and
    // underscores.
    const char* name;
    std::function<void(ProfileStore&)> writes;
    const char* key;
    // What readInt must return: 0 when the key is missing or holds a string. The string below is
    // empty in the same way for a missing key or an integer.
    std::int32_t readInt;
    std::string readString;
    // Tells a stored 0 or empty string from a missing key, which the two reads alone cannot do.
    bool has;
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const TypeCase& c, std::ostream* out) {
    *out << c.name;
}

class ProfileStoreTypeTest : public ProfileStoreTest,
                             public ::testing::WithParamInterface<TypeCase> {};

TEST_P(ProfileStoreTypeTest, KeyHoldsItsLatestValueAndType) {
    const TypeCase& c = GetParam();
    {
        auto store = open();
        c.writes(*store);
        // Both reads are made whatever the type, so a leftover of the earlier type would show.
        // After 3 and then \"Scout\", readInt must give 0, not 3.
        EXPECT_EQ(store->readInt(c.key), c.readInt);
        EXPECT_EQ(store->readString(c.key), c.readString);
        EXPECT_EQ(store->hasKey(c.key), c.has);
    }
    auto reopened = open();
    EXPECT_EQ(reopened->readInt(c.key), c.readInt);
    EXPECT_EQ(reopened->readString(c.key), c.readString);
    EXPECT_EQ(reopened->hasKey(c.key), c.has);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileStoreTypeTest,
    ::testing::Values(TypeCase{"StringReplacesInt",
                               [](ProfileStore& s) {
                                   s.writeInt("title", 3);
                                   s.writeString("title", "Scout");
                               },
                               "title", 0, "Scout", true},
                      TypeCase{"IntReplacesString",
                               [](ProfileStore& s) {
                                   s.writeString("title", "Scout");
                                   s.writeInt("title", 7);
                               },
                               "title", 7, "", true},
                      TypeCase{"ZeroIsStillAKey", [](ProfileStore& s) { s.writeInt("kills", 0); },
                               "kills", 0, "", true},
                      TypeCase{"EmptyStringIsStillAKey",
                               [](ProfileStore& s) { s.writeString("motto", ""); }, "motto", 0, "",
                               true},
                      TypeCase{"LaterWriteWins",
                               [](ProfileStore& s) {
                                   s.writeInt("coins", 10);
                                   s.writeInt("coins", -4);
                               },
                               "coins", -4, "", true},
                      TypeCase{"KeysAreCaseSensitive",
                               [](ProfileStore& s) { s.writeInt("Coins", 5); }, "coins", 0, "",
                               false},
                      TypeCase{"EraseAllRemovesKeys",
                               [](ProfileStore& s) {
                                   s.writeInt("coins", 5);
                                   s.writeString("name", "Ash");
                                   s.eraseAll();
                               },
                               "coins", 0, "", false},
                      TypeCase{"WriteAfterEraseAllStays",
                               [](ProfileStore& s) {
                                   // The order has to hold on disk as well: an erase saved after
                                   // the second write would lose the 8 on reopening.
                                   s.writeInt("coins", 5);
                                   s.eraseAll();
                                   s.writeInt("coins", 8);
                               },
                               "coins", 8, "", true}),
    [](const ::testing::TestParamInfo<TypeCase>& param) { return std::string(param.param.name); });

TEST_F(ProfileStoreTest, ValuesSurviveReopenExactly) {
    const std::string sqlText = "'); DROP TABLE profile;--";
    // The length 3 in withNul keeps the byte after the NUL; without it the string would end at
    // \"a\". The SQL text serves as a value and as a key, so both must reach the database as data
    // rather than as part of a statement. \"Key\" and \"key\" must stay two entries.
    const Entries expected{
        {"zero", std::int32_t{0}},
        {"min", std::numeric_limits<std::int32_t>::min()},
        {"max", std::numeric_limits<std::int32_t>::max()},
        {"minusOne", std::int32_t{-1}},
        {"empty", std::string()},
        {"unicode", std::string("Dünenfront ✦ 砂の前線 🏜")},
        {"quotes", std::string("it's \"quoted\" \\ back")},
        {"sql", sqlText},
        {"withNul", std::string("a\0b", 3)},
        {sqlText, std::int32_t{42}},
        {"Key", std::int32_t{1}},
        {"key", std::int32_t{2}},
        {"", std::string("empty key")},
    };
    {
        auto store = open();
        for (const auto& [key, value] : expected) {
            // The type held by the variant picks the write call, so an integer is never stored as
            // text.
            if (const auto* number = std::get_if<std::int32_t>(&value)) {
                store->writeInt(key, *number);
            } else {
                store->writeString(key, std::get<std::string>(value));
            }
        }
        EXPECT_EQ(store->entries(), expected);
    }
    {
        auto reopened = open();
        EXPECT_EQ(reopened->entries(), expected);
        // Erases rows that came from the file, not ones written by this store, and then writes to
        // the same store.
        reopened->eraseAll();
        reopened->writeString("after", "erase");
    }
    // Nothing from before the erase may come back, and the write after it must not be lost.
    EXPECT_EQ(open()->entries(), (Entries{{"after", std::string("erase")}}));
    EXPECT_THAT(messages.log, IsEmpty());
}

// Other tools (and later versions of the game) recognise the file by these; WAL is what makes a
// write durable without blocking readers.
TEST_F(ProfileStoreTest, NewFileIsMarkedAsOurProfileInWalMode) {
    // The store is gone at the end of this statement, before the plain connection below opens the
    // file.
    open()->writeInt("coins", 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    auto pragma = [db](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
        // The text belongs to the statement, so it is copied into a string before sqlite3_finalize
        // frees it.
        std::string text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return text;
    };
    // SQLite gives a new file the id 0, so any other value shows that the store set one.
    EXPECT_NE(pragma("PRAGMA application_id"), "0");
    EXPECT_EQ(pragma("PRAGMA user_version"), "2");
    // WAL mode is recorded in the file itself, which is why a new connection sees it without
    // asking for it.
    EXPECT_EQ(pragma("PRAGMA journal_mode"), "wal");
    sqlite3_close(db);
}

// Rows another tool (or a bug) left behind carry no checksum of ours: that is damage. The file
// goes aside, the values the game wrote come back from the copy, and the player is told.
TEST_F(ProfileStoreTest, RowsItDidNotWriteAreDamageAndTheValuesComeBackFromTheCopy) {
    // Several rows break the type rules; 5000000000, for one, is above the 32-bit limit of
    // 2147483647. The last is well formed and puts 0 over the real 10 coins, so only its missing
    // checksum gives it away.
    const std::vector<const char*> rows{
        "('gems', 'int', 'lots', NULL)", "('ratio', 'int', 1.5, NULL)",
        "('title', 'string', 42, NULL)", "('badge', 'string', x'00ff', NULL)",
        "('speed', 'float', 3, NULL)",   "('hoard', 'int', 5000000000, NULL)",
        "('coins', 'int', 0, NULL)",
    };
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        // Empties the folder, so that each row starts without earlier copies and its damaged file
        // gets the number 1.
        for (const auto& f : std::filesystem::directory_iterator(dir.path()))
            std::filesystem::remove(f.path());
        messages = {};
        {
            auto store = open();
            store->writeInt("coins", 10);
            store->writeString("name", "Ash");
        }
        // Turning the check constraints off lets SQLite accept kinds such as 'float' that the
        // table would refuse. OR REPLACE is what lets the coins row take the place of the real
        // one.
        dftest::execSql(path, std::string("PRAGMA ignore_check_constraints = ON;"
                                          "INSERT OR REPLACE INTO profile VALUES ") +
                                  row + ";");
        // Coins must be 10 again, not the planted 0, and none of the foreign keys may appear.
        const Entries expected{{"coins", 10}, {"name", std::string("Ash")}};
        {
            auto store = open();
            EXPECT_EQ(store->entries(), expected);
            // Stops the test here if there is no message, since the next line reads the first one.
            ASSERT_EQ(messages.player.size(), 1u);
            EXPECT_THAT(messages.player[0], HasSubstr("everything in it could still be read"));
            EXPECT_THAT(dftest::fileNames(dir.path()), Contains("profile.db.damaged-1"));
        }
        messages = {};
        // The repair has to last: the next start finds the same values and has nothing more to
        // tell the player.
        EXPECT_EQ(open()->entries(), expected);
        EXPECT_THAT(messages.player, IsEmpty());
    }
}

// Profiles written before the checksums open as they are and get them once.
TEST_F(ProfileStoreTest, AnOlderProfileOpensAndGetsItsChecksumsOnce) {
    // Builds the file from scratch in the older layout: version 1, with three columns and no place
    // for a checksum.
    dftest::execSql(path,
                    "PRAGMA application_id = 1145458770; PRAGMA user_version = 1;"
                    "CREATE TABLE profile(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL "
                    "CHECK(kind IN ('int', 'string')), value NOT NULL) WITHOUT ROWID;"
                    "INSERT INTO profile VALUES ('Level', 'int', 20), ('Gem', 'int', 99999),"
                    "('UserName', 'string', 'Ash');");
    const Entries expected{{"Gem", 99999}, {"Level", 20}, {"UserName", std::string("Ash")}};
    EXPECT_EQ(open()->entries(), expected);
    // Missing checksums are expected at version 1, so the upgrade is noted in the log only, and
    // the file is not set aside as damaged.
    EXPECT_THAT(messages.log, Contains(HasSubstr("checksum")));
    EXPECT_THAT(messages.player, IsEmpty());
    EXPECT_THAT(dftest::fileNames(dir.path()), Each(Not(HasSubstr("damaged"))));
    // Clears the note about the upgrade, so that a second one would be noticed below.
    messages = {};
    {
        auto store = open();
        EXPECT_EQ(store->entries(), expected);
        // A changed value needs a new checksum. If the one from the upgrade stayed, the next open
        // would take the row for damage.
        store->writeInt("Level", 21);
    }
    EXPECT_THAT(messages.log, IsEmpty()) << "upgraded once";
    EXPECT_EQ(open()->readInt("Level"), 21);
    EXPECT_THAT(messages.player, IsEmpty());
}

struct Event {
    std::string key;  // empty for an erase
    StoreValue value;
    bool erase;
    // Lets the test compare the whole list at once, covering order, values and number of events.
    friend bool operator==(const Event&, const Event&) = default;
};

// Stores copies of the key and value, so the events stay valid after the call that reported them.
struct RecordingListener : ProfileStore::Listener {
    void onWrite(const std::string& key, const StoreValue& value) override {
        events.push_back({key, value, false});
    }
    // The flag is what sets an erase apart from a write to the empty key.
    void onErase() override { events.push_back({{}, {}, true}); }
    std::vector<Event> events;
};

TEST_F(ProfileStoreTest, ListenerSeesEveryWriteInOrder) {
    auto store = open();
    RecordingListener listener;
    store->setListener(&listener);
    store->writeInt("coins", 5);
    store->writeString("name", "Ash");
    // The same value again must still be reported; the listener hears writes, not changes.
    store->writeInt("coins", 5);
    store->eraseAll();
    store->writeInt("coins", 1);
    // The listener is declared after the store and so is destroyed before it. Taking it off here
    // leaves the store no pointer to a dead object, and the next write must not show up in the
    // events.
    store->setListener(nullptr);
    store->writeInt("unheard", 1);
    EXPECT_EQ(listener.events, (std::vector<Event>{{"coins", std::int32_t{5}, false},
                                                   {"name", std::string("Ash"), false},
                                                   {"coins", std::int32_t{5}, false},
                                                   {{}, {}, true},
                                                   {"coins", std::int32_t{1}, false}}));
}

}  // namespace
