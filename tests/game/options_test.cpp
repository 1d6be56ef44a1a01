// The player's options: the settings file's values until the profile holds a choice, the panel
// in the menu and over the paused level, what the device is told, the sides of the sticks, and
// the play-again erase.
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "engine/replay/names.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/core/keys.h"
#include "game/core/player_options.h"
#include "game/core/profile.h"
#include "game/core/settings.h"
#include "game/scenes/menu_scene.h"
#include "harness.h"
#include "level_fixture.h"

namespace {

namespace keys = game::keys;
using engine::GameObject;
using game::Option;
using game::PlayerOptions;

constexpr std::int32_t kToday = 20250305;  // the harness's clock

// Looks the object up by the same references a replay uses. A name that resolves to nothing throws
// with the resolver's own message, so a misspelt widget ends the test there instead of being used
// as a null pointer.
GameObject& object(engine::World& w, const std::string& reference) {
    engine::replay::Resolved r = engine::replay::resolve(w, reference);
    if (!r.object) throw std::runtime_error(reference + ": " + r.error);
    return *r.object;
}
// The object must carry a Label: the component is dereferenced without a check.
std::string text(engine::World& w, const std::string& reference) {
    return object(w, reference).get<engine::ui::Label>()->text;
}
// A tap as the player makes it: refused when hidden or under a modal panel.
bool tap(engine::World& w, const std::string& reference) {
    // click() wants somewhere to put its reason for a refusal. The callers assert on the result
    // alone, so the reason is dropped here.
    std::string why;
    return engine::ui::UiSystem::of(w).click(object(w, reference), why);
}

// ---- Defaults and what the profile holds -------------------------------------------------------

TEST(PlayerOptions, EachAbsentKeyIsTheSettingsValueAndEachStoredOneTheChoice) {
    // The settings hold volumes as fractions and the options hold them as whole percentages, so
    // 0.4 must read as 40 and 0.25 as 25. The settings' plain volume is the one that becomes the
    // effects volume. The store is new and empty, so nothing but the settings can supply these
    // values.
    game::Settings settings;
    settings.musicVolume = 0.4;
    settings.volume = 0.25;
    settings.muted = true;
    settings.vibration = false;
    settings.leftHandedSticks = true;
    settings.frameCap = engine::kDisplayFrameRate;
    settings.fullscreen = true;
    engine::ProfileStore store(":memory:");
    PlayerOptions fromSettings;
    fromSettings.musicVolume = 40;
    fromSettings.effectsVolume = 25;
    fromSettings.muted = true;
    fromSettings.vibration = false;
    fromSettings.leftHandedSticks = true;
    fromSettings.frameCap = engine::kDisplayFrameRate;
    fromSettings.fullscreen = true;
    EXPECT_EQ(game::readOptions(store, settings), fromSettings);

    // Each stored value differs from what the settings give for the same option, so a key that was
    // ignored would show. The zeros matter most: a stored 0 is a choice of silence or of "off" and
    // must not be taken for an absent key.
    store.writeInt(keys::optMusicVolume, 0);
    store.writeInt(keys::optEffectsVolume, 100);
    store.writeInt(keys::optMuted, 0);
    store.writeInt(keys::optVibration, 1);
    store.writeInt(keys::optLeftHandedSticks, 0);
    store.writeInt(keys::optFrameCap, 120);
    store.writeInt(keys::optFullscreen, 0);
    // The values follow the field order: music, effects, muted, vibration, left-handed sticks,
    // frame cap, fullscreen.
    const PlayerOptions chosen{0, 100, false, true, false, 120, false};
    EXPECT_EQ(game::readOptions(store, settings), chosen);
}

TEST(PlayerOptions, AStoredValueTheOptionsCouldNotHaveWrittenIsNamedAndTheSettingsStand) {
    // The ways a stored value can be unusable: one past either end of a volume (101, -1), a flag
    // that is neither 0 nor 1, a frame cap that is not on offer, and text under a key that holds a
    // number. The text "1" is refused too, so the type counts and not just what the text spells.
    const struct {
        std::string_view key;
        engine::StoreValue value;
    } cases[] = {
        {keys::optMusicVolume, 101},
        {keys::optEffectsVolume, -1},
        {keys::optMuted, 2},
        {keys::optVibration, std::string("yes")},
        {keys::optFrameCap, 75},
        {keys::optFrameCap, 0 + 1000},
        {keys::optLeftHandedSticks, -1},
        {keys::optFullscreen, std::string("1")},
    };
    const game::Settings settings;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key));
        // A new store for each case leaves one bad key in it, which is what lets the test expect
        // exactly one problem.
        engine::ProfileStore store(":memory:");
        // The alternative held by the variant picks the writer, so the key is stored with the type
        // the case is about.
        if (const auto* i = std::get_if<std::int32_t>(&c.value))
            store.writeInt(c.key, *i);
        else
            store.writeString(c.key, std::get<std::string>(c.value));
        std::vector<std::string> problems;
        EXPECT_EQ(game::readOptions(store, settings, &problems), game::defaultOptions(settings));
        // An assertion rather than an expectation, because the next check indexes the first
        // problem. The message must hold the key in quotes, so that a player can tell which entry
        // was passed over.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("\"" + std::string(c.key) + "\""), std::string::npos)
            << problems[0];
    }
}

