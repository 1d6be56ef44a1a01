#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/store/profile_store.h"
#include "harness.h"
#include "store_test_support.h"

namespace {

using engine::ProfileStore;
using ::testing::AllOf;
using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace fs = std::filesystem;

fs::path withSuffix(fs::path base, const std::string& suffix) {
    base += suffix;
    return base;
}

std::string garbage(std::size_t size) {
    std::string bytes;
    while (bytes.size() < size)
        bytes += "this is not a profile ";
    bytes.resize(size);
    return bytes;
}

// A profile of several pages, written and closed by the store itself.
void writeRealProfile(const fs::path& path) {
    ProfileStore store(path);
    for (int i = 0; i < 200; ++i) {
        store.writeString("key" + std::to_string(i),
                          std::string(150, static_cast<char>('a' + i % 26)));
    }
}

class DamagedFileTest : public ::testing::Test {
protected:
    std::unique_ptr<ProfileStore> open() {
        return std::make_unique<ProfileStore>(path, messages.options());
    }

    // Opens the store on whatever is at path and checks the file went aside untouched to
    // `aside`, the player and the log heard where, and a working fresh profile took its place.
    void expectMovedAsideTo(const fs::path& aside) {
        const std::string before = dftest::readBytes(path);
        {
            auto store = open();
            EXPECT_THAT(store->entries(), IsEmpty());
            store->writeInt("coins", 3);
        }
        EXPECT_EQ(dftest::readBytes(aside), before);
        EXPECT_THAT(messages.log,
                    Contains(AllOf(HasSubstr(aside.string()), HasSubstr("fresh profile"))));
        ASSERT_EQ(messages.player.size(), 1u);
        EXPECT_THAT(messages.player[0],
                    AllOf(HasSubstr(aside.string()), HasSubstr("fresh profile")));

        messages = {};
        auto reopened = open();
        EXPECT_EQ(reopened->readInt("coins"), 3);
        EXPECT_THAT(messages.player, IsEmpty());
    }

    dftest::TempDir dir;
    fs::path path = dir / "profile.db";
    dftest::StoreMessages messages;
};

struct Damage {
    const char* name;
    std::function<void(const fs::path&)> make;
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const Damage& c, std::ostream* out) {
    *out << c.name;
}

class DamagedFileCaseTest : public DamagedFileTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileCaseTest, IsMovedAsideIntactAndAFreshProfileStarts) {
    GetParam().make(path);
    expectMovedAsideTo(withSuffix(path, ".damaged-1"));
    // SQLite may have made journal files for the old file while reading it; they go along.
    EXPECT_THAT(dftest::fileNames(dir.path()),
                AllOf(Contains("profile.db"), Contains("profile.db.damaged-1"),
                      Each(AnyOf("profile.db", StartsWith("profile.db.damaged-1")))));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFileCaseTest,
    ::testing::Values(
        Damage{"Garbage", [](const fs::path& p) { dftest::writeBytes(p, garbage(8192)); }},
        Damage{"AFewBytes", [](const fs::path& p) { dftest::writeBytes(p, "hello"); }},
        Damage{"TruncatedProfile",
               [](const fs::path& p) {
                   writeRealProfile(p);
                   fs::resize_file(p, 10000);
               }},
        Damage{"CorruptedPage",
               [](const fs::path& p) {
                   writeRealProfile(p);
                   std::string bytes = dftest::readBytes(p);
                   ASSERT_GT(bytes.size(), 3 * 4096u);
                   bytes.replace(2 * 4096, 200, garbage(200));
                   dftest::writeBytes(p, bytes);
               }},
        Damage{"OtherApplicationId",
               [](const fs::path& p) {
                   dftest::execSql(p,
                                   "PRAGMA application_id = 305419896;"
                                   "CREATE TABLE profile(key TEXT PRIMARY KEY NOT NULL, kind TEXT "
                                   "NOT NULL, value NOT NULL) WITHOUT ROWID;"
                                   "INSERT INTO profile VALUES ('coins', 'int', 99);");
               }},
        Damage{"OtherTables",
               [](const fs::path& p) {
                   dftest::execSql(p,
                                   "CREATE TABLE scores(player TEXT, points INTEGER);"
                                   "INSERT INTO scores VALUES ('Ash', 10);");
               }},
        // A schema format number SQLite does not know: the file opens, every read fails.
        Damage{"UnsupportedSchemaFormat",
               [](const fs::path& p) {
                   writeRealProfile(p);
                   std::string bytes = dftest::readBytes(p);
                   bytes[44] = '\xff';
                   bytes[45] = '\xff';
                   bytes[46] = '\xff';
                   bytes[47] = '\xff';
                   dftest::writeBytes(p, bytes);
               }},
        Damage{"ProfileTableOfAnotherShape",
               [](const fs::path& p) {
                   dftest::execSql(p,
                                   "CREATE TABLE profile(name TEXT, score INTEGER);"
                                   "INSERT INTO profile VALUES ('Ash', 10);");
               }}),
    [](const ::testing::TestParamInfo<Damage>& param) { return std::string(param.param.name); });

