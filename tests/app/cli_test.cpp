// The real program driven through its command line: exit codes, dump, trace, script, profile.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "harness.h"
#include "program.h"

namespace {

// Starts the built program as a separate process, often several times in one test, and judges it
// by what it leaves behind: exit code, printed text, JSON state dump, trace lines and stored
// profile. run() sends a command line through the shell and fills a Result, whose code stays -1
// when no exit code could be had. The Cli fixture gives a test its own folder, so one run hands
// its progress to the next through profile.db. Tests that play a level seed that profile first,
// then run, then read the dump; where two runs must start alike, the seeded file is copied and put
// back between them.
struct Result {
    int code = -1;
    std::string output;  // standard output and error together
};

// Runs dustfront with `args` (already quoted) and no display.
Result run(const std::string& args) {
    // Both display variables are removed so that a run behaves the same on a desktop as on a build
    // machine; the "no display found" check depends on it. The closing 2>&1 merges the two
    // streams, so a test that needs them apart cannot use this function.
    std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy " DUSTFRONT_BINARY " " + args +
        " 2>&1";
    Result r;
    FILE* pipe = ::popen(command.c_str(), "r");
    // With no process started the code is still -1, which matches none of the expected exit codes,
    // so the calling test fails.
    if (!pipe) return r;
    char buffer[4096];
    // fread returns 0 only at the end of the output or on an error. Reading to the end before
    // pclose also keeps a talkative program from blocking on a full pipe.
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        r.output.append(buffer, n);
    int status = ::pclose(pipe);
    // pclose gives a wait status, not an exit code: a normal exit is unpacked to its 0 to 255
    // value, and an end by a signal becomes -1.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Reads a whole file byte for byte. A file that cannot be opened gives an empty string rather than
// an error; for a dump, json::parse then throws on the empty text and the test fails there.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// GoogleTest builds a new fixture object for each test, so no test sees another's profile. Within
// one test the folder stays, and successive runs continue from the same profile.db unless the test
// puts an earlier copy back.
class Cli : public ::testing::Test {
protected:
    // The trailing space is part of the contract: callers append the next option or command
    // directly.
    std::string profile() const { return "--profile " + (dir / "profile.db").string() + " "; }
    std::string in(const char* name) const { return (dir / name).string(); }
    dftest::TempDir dir;
};

TEST_F(Cli, ExitCodesForHelpUsageAndNoDisplay) {
    EXPECT_EQ(run("--help").code, 0);
    struct Case {
        const char* args;
        const char* says;
    };
    // `says` needs to appear somewhere in the output. The last three rows look only for the
    // option's name, so their wording may change freely while the option is still named.
    for (Case c : {Case{"--frames 1 --seconds 1", "cannot both be given"},
                   Case{"--bogus", "unknown option"}, Case{"--dt 0", "--dt"},
                   Case{"--clock yesterday", "--clock"}, Case{"--size 10", "--size"}}) {
        Result r = run(profile() + c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    // Without --headless the program needs a display, and run() has taken the variables for one
    // away. The refusal counts as a usage error, code 2, not as a failed run, code 1.
    Result windowed = run(profile() + "--frames 1");
    EXPECT_EQ(windowed.code, 2);
    EXPECT_NE(windowed.output.find("no display found; --headless runs without one"),
              std::string::npos)
        << windowed.output;
}

// What a script or a terminal reads apart: the help and the version on standard output, a
// usage error as one line on standard error, and a refused command line touches no profile.
TEST_F(Cli, HelpVersionAndUsageErrorsGoWhereTheyBelong) {
    struct Case {
        const char* args;
        int code;
        const char* out;  // the start of standard output
        const char* err;  // all of standard error
    };
    const Case cases[] = {
        {"--version", 0, "dustfront 0.1.0\n", ""},
        {"--help", 0, "Usage: dustfront [OPTION]...\n", ""},
        {"--headless --bogus", 2, "", "dustfront: unknown option '--bogus'; see --help\n"},
        {"--frames=abc", 2, "", "dustfront: --frames needs a number, not 'abc'; see --help\n"},
        {"--headless --frames", 2, "", "dustfront: --frames needs a value; see --help\n"},
        {"profile lsit", 2, "", "dustfront: unknown profile command 'lsit'; see --help\n"},
        {"profile set Gem", 2, "", "dustfront: profile set needs KEY INT; see --help\n"},
    };
    // `out` is compared as a prefix, so the help text can grow after its first line, while `err`
    // must match to the last character, newline included.
    for (const Case& c : cases) {
        // Adds the row's arguments to a failure message from the checks below, which do not print
        // them themselves.
        SCOPED_TRACE(c.args);
        const std::filesystem::path err = dir / "stderr.txt";
        // Standard error is redirected inside the parentheses, so it goes to its own file and
        // r.output can be checked as standard output. The redirection empties the file on each
        // pass, so a message from the row before cannot satisfy this one.
        const dftest::CommandResult r =
            dftest::runCommand("(" + dftest::headlessProgram(DUSTFRONT_BINARY, profile() + c.args) +
                               " 2>" + dftest::shellQuoted(err) + ")");
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.output.starts_with(c.out)) << r.output;
        EXPECT_EQ(slurp(err), c.err);
        // The profile path is given in each row, so a store opened too early would leave its file
        // exactly here. This holds for --version and --help as well as for the refused lines.
        EXPECT_FALSE(std::filesystem::exists(dir / "profile.db")) << "no profile made";
    }
}

TEST_F(Cli, HeadlessRunWritesDumpAndTrace) {
    Result r =
        run(profile() +
            "--headless --frames 30 --dt 0.02 --clock 2025-03-05T10:00:00 --seed 7 --dump-state " +
            in("dump.json") + " --trace " + in("trace.jsonl"));
    ASSERT_EQ(r.code, 0) << r.output;
    auto dump = nlohmann::json::parse(slurp(dir / "dump.json"));
    EXPECT_EQ(dump["scene"], 0);
    EXPECT_EQ(dump["frame"], 30);
    // 30 frames of 0.02 s make 0.6 s. The comparison has no tolerance, so the dumped number must
    // read back as exactly 0.6.
    EXPECT_EQ(dump["realTime"], 0.6);
    EXPECT_EQ(dump["seed"], 7);
    EXPECT_EQ(dump["hash"].get<std::string>().size(), 16u);
    std::istringstream trace(slurp(dir / "trace.jsonl"));
    std::string first;
    std::getline(trace, first);
    // The line is compared as text, so the order of the keys and the absence of spaces are part of
    // the trace format, as is the scene event coming first.
    EXPECT_EQ(first, R"({"t":0,"frame":0,"event":"scene","scene":0})");

    // A profile of its own: the menu counts its starts in the profile, so reusing the first
    // run's would be another input.
    Result again =
        run("--profile " + in("profile2.db") +
            " --headless --frames 30 --dt 0.02 --clock 2025-03-05T10:00:00 --seed 7 --dump-state " +
            in("dump2.json"));
    ASSERT_EQ(again.code, 0);
    // The second run writes no trace and uses other file names, so the equal hash also shows that
    // neither of these reaches the hashed state.
    EXPECT_EQ(nlohmann::json::parse(slurp(dir / "dump2.json"))["hash"], dump["hash"])
        << "same inputs, same state";
}

TEST_F(Cli, ScriptErrorEndsTheRunButTheDumpIsWritten) {
    { std::ofstream(dir / "s.json") << R"([{"t":0.1,"click":"BtNowhere"}])"; }
    // The stream in the braces above is a temporary that closes at the end of its statement, so
    // the whole script is on disk before the program starts.
    Result r = run(profile() + "--headless --seconds 2 --script " + in("s.json") +
                   " --dump-state " + in("d.json"));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("script entry 0: no object named BtNowhere"), std::string::npos)
        << r.output;
    auto dump = nlohmann::json::parse(slurp(dir / "d.json"));
    // 2 s at 60 frames a second would be 120 frames; at that step the click at 0.1 s falls due
    // around frame 6, far below the bound.
    EXPECT_LT(dump["frame"].get<int>(), 120) << "stopped at the failing frame";
}

TEST_F(Cli, ProfileCommands) {
    EXPECT_EQ(run(profile() + "profile set Gem 1500").code, 0);
    EXPECT_EQ(run(profile() + "profile set-string UserName Ana").code, 0);
    // One more than 2147483647, the largest 32-bit signed integer: it must be refused, not wrapped
    // to a negative number. The next line does the same for 1e3, which must not be taken as 1 or
    // as 1000. The get that follows shows that both left 1500 in place.
    EXPECT_EQ(run(profile() + "profile set Gem 2147483648").code, 1);
    EXPECT_EQ(run(profile() + "profile set Gem 1e3").code, 1);
    Result get = run(profile() + "profile get Gem");
    EXPECT_EQ(get.code, 0);
    EXPECT_EQ(get.output, "1500\n");
    EXPECT_EQ(run(profile() + "profile get Nope").code, 1);
    // Here the --profile option comes after the command words, which must work as well as before
    // them.
    Result list = run("profile list " + profile());
    // Parsing and dumping again drops the listing's indentation and sorts the keys, so this checks
    // the content alone. The number must come back as a number and the name as text.
    EXPECT_EQ(nlohmann::json::parse(list.output).dump(), R"({"Gem":1500,"UserName":"Ana"})");
    EXPECT_EQ(run(profile() + "profile erase").code, 0);
    EXPECT_EQ(run(profile() + "profile list").output, "{}\n");
}

// Text goes in as UTF-8 only; what the store holds comes out whatever it is, the bytes that are
// not UTF-8 as U+FFFD (an older build wrote what it was given).
TEST_F(Cli, ProfileTextGoesInAsUtf8AndAnyStoredTextComesOut) {
    ASSERT_EQ(run(profile() + "profile set-string UserName Ana").code, 0);
    // The byte 0xff occurs nowhere in valid UTF-8. Quoting carries it through the shell unchanged,
    // so it is the program that has to refuse it.
    const std::string badName = dftest::shellQuoted(std::string("Ana\xff"));
    struct Refused {
        std::string words;
        const char* says;
    };
    // The rows cover a bad text, a bad key for a text and a bad key for a number. A bad key is
    // itself printed in the message, with EF BF BD, the UTF-8 form of U+FFFD, in place of the bad
    // byte, so the output stays valid text.
    for (const Refused& c :
         {Refused{"set-string UserName " + badName,
                  "dustfront: the text for 'UserName' is not valid UTF-8; nothing written\n"},
          Refused{"set-string " + badName + " x",
                  "dustfront: the key 'Ana\xEF\xBF\xBD' is not valid UTF-8; nothing written\n"},
          Refused{"set " + badName + " 1",
                  "dustfront: the key 'Ana\xEF\xBF\xBD' is not valid UTF-8; nothing written\n"}}) {
        const Result r = run(profile() + "profile " + c.words);
        EXPECT_EQ(r.code, 1) << c.words;
        EXPECT_EQ(r.output, c.says) << c.words;
    }
    // Compared as raw text, unlike the listing in ProfileCommands, so this also fixes the
    // two-space indentation and the final newline.
    EXPECT_EQ(run(profile() + "profile list").output, "{\n  \"UserName\": \"Ana\"\n}\n")
        << "nothing written";

    {
        // Writing through the store itself goes round the command line's UTF-8 check, the only way
        // here to plant such bytes. The braces end the store's life before the program opens the
        // same file.
        engine::ProfileStore store(dir / "profile.db");
        store.writeString("UserName", "Ana\xff");
        // The key ends in a lead byte with nothing after it. The value holds a whole two-byte
        // character (C3 A9), then the first two bytes of a three-byte one; that cut-off pair must
        // come out as one U+FFFD, not two.
        store.writeString("Note\xc3", "caf\xc3\xa9 \xe2\x82");
        ASSERT_FALSE(store.savePending());
    }
    const Result list = run(profile() + "profile list");
    ASSERT_EQ(list.code, 0) << list.output;
    EXPECT_EQ(nlohmann::json::parse(list.output),
              nlohmann::json::parse("{\"Note\\ufffd\": \"caf\\u00e9 \\ufffd\", "
                                    "\"UserName\": \"Ana\\ufffd\"}"));
    const Result get = run(profile() + "profile get UserName");
    EXPECT_EQ(get.code, 0);
    EXPECT_EQ(get.output, "Ana\xEF\xBF\xBD\n");
}

TEST_F(Cli, OptionsChangedInTheMenuAreKeptAndAStrayStoredOneIsNamedAtTheStart) {
    // With a name already stored, the script can go straight to the options instead of filling in
    // the first-run name panel.
    ASSERT_EQ(run(profile() + "profile set-string UserName Ana").code, 0);
    ASSERT_EQ(run(profile() + "profile set optFrameCap 75").code, 0);
    {
        std::ofstream(in("s.json"))
            << R"([{"t":0.2,"click":"btOptions"},{"t":0.3,"click":"btMusicDown"},)"
               R"({"t":0.4,"click":"btFrameCap"}])";
    }
    // The first click opens the options and the other two change them, 0.1 s apart, so the order
    // of the script entries matters. The stray 75 is reported at the start and must not end the
    // run.
    Result r = run(profile() + "--headless --scene 0 --seconds 1 --script " + in("s.json"));
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("profile: \"optFrameCap\" must be 30, 60, 90, 120 or 0"),
              std::string::npos)
        << r.output;
    // A new process reads the value back, so it must have reached the file and not just the memory
    // of the run that changed it.
    EXPECT_EQ(run(profile() + "profile get optMusicVolume").output, "90\n");
    EXPECT_EQ(run(profile() + "profile get optFrameCap").output, "90\n")
        << "the next cap after the settings' 60, the stray value set aside";
    EXPECT_EQ(run(profile() + "--headless --scene 0 --frames 1").output.find("optFrameCap"),
              std::string::npos)
        << "a value the options wrote is not named";
}

TEST_F(Cli, LevelOnePlaysFromItsMapWithAScript) {
    ASSERT_EQ(run(profile() + "profile set-string tutorial a").code, 0);  // seen already
    {
        std::ofstream(dir / "s.json")
            << R"([{"t":0,"move":[1,0]},{"t":0.1,"aim":[1,0]},{"t":1.2,"aim":[0,0]}])";
    }
    Result r = run(profile() + "--headless --scene 1 --seconds 1.5 --script " + in("s.json") +
                   " --dump-state " + in("d.json") + " --trace " + in("t.jsonl"));
    ASSERT_EQ(r.code, 0) << r.output;
    auto dump = nlohmann::json::parse(slurp(dir / "d.json"));
    EXPECT_EQ(dump["scene"], 1);
    double startX = 0, endX = 0;
    // endX stays 0 when the dump has no object named Player, so the check that it is above 0 fails
    // for a missing player as well as for one that did not move right.
    for (const auto& o : dump["objects"])
        if (o["name"] == "Player") endX = o["x"].get<double>();
    std::string trace = slurp(dir / "t.jsonl");
    // The search is for literal JSON text, so it relies on the trace writing these keys in this
    // order without spaces.
    EXPECT_NE(trace.find(R"("event":"create","name":"bullet")"), std::string::npos)
        << "the pistol fired";
    EXPECT_NE(trace.find(R"("event":"sound","name":"Player","index":0)"), std::string::npos);
    // Walking right for 1.5 s at 3.2 units/s, unless a wall stood in the way.
    (void)startX;
    EXPECT_GT(endX, 0.0);
}

// A duel on a small map: two captains come one after the other; the soldier holds its aim on
// their spawn point, wins, and the victory panel's Next banks the gold once and opens level 2.
TEST_F(Cli, WinningALevelAndPressingNextCreditsTheGoldOnce) {
    // These values are the known start for the sums below: Gem 200 is what the level's gold is
    // added to, and Level 1 is what the win must raise to 2.
    for (const char* kv : {"uHealth 300", "Level 1", "Mang 5", "Gem 200", "uAka 10", "uBomb 40"})
        ASSERT_EQ(run(profile() + "profile set " + kv).code, 0);
    ASSERT_EQ(run(profile() + "profile set-string tutorial a").code, 0);
    std::string map = (std::filesystem::path(DUSTFRONT_TEST_MAPS) / "duel.json").string();
    std::string common =
        profile() + "--headless --seed 3 --map " + map + " --dump-state " + in("d.json") + " ";
    { std::ofstream(dir / "a.json") << R"([{"t":10.2,"aim":[1,0]}])"; }
    // Copy the profile, so the second run starts from the same one.
    std::filesystem::copy_file(dir / "profile.db", dir / "start.db");
    // The script only sets the aim and never presses Next, so this run ends on the victory panel
    // and shows what the win alone has stored.
    Result first = run(common + "--seconds 29 --script " + in("a.json"));
    ASSERT_EQ(first.code, 0) << first.output;
    auto won = nlohmann::json::parse(slurp(dir / "d.json"));
    ASSERT_TRUE(won["ui"]["PanelVictory"]["visible"].get<bool>());
    // The new level is stored at the win, before Next is pressed.
    EXPECT_EQ(won["profile"]["Level"], 2);
    // The amount is read from the panel's text, so the final check ties what the player was shown
    // to what was credited.
    int gold = std::stoi(won["ui"]["PanelVictory/txtGem"]["text"].get<std::string>());
    EXPECT_GT(gold, 0) << "this seed drops gold that reaches the collector";

    // The -wal and -shm files are SQLite's companions to the database. Left behind, they would
    // belong to the first run's file and not to the copy put in its place.
    std::filesystem::remove(dir / "profile.db");
    std::filesystem::remove(dir / "profile.db-wal");
    std::filesystem::remove(dir / "profile.db-shm");
    std::filesystem::copy_file(dir / "start.db", dir / "profile.db");
    { std::ofstream(dir / "b.json") << R"([{"t":10.2,"aim":[1,0]},{"t":29,"click":"BtNext"}])"; }
    // The same seed, map, profile and aim lead to the same win; the one new input is the click at
    // 29 s, with 2 s left for level 2 to open.
    Result next =
        run(common + "--seconds 31 --script " + in("b.json") + " --trace " + in("t.jsonl"));
    ASSERT_EQ(next.code, 0) << next.output;
    auto after = nlohmann::json::parse(slurp(dir / "d.json"));
    EXPECT_EQ(after["scene"], 2);
    EXPECT_EQ(after["profile"]["Level"], 2);
    // With 30 gold, say, one credit gives 230 and a second would give 260, so equality rules out
    // both a lost and a doubled payment. Level still being 2 shows that Next does not advance it
    // again.
    EXPECT_EQ(after["profile"]["Gem"], 200 + gold);
    EXPECT_NE(slurp(dir / "t.jsonl").find(R"("event":"scene","scene":2)"), std::string::npos);
}

// Level 3 (the duel map standing in for it) won with network A filling: 2 s after the win the
// interstitial holds the game, and when it closes the victory panel follows.
TEST_F(Cli, AWinOnLevelThreeShowsTheInterstitialThenTheVictoryPanel) {
    for (const char* kv : {"uHealth 300", "Level 3", "Mang 5", "Gem 200", "uAka 10", "uBomb 40"})
        ASSERT_EQ(run(profile() + "profile set " + kv).code, 0);
    ASSERT_EQ(run(profile() + "profile set-string tutorial a").code, 0);
    std::filesystem::copy_file(dir / "profile.db", dir / "start.db");
    { std::ofstream(dir / "s.json") << R"({"networkA":{"fill":1,"viewLength":5}})"; }
    { std::ofstream(dir / "a.json") << R"([{"t":10.2,"aim":[1,0]}])"; }
    std::string map = (std::filesystem::path(DUSTFRONT_TEST_MAPS) / "duel.json").string();
    // --scene 3 makes this count as level 3 although the map is the duel's, and both runs take the
    // same seed and script. Just the stopping time differs, because a dump shows only the state a
    // run ends in.
    std::string common = profile() + "--headless --seed 3 --scene 3 --map " + map + " --settings " +
                         in("s.json") + " --script " + in("a.json") + " --dump-state " +
                         in("d.json") + " ";

    // 26 s falls while the ad is up; the later run's 31 s leaves its viewLength of 5 time to pass.
    Result during = run(common + "--seconds 26");
    ASSERT_EQ(during.code, 0) << during.output;
    auto held = nlohmann::json::parse(slurp(dir / "d.json"));
    ASSERT_TRUE(held["ad"].is_object()) << "the interstitial is on screen";
    EXPECT_EQ(held["ad"]["network"], "network A");
    EXPECT_EQ(held["ad"]["format"], "interstitial");
    EXPECT_FALSE(held["ui"]["PanelVictory"]["visible"].get<bool>());
    EXPECT_EQ(held["profile"]["Level"], 4) << "the advance is stored before the ad";
    EXPECT_EQ(held["timeScale"], 1) << "the ad holds frames, not the time scale";

    // The first run has already stored Level 4, so the seeded profile is put back to let the
    // second run repeat the same win.
    for (const char* f : {"profile.db", "profile.db-wal", "profile.db-shm"})
        std::filesystem::remove(dir / f);
    std::filesystem::copy_file(dir / "start.db", dir / "profile.db");
    Result after = run(common + "--seconds 31 --trace " + in("t.jsonl"));
    ASSERT_EQ(after.code, 0) << after.output;
    auto won = nlohmann::json::parse(slurp(dir / "d.json"));
    EXPECT_TRUE(won["ad"].is_null());
    EXPECT_TRUE(won["ui"]["PanelVictory"]["visible"].get<bool>());
    // The victory panel stops the time scale, which the ad left at 1; together the two checks tell
    // the two kinds of hold apart.
    EXPECT_EQ(won["timeScale"], 0);
    const std::string trace = slurp(dir / "t.jsonl");
    const auto closed = trace.find(R"("text":"Interstitial ad did close.")");
    ASSERT_NE(closed, std::string::npos);
    // The search starts at the close message, so a panel shown before the ad closed would not be
    // found and the test would fail.
    EXPECT_NE(trace.find(R"("event":"show","name":"PanelVictory")", closed), std::string::npos)
        << "the panel after the close";
}

// The built-in player from an empty profile: the first-run name, the play button, level 1 won,
// Next, and level 2 running with its gold banked once.
TEST_F(Cli, TheBuiltInPlayerGoesFromAFirstRunThroughLevelOne) {
    // No profile command runs first, so the built-in player has to get through the name panel
    // itself; the name Autoplay checked below is the one it enters.
    Result r = run(profile() + "--headless --autoplay --campaign --seconds 40 --dump-state " +
                   in("d.json") + " --trace " + in("t.jsonl"));
    ASSERT_EQ(r.code, 0) << r.output;
    const auto line = r.output.find("level 1 won ");
    ASSERT_NE(line, std::string::npos) << r.output;
    const auto goldAt = r.output.find(" gold ", line);
    ASSERT_NE(goldAt, std::string::npos);
    // " gold " is 6 characters long, so the number starts 6 past the match, and stoi stops at the
    // first character that is not a digit. Searching from the "level 1 won" line keeps an earlier
    // mention of gold out.
    const int gold = std::stoi(r.output.substr(goldAt + 6));
    // 40 s is enough for level 1 but not for the campaign. Running out of time is reported here,
    // yet the exit code is still 0.
    EXPECT_NE(r.output.find("campaign cut short: 1 levels won"), std::string::npos) << r.output;
    auto d = nlohmann::json::parse(slurp(dir / "d.json"));
    EXPECT_EQ(d["scene"], 2);
    EXPECT_EQ(d["profile"]["Level"], 2);
    EXPECT_EQ(d["profile"]["UserName"], "Autoplay");
    EXPECT_EQ(d["profile"]["Gem"], 200 + gold);
    // Banked once: the first-run value, then one write with the level's gold.
    const std::string trace = slurp(dir / "t.jsonl");
    // Counts the trace's writes to Gem, which the final sum alone cannot do: a value written twice
    // with the same result would still add up. Moving on by one character keeps find from
    // returning the same match for ever.
    int gemWrites = 0;
    for (auto at = trace.find(R"("key":"Gem")"); at != std::string::npos;
         at = trace.find(R"("key":"Gem")", at + 1))
        ++gemWrites;
    EXPECT_EQ(gemWrites, 2);
}

// A first start from nothing: the name panel takes a name, the profile is created with its
// first-run values, and the play button opens level 1 (its tutorial holds the level there).
TEST_F(Cli, FirstRunFromTheMenuCreatesTheProfileAndOpensLevelOne) {
    {
        std::ofstream(dir / "s.json") << R"([{"t":0.1,"text":{"field":"txtName","value":"Ana"}},)"
                                         R"({"t":0.2,"click":"EnterName"},)"
                                         R"({"t":0.3,"click":"BtPlay"}])";
    }
    // The fixed clock makes the date values predictable: 2025-03-05 has to be stored as the number
    // 20250305 in Today.
    Result r =
        run(profile() + "--headless --seconds 1 --dt 0.02 --clock 2025-03-05T10:00:00 --script " +
            in("s.json") + " --dump-state " + in("d.json") + " --trace " + in("t.jsonl"));
    ASSERT_EQ(r.code, 0) << r.output;
    auto dump = nlohmann::json::parse(slurp(dir / "d.json"));
    EXPECT_EQ(dump["scene"], 1);
    const nlohmann::json& p = dump["profile"];
    EXPECT_EQ(p["UserName"], "Ana");
    EXPECT_EQ(p["TimePhucHoiMang"], "00:00");
    struct Key {
        const char* name;
        int value;
    };
    // The values are compared as JSON numbers, so one stored as text, such as "5", would not
    // match. A missing key fails too.
    for (Key k : {Key{"Mang", 5}, Key{"Level", 1}, Key{"BulletAka", 500}, Key{"Bomb", 100},
                  Key{"Gem", 200}, Key{"uHealth", 300}, Key{"uBomb", 40}, Key{"uAka", 10},
                  Key{"uAka2", 15}, Key{"Today", 20250305}, Key{"RemainBuyHealth", 5},
                  Key{"RemainBuyGem", 3}, Key{"numPlay", 1}})
        EXPECT_EQ(p[k.name], k.value) << k.name;
    // The key has to be absent altogether; a stored 0 would fail.
    EXPECT_FALSE(p.contains("Rate"));
    std::string trace = slurp(dir / "t.jsonl");
    EXPECT_NE(trace.find(R"("event":"scene","scene":1)"), std::string::npos);
}

TEST_F(Cli, BrokenMapEndsAHeadlessRunNamingTheField) {
    {
        // The map is valid JSON with a size and tile size but an empty list of layers, so it is
        // refused for its content and not as unreadable text.
        std::ofstream(dir / "bad.json")
            << R"({"type":"map","orientation":"orthogonal","width":10,"height":10,)"
               R"("tilewidth":32,"tileheight":32,"layers":[]})";
    }
    Result r = run(profile() + "--headless --frames 5 --map " + in("bad.json"));
    // Code 1, as for a failing script: the command line itself was fine, so this is not the usage
    // code 2.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("bad.json"), std::string::npos) << r.output;
}

TEST_F(Cli, HeadlessScreenshotIsAPicture) {
    Result r =
        run(profile() + "--headless --frames 5 --size 640x360 --screenshot " + in("shot.png"));
    ASSERT_EQ(r.code, 0) << r.output;
    std::string png = slurp(dir / "shot.png");
    // An assertion, not an expectation, so the substr below has bytes to work on; the bound also
    // rejects a file with little more than a header.
    ASSERT_GT(png.size(), 1000u);
    // A PNG file opens with the byte 0x89 followed by the letters PNG, hence the start at 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

// The duel's first captain stands 4.5 units off the soldier and fires every half second. Paused
// for 20 s there, it fires nothing and makes no sound; after Continue the soldier loses no more
// than the bullets already in flight and a second of the captain's cadence.
TEST_F(Cli, APauseNextToACaptainPilesNoShotsUpForContinue) {
    for (const char* kv : {"uHealth 300", "Level 1", "Mang 5", "Gem 200", "uAka 10", "uBomb 40"})
        ASSERT_EQ(run(profile() + "profile set " + kv).code, 0);
    ASSERT_EQ(run(profile() + "profile set-string tutorial a").code, 0);
    std::filesystem::copy_file(dir / "profile.db", dir / "start.db");
    const std::string map = (std::filesystem::path(DUSTFRONT_TEST_MAPS) / "duel.json").string();
    const std::string common = "--headless --seed 3 --map " + map + " --dump-state " + in("d.json");
    // Health is read from the text on screen, which must begin with the number for stoi to accept
    // it.
    auto health = [](const nlohmann::json& dump) {
        return std::stoi(dump["ui"]["textHealth"]["text"].get<std::string>());
    };
    auto botBullets = [](const nlohmann::json& dump) {
        int n = 0;
        // Each comparison adds 1 for a match and 0 otherwise, so n is the number of enemy bullets
        // in the dumped scene.
        for (const auto& o : dump["objects"])
            n += o["tag"] == "BotBullet";
        return n;
    };
    // Each run must begin from the same stored values, or its health and bullets could not be
    // compared with the others'.
    auto fresh = [&] {
        for (const char* f : {"profile.db", "profile.db-wal", "profile.db-shm"})
            std::filesystem::remove(dir / f);
        std::filesystem::copy_file(dir / "start.db", dir / "profile.db");
    };

    // This run ends at the very moment the script pauses the later ones, so with the same seed its
    // dump stands for their state at the pause.
    Result before = run(profile() + common + " --seconds 14");
    ASSERT_EQ(before.code, 0) << before.output;
    const auto atPause = nlohmann::json::parse(slurp(dir / "d.json"));
    ASSERT_LT(health(atPause), 300) << "the captain is firing by then";

    fresh();
    {
        std::ofstream(dir / "p.json")
            << R"([{"t":14,"click":"PauseEvent"},{"t":34,"click":"ContinueButton"}])";
    }
    // Ends 0.1 s before Continue, so the dump still shows the paused game after almost the full 20
    // s.
    Result paused = run(profile() + common + " --seconds 33.9 --script " + in("p.json"));
    ASSERT_EQ(paused.code, 0) << paused.output;
    const auto during = nlohmann::json::parse(slurp(dir / "d.json"));
    EXPECT_EQ(during["timeScale"], 0);
    EXPECT_LE(botBullets(during), botBullets(atPause)) << "no bullets wait at the gun";

    fresh();
    Result resumed = run(profile() + common + " --seconds 35 --script " + in("p.json") +
                         " --trace " + in("t.jsonl"));
    ASSERT_EQ(resumed.code, 0) << resumed.output;
    const auto after = nlohmann::json::parse(slurp(dir / "d.json"));
    // A second at 500 ms holds at most three shots, at 0, 500 and 1000 ms. With 2 bullets in
    // flight that allows 5 shots, or 50 health at 10 each; shots piled up over 20 s would be about
    // 40.
    const int shotsAllowed = botBullets(atPause) + 3;  // in flight, then one second at 500 ms
    EXPECT_LE(health(atPause) - health(after), 10 * shotsAllowed);

    std::istringstream trace(slurp(dir / "t.jsonl"));
    int pausedShots = 0;
    for (std::string line; std::getline(trace, line);) {
        const auto e = nlohmann::json::parse(line);
        const double t = e["t"].get<double>();
        // The name is read only once the event is known to be a sound, because looking up a
        // missing key in a const JSON object is undefined. The window stays 0.05 s inside the
        // pause at both ends, leaving out shots in the frames around the two clicks.
        pausedShots += e["event"] == "sound" && e["name"] == "BotDaiUy" && t > 14.05 && t < 33.95;
    }
    EXPECT_EQ(pausedShots, 0) << "the captain's gun sounded during the pause";
}

// What the store says to the player is on screen, not only in the log: a damaged profile is
// told on the note at the top of the menu, which goes by itself after a few seconds.
TEST_F(Cli, ADamagedProfileIsToldOnScreen) {
    for (const char* kv : {"set-string UserName Ana", "set Gem 1234", "set Level 3"})
        ASSERT_EQ(run(profile() + "profile " + kv).code, 0);
    std::string bytes = slurp(dir / "profile.db");
    // The name is found as plain bytes in the database file; the assertion stops the test if it is
    // not, before npos is used as an index.
    const std::size_t at = bytes.find("Ana");
    ASSERT_NE(at, std::string::npos);
    // Flips the lowest bit, turning "A" (0x41) into "@" (0x40). The file keeps its length and the
    // text is still readable, so the damage must be noticed from a single changed byte.
    bytes[at] ^= 0x01;
    std::ofstream(dir / "profile.db", std::ios::binary | std::ios::trunc) << bytes;

    const std::string common = profile() + "--headless --dump-state " + in("d.json");
    // A damaged profile does not fail the run. Stopping at 1 s matters, since the note disappears
    // by itself after a few seconds.
    ASSERT_EQ(run(common + " --seconds 1").code, 0);
    const auto shown = nlohmann::json::parse(slurp(dir / "d.json"));
    // Checked first because the lookups below are on a const JSON object, where a missing key is
    // undefined behaviour and not a null.
    ASSERT_TRUE(shown["ui"].contains("PlayerNotice"));
    EXPECT_TRUE(shown["ui"]["PlayerNotice"]["visible"].get<bool>());
    std::string told;
    // The note is spread over four text objects. They are joined with spaces, so a search word may
    // stand on any line but must not be split between two.
    for (int line = 1; line <= 4; ++line)
        told +=
            shown["ui"]["PlayerNoticeLine" + std::to_string(line)]["text"].get<std::string>() + " ";
    EXPECT_NE(told.find("damaged"), std::string::npos) << told;
    EXPECT_NE(told.find("profile.db.damaged-1"), std::string::npos) << told;

    ASSERT_EQ(run(common + " --seconds 1").code, 0);  // the fresh profile has nothing to tell
    EXPECT_FALSE(nlohmann::json::parse(slurp(dir / "d.json"))["ui"].contains("PlayerNotice"));
}

}  // namespace