TEST(PlayerOptions, OneOptionReadAloneIsWhatTheWholeReadingGives) {
    // Absent (the settings', or the built-in defaults with none), chosen, and not usable.
    game::Settings settings;
    settings.musicVolume = 0.4;
    settings.volume = 0.25;
    settings.muted = true;
    settings.vibration = false;
    settings.leftHandedSticks = true;
    settings.frameCap = engine::kDisplayFrameRate;
    settings.fullscreen = true;
    // This array and the next run parallel to game::kOptions and are indexed with it, so a new or
    // moved option needs its entry in the same place in both. Here are usable choices; below, for
    // the same options, values the reading must reject.
    const std::int32_t chosen[] = {0, 100, 0, 1, 0, 120, 0};
    const std::int32_t unusable[] = {101, -1, 2, 5, -1, 75, 3};
    for (const bool withSettings : {true, false})
        for (int stored = 0; stored < 3; ++stored) {
            // Six combinations in all, settings present or not times absent, chosen and unusable.
            // Each gets its own harness so that no key or service carries over from the one
            // before.
            dftest::Harness h;
            if (withSettings) h.world().setService<game::Settings>(&settings);
            for (std::size_t i = 0; i < game::kOptions.size(); ++i)
                if (stored > 0)
                    h.store().writeInt(game::optionKey(game::kOptions[i]),
                                       stored == 1 ? chosen[i] : unusable[i]);
            // The whole reading is the reference. The single reading returns a number for every
            // option, so the flags are turned into bool by comparing with 0 before the two are
            // compared.
            const PlayerOptions all = game::playerOptions(h.world());
            PlayerOptions alone;
            alone.musicVolume = game::playerOption(h.world(), Option::MusicVolume);
            alone.effectsVolume = game::playerOption(h.world(), Option::EffectsVolume);
            alone.muted = game::playerOption(h.world(), Option::Muted) != 0;
            alone.vibration = game::playerOption(h.world(), Option::Vibration) != 0;
            alone.leftHandedSticks = game::playerOption(h.world(), Option::LeftHandedSticks) != 0;
            alone.frameCap = game::playerOption(h.world(), Option::FrameCap);
            alone.fullscreen = game::playerOption(h.world(), Option::Fullscreen) != 0;
            EXPECT_EQ(alone, all) << "settings " << withSettings << ", stored " << stored;
        }
}

