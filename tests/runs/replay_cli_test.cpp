// --record and --replay through the real program: recorded runs replay to the recorded state,
// with network B reporting from its thread, and a replay never opens a profile of the player's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "harness.h"
#include "program.h"

namespace {

namespace fs = std::filesystem;
using dftest::fileText;
using dftest::shellQuoted;

dftest::CommandResult run(const std::string& args) {
    return dftest::runCommand(dftest::headlessProgram(DUSTFRONT_BINARY, args));
}

std::string duelMap() {
    return (fs::path(DUSTFRONT_TEST_MAPS) / "duel.json").string();
}

std::string hashOf(const fs::path& dump) {
    return nlohmann::json::parse(fileText(dump))["hash"].get<std::string>();
}

std::vector<nlohmann::json> linesOf(const fs::path& recording) {
    std::vector<nlohmann::json> out;
    std::istringstream in(fileText(recording));
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}

class Replay : public ::testing::Test {
protected:
    fs::path in(const char* name) const { return dir / name; }
    std::string profileArg() const { return "--profile " + shellQuoted(in("profile.db")) + " "; }

    // A soldier that wins the duel map with seed 3 when it holds its aim from 10.2 s on.
    void duelProfile(int level) {
        for (std::string kv : {"uHealth 300", "Mang 5", "Gem 200", "uAka 10", "uBomb 40"})
            ASSERT_EQ(run(profileArg() + "profile set " + kv).code, 0);
        ASSERT_EQ(run(profileArg() + "profile set Level " + std::to_string(level)).code, 0);
        ASSERT_EQ(run(profileArg() + "profile set-string tutorial a").code, 0);
        std::ofstream(in("script.json"))
            << R"([{"t":0.5,"move":[0.3,0]},{"t":1.5,"move":[0,0]},{"t":10.2,"aim":[1,0]}])";
    }

    // A short run of the duel, recorded to run.jsonl.
    void recordDuel(int seconds) {
        dftest::CommandResult r =
            run(profileArg() + "--headless --seed 3 --map " + duelMap() + " --seconds " +
                std::to_string(seconds) + " --record " + shellQuoted(in("run.jsonl")));
        ASSERT_EQ(r.code, 0) << r.output;
    }

    // The replay of `file`, holding `text` unless it is null, fails saying `says` and the file.
    void refused(const char* file, const std::optional<std::string>& text, const char* says) {
        if (text) std::ofstream(in(file), std::ios::trunc) << *text;
        dftest::CommandResult r = run("--replay " + shellQuoted(in(file)));
        EXPECT_EQ(r.code, 1) << file << "\n" << r.output;
        EXPECT_NE(r.output.find(in(file).string()), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(says), std::string::npos) << file << "\n" << r.output;
    }

    // Replays `recording` and checks that it says so and ends on `hash`.
    void replaysTo(const fs::path& recording, const std::string& hash) {
        dftest::CommandResult r = run("--replay " + shellQuoted(recording) + " --dump-state " +
                                      shellQuoted(in("replayed.json")));
        ASSERT_EQ(r.code, 0) << r.output;
        EXPECT_NE(r.output.find("the state matches the recording (hash " + hash), std::string::npos)
            << r.output;
        EXPECT_EQ(hashOf(in("replayed.json")), hash);
    }

