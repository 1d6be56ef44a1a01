// The music player on SDL's dummy audio device, with the build's staged tracks: a track asked
// for again goes on where it is, another one starts from its beginning, and a missing one is
// said once, and one whose file arrives later (a browser fetches the music after the menu shows)
// starts then.
#include <SDL.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/sdl/music_player.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/platform/sdl/sound_bank.h"
#include "harness.h"

namespace engine::sdl {
namespace {

class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        bank_.emplace(findAssets().sounds, [this](const std::string& l) { log.push_back(l); });
        ASSERT_TRUE(bank_->open());
        player.emplace(findAssets().music, [this](const std::string& l) { log.push_back(l); });
    }
    void playFrom(const std::filesystem::path& folder) {
        player.reset();
        player.emplace(folder, [this](const std::string& l) { log.push_back(l); });
    }
    void TearDown() override {
        player.reset();
        bank_.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::vector<std::string> log;
    std::optional<MusicPlayer> player;

private:
    std::optional<SoundBank> bank_;
};

TEST_F(MusicPlayerTest, TheSameTrackGoesOnAndAnotherStartsFromItsBeginning) {
    player->play("menu");
    ASSERT_TRUE(Mix_PlayingMusic());
    ASSERT_EQ(Mix_SetMusicPosition(30.0), 0) << Mix_GetError();
    player->play("menu");  // a scene restarted
    EXPECT_GE(Mix_GetMusicPosition(nullptr), 30.0);
    player->play("desert");
    EXPECT_EQ(player->track(), "desert");
    EXPECT_LT(Mix_GetMusicPosition(nullptr), 5.0);
    player->play("");
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(MusicPlayerTest, ATrackAskedForInTheBackgroundStartsHeldAndAMissingOneIsSaidOnce) {
    player->pause(true);
    player->play("city");
    EXPECT_TRUE(Mix_PausedMusic());
    player->pause(false);
    EXPECT_FALSE(Mix_PausedMusic());

    player->play("no-such-track");
    player->play("city");
    player->play("no-such-track");
    EXPECT_FALSE(Mix_PlayingMusic());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("music 'no-such-track' not loaded"), std::string::npos) << log[0];
}

TEST_F(MusicPlayerTest, ATrackWhoseFileArrivesLaterStartsWithinASecondAndIsSaidOnce) {
    dftest::TempDir late;
    playFrom(late.path());
    player->play("menu");
    EXPECT_FALSE(Mix_PlayingMusic());
    player->update(1000);
    EXPECT_FALSE(Mix_PlayingMusic());

    std::filesystem::copy_file(findAssets().music / "menu.ogg", late / "menu.ogg");
    player->pause(true);  // in the background meanwhile
    player->update(1500);
    EXPECT_FALSE(Mix_PlayingMusic()) << "looked for at most once a second";
    player->update(2000);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_TRUE(Mix_PausedMusic()) << "starts held";
    player->update(3000);
    EXPECT_TRUE(Mix_PlayingMusic()) << "goes on";
    EXPECT_EQ(player->track(), "menu");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("music 'menu' not loaded"), std::string::npos) << log[0];
}

}  // namespace
}  // namespace engine::sdl