TEST(PlayerOptions, VolumesStepWithinTheEndsAndTheFrameCapGoesRoundTheCapsOnOffer) {
    dftest::Harness h;
    game::Settings settings;
    settings.volume = 0.25;
    h.world().setService<game::Settings>(&settings);
    auto effects = [&] { return game::playerOptions(h.world()).effectsVolume; };
    game::changeOption(h.world(), Option::EffectsVolume, +1);
    // 0.25 reads as 25 and a step is 10, which gives 35.
    EXPECT_EQ(effects(), 35) << "a step from the settings' value, not to a round one";
    // More presses than the range needs. From 35 the seventh step would give 105 and is held at
    // 100, and the other five change nothing. On the way down ten steps reach 0 and two are left
    // over.
    for (int i = 0; i < 12; ++i)
        game::changeOption(h.world(), Option::EffectsVolume, +1);
    EXPECT_EQ(effects(), 100);
    for (int i = 0; i < 12; ++i)
        game::changeOption(h.world(), Option::EffectsVolume, -1);
    EXPECT_EQ(effects(), 0);
    EXPECT_EQ(h.store().readInt(keys::optEffectsVolume), 0);

    // One press for each cap on offer must come back to the start. The first press gives 90 and
    // the last gives 60, so the round begins at 60 and passes through the display's own rate
    // before 30. After each press the device and the store must agree.
    std::vector<int> caps;
    for (std::size_t i = 0; i < game::kFrameCaps.size(); ++i) {
        game::changeOption(h.world(), Option::FrameCap, +1);
        caps.push_back(h.platform().frameCap());
        EXPECT_EQ(h.store().readInt(keys::optFrameCap), caps.back());
    }
    EXPECT_EQ(caps, (std::vector<int>{90, 120, engine::kDisplayFrameRate, 30, 60}));
    // One step back from 60, which shows that the round also runs the other way.
    game::changeOption(h.world(), Option::FrameCap, -1);
    EXPECT_EQ(h.platform().frameCap(), 30);
}

// ---- The panel in the menu ---------------------------------------------------------------------

TEST(OptionsPanel, ChoicesReachTheDeviceAtOnceAndAreThereAtTheNextStart) {
    // The profile is a file here, not memory. The inner block ends the first harness before a
    // second one opens the same path, so what the second reads must have come through the file.
    dftest::TempDir dir;
    dftest::Harness::Options where;
    where.storePath = dir / "profile.db";
    {
        dftest::Harness h(where);
        // The first-run keys are written beforehand, so the menu opens for a known player.
        game::firstRun(h.store(), "Ana", kToday);
        h.registerScene(0, game::buildMenuScene);
        h.load(0);
        h.step();
        engine::World& w = h.world();
        EXPECT_FALSE(object(w, "PanelOptions").activeInHierarchy());
        ASSERT_TRUE(tap(w, "btOptions"));
        ASSERT_TRUE(object(w, "PanelOptions").activeInHierarchy());
        EXPECT_FALSE(tap(w, "BtPlay")) << "the panel covers the menu";

        // What each tap tells the device, as it happens.
        ASSERT_TRUE(tap(w, "btMusicDown"));
        ASSERT_TRUE(tap(w, "btMusicDown"));
        // Two taps of 10 take the music from 100 to 80, and the device gets it as the fraction
        // 0.8. The effects are still untouched.
        EXPECT_EQ(h.platform().soundMix(), (engine::SoundMix{0.8f, 1.0f, false}));
        ASSERT_TRUE(tap(w, "btEffectsDown"));
        ASSERT_TRUE(tap(w, "btMute"));
        // Muting travels as a flag of its own beside the volumes, which keep their values.
        // Unmuting can therefore bring back 0.8 and 0.9.
        EXPECT_EQ(h.platform().soundMix(), (engine::SoundMix{0.8f, 0.9f, true}));
        ASSERT_TRUE(tap(w, "btFrameCap"));
        EXPECT_EQ(h.platform().frameCap(), 90);
        ASSERT_TRUE(tap(w, "btFullscreen"));
        EXPECT_TRUE(h.platform().fullscreen());
        ASSERT_TRUE(tap(w, "btVibration"));
        ASSERT_TRUE(tap(w, "btLeftHanded"));
        // The labels must follow the taps as well: a volume as a percentage, a flag as On or Off,
        // a cap with its unit.
        EXPECT_EQ(text(w, "txtOptionValueMusic"), "80%");
        EXPECT_EQ(text(w, "txtbtVibration"), "Off");
        EXPECT_EQ(text(w, "txtbtFrameCap"), "90 fps");

        // back() returns true when it had something to close.
        EXPECT_TRUE(engine::ui::UiSystem::of(w).back(w)) << "Esc: the panel's Back";
        EXPECT_FALSE(object(w, "PanelOptions").activeInHierarchy());
        EXPECT_TRUE(tap(w, "btRatting")) << "the menu is free again";
    }
    dftest::Harness h(where);
    h.registerScene(0, game::buildMenuScene);
    h.load(0);
    h.step();
    // All seven choices as the taps above left them, in field order: 80 and 90, muted, vibration
    // off, left-handed, 90 fps, fullscreen.
    const PlayerOptions kept{80, 90, true, false, true, 90, true};
    EXPECT_EQ(game::playerOptions(h.world()), kept);
    engine::World& w = h.world();
    EXPECT_EQ(text(w, "txtOptionValueMusic"), "80%");
    EXPECT_EQ(text(w, "txtOptionValueEffects"), "90%");
    EXPECT_EQ(text(w, "txtbtMute"), "On");
    EXPECT_EQ(text(w, "txtbtLeftHanded"), "On");
    EXPECT_EQ(text(w, "txtbtFullscreen"), "On");
}

