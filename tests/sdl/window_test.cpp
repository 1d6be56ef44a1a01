/*
 * Drives the SDL window platform without a real screen and checks the frame it draws, the input it
 * hands on, the lines it logs and how it follows its settings. One test expects opening to fail
 * where there is no display; the rest share a fixture that picks SDL's dummy drivers first, then
 * opens a small window. Environment variables, hints and the event queue belong to the whole
 * process, so a test sets or drains what it depends on before it checks anything.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/platform/sdl/sdl_handles.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "harness.h"

namespace engine::sdl {
namespace {

// Matches a case-sensitive substring and counts a line once however often the word occurs in it,
// so 1 means "said once" and 0 means "never said".
long linesMentioning(const WindowPlatform& platform, const std::string& word) {
    const auto& lines = platform.logLines();
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(word) != std::string::npos;
    });
}

// A variable that is set but empty still counts as a display here, because getenv returns null
// only for an unset one.
TEST(WindowPlatform, WithoutADisplayOpenReportsItAndGivesNothing) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "a display is present";
    // SDL's KMS driver would draw on a console's screen, which is a display too.
    if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "a graphics device is present";
    // A driver named in the environment, such as the dummy one the fixture below sets, would let
    // the window open and defeat the test.
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::string error;
    EXPECT_EQ(WindowPlatform::open(WindowConfig{}, error), nullptr);
    EXPECT_EQ(error, "no display found; --headless runs without one");
}

// SDL's dummy video driver, asked for by name, gives a window that shows nothing: enough to run
// the whole window path without a screen.
class DummyWindow : public testing::Test {
protected:
    // SDL reads these variables when it starts its subsystems, so they must be set before open().
    // The final 1 replaces any value already in the environment.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // Overwrites the caller's size with 320 by 180 and keeps the other settings. A fatal assertion
    // cannot be used in a function that returns a value, so a failure is only recorded here and
    // null is returned; callers must check the pointer before using it.
    std::unique_ptr<WindowPlatform> open(WindowConfig config = {}) {
        config.width = 320;
        config.height = 180;
        std::string error;
        auto platform = WindowPlatform::open(config, error);
        EXPECT_TRUE(platform) << error;
        return platform;
    }
};

TEST_F(DummyWindow, DrawsPresentsAndSavesTheFrame) {
    auto platform = open();
    ASSERT_TRUE(platform);
    EXPECT_EQ(platform->screenWidth(), 320);
    EXPECT_EQ(platform->screenHeight(), 180);
    // Starting from -1 makes an output that was never written show up in the comparison.
    int safe[4] = {-1, -1, -1, -1};
    platform->safeArea(safe[0], safe[1], safe[2], safe[3]);
    EXPECT_EQ(std::vector<int>(safe, safe + 4), (std::vector<int>{0, 0, 320, 180}));

    render::Backend& b = platform->backend();
    b.begin(Color{0, 0, 1, 1});
    // Covers x from 0 to 159, so the right half keeps the blue that begin() cleared to.
    b.fill({0, 0, 160, 180}, Color{1, 0, 0, 1});
    b.end();
    dftest::TempDir dir;
    std::string error;
    // Saved before present(), since SDL does not promise what the back buffer holds afterwards.
    ASSERT_TRUE(platform->savePng(dir / "window.png", error)) << error;
    const SurfacePtr loaded(IMG_Load((dir / "window.png").string().c_str()));
    ASSERT_TRUE(loaded) << IMG_GetError();
    EXPECT_EQ(loaded->w, 320);
    // The PNG may load in another pixel layout; after conversion each pixel is one Uint32.
    const SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    const auto* pixels = static_cast<const Uint32*>(argb->pixels);
    // The pitch is in bytes: with 1280 bytes a row, 90 * 1280 / 4 is 28800, the start of row 90,
    // and 40 more lands in the red half. The mask drops alpha.
    EXPECT_EQ(pixels[90 * argb->pitch / 4 + 40] & 0xffffff, 0xff0000u);
    EXPECT_EQ(pixels[90 * argb->pitch / 4 + 280] & 0xffffff, 0x0000ffu);

    // The first frame has nothing to wait for.
    const double seconds = platform->present();
    EXPECT_GT(seconds, 0.0);
    EXPECT_LE(seconds, 0.25);
}

TEST_F(DummyWindow, PollsPushedEventsAndAQuitRequestSetsTheFlag) {
    auto platform = open();
    ASSERT_TRUE(platform);
    std::vector<input::Event> events;
    platform->pollEvents(events);  // whatever opening the window queued

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 30, click.button.y = 40;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it.
    ASSERT_EQ(SDL_PushEvent(&click), 1);
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    // Queueing the request is not enough: the flag changes when pollEvents() reads it.
    EXPECT_FALSE(platform->quitRequested());

    events.clear();
    platform->pollEvents(events);
    ASSERT_EQ(events.size(), 2u);
    const auto* pointer = std::get_if<input::PointerEvent>(&events[0]);
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->id, 0);
    EXPECT_EQ(pointer->x, 30.0f);
    EXPECT_EQ(pointer->y, 40.0f);
    // The request arrives twice over, as an event in its pushed order and as the flag checked
    // next.
    EXPECT_EQ(std::get<input::AppEvent>(events[1]), input::AppEvent::QuitRequested);
    EXPECT_TRUE(platform->quitRequested());
}

// Android's back button stays with the game (SDL would otherwise end the activity) and arrives
// as Escape, which backs out of panels and pauses a level.
TEST_F(DummyWindow, ThePhonesBackButtonIsTheGamesEscape) {
    auto platform = open();
    ASSERT_TRUE(platform);
    // With SDL_FALSE as the default, a hint nobody set fails the check.
    EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, SDL_FALSE));
    std::vector<input::Event> events;
    platform->pollEvents(events);  // whatever opening the window queued

    SDL_Event back{};
    back.type = SDL_KEYDOWN;
    back.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    back.key.keysym.sym = SDLK_AC_BACK;
    ASSERT_EQ(SDL_PushEvent(&back), 1);
    events.clear();
    platform->pollEvents(events);
    ASSERT_EQ(events.size(), 1u);
    const auto* key = std::get_if<input::KeyEvent>(&events[0]);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->key, "Escape");
    EXPECT_TRUE(key->down);
    EXPECT_FALSE(platform->quitRequested());
}

// The desktop names the game and shows its icon; an icon that will not load is said once and
// the window opens all the same.
TEST_F(DummyWindow, TheWindowCarriesTheGamesNameAndIcon) {
    struct Case {
        const char* what;
        bool iconMissing;
    };
    for (const Case& c : {Case{"staged icon", false}, Case{"missing icon", true}}) {
        SCOPED_TRACE(c.what);
        WindowConfig config;
        config.assets = findAssets();
        // Only the icon's path changes, so the other assets stay as found.
        if (c.iconMissing) config.assets.icon = config.assets.icon.parent_path() / "none.png";
        auto platform = open(config);
        ASSERT_TRUE(platform);
        EXPECT_STREQ(SDL_GetHint(SDL_HINT_APP_NAME), "Dustfront");
        EXPECT_STREQ(SDL_GetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME), "Dustfront");
        EXPECT_EQ(linesMentioning(*platform, "no window icon"), c.iconMissing ? 1 : 0);
    }
}

// Six draws of the missing sprite and three plays of the missing clip must leave one line each.
// The two draws differ in size, so a new size must not bring a new line.
TEST_F(DummyWindow, MissingArtAndSoundAreLoggedOnceAndKnownSoundsLoad) {
    auto platform = open();
    ASSERT_TRUE(platform);
    for (int frame = 0; frame < 3; ++frame) {
        platform->backend().begin(Color{});
        platform->backend().sprite("demo/no-such-sprite", {0, 0, 50, 50}, 0, Color{}, false);
        platform->backend().sprite("demo/no-such-sprite", {0, 0, 90, 90}, 0, Color{}, false);
        platform->backend().end();
        platform->playSound("no-such-clip", 1.0f);
        platform->playSound("click", 1.0f);
    }
    EXPECT_EQ(linesMentioning(*platform, "no-such-sprite"), 1);
    EXPECT_EQ(linesMentioning(*platform, "no-such-clip"), 1);
    // "no-such-clip" does not contain "click", so the missing clip's line cannot be counted here.
    EXPECT_EQ(linesMentioning(*platform, "click"), 0);
}

TEST_F(DummyWindow, TextInputIsOffUntilAskedFor) {
    auto platform = open();
    ASSERT_TRUE(platform);
    EXPECT_FALSE(SDL_IsTextInputActive());
    platform->setTextInput(true);
    EXPECT_TRUE(SDL_IsTextInputActive());
    platform->setTextInput(false);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

// Online and Offline must hold whatever the machine's network is doing; Auto must agree with
// anyNetworkInterfaceUp(), so its expected value varies by machine.
TEST_F(DummyWindow, ReachabilityFollowsTheConfiguredSetting) {
    struct Case {
        Reachability setting;
        bool reachable;
    };
    const Case cases[] = {
        {Reachability::Online, true},
        {Reachability::Offline, false},
        {Reachability::Auto, anyNetworkInterfaceUp()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.setting));
        WindowConfig config;
        config.network = c.setting;
        auto platform = open(config);
        ASSERT_TRUE(platform);
        EXPECT_EQ(platform->networkReachable(), c.reachable);
    }
}

TEST_F(DummyWindow, TheFrameCapTakesEffectAtOnceAndFullscreenIsOffered) {
    WindowConfig config;
    config.frameCap = 30;
    auto platform = open(config);
    ASSERT_TRUE(platform);
    EXPECT_EQ(platform->frameRate(), 30);
    platform->setFrameCap(120);
    // No frame is presented in between, so the new cap must show without waiting for one.
    EXPECT_EQ(platform->frameRate(), 120);
    // The dummy display reports no rate of its own.
    platform->setFrameCap(kDisplayFrameRate);
    EXPECT_EQ(platform->frameRate(), kFallbackFrameRate);
    EXPECT_TRUE(platform->offersFullscreen());
    platform->setFullscreen(true);
    platform->setFullscreen(false);
    // Going to fullscreen and back must leave no line with this word in the log.
    EXPECT_EQ(linesMentioning(*platform, "fullscreen"), 0);
}

}  // namespace
}  // namespace engine::sdl
