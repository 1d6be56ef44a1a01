// A profile that is there but cannot be read at start is never written over: the game says so,
// starts no new profile on top of it, and takes the file's values once it can read them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/store/profile_store.h"
#include "fault_vfs.h"
#include "game/core/keys.h"
#include "game/core/profile.h"
#include "game/scenes/menu_scene.h"
#include "harness.h"
#include "store_test_support.h"

namespace {

using dftest::FaultVfs;
using engine::ProfileStore;
using engine::StoreValue;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

using Entries = std::map<std::string, StoreValue, std::less<>>;
namespace fs = std::filesystem;

class UnreadableProfileTest : public ::testing::Test {
protected:
    std::unique_ptr<ProfileStore> open() {
        return std::make_unique<ProfileStore>(path, messages.options(vfs.name()));
    }

    dftest::TempDir dir;
    fs::path path = dir / "profile.db";
    FaultVfs vfs;
    dftest::StoreMessages messages;
};

const Entries kRealProfile{
    {"UserName", std::string("Ash")}, {"Level", std::int32_t{20}}, {"Gem", std::int32_t{99999}}};

void seed(const fs::path& path) {
    ProfileStore store(path);
    for (const auto& [key, value] : kRealProfile) {
        if (const auto* number = std::get_if<std::int32_t>(&value))
            store.writeInt(key, *number);
        else
            store.writeString(key, std::get<std::string>(value));
    }
}

TEST_F(UnreadableProfileTest, TheRealProfileWinsOverEverythingDoneBeforeItCouldBeRead) {
    seed(path);
    const std::string before = dftest::readBytes(path);
    vfs.set(FaultVfs::Fault::NoAccess);
    auto store = open();
    EXPECT_TRUE(store->unreadable());
    ASSERT_THAT(messages.player, SizeIs(1));
    EXPECT_THAT(messages.player[0], HasSubstr("cannot be loaded"));

    // What the menu does before a name exists, and the first run it must refuse.
    store->writeInt("numPlay", 1);
    EXPECT_FALSE(game::firstRun(*store, "Bea", 20250305));
    EXPECT_FALSE(store->hasKey("UserName"));
    store->retryPending();
    EXPECT_EQ(dftest::readBytes(path), before) << "nothing lands while it cannot be read";
    EXPECT_THAT(messages.player, SizeIs(1)) << "one message covers the episode";

    vfs.set(FaultVfs::Fault::None);
    store->retryPending();
    EXPECT_FALSE(store->unreadable());
    EXPECT_FALSE(store->savePending());
    EXPECT_EQ(store->entries(), kRealProfile);
    EXPECT_THAT(messages.player, Contains(HasSubstr("could be loaded now")));
    store.reset();
    EXPECT_EQ(ProfileStore(path).entries(), kRealProfile);
}

// The menu on such a profile asks for no name: a name entered would start a new profile.
TEST(UnreadableProfileMenuTest, AsksForNoNameAndStartsNoFirstRun) {
    dftest::TempDir dir;
    dftest::Harness::Options options;
    options.storePath = dir / "profile.db";
    fs::create_directory(options.storePath);  // there, and no profile SQLite can open
    dftest::Harness h(options);
    ASSERT_TRUE(h.store().unreadable());
    h.registerScene(0, game::buildMenuScene);
    h.load(0);
    h.step();
    ASSERT_NE(h.find("PannelInputName"), nullptr);
    EXPECT_FALSE(h.find("PannelInputName")->activeInHierarchy());
    EXPECT_FALSE(game::firstRun(h.store(), "Bea", 20250305));
    EXPECT_TRUE(fs::is_directory(options.storePath));
}

}  // namespace
