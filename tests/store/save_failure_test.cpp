// A full disk or a read-only save folder is not damage: the game plays on from memory and the
// writes land once the disk takes them again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/store/profile_store.h"
#include "fault_vfs.h"
#include "harness.h"
#include "store_test_support.h"

namespace {

using dftest::FaultVfs;
using engine::ProfileStore;
using engine::StoreValue;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;

using Entries = std::map<std::string, StoreValue, std::less<>>;

class SaveFailureTest : public ::testing::Test {
protected:
    std::unique_ptr<ProfileStore> open() {
        auto options = messages.options(vfs.name());
        options.retryInterval = 2.0;
        return std::make_unique<ProfileStore>(path, std::move(options));
    }

    // What the file holds, read through a second connection that bypasses the faults.
    Entries onDisk() const { return ProfileStore(path).entries(); }

    void seed(const Entries& entries) {
        ProfileStore store(path);
        for (const auto& [key, value] : entries) {
            if (const auto* number = std::get_if<std::int32_t>(&value)) {
                store.writeInt(key, *number);
            } else {
                store.writeString(key, std::get<std::string>(value));
            }
        }
    }

    dftest::TempDir dir;
    std::filesystem::path path = dir / "profile.db";
    FaultVfs vfs;
    dftest::StoreMessages messages;
};

struct Episode {
    const char* name;
    FaultVfs::Fault fault;
    bool faultBeforeOpen;
    const char* sqliteError;  // what the log line of the later writes quotes
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const Episode& c, std::ostream* out) {
    *out << c.name;
}

class SaveFailureEpisodeTest : public SaveFailureTest,
                               public ::testing::WithParamInterface<Episode> {};

struct CountingListener : ProfileStore::Listener {
    void onWrite(const std::string& key, const StoreValue&) override { keys.push_back(key); }
    void onErase() override { keys.push_back("<erase>"); }
    std::vector<std::string> keys;
};

TEST_P(SaveFailureEpisodeTest, PlaysOnFromMemoryAndSavesOnceTheDiskRecovers) {
    const Episode& e = GetParam();
    seed({{"coins", std::int32_t{5}}, {"name", std::string("Ash")}});
    if (e.faultBeforeOpen) vfs.set(e.fault);
    auto store = open();
    vfs.set(e.fault);
    EXPECT_EQ(store->readInt("coins"), 5);
    EXPECT_EQ(store->readString("name"), "Ash");

    CountingListener listener;
    store->setListener(&listener);
    store->writeInt("coins", 6);
    store->writeInt("gems", 1);
    store->writeInt("coins", 7);
    store->writeString("name", "Bea");
    EXPECT_EQ(store->readInt("coins"), 7);
    EXPECT_EQ(store->readInt("gems"), 1);
    EXPECT_EQ(store->readString("name"), "Bea");
    EXPECT_TRUE(store->savePending());
    EXPECT_THAT(listener.keys, ElementsAre("coins", "gems", "coins", "name"));
    EXPECT_THAT(messages.log, Contains(AllOf(HasSubstr("\"gems\""), HasSubstr(e.sqliteError))));
    EXPECT_THAT(messages.log, Contains(HasSubstr("\"name\"")));

    // Retries that still fail are not news to the player.
    store->maintain(100.0);
    store->maintain(103.0);
    store->maintain(106.0);
    ASSERT_THAT(messages.player, SizeIs(1));
    EXPECT_THAT(messages.player[0], HasSubstr("cannot be saved"));
    EXPECT_EQ(onDisk(), (Entries{{"coins", std::int32_t{5}}, {"name", std::string("Ash")}}));

    vfs.set(FaultVfs::Fault::None);
    store->maintain(107.0);
    EXPECT_TRUE(store->savePending()) << "retried before retryInterval had passed";
    store->maintain(108.0);
    EXPECT_FALSE(store->savePending());
    EXPECT_EQ(onDisk(), (Entries{{"coins", std::int32_t{7}},
                                 {"gems", std::int32_t{1}},
                                 {"name", std::string("Bea")}}));
    EXPECT_THAT(messages.player, SizeIs(1));
    store.reset();
    EXPECT_THAT(dftest::fileNames(dir.path()), ElementsAre("profile.db"));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SaveFailureEpisodeTest,
    ::testing::Values(
        Episode{"DiskFillsWhilePlaying", FaultVfs::Fault::DiskFull, false,
                "database or disk is full"},
        Episode{"DiskFullAtStart", FaultVfs::Fault::DiskFull, true, "database or disk is full"},
        Episode{"FolderTurnsReadOnlyWhilePlaying", FaultVfs::Fault::ReadOnly, false,
                "readonly database"},
        Episode{"ReadOnlyAtStart", FaultVfs::Fault::ReadOnly, true, "readonly database"}),
    [](const ::testing::TestParamInfo<Episode>& param) { return std::string(param.param.name); });

// The end of a group and the store's closing run in destructors, where a throw from the log's
// sink would end the program: the store carries on, keeps what it could not land, and closes.
TEST_F(SaveFailureTest, ALogThatThrowsNeitherEndsTheProgramNorLosesWrites) {
    seed({{"coins", std::int32_t{5}}});
    bool throwing = false;
    auto options = messages.options(vfs.name());
    options.log = [&throwing](engine::LogPriority, const std::string&) {
        if (throwing) throw std::runtime_error("the log is full");
    };
    auto store = std::make_unique<ProfileStore>(path, std::move(options));
    vfs.set(FaultVfs::Fault::DiskFull);
    {
        ProfileStore::Group group(*store);
        store->writeInt("coins", 6);
        throwing = true;  // the group's end cannot land the write, and says so to the log
    }
    throwing = false;
    EXPECT_TRUE(store->savePending());
    EXPECT_EQ(store->readInt("coins"), 6);
    vfs.set(FaultVfs::Fault::None);
    store->retryPending();
    EXPECT_FALSE(store->savePending());
    EXPECT_EQ(onDisk(), (Entries{{"coins", std::int32_t{6}}}));

    vfs.set(FaultVfs::Fault::DiskFull);
    store->writeInt("coins", 7);
    throwing = true;  // closing with a write unsaved, said to the log
    store.reset();
    EXPECT_EQ(onDisk(), (Entries{{"coins", std::int32_t{6}}}));
    EXPECT_THAT(dftest::fileNames(dir.path()), ElementsAre("profile.db"));
}

TEST_F(SaveFailureTest, QueuedWritesLandInOrderBeforeTheNextWrite) {
    auto store = open();
    vfs.set(FaultVfs::Fault::DiskFull);
    store->writeInt("a", 1);
    store->writeString("b", "x");
    store->eraseAll();
    store->writeInt("c", 3);
    store->writeInt("a", 5);
    EXPECT_THAT(messages.log, Contains(HasSubstr("erase")));

    vfs.set(FaultVfs::Fault::None);
    store->writeInt("d", 4);
    EXPECT_FALSE(store->savePending());
    const Entries expected{{"a", std::int32_t{5}}, {"c", std::int32_t{3}}, {"d", std::int32_t{4}}};
    EXPECT_EQ(store->entries(), expected);
    EXPECT_EQ(onDisk(), expected);
}

TEST_F(SaveFailureTest, PlayerIsToldAgainOnlyInANewEpisode) {
    auto store = open();
    vfs.set(FaultVfs::Fault::DiskFull);
    store->writeInt("a", 1);
    store->writeInt("b", 2);
    EXPECT_THAT(messages.player, SizeIs(1));

    vfs.set(FaultVfs::Fault::None);
    store->retryPending();
    EXPECT_FALSE(store->savePending());
    store->writeInt("c", 3);
    EXPECT_THAT(messages.player, SizeIs(1));

    vfs.set(FaultVfs::Fault::DiskFull);
    store->writeInt("d", 4);
    store->writeInt("e", 5);
    EXPECT_THAT(messages.player, SizeIs(2));
}

TEST_F(SaveFailureTest, ReadOnlyFolderWithoutAFileGetsOneWhenItBecomesWritable) {
    vfs.set(FaultVfs::Fault::ReadOnly);
    auto store = open();
    store->writeString("name", "Ash");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(store->readString("name"), "Ash");

    vfs.set(FaultVfs::Fault::None);
    store->maintain(0.0);
    store->maintain(2.0);
    EXPECT_FALSE(store->savePending());
    EXPECT_EQ(onDisk(), (Entries{{"name", std::string("Ash")}}));
}

}  // namespace

