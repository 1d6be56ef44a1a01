// The settings file: defaults, missing keys, wrong types, broken files, the store address.
#include <fstream>

#include "game/core/settings.h"
#include "harness.h"

namespace {

using game::parseSettings;
using game::Settings;

TEST(Settings, NoFileGivesDefaultsAndWritesNothing) {
    dftest::TempDir dir;
    auto loaded = game::loadSettings(dir / "settings.json");
    EXPECT_TRUE(loaded.messages.empty());
    EXPECT_EQ(loaded.settings.frameCap, 60);
    EXPECT_EQ(loaded.settings.network, "auto");
    // Loading must not create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));
}

TEST(Settings, GivenFieldsApplyAndMissingOnesKeepDefaults) {
    auto loaded =
        parseSettings(R"({"network":"offline","frameCap":30,"volume":0.25,"leftHandedSticks":true,
                                    "musicVolume":0.5,"fullscreen":true,"rewardedAdUnitId":"unit-1"})",
                      "s.json");
    EXPECT_TRUE(loaded.messages.empty());
    const Settings& s = loaded.settings;
    EXPECT_EQ(s.network, "offline");
    EXPECT_EQ(s.frameCap, 30);
    EXPECT_DOUBLE_EQ(s.volume, 0.25);
    EXPECT_DOUBLE_EQ(s.musicVolume, 0.5);
    EXPECT_TRUE(s.leftHandedSticks);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.rewardedAdUnitId, "unit-1");
    // Fields left out are compared with a default-built Settings rather than a literal, so this
    // keeps holding if a default changes.
    EXPECT_EQ(s.interstitialAdUnitId, Settings{}.interstitialAdUnitId);
    EXPECT_EQ(s.storePageUrl, Settings{}.storePageUrl);
}

TEST(Settings, FrameCapTakesTheOfferedRatesOrTheDisplaysAndNamesAnyOther) {
    struct Case {
        const char* value;
        int cap;  // what the settings hold; the default 60 with a message when refused
        bool accepted;
    };
    // Only the four offered rates as JSON integers, or the exact word display, are accepted. 120.0
    // is refused for being written as a fraction and "120" for being a string, and the word's case
    // matters. 144 is refused even though a display may run at it; display is the way to ask for
    // that.
    const Case cases[] = {
        {"30", 30, true},
        {"60", 60, true},
        {"90", 90, true},
        {"120", 120, true},
        {R"("display")", engine::kDisplayFrameRate, true},
        {"0", 60, false},
        {"144", 60, false},
        {"-60", 60, false},
        {"90.5", 60, false},
        {"120.0", 60, false},
        {R"("120")", 60, false},
        {R"("Display")", 60, false},
        {"4294967326", 60, false},            // 30 past 2^32: not 30 once cut to an int
        {"4294967356", 60, false},            // 60 past 2^32
        {"18446744073709551676", 60, false},  // 60 past 2^64
        {"null", 60, false},
    };
    for (const Case& c : cases) {
        // The value is pasted in as raw JSON, which is why string cases carry their own quotes in
        // the table: "display" gives {"frameCap":"display"}.
        const std::string json = std::string(R"({"frameCap":)") + c.value + "}";
        auto loaded = parseSettings(json, "s.json");
        EXPECT_EQ(loaded.settings.frameCap, c.cap) << json;
        if (c.accepted) {
            EXPECT_TRUE(loaded.messages.empty()) << json;
        } else {
            // One message exactly, and it lists the accepted values, so changing the offered rates
            // means changing this text too.
            ASSERT_EQ(loaded.messages.size(), 1u) << json;
            EXPECT_NE(
                loaded.messages[0].find("\"frameCap\" must be 30, 60, 90, 120 or \"display\""),
                std::string::npos)
                << loaded.messages[0];
        }
    }
}

TEST(Settings, DisplayCapRunsAtTheDisplaysRateOrSixtyWhenItReportsNone) {
    struct Case {
        int cap, displayRate, rate;
    };
    // A display rate counts only when the cap is the display marker: 144 gives 144, while 0 and -1
    // fall back to 60. A numeric cap ignores the display, so 90 stays 90 on a 144 display and 120
    // stays 120 when no rate is reported.
    const Case cases[] = {
        {engine::kDisplayFrameRate, 144, 144},
        {engine::kDisplayFrameRate, 0, 60},
        {engine::kDisplayFrameRate, -1, 60},
        {90, 144, 90},
        {120, 0, 120},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::frameRateFor(c.cap, c.displayRate), c.rate)
            << c.cap << " on a display at " << c.displayRate;
}

