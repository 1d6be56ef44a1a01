// The pinned state of a short fixed run of every level that has a map: a change that moves any
// of them, even by one bit, shows here. tests/runs/level_hashes.json holds the pins; when a
// change is meant to move them (a new map, a new rule), rewrite the file with UPDATE_HASHES=1.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "harness.h"
#include "program.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLastLevel = 25;
constexpr const char* kRun =
    "--headless --seconds 3 --seed 1 --clock 2025-01-01T12:00:00 --dump-state ";

fs::path pinsFile() {
    return fs::path(DUSTFRONT_SOURCE_DIR) / "tests" / "runs" / "level_hashes.json";
}

fs::path mapOf(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.json", level);
    return fs::path(DUSTFRONT_SOURCE_DIR) / "assets" / "maps" / name;
}

std::string program(const std::string& args) {
    return dftest::headlessProgram(DUSTFRONT_BINARY, args);
}

// The level's run from a fresh profile that is at that level and has seen the tutorial. The
// runs go on side by side; finish() waits for them one by one.
struct LevelRun {
    int level = 0;
    fs::path dump;
    std::unique_ptr<dftest::RunningCommand> command;
};

TEST(LevelHashes, AShortRunOfEveryLevelEndsInItsPinnedState) {
    dftest::TempDir dir;
    std::vector<LevelRun> runs;
    for (int level = 1; level <= kLastLevel; ++level) {
        if (!fs::exists(mapOf(level))) continue;
        const std::string n = std::to_string(level);
        const std::string profile = "--profile " + dftest::shellQuoted(dir / (n + ".db")) + " ";
        ASSERT_EQ(dftest::runCommand(program(profile + "profile set Level " + n)).code, 0);
        ASSERT_EQ(dftest::runCommand(program(profile + "profile set-string tutorial a")).code, 0);
        LevelRun run{level, dir / (n + ".json"), nullptr};
        run.command = std::make_unique<dftest::RunningCommand>(
            program(profile + "--scene " + n + " " + kRun + dftest::shellQuoted(run.dump)));
        runs.push_back(std::move(run));
    }
    ASSERT_FALSE(runs.empty()) << "no level maps in " << mapOf(1).parent_path();

    std::map<int, std::string> hashes;
    for (LevelRun& run : runs) {
        dftest::CommandResult r = run.command->finish();
        ASSERT_EQ(r.code, 0) << "level " << run.level << "\n" << r.output;
        auto dump = nlohmann::json::parse(dftest::fileText(run.dump));
        EXPECT_EQ(dump["scene"], run.level) << "level " << run.level << " is running";
        hashes[run.level] = dump["hash"].get<std::string>();
    }

    const char* update = std::getenv("UPDATE_HASHES");
    if (update && std::string(update) == "1") {
        nlohmann::ordered_json pins = nlohmann::ordered_json::object();
        for (const auto& [level, hash] : hashes)
            pins[std::to_string(level)] = hash;
        std::ofstream(pinsFile(), std::ios::trunc) << pins.dump(2) << '\n';
        std::printf("rewrote %s with %zu levels\n", pinsFile().c_str(), hashes.size());
        return;
    }

    const std::string howToUpdate =
        "\nIf the change is meant to move these runs (a map or a rule changed on purpose), "
        "rewrite the pins with\n  UPDATE_HASHES=1 ctest -R LevelHashes\nand commit " +
        pinsFile().string() + " with the change.";
    std::map<int, std::string> pinned;
    if (fs::exists(pinsFile())) {
        const auto file = nlohmann::json::parse(dftest::fileText(pinsFile()));
        for (const auto& [key, value] : file.items())
            pinned[std::stoi(key)] = value.get<std::string>();
    }
    for (const auto& [level, hash] : hashes) {
        auto it = pinned.find(level);
        if (it == pinned.end()) {
            ADD_FAILURE() << "level " << level << " has a map but no pinned hash (it ran to "
                          << hash << ")" << howToUpdate;
            continue;
        }
        EXPECT_EQ(hash, it->second) << "level " << level << ": a 3 s run with seed 1 ends in "
                                    << "another state than pinned" << howToUpdate;
    }
    for (const auto& [level, hash] : pinned)
        EXPECT_TRUE(hashes.count(level))
            << "level " << level << " is pinned but has no map " << mapOf(level) << howToUpdate;
}

}  // namespace