// Files the game can read but never write: a rule of someone else's in our table, or a header
// whose format SQLite may only read. The file goes aside, and what could be read from it moves
// on to the fresh one.
TEST_F(DamagedFileTest, AFileThatCanOnlyBeReadIsMovedAsideAndItsValuesKept) {
    const std::vector<Damage> cases = {
        {"a CHECK that refuses our kinds",
         [](const fs::path& p) {
             dftest::execSql(p,
                             "PRAGMA application_id = 1145458770;"
                             "CREATE TABLE profile(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT "
                             "NULL CHECK (kind IN ('it', 'string')), value NOT NULL) WITHOUT ROWID;"
                             "INSERT INTO profile VALUES ('name', 'string', 'Ash');");
         }},
        {"a newer write version in the header",
         [](const fs::path& p) {
             {
                 ProfileStore store(p);
                 store.writeString("name", "Ash");
             }
             std::string bytes = dftest::readBytes(p);
             bytes[18] = 3;
             dftest::writeBytes(p, bytes);
         }},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& f : fs::directory_iterator(dir.path()))
            fs::remove(f.path());
        messages = {};
        c.make(path);
        const std::string before = dftest::readBytes(path);
        const fs::path aside = withSuffix(path, ".damaged-1");
        {
            auto store = open();
            EXPECT_EQ(store->readString("name"), "Ash");
            store->writeInt("coins", 3);
        }
        EXPECT_EQ(dftest::readBytes(aside), before);
        ASSERT_EQ(messages.player.size(), 1u);
        EXPECT_THAT(messages.player[0],
                    AllOf(HasSubstr(aside.string()), HasSubstr("progress was moved")));
        messages = {};
        auto reopened = open();
        EXPECT_EQ(reopened->readString("name"), "Ash");
        EXPECT_EQ(reopened->readInt("coins"), 3);
        EXPECT_THAT(messages.player, IsEmpty());
    }
}

TEST_F(DamagedFileTest, EmptyFileIsANewProfileNotDamage) {
    dftest::writeBytes(path, "");
    {
        auto store = open();
        store->writeInt("coins", 3);
    }
    EXPECT_EQ(open()->readInt("coins"), 3);
    EXPECT_THAT(messages.player, IsEmpty());
    EXPECT_THAT(dftest::fileNames(dir.path()), ElementsAre("profile.db"));
}

// The journal files hold the damaged file's latest writes and would otherwise be deleted or
// replayed into the fresh profile.
TEST_F(DamagedFileTest, JournalFilesMoveAlongWithTheSameSuffix) {
    dftest::writeBytes(path, garbage(8192));
    const std::string wal = garbage(5000);
    dftest::writeBytes(withSuffix(path, "-wal"), wal);
    dftest::writeBytes(withSuffix(path, "-shm"), garbage(32768));
    expectMovedAsideTo(withSuffix(path, ".damaged-1"));
    EXPECT_EQ(dftest::readBytes(withSuffix(path, ".damaged-1-wal")), wal);
    EXPECT_TRUE(fs::exists(withSuffix(path, ".damaged-1-shm")));
}