TEST(OptionsPanel, FullscreenIsOnlyOfferedWhereTheDeviceHasIt) {
    for (bool offers : {true, false}) {
        SCOPED_TRACE(offers);
        dftest::Harness h;
        // The device's answer is set before the menu is loaded. The frame cap button is checked in
        // both passes, so hiding fullscreen must not take its neighbour with it.
        h.platform().setOffersFullscreen(offers);
        game::firstRun(h.store(), "Ana", kToday);
        h.registerScene(0, game::buildMenuScene);
        h.load(0);
        h.step();
        ASSERT_TRUE(tap(h.world(), "btOptions"));
        EXPECT_EQ(object(h.world(), "btFullscreen").activeInHierarchy(), offers);
        EXPECT_TRUE(object(h.world(), "btFrameCap").activeInHierarchy());
    }
}

TEST(OptionsPanel, PlayAgainErasesTheChoicesAndNothingFillsThemInAgain) {
    dftest::Harness h;
    game::Settings settings;
    // Half volume differs from the built-in 100, so the last check can tell the settings' value
    // from the built-in one.
    settings.musicVolume = 0.5;
    h.world().setService<game::Settings>(&settings);
    game::firstRun(h.store(), "Ana", kToday);
    h.registerScene(0, game::buildMenuScene);
    h.load(0);
    h.step();
    engine::World& w = h.world();
    ASSERT_TRUE(tap(w, "btOptions"));
    // One tap for each option, enough to make each of them write its key. The loop after it
    // confirms that all the keys exist before the erase is tried.
    for (const char* b : {"btMusicUp", "btEffectsDown", "btMute", "btVibration", "btLeftHanded",
                          "btFrameCap", "btFullscreen"})
        ASSERT_TRUE(tap(w, b)) << b;
    for (Option o : game::kOptions)
        EXPECT_TRUE(h.store().hasKey(game::optionKey(o)));
    // The options panel is modal and would refuse a tap on the menu under it, so it has to close
    // before the erase can be reached. The erase itself takes a second button to confirm.
    ASSERT_TRUE(tap(w, "btCloseOptions"));
    ASSERT_TRUE(tap(w, "BtPlayAgain"));
    ASSERT_TRUE(tap(w, "BtOkPlayAgain"));
    // The whole store is empty, not just the options' keys.
    EXPECT_TRUE(h.store().entries().empty());

    // The next start is a first start; the name brings the first-run keys and no option.
    h.load(0);
    h.step();
    object(w, "txtName").get<engine::ui::TextField>()->setText("Bo");
    ASSERT_TRUE(tap(w, "EnterName"));
    ASSERT_TRUE(h.store().hasKey(keys::UserName));
    // False means that the profile had nothing left to fill in. The call is made before the keys
    // are checked because filling in missing ones is how an option could creep back.
    EXPECT_FALSE(game::completeProfile(h.store(), kToday));
    for (Option o : game::kOptions)
        EXPECT_FALSE(h.store().hasKey(game::optionKey(o))) << game::optionKey(o);
    // With the keys gone the reading falls back to the settings, so the music is at 50 again.
    EXPECT_EQ(game::playerOptions(w), game::defaultOptions(settings));
}

// ---- Over the paused level ---------------------------------------------------------------------

