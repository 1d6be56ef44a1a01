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
    for (const ProfileStore* store : {&memory, file.get()}) {
        EXPECT_EQ(store->readInt("coins"), 0);
        EXPECT_EQ(store->readString("name"), "");
        EXPECT_FALSE(store->hasKey("coins"));
        EXPECT_FALSE(store->hasKey(""));
        EXPECT_THAT(store->entries(), IsEmpty());
        EXPECT_FALSE(store->savePending());
    }
    EXPECT_THAT(messages.player, IsEmpty());
}

// Each case runs on a fresh file and is checked live and again after reopening, so the disk
// must agree with the in-memory copy about which type a key ended with.
struct TypeCase {
    const char* name;
    std::function<void(ProfileStore&)> writes;
    const char* key;
    std::int32_t readInt;
    std::string readString;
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
                                   s.writeInt("coins", 5);
                                   s.eraseAll();
                                   s.writeInt("coins", 8);
                               },
                               "coins", 8, "", true}),
    [](const ::testing::TestParamInfo<TypeCase>& param) { return std::string(param.param.name); });

TEST_F(ProfileStoreTest, ValuesSurviveReopenExactly) {
    const std::string sqlText = "'); DROP TABLE profile;--";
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
        reopened->eraseAll();
        reopened->writeString("after", "erase");
    }
    EXPECT_EQ(open()->entries(), (Entries{{"after", std::string("erase")}}));
    EXPECT_THAT(messages.log, IsEmpty());
}

// Other tools (and later versions of the game) recognise the file by these; WAL is what makes a
// write durable without blocking readers.
TEST_F(ProfileStoreTest, NewFileIsMarkedAsOurProfileInWalMode) {
    open()->writeInt("coins", 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    auto pragma = [db](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
        std::string text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return text;
    };
    EXPECT_NE(pragma("PRAGMA application_id"), "0");
    EXPECT_EQ(pragma("PRAGMA user_version"), "1");
    EXPECT_EQ(pragma("PRAGMA journal_mode"), "wal");
    sqlite3_close(db);
}

// Rows another tool (or a bug) left behind: one odd row must not cost the player the rest.
struct BadRow {
    const char* key;
    const char* sqlValues;  // the row as SQL, written straight into the table
    bool kept;
    std::int32_t value;
};

TEST_F(ProfileStoreTest, RowsItCannotUnderstandAreSkippedOrClampedOneByOne) {
    const std::vector<BadRow> rows{
        {"gems", "('gems', 'int', 'lots')", false, 0},
        {"ratio", "('ratio', 'int', 1.5)", false, 0},
        {"title", "('title', 'string', 42)", false, 0},
        {"badge", "('badge', 'string', x'00ff')", false, 0},
        {"speed", "('speed', 'float', 3)", false, 0},
        {"hoard", "('hoard', 'int', 5000000000)", true, std::numeric_limits<std::int32_t>::max()},
        {"debt", "('debt', 'int', -5000000000)", true, std::numeric_limits<std::int32_t>::min()},
    };
    {
        auto store = open();
        store->writeInt("coins", 10);
        store->writeString("name", "Ash");
    }
    std::string sql = "PRAGMA ignore_check_constraints = ON;";
    for (const BadRow& row : rows)
        sql += std::string("INSERT INTO profile VALUES ") + row.sqlValues + ";";
    dftest::execSql(path, sql);

    auto store = open();
    EXPECT_EQ(store->readInt("coins"), 10);
    EXPECT_EQ(store->readString("name"), "Ash");
    for (const BadRow& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(store->hasKey(row.key), row.kept);
        EXPECT_EQ(store->readInt(row.key), row.value);
        EXPECT_THAT(messages.log, Contains(HasSubstr(std::string("\"") + row.key + "\"")));
    }
    EXPECT_THAT(messages.player, IsEmpty());
    EXPECT_THAT(dftest::fileNames(dir.path()), Each(Not(HasSubstr("damaged"))));

    // A store opened without anyone to log to skips them just the same.
    store.reset();
    {
        ProfileStore quiet(path);
        EXPECT_EQ(quiet.readInt("coins"), 10);
        EXPECT_FALSE(quiet.hasKey("gems"));
    }

    // A skipped key can be written again, and the new value replaces the bad row.
    store = open();
    store->writeInt("gems", 3);
    store.reset();
    EXPECT_EQ(open()->readInt("gems"), 3);
}

struct Event {
    std::string key;  // empty for an erase
    StoreValue value;
    bool erase;
    friend bool operator==(const Event&, const Event&) = default;
};

struct RecordingListener : ProfileStore::Listener {
    void onWrite(const std::string& key, const StoreValue& value) override {
        events.push_back({key, value, false});
    }
    void onErase() override { events.push_back({{}, {}, true}); }
    std::vector<Event> events;
};

TEST_F(ProfileStoreTest, ListenerSeesEveryWriteInOrder) {
    auto store = open();
    RecordingListener listener;
    store->setListener(&listener);
    store->writeInt("coins", 5);
    store->writeString("name", "Ash");
    store->writeInt("coins", 5);
    store->eraseAll();
    store->writeInt("coins", 1);
    store->setListener(nullptr);
    store->writeInt("unheard", 1);
    EXPECT_EQ(listener.events, (std::vector<Event>{{"coins", std::int32_t{5}, false},
                                                   {"name", std::string("Ash"), false},
                                                   {"coins", std::int32_t{5}, false},
                                                   {{}, {}, true},
                                                   {"coins", std::int32_t{1}, false}}));
}

}  // namespace