TEST(Settings, EachBadFieldIsNamedAndTakesItsDefault) {
    struct Case {
        const char* json;
        const char* field;
    };
    // Each row has one fault: a wrong type, a value out of range, a refused address, or a key not
    // known at that place, such as framecap in lower case or reportOnWorkerThread under networkA.
    // Nested fields are named by their path, as in networkA.fill. The javascript row needs the j
    // delimiter because its text contains a bracket followed by a quote, which would end a plain
    // raw string.
    const Case cases[] = {
        {R"({"frameCap":45})", "\"frameCap\""},
        {R"({"frameCap":"60"})", "\"frameCap\""},
        {R"({"volume":2})", "\"volume\""},
        {R"({"musicVolume":-0.1})", "\"musicVolume\""},
        {R"({"fullscreen":"on"})", "\"fullscreen\""},
        {R"({"network":"sometimes"})", "\"network\""},
        {R"({"vibration":1})", "\"vibration\""},
        {R"({"rewardedPlacementId":7})", "\"rewardedPlacementId\""},
        {R"({"storePageUrl":"http://example.com/app"})", "\"storePageUrl\""},
        {R"j({"storePageUrl":"javascript:alert(1)"})j", "\"storePageUrl\""},
        {R"({"storePageUrl":"https://"})", "\"storePageUrl\""},
        // Control characters would reach the browser's address as they are.
        {R"({"storePageUrl":"https://example.com/\u0000app"})", "\"storePageUrl\""},
        {R"({"storePageUrl":"https://example.com/\u001b[2Japp"})", "\"storePageUrl\""},
        {R"({"storePageUrl":"https://example.com/\u007fapp"})", "\"storePageUrl\""},
        {R"({"framecap":30})", "\"framecap\""},
        {R"({"ads":"no"})", "\"ads\""},
        {R"({"networkA":5})", "\"networkA\""},
        {R"({"networkA":{"fill":1.5}})", "\"networkA.fill\""},
        {R"({"networkB":{"loadDelay":-1}})", "\"networkB.loadDelay\""},
        {R"({"networkB":{"reportOnWorkerThread":"yes"}})", "\"networkB.reportOnWorkerThread\""},
        {R"({"networkA":{"reportOnWorkerThread":true}})", "\"networkA.reportOnWorkerThread\""},
    };
    for (const Case& c : cases) {
        auto loaded = parseSettings(c.json, "s.json");
        // Exactly one message, naming both the field and the file, so a single mistake does not
        // set off further complaints.
        ASSERT_EQ(loaded.messages.size(), 1u) << c.json;
        EXPECT_NE(loaded.messages[0].find(c.field), std::string::npos) << loaded.messages[0];
        EXPECT_NE(loaded.messages[0].find("s.json"), std::string::npos) << loaded.messages[0];
        // The four fields compared here must stand at their defaults whichever row was parsed,
        // whether the row spoiled that field or another one.
        const Settings& s = loaded.settings;
        const Settings d;
        EXPECT_EQ(s.frameCap, d.frameCap);
        EXPECT_EQ(s.volume, d.volume);
        EXPECT_EQ(s.network, d.network);
        EXPECT_EQ(s.storePageUrl, d.storePageUrl);
    }
}

TEST(Settings, AdNetworksAndTheAdsSwitch) {
    const Settings d;
    EXPECT_TRUE(d.ads);
    EXPECT_TRUE(d.networkB.reportOnWorkerThread) << "as network B's library does";
    EXPECT_FALSE(d.networkA.closeNeverComes);

    auto loaded = parseSettings(
        R"({"networkA":{"fill":0.25,"viewLength":3,"closeNeverComes":true,"lateBy":0.5},
            "networkB":{"failToShow":1,"duplicateEvents":true,"reportOnWorkerThread":false}})",
        "s.json");
    // front() is evaluated only when the check fails, and then there is at least one message to
    // show.
    EXPECT_TRUE(loaded.messages.empty()) << loaded.messages.front();
    const Settings& s = loaded.settings;
    EXPECT_DOUBLE_EQ(s.networkA.fill, 0.25);
    EXPECT_DOUBLE_EQ(s.networkA.viewLength, 3.0);
    // loadDelay is absent from the JSON, so a partly filled network object keeps the defaults of
    // its other fields.
    EXPECT_DOUBLE_EQ(s.networkA.loadDelay, d.networkA.loadDelay);
    EXPECT_TRUE(s.networkA.closeNeverComes);
    EXPECT_DOUBLE_EQ(s.networkA.lateBy, 0.5);
    EXPECT_DOUBLE_EQ(s.networkB.failToShow, 1.0);
    EXPECT_TRUE(s.networkB.duplicateEvents);
    EXPECT_FALSE(s.networkB.reportOnWorkerThread);
    // Neither object mentions enabled; giving a network other fields leaves it on.
    EXPECT_TRUE(s.networkA.enabled && s.networkB.enabled);

    // The top-level switch reaches down into both networks, so code that looks only at a network's
    // own enabled flag also sees ads as off.
    const Settings off = parseSettings(R"({"ads":false})", "s.json").settings;
    EXPECT_FALSE(off.ads);
    EXPECT_FALSE(off.networkA.enabled) << "ads off: nothing fills on either network";
    EXPECT_FALSE(off.networkB.enabled);
}

TEST(Settings, BrokenFileUsesEveryDefaultAndIsLeftAlone) {
    dftest::TempDir dir;
    // The text stops after a complete frameCap of 30. The loaded value must still be 60: nothing
    // read before the break is kept.
    const char* broken = "{\"frameCap\": 30,";
    { std::ofstream(dir / "settings.json") << broken; }
    auto loaded = game::loadSettings(dir / "settings.json");
    ASSERT_EQ(loaded.messages.size(), 1u);
    EXPECT_NE(loaded.messages[0].find("settings.json"), std::string::npos);
    EXPECT_EQ(loaded.settings.frameCap, 60);
    std::ifstream in(dir / "settings.json");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The player's file must stay as it was, so that a typing slip can be mended by hand instead
    // of being overwritten with defaults.
    EXPECT_EQ(text, broken);
    EXPECT_EQ(parseSettings("[1,2]", "x").messages.size(), 1u) << "an array is no settings object";
}

// A settings file is a few hundred bytes; one past 1 MiB is no settings file, whatever it holds.
TEST(Settings, AFileLargerThanAMebibyteUsesEveryDefault) {
    dftest::TempDir dir;
    const std::string valid = R"({"frameCap":30})";
    {
        // The stream needs its own scope: its destructor flushes and closes the file before
        // loadSettings reads it.
        std::ofstream out(dir / "settings.json", std::ios::binary);
        // Spaces pad the valid JSON to 1048577 bytes, one over the limit. Trailing spaces leave it
        // valid, so size is the only ground for refusing it.
        out << valid << std::string((1u << 20) + 1 - valid.size(), ' ');
    }
    auto loaded = game::loadSettings(dir / "settings.json");
    ASSERT_EQ(loaded.messages.size(), 1u);
    EXPECT_NE(loaded.messages[0].find("settings.json: is larger than 1048576 bytes; using every "
                                      "default"),
              std::string::npos)
        << loaded.messages[0];
    EXPECT_EQ(loaded.settings.frameCap, 60);
    // Cutting off one space leaves exactly 1048576 bytes, so the limit itself is still accepted
    // and the 30 is read.
    std::filesystem::resize_file(dir / "settings.json", 1u << 20);
    EXPECT_EQ(game::loadSettings(dir / "settings.json").settings.frameCap, 30) << "1 MiB is fine";
}

// The https and market schemes pass. A file address, an address with a space in it and an empty
// one do not.
TEST(Settings, StoreAddressesAcceptedOnlyWhenSafeToOpen) {
    EXPECT_TRUE(game::acceptableStoreUrl("https://play.google.com/store/apps/details?id=x"));
    EXPECT_TRUE(game::acceptableStoreUrl("market://details?id=x"));
    EXPECT_FALSE(game::acceptableStoreUrl("file:///etc/passwd"));
    EXPECT_FALSE(game::acceptableStoreUrl("https://a b"));
    EXPECT_FALSE(game::acceptableStoreUrl(""));
}

}  // namespace