class LevelOptionsTest : public dftest::LevelTest {
protected:
    engine::ui::Rect rect(const char* name) {
        return h.find(name)->get<engine::ui::UiRect>()->rect();
    }
    // The widgets that change sides with the option: both sticks and the three weapon buttons.
    static constexpr const char* kSided[] = {"joystickRun", "joystickTurn", "JoyBtSungLuc",
                                             "JoyBtAka", "JoyBtBomb"};
};

TEST_F(LevelOptionsTest, LeftHandedMirrorsTheSticksAndWeaponButtonsAtOnceUnderThePausedPanel) {
    h.platform().setScreenSize(2400, 1080);
    start();
    engine::World& w = h.world();
    // The mirror works within the safe area and not the whole screen, so its rectangle is the
    // frame for all the sums below.
    const engine::ui::Rect safe = h.find("Canvas")->get<engine::ui::Canvas>()->safeRect();
    // Copies taken before the flip, since the widgets' own rectangles change.
    std::vector<engine::ui::Rect> right;
    for (const char* n : kSided)
        right.push_back(rect(n));
    EXPECT_LT(rect("joystickRun").center().x, safe.center().x) << "right-handed: move on the left";

    ASSERT_TRUE(tap(w, "PauseEvent"));
    ASSERT_TRUE(tap(w, "btOptions"));
    ASSERT_TRUE(tap(w, "btLeftHanded"));
    // One frame passes before the rectangles are read again. The level's time stands still at this
    // point, yet the controls must already have moved.
    h.step();
    EXPECT_EQ(w.timeScale(), 0.0) << "the level stays paused under the options";
    for (std::size_t i = 0; i < std::size(kSided); ++i) {
        SCOPED_TRACE(kSided[i]);
        const engine::ui::Rect now = rect(kSided[i]);
        const engine::ui::Rect& was = right[i];
        // The distance from the safe area's left edge becomes the distance from its right edge.
        // With a safe area from 0 to 1000, a widget at 100 that is 200 wide moves to 0 + 1000 -
        // 100 - 200 = 700 and ends 100 short of the right edge.
        EXPECT_NEAR(now.x, safe.x + safe.w - (was.x - safe.x) - was.w, 1e-3);
        EXPECT_FLOAT_EQ(now.y, was.y);
        EXPECT_FLOAT_EQ(now.w, was.w);
        EXPECT_FLOAT_EQ(now.h, was.h);
    }
    EXPECT_GT(rect("joystickRun").center().x, safe.center().x);

    // One back closes one panel. The pause panel under the options stays, and so does the stopped
    // time.
    EXPECT_TRUE(engine::ui::UiSystem::of(w).back(w)) << "Esc closes the options";
    EXPECT_TRUE(h.find("PausePanel")->activeInHierarchy()) << "back to the pause panel";
    EXPECT_EQ(w.timeScale(), 0.0);
    ASSERT_TRUE(tap(w, "btOptions"));
    ASSERT_TRUE(tap(w, "btLeftHanded"));
    h.step();
    // Compared exactly and without a tolerance: switching the option off again must give the first
    // rectangles back, with no drift from having been mirrored.
    for (std::size_t i = 0; i < std::size(kSided); ++i)
        EXPECT_EQ(rect(kSided[i]), right[i]);
}

TEST_F(LevelOptionsTest, ALevelStartsWithTheSticksOnTheChosenSides) {
    // The choice is stored before the level is built, so the sticks must be placed by it from the
    // start without the option being touched.
    h.store().writeInt(keys::optLeftHandedSticks, 1);
    start();
    const engine::ui::Rect safe = h.find("Canvas")->get<engine::ui::Canvas>()->safeRect();
    EXPECT_GT(rect("joystickRun").center().x, safe.center().x);
    EXPECT_LT(rect("joystickTurn").center().x, safe.center().x);
    EXPECT_LT(rect("JoyBtBomb").center().x, safe.center().x);
    // The tutorial names the sticks by the sides they are on.
    auto line = [&](const char* name) { return h.find(name)->get<engine::ui::Label>()->text; };
    EXPECT_EQ(line("txtTutorial1_1"), "Right stick: move your soldier.");
    EXPECT_EQ(line("txtTutorial2_1"), "Left stick: aim; hold it out to fire.");
}

}  // namespace
