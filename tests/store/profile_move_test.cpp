// An older build's profile moves into the current folder once, whole, however a start is cut
// short.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "engine/store/profile_move.h"
#include "harness.h"
#include "store_test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::ProfileMove;
using Outcome = engine::ProfileMove::Outcome;

// The files a game killed while playing leaves: the profile with its log of commits not yet
// folded into it (the values 7 and "Ana" are only in the log), and a settings file.
void leaveKilledGame(const fs::path& folder) {
    // The game plays in a folder of its own and the files are copied while its store is still
    // open. Closing it first would let SQLite fold the log into the profile and delete it, and the
    // copy would no longer look like a killed game's.
    fs::create_directories(folder);
    dftest::TempDir playing;
    dftest::StoreMessages messages;
    engine::ProfileStore store(playing / "profile.db", messages.options());
    store.writeInt("Gem", 7);
    store.writeString("UserName", "Ana");
    for (const char* name :
         {"profile.db", "profile.db-wal", "profile.db-shm", "profile.db-commits"}) {
        ASSERT_TRUE(fs::exists(playing / name)) << name;
        fs::copy_file(playing / name, folder / name);
    }
    dftest::writeBytes(folder / "settings.json", R"({"volume": 0.5})");
}

// Gem and UserName can only be right if the log arrived together with the profile. An empty player
// list shows that the store opened it without anything to tell the player.
void expectKilledGameIn(const fs::path& folder) {
    dftest::StoreMessages messages;
    {
        engine::ProfileStore store(folder / "profile.db", messages.options());
        EXPECT_EQ(store.readInt("Gem"), 7);
        EXPECT_EQ(store.readString("UserName"), "Ana");
    }
    EXPECT_TRUE(messages.player.empty()) << messages.player.front();
    EXPECT_EQ(dftest::readBytes(folder / "settings.json"), R"({"volume": 0.5})");
}

TEST(ProfileMove, AProfileWithItsLogAndSettingsMovesAndTheOlderFolderGoes) {
    dftest::TempDir home;
    const fs::path older = home / "dustfront";
    leaveKilledGame(older);
    // A lock file left by the older game must not keep its folder from going away.
    dftest::writeBytes(older / "profile.db.lock", "");
    const ProfileMove move = engine::moveOlderProfile(older, home.path());
    EXPECT_EQ(move.outcome, Outcome::Moved) << move.error;
    EXPECT_FALSE(fs::exists(older));
    expectKilledGameIn(home.path());
}

// Five files move, the four of the profile and the settings, so cuts 0 to 4 stop the move before
// each rename in turn.
TEST(ProfileMove, AMoveCutShortAfterAnyStepIsFinishedByTheNextStart) {
    for (int cut = 0; cut < 5; ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " renames");
        dftest::TempDir home;
        const fs::path older = home / "dustfront";
        leaveKilledGame(older);
        int renames = 0;
        auto dying = [&](const fs::path& from, const fs::path& to) {
            // With cut = 2, two renames go through and the third throws before it touches
            // anything.
            if (renames++ == cut) throw std::runtime_error("killed");
            fs::rename(from, to);
        };
        EXPECT_THROW(engine::moveOlderProfile(older, home.path(), dying), std::runtime_error);
        // The profile itself is always the last to arrive.
        EXPECT_FALSE(fs::exists(home / "profile.db"));
        // This start finds some files already in the new folder and the rest in the older one, and
        // has to bring them together without taking the half-done move for a finished one.
        EXPECT_EQ(engine::moveOlderProfile(older, home.path()).outcome, Outcome::Moved);
        expectKilledGameIn(home.path());
    }
}

TEST(ProfileMove, WhatIsNotAnOlderProfileStaysWhereItIs) {
    struct Case {
        const char* name;
        std::vector<const char*> olderFiles;
        std::vector<const char*> currentFiles;
        Outcome outcome;
        // Files that must still be in the older folder, with their older contents.
        std::vector<const char*> olderAfter;
    };
    const Case cases[] = {
        {"no older folder", {}, {}, Outcome::NothingToMove, {}},
        {"only a settings file", {"settings.json"}, {}, Outcome::NothingToMove, {"settings.json"}},
        {"a profile in both", {"profile.db"}, {"profile.db"}, Outcome::LeftBehind, {"profile.db"}},
        {"the player's own file beside it",
         {"profile.db", "notes.txt"},
         {},
         Outcome::Moved,
         {"notes.txt"}},
        {"settings written since the move began",
         {"profile.db", "settings.json"},
         {"settings.json"},
         Outcome::Moved,
         {"settings.json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dftest::TempDir home;
        const fs::path older = home / "dustfront";
        // An empty list leaves the folder itself missing, which is the first case.
        if (!c.olderFiles.empty()) fs::create_directories(older);
        for (const char* f : c.olderFiles)
            dftest::writeBytes(older / f, std::string("older ") + f);
        for (const char* f : c.currentFiles)
            dftest::writeBytes(home / f, std::string("current ") + f);
        // Each file's text says which folder it came from. In the last case the current folder
        // must still read \"current settings.json\" and the older one \"older settings.json\", so
        // neither replaced the other.
        EXPECT_EQ(engine::moveOlderProfile(older, home.path()).outcome, c.outcome);
        for (const char* f : c.currentFiles)
            EXPECT_EQ(dftest::readBytes(home / f), std::string("current ") + f);
        for (const char* f : c.olderAfter)
            EXPECT_EQ(dftest::readBytes(older / f), std::string("older ") + f);
    }
}

TEST(ProfileMove, ARefusedStepIsNamedAndTheNextStartFinishesTheMove) {
    dftest::TempDir home;
    const fs::path older = home / "dustfront";
    leaveKilledGame(older);
    auto refusing = [](const fs::path& from, const fs::path& to) {
        // A filesystem_error is reported as Outcome::Failed with the path in the message, while
        // the runtime_error of the cut-short test passes right through the move. The type thrown
        // here therefore matters.
        if (from.filename() == "profile.db-shm")
            throw fs::filesystem_error("rename", from, to,
                                       std::make_error_code(std::errc::permission_denied));
        fs::rename(from, to);
    };
    const ProfileMove move = engine::moveOlderProfile(older, home.path(), refusing);
    EXPECT_EQ(move.outcome, Outcome::Failed);
    EXPECT_NE(move.error.find((older / "profile.db-shm").string()), std::string::npos)
        << move.error;
    // The profile arrives last, so a refused companion file keeps it from arriving without its
    // log.
    EXPECT_FALSE(fs::exists(home / "profile.db"));
    // The plain rename is used this time, as if the permission had been put right between two
    // starts.
    EXPECT_EQ(engine::moveOlderProfile(older, home.path()).outcome, Outcome::Moved);
    expectKilledGameIn(home.path());
}

}  // namespace