TEST_F(DamagedFileTest, LaterDamageNeverOverwritesEarlierAsideFiles) {
    dftest::writeBytes(path, garbage(8192));
    expectMovedAsideTo(withSuffix(path, ".damaged-1"));
    const std::string first = dftest::readBytes(withSuffix(path, ".damaged-1"));

    // A lone journal file left from some earlier aside still claims its number.
    dftest::writeBytes(withSuffix(path, ".damaged-2-wal"), "left over");
    dftest::writeBytes(path, garbage(3000));
    messages = {};
    expectMovedAsideTo(withSuffix(path, ".damaged-3"));

    EXPECT_EQ(dftest::readBytes(withSuffix(path, ".damaged-1")), first);
    EXPECT_EQ(dftest::readBytes(withSuffix(path, ".damaged-2-wal")), "left over");
}

}  // namespace

namespace {

// A connection keeps writing to a file deleted under it, where the game would never find the
// writes again. The next write notices, and the whole profile goes anew to the path; a file put
// there in the meantime is kept aside.
TEST_F(DamagedFileTest, AProfileDeletedOrReplacedWhileTheGameRunsIsWrittenAnew) {
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "deleted");
        for (const auto& f : fs::directory_iterator(dir.path()))
            fs::remove_all(f.path());
        messages = {};
        auto store = open();
        store->writeInt("Level", 20);
        store->writeString("UserName", "Ash");
        fs::remove(path);
        std::string other;
        if (replace) {
            {
                ProfileStore elsewhere(dir / "other.db");
                elsewhere.writeInt("Level", 1);
            }
            other = dftest::readBytes(dir / "other.db");
            fs::rename(dir / "other.db", path);
        }
        store->writeInt("Gem", 99999);
        EXPECT_FALSE(store->savePending());
        ASSERT_EQ(messages.player.size(), 1u);
        EXPECT_THAT(messages.player[0],
                    AllOf(HasSubstr(replace ? "replaced" : "deleted"), HasSubstr(path.string())));
        if (replace) {
            EXPECT_EQ(dftest::readBytes(withSuffix(path, ".replaced-1")), other);
        }
        store.reset();
        messages = {};
        auto reopened = open();
        EXPECT_EQ(reopened->readInt("Level"), 20);
        EXPECT_EQ(reopened->readString("UserName"), "Ash");
        EXPECT_EQ(reopened->readInt("Gem"), 99999);
        EXPECT_THAT(messages.player, IsEmpty());
    }
}

}  // namespace

namespace {

// SQLite replays a log only up to its first bad frame and says nothing of the rest. The count of
// commits kept beside the file shows the loss.
TEST_F(DamagedFileTest, ALogDamagedBeforeItWasFoldedInIsNoticedAndSaid) {
    open()->writeInt("Level", 1);
    // A tool reading the file keeps the log from being folded in while the game writes.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &reader), SQLITE_OK);
    sqlite3_db_config(reader, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(
        sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM profile;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    auto store = open();
    for (int level = 2; level <= 6; ++level)
        store->writeInt("Level", level);
    // The files as a game killed now leaves them.
    const fs::path crashed = dir / "crashed" / "profile.db";
    fs::create_directory(crashed.parent_path());
    for (const char* suffix : {"", "-wal", "-commits"})
        fs::copy_file(withSuffix(path, suffix), withSuffix(crashed, suffix));
    store.reset();
    sqlite3_close(reader);

    std::string wal = dftest::readBytes(withSuffix(crashed, "-wal"));
    const std::size_t frame = 24 + 4096;
    ASSERT_GE(wal.size(), 32 + 6 * frame) << "the log holds the writes";
    wal[32 + 2 * frame + 24 + 200] ^= 0x10;  // inside the third frame's page
    dftest::writeBytes(withSuffix(crashed, "-wal"), wal);

    dftest::StoreMessages heard;
    ProfileStore reopened(crashed, heard.options());
    ASSERT_EQ(heard.player.size(), 1u) << "a silent loss of saves";
    EXPECT_THAT(heard.player[0], HasSubstr("damaged"));
    EXPECT_TRUE(fs::exists(withSuffix(crashed, ".damaged-1-wal")));
    EXPECT_GE(reopened.readInt("Level"), 1);
}

}  // namespace