    dftest::TempDir dir;
};

TEST_F(Replay, AScriptedWinReplaysTwiceToTheRecordedState) {
    ASSERT_NO_FATAL_FAILURE(duelProfile(1));
    dftest::CommandResult r =
        run(profileArg() + "--headless --seed 3 --map " + duelMap() + " --seconds 29 --script " +
            shellQuoted(in("script.json")) + " --record " + shellQuoted(in("run.jsonl")) +
            " --dump-state " + shellQuoted(in("recorded.json")));
    ASSERT_EQ(r.code, 0) << r.output;
    auto recorded = nlohmann::json::parse(fileText(in("recorded.json")));
    ASSERT_TRUE(recorded["ui"]["PanelVictory"]["visible"].get<bool>()) << "the duel was won";

    const std::vector<nlohmann::json> lines = linesOf(in("run.jsonl"));
    ASSERT_GE(lines.size(), 3u);
    const nlohmann::json& header = lines.front();
    EXPECT_EQ(header["dustfrontRecording"], 2);
    EXPECT_EQ(header["seed"], 3);
    EXPECT_EQ(header["profile"]["Level"], 1);
    EXPECT_EQ(header["profile"]["tutorial"], "a");
    EXPECT_EQ(header["script"].size(), 3u);
    EXPECT_EQ(header["options"]["map"], duelMap());
    EXPECT_EQ(header["options"]["seconds"], 29);
    const nlohmann::json& end = lines.back()["end"];
    EXPECT_EQ(end["frames"], 29 * 60);
    EXPECT_EQ(end["hash"], recorded["hash"]) << "the end holds the state the run dumped";

    replaysTo(in("run.jsonl"), recorded["hash"]);
    replaysTo(in("run.jsonl"), recorded["hash"]);
    EXPECT_EQ(nlohmann::json::parse(fileText(in("replayed.json")))["profile"]["Level"], 2)
        << "the replay won the level too";
}

// Network B reports from its own thread, so the frame that hears of its ads differs from run to
// run; the recording says which, and the replay follows it. The interstitial after the win on
// level 3 is network B's: on screen at 26 s, gone by 40 s. When the worker's last reports reach
// the game depends on how the machine schedules its thread, which is the point: whatever the
// recording heard, the replay hears the same.
TEST_F(Replay, NetworkBOnItsThreadAndItsInterstitialReplayToTheRecordedState) {
    ASSERT_NO_FATAL_FAILURE(duelProfile(3));
    std::ofstream(in("settings.json"))
        << R"({"networkA":{"fill":0},"networkB":{"fill":1,"reportOnWorkerThread":true}})";
    fs::copy_file(in("profile.db"), in("start.db"));
    struct Case {
        int seconds;
        bool adOnScreen;
    };
    for (Case c : {Case{26, true}, Case{40, false}}) {
        SCOPED_TRACE(c.seconds);
        for (const char* f : {"profile.db", "profile.db-wal", "profile.db-shm"})
            fs::remove(in(f));
        fs::copy_file(in("start.db"), in("profile.db"));
        dftest::CommandResult r =
            run(profileArg() + "--headless --seed 3 --scene 3 --map " + duelMap() + " --settings " +
                shellQuoted(in("settings.json")) + " --seconds " + std::to_string(c.seconds) +
                " --script " + shellQuoted(in("script.json")) + " --record " +
                shellQuoted(in("ads.jsonl")) + " --dump-state " + shellQuoted(in("recorded.json")));
        ASSERT_EQ(r.code, 0) << r.output;
        auto recorded = nlohmann::json::parse(fileText(in("recorded.json")));
        ASSERT_EQ(recorded["profile"]["Level"], 4) << "the duel was won";
        if (c.adOnScreen) {
            ASSERT_TRUE(recorded["ad"].is_object());
            EXPECT_EQ(recorded["ad"]["network"], "network B");
        } else {
            EXPECT_TRUE(recorded["ad"].is_null());
        }
        int fromB = 0;
        for (const nlohmann::json& line : linesOf(in("ads.jsonl")))
            if (line.contains("ads"))
                for (const auto& tag : line["ads"])
                    if (tag[0] == "network B") ++fromB;
        EXPECT_GE(fromB, 1) << "network B's load";
        if (!c.adOnScreen && recorded["ui"]["PanelVictory"]["visible"].get<bool>()) {
            EXPECT_GE(fromB, 3) << "the panel came with the interstitial's close";
        }
        replaysTo(in("ads.jsonl"), recorded["hash"]);
    }
}

// A replay that ends in another state, or that leaves the recording on the way, fails and says
// so: a hand-edited recording stands in for a game that is no longer deterministic.
TEST_F(Replay, AReplayThatEndsElsewhereSaysSoAndFails) {
    ASSERT_NO_FATAL_FAILURE(duelProfile(1));
    ASSERT_NO_FATAL_FAILURE(recordDuel(3));
    const std::string text = fileText(in("run.jsonl"));
    struct Case {
        const char* what;
        std::string from, to;
        const char* says;
    };
    const Case cases[] = {
        {"another seed", "\"seed\":3", "\"seed\":4", "the state does not match the recording"},
        {"another end", "\"hash\":\"", "\"hash\":\"0", "recorded hash 0"},
        {"an extra answer", "{\"f\":0,", "{\"f\":0,\"net\":[true],",
         "left the recording at frame 0: the game asked whether the network is reachable less"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string edited = text;
        const auto at = edited.find(c.from);
        ASSERT_NE(at, std::string::npos);
        edited.replace(at, c.from.size(), c.to);
        refused("edited.jsonl", edited, c.says);
    }
}

TEST_F(Replay, DamagedOrForeignFilesAreRefusedNamingTheFile) {
    ASSERT_NO_FATAL_FAILURE(duelProfile(1));
    ASSERT_NO_FATAL_FAILURE(recordDuel(1));
    const std::string good = fileText(in("run.jsonl"));
    std::string older = good;
    older.replace(older.find("\"dustfrontRecording\":2"), 22, "\"dustfrontRecording\":1");
    std::string newer = good;
    newer.replace(newer.find("\"dustfrontRecording\":2"), 22, "\"dustfrontRecording\":7");
    struct Case {
        const char* file;
        std::optional<std::string> text;  // none: the file is left as it is, or absent
        const char* says;
    };
    const Case cases[] = {
        {"older.jsonl", older, "a recording of version 1; this program plays version 2"},
        {"newer.jsonl", newer, "a recording of version 7; this program plays version 2"},
        {"cut.jsonl", good.substr(0, good.size() - 10), "is damaged: not JSON"},
        {"cut-header.jsonl", good.substr(0, good.find('\n') / 2), "line 1 is damaged: not JSON"},
        {"unfinished.jsonl", good.substr(0, good.rfind("{\"end\"")), "no end line"},
        {"profile.db", std::nullopt, "not a recording of a run"},
        {"absent.jsonl", std::nullopt, "cannot read the recording"},
    };
    for (const Case& c : cases)
        refused(c.file, c.text, c.says);
}

// A recording is checked as the command line is: a time step no run takes, an option the
// command line refuses, a number that wraps, a map that is no regular file. Each replayed for
// ever, opened a window of any size, played another scene or read a device.
TEST_F(Replay, RecordedStepsAndOptionsPassTheCommandLinesChecks) {
    ASSERT_NO_FATAL_FAILURE(duelProfile(1));
    ASSERT_NO_FATAL_FAILURE(recordDuel(1));
    std::vector<nlohmann::ordered_json> lines;
    {
        std::istringstream text(fileText(in("run.jsonl")));
        for (std::string line; std::getline(text, line);)
            lines.push_back(nlohmann::ordered_json::parse(line));
    }
    ASSERT_TRUE(lines.at(1).contains("dt"));
    using Edit = void (*)(std::vector<nlohmann::ordered_json>&);
    struct Case {
        Edit edit;
        const char* says;
    };
    const Case cases[] = {
        {[](auto& l) { l[1]["dt"] = 1e300; }, "frame 0 is damaged: a time step of 1e+300 s"},
        {[](auto& l) { l[1]["dt"] = -0.5; }, "frame 0 is damaged: a time step of -0.5 s"},
        {[](auto& l) {
             l[0]["options"]["size"] = {100000, 100000};
         },
         "the recorded options are refused: --size needs 64..16384 on each side"},
        {[](auto& l) { l[0]["options"]["dt"] = 1e300; },
         "the recorded options are refused: --dt needs 0 < S <= 10"},
        {[](auto& l) { l[0]["options"]["scene"] = 4294967297u; },
         "the recorded options are damaged: scene 4294967297 is out of range"},
        {[](auto& l) {
             l[0]["options"]["size"] = {4294968576u, 720};
         },
         "the recorded options are damaged: size 4294968576 is out of range"},
        {[](auto& l) { l[0]["settings"] = std::string((1u << 20) + 1, ' '); },
         "the recorded settings are larger than 1048576 bytes"},
        {[](auto& l) {
             l[0]["script"] = {{{"t", 0}, {"key", std::string(16u << 20, 'W')}}};
         },
         "the recorded script is larger than 16777216 bytes"},
        {[](auto& l) { l[0]["options"]["map"] = "/dev/null"; },
         "the recorded map /dev/null: cannot read the map: it is not a regular file"},
    };
    for (const Case& c : cases) {
        std::vector<nlohmann::ordered_json> edited = lines;
        c.edit(edited);
        std::ofstream out(in("edited.jsonl"), std::ios::trunc);
        for (const auto& line : edited)
            out << line.dump() << '\n';
        out.close();
        dftest::CommandResult r = dftest::runCommand(
            "timeout 20 " + dftest::headlessProgram(DUSTFRONT_BINARY,
                                                    "--replay " + shellQuoted(in("edited.jsonl"))));
        EXPECT_EQ(r.code, 1) << c.says << "\n" << r.output;
        EXPECT_NE(r.output.find(in("edited.jsonl").string() + ": " + c.says), std::string::npos)
            << r.output;
    }
}

// The replay plays on a scratch profile of its own: not on --profile's file, not on the player's
// own (in the per-user data folder), not on the recorded run's; and its scratch folder goes.
TEST_F(Replay, AReplayTouchesNoProfileButItsOwnScratchCopy) {
    ASSERT_NO_FATAL_FAILURE(duelProfile(1));
    ASSERT_NO_FATAL_FAILURE(recordDuel(2));
    ASSERT_EQ(run("--profile " + shellQuoted(in("given.db")) + " profile set Level 9").code, 0);
    const std::string recordedBefore = fileText(in("profile.db"));
    const std::string givenBefore = fileText(in("given.db"));
    const auto givenTime = fs::last_write_time(in("given.db"));
    fs::create_directories(in("home"));
    fs::create_directories(in("tmp"));

    const std::string env = "HOME=" + shellQuoted(in("home")) +
                            " XDG_DATA_HOME=" + shellQuoted(in("home")) +
                            " TMPDIR=" + shellQuoted(in("tmp")) + " ";
    dftest::CommandResult r =
        dftest::runCommand("env " + env +
                           dftest::headlessProgram(
                               DUSTFRONT_BINARY, "--replay " + shellQuoted(in("run.jsonl")) +
                                                     " --profile " + shellQuoted(in("given.db")) +
                                                     " --dump-state " + shellQuoted(in("d.json"))));
    ASSERT_EQ(r.code, 0) << r.output;
    auto dump = nlohmann::json::parse(fileText(in("d.json")));
    EXPECT_EQ(dump["profile"]["Level"], 1) << "the recorded profile, not the given one";
    EXPECT_EQ(fileText(in("given.db")), givenBefore);
    EXPECT_EQ(fs::last_write_time(in("given.db")), givenTime);
    for (const char* side : {"given.db-wal", "given.db-shm"})
        EXPECT_FALSE(fs::exists(in(side))) << side;
    EXPECT_EQ(fileText(in("profile.db")), recordedBefore);
    EXPECT_TRUE(fs::is_empty(in("home"))) << "no per-user data folder was made";
    EXPECT_TRUE(fs::is_empty(in("tmp"))) << "the scratch profile is gone";
}

}  // namespace