namespace {

// The writes of one action land together: none of them is on disk before the group ends, and a
// group the disk refuses waits whole, then lands whole once the disk takes writes again.
TEST_F(SaveFailureTest, AGroupLandsWholeOrNotAtAll) {
    seed({{"Gem", 2000}, {"uHealth", 300}});
    auto store = open();
    {
        ProfileStore::Group upgrade(*store);
        store->writeInt("Gem", 500);
        {
            ProfileStore::Group inner(*store);  // joins the outer one
            store->writeInt("uHealth", 340);
        }
        EXPECT_EQ(store->readInt("uHealth"), 340) << "reads see the write at once";
        EXPECT_EQ(onDisk(), (Entries{{"Gem", 2000}, {"uHealth", 300}})) << "nothing yet";
    }
    EXPECT_EQ(onDisk(), (Entries{{"Gem", 500}, {"uHealth", 340}}));

    vfs.set(FaultVfs::Fault::DiskFull);
    {
        ProfileStore::Group upgrade(*store);
        store->writeInt("Gem", 0);
        store->writeInt("uHealth", 380);
    }
    EXPECT_TRUE(store->savePending());
    EXPECT_EQ(onDisk(), (Entries{{"Gem", 500}, {"uHealth", 340}})) << "neither half";
    vfs.set(FaultVfs::Fault::None);
    store->retryPending();
    EXPECT_FALSE(store->savePending());
    EXPECT_EQ(onDisk(), (Entries{{"Gem", 0}, {"uHealth", 380}}));
}

}  // namespace

namespace {

// On a small volume a log that only grows takes the last free space, and then nothing saves
// again. It is folded back into the file every few pages, so it stays small.
TEST_F(SaveFailureTest, TheLogStaysSmallWhileTheGameWrites) {
    const std::filesystem::path wal = std::filesystem::path(path.string() + "-wal");
    auto walSize = [&] {
        std::error_code ec;
        const auto size = std::filesystem::file_size(wal, ec);
        return ec ? std::uintmax_t{0} : size;
    };
    auto store = open();
    for (int i = 0; i < 300; ++i) {
        store->writeString("key" + std::to_string(i), std::string(200, 'x'));
        ASSERT_LE(walSize(), 128u * 1024) << "after write " << i;
    }
    EXPECT_FALSE(store->savePending());
    EXPECT_EQ(onDisk().size(), 300u);
}

}  // namespace
