// Single flipped bits anywhere in a profile: none may change a value without the player hearing
// of it. DUSTFRONT_FLIP_STRIDE=1 tries every bit (scripts/reliability-runs); the suite tries one
// bit in every few so that it stays quick.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "engine/store/profile_store.h"
#include "harness.h"
#include "store_test_support.h"

namespace {

using engine::ProfileStore;
using engine::StoreValue;
namespace fs = std::filesystem;
using Entries = std::map<std::string, StoreValue, std::less<>>;

// A profile as the first run leaves it, with a level and gems well along.
const Entries kProfile{
    {"UserName", std::string("Ash")},
    {"Mang", 5},
    {"TimePhucHoiMang", std::string("00:00")},
    {"Level", 20},
    {"BulletAka", 500},
    {"Bomb", 100},
    {"Gem", 99999},
    {"uHealth", 300},
    {"uBomb", 40},
    {"uAka", 10},
    {"uAka2", 15},
    {"Today", 20250305},
    {"RemainBuyHealth", 5},
    {"RemainBuyGem", 3},
    {"numPlay", 12},
};

struct Tally {
    int unchanged = 0;  // same values, nothing said
    int told = 0;       // the player heard of it
    int silent = 0;     // changed values without a word: the fault this probe looks for
};

// The bytes of kProfile as the store leaves it at `file` once closed.
std::string writtenProfile(const fs::path& file) {
    {
        ProfileStore store(file);
        for (const auto& [key, value] : kProfile) {
            if (const auto* n = std::get_if<std::int32_t>(&value))
                store.writeInt(key, *n);
            else
                store.writeString(key, std::get<std::string>(value));
        }
    }
    return dftest::readBytes(file);
}

TEST(BitFlipProbe, NoFlippedBitChangesAValueWithoutAMessage) {
    dftest::TempDir dir;
    const fs::path clean = dir / "clean.db";
    const std::string bytes = writtenProfile(clean);
    ASSERT_EQ(dftest::fileNames(dir.path()).size(), 1u) << "the log is folded in at close";

    const char* strideText = std::getenv("DUSTFRONT_FLIP_STRIDE");
    const std::size_t stride = strideText ? std::strtoul(strideText, nullptr, 10) : 61;
    Tally tally;
    const fs::path path = dir / "flip" / "profile.db";
    for (std::size_t bit = 0; bit < bytes.size() * 8; bit += stride ? stride : 1) {
        fs::remove_all(path.parent_path());
        fs::create_directory(path.parent_path());
        std::string flipped = bytes;
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        dftest::writeBytes(path, flipped);
        dftest::StoreMessages messages;
        ProfileStore store(path, messages.options());
        if (!messages.player.empty()) {
            ++tally.told;
            // "everything could still be read" must be true.
            if (messages.player[0].find("everything in it") != std::string::npos) {
                EXPECT_EQ(store.entries(), kProfile) << "bit " << bit;
            }
        } else if (store.entries() == kProfile) {
            ++tally.unchanged;
        } else {
            ++tally.silent;
            ADD_FAILURE() << "bit " << bit << " (byte " << bit / 8
                          << ") changed the profile without a message";
        }
    }
    std::printf("flipped bits: %d unchanged, %d told the player, %d silent\n", tally.unchanged,
                tally.told, tally.silent);
    EXPECT_EQ(tally.silent, 0);
}

// Cut short anywhere, the file either still holds the profile or the player is told.
TEST(BitFlipProbe, NoTruncationChangesAValueWithoutAMessage) {
    dftest::TempDir dir;
    const fs::path clean = dir / "clean.db";
    const std::string bytes = writtenProfile(clean);
    const fs::path path = dir / "cut" / "profile.db";
    // Every length in the full sweep, one in every few otherwise.
    const std::size_t step = std::getenv("DUSTFRONT_FLIP_STRIDE") ? 1 : 97;
    for (std::size_t size = 1; size < bytes.size(); size += step) {
        fs::remove_all(path.parent_path());
        fs::create_directory(path.parent_path());
        dftest::writeBytes(path, bytes.substr(0, size));
        dftest::StoreMessages messages;
        ProfileStore store(path, messages.options());
        if (messages.player.empty()) {
            EXPECT_EQ(store.entries(), kProfile) << "cut at " << size;
        }
    }
}

}  // namespace
