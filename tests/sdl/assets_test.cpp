/*
 * Checks where the game finds its assets, fonts and user data, and that the art it ships can be
 * drawn. The folder search has two steps: assetFolderCandidates lists the places to look in order
 * of preference, and stagedAssetFolder picks the first of them that is staged, or gives an empty
 * path. The tests drive both steps with folders made in a TempDir, while findAssets is held
 * against the build's real staged folder. The art test then loads each SVG found there and counts
 * the pixels that show.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/sdl/sdl_handles.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "harness.h"

namespace engine::sdl {
namespace {

// The test programs, like build/<preset>/app/dustfront, sit one folder under the build's staged
// assets, which hold everything the game reads.
TEST(Assets, TheBuildsStagedFolderIsFoundWithArtMapsSoundsMusicAndTheFonts) {
    const AssetPaths assets = findAssets();
    const std::filesystem::path staged = DUSTFRONT_STAGED_ASSETS;
    // The paths are compared whole, so assets picked up from some other folder on the machine fail
    // here even if they are complete.
    EXPECT_EQ(assets.art, staged / "art");
    EXPECT_EQ(assets.maps, staged / "maps");
    EXPECT_EQ(assets.sounds, staged / "sounds");
    EXPECT_EQ(assets.font, staged / "fonts/DejaVuSans.ttf");
    EXPECT_EQ(assets.music, staged / "music");
    EXPECT_EQ(assets.fallbackFont, staged / "fonts/wqy-microhei.ttc");
    EXPECT_TRUE(std::filesystem::is_regular_file(assets.icon)) << assets.icon;
    // A right path may still lead to an empty folder, so a few known files are looked for as well.
    for (const char* art : {"ui/stick-base.svg", "ui/stick-knob.svg", "demo/soldier.svg"})
        EXPECT_TRUE(std::filesystem::is_regular_file(assets.art / art)) << assets.art / art;
    EXPECT_TRUE(std::filesystem::is_regular_file(assets.maps / "level25.json")) << assets.maps;
    EXPECT_TRUE(std::filesystem::is_regular_file(assets.sounds / "pistol.wav")) << assets.sounds;
    for (const char* track : {"menu.ogg", "desert.ogg", "city.ogg"})
        EXPECT_TRUE(std::filesystem::is_regular_file(assets.music / track)) << assets.music;
    EXPECT_TRUE(std::filesystem::is_regular_file(assets.font)) << assets.font;
    EXPECT_TRUE(std::filesystem::is_regular_file(assets.fallbackFont)) << assets.fallbackFont;
}

TEST(Assets, StagedFoldersAreFoundBesideTheProgramOrOneFolderUp) {
    dftest::TempDir build;
    // Makes the least that counts as staged in these tests: an art and a maps folder, both empty.
    // The sounds folder made below is not enough by itself.
    auto stage = [](const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder / "art");
        std::filesystem::create_directories(folder / "maps");
    };
    // Runs both steps of the search on a default InstalledLayout, so the answers below come from
    // folders beside or above the program.
    auto found = [](const std::filesystem::path& program) {
        return stagedAssetFolder(assetFolderCandidates(program, InstalledLayout{}));
    };
    std::filesystem::create_directories(build / "app");
    EXPECT_EQ(found(build / "app/"), std::filesystem::path()) << "nothing staged";
    // An older build's folder of generated sounds alone is not a staged folder.
    std::filesystem::create_directories(build / "assets/sounds");
    EXPECT_EQ(found(build / "app/"), std::filesystem::path());
    stage(build / "assets");
    EXPECT_EQ(found(build / "app/"), build / "assets");
    // Here the program sits in the build folder itself, so the same assets folder is found beside
    // it and not one level up.
    EXPECT_EQ(found(build.path()), build / "assets");
    // A folder staged beside the program comes first.
    stage(build / "app/assets");
    EXPECT_EQ(found(build / "app/"), build / "app/assets");
}

// An install: the program in <prefix>/games, its data in <prefix>/share/games/dustfront. A
// build tree's folders come first, then the data where the install put it beside the program,
// then the prefix the program was built for.
TEST(Assets, AnInstalledProgramFindsItsDataFromItsOwnFolderThenInThePrefix) {
    dftest::TempDir root;
    const std::filesystem::path moved = root / "moved", prefix = root / "prefix";
    // The first path is relative to the program's folder, the second is absolute. From
    // moved/games/ the first leads to moved/share/games/dustfront, and the list must hold it with
    // the \"..\" already resolved, since paths are compared by their parts and not by what they
    // lead to.
    const InstalledLayout layout{"../share/games/dustfront", prefix / "share/games/dustfront"};
    const std::filesystem::path program = moved / "games/";
    EXPECT_EQ(assetFolderCandidates(program, layout),
              (std::vector<std::filesystem::path>{moved / "games/assets", moved / "assets",
                                                  moved / "share/games/dustfront",
                                                  prefix / "share/games/dustfront"}));
    // Without the program's folder only the prefix is left; a folder named twice is looked in
    // once.
    EXPECT_EQ(assetFolderCandidates({}, layout),
              std::vector<std::filesystem::path>{prefix / "share/games/dustfront"});
    // Run from prefix/games, the relative path and the absolute one lead to the same folder, so
    // the four places above shrink to three.
    EXPECT_EQ(assetFolderCandidates(prefix / "games",
                                    {"../share/games/dustfront", prefix / "share/games/dustfront"})
                  .size(),
              3u);

    auto stage = [](const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder / "art");
        std::filesystem::create_directories(folder / "maps");
    };
    // The list is made once, while none of the folders exist. They are then staged from the last
    // candidate to the first, so each new one has to win over those already there.
    const auto candidates = assetFolderCandidates(program, layout);
    EXPECT_EQ(stagedAssetFolder(candidates), std::filesystem::path()) << "nothing installed";
    stage(prefix / "share/games/dustfront");
    EXPECT_EQ(stagedAssetFolder(candidates), prefix / "share/games/dustfront");
    stage(moved / "share/games/dustfront");
    EXPECT_EQ(stagedAssetFolder(candidates), moved / "share/games/dustfront");
    stage(moved / "assets");
    EXPECT_EQ(stagedAssetFolder(candidates), moved / "assets");
}

// A font neither staged nor installed keeps its staged path, where a browser writes it later.
TEST(Assets, AFontComesStagedElseFromTheSystemElseIsLookedForWhereItWouldBeStaged) {
    dftest::TempDir dir;
    const std::filesystem::path staged = dir / "staged.ttc", system = dir / "system.ttc";
    struct Case {
        bool staged, system;
        const std::filesystem::path& expected;
    };
    for (const Case& c : {Case{true, true, staged}, Case{true, false, staged},
                          Case{false, true, system}, Case{false, false, staged}}) {
        SCOPED_TRACE(std::to_string(c.staged) + std::to_string(c.system));
        // The cases share both file names, so what the last case wrote has to go first. Removing a
        // file that is not there is no error.
        std::filesystem::remove(staged);
        std::filesystem::remove(system);
        if (c.staged) std::ofstream(staged) << "font";
        if (c.system) std::ofstream(system) << "font";
        EXPECT_EQ(stagedOrSystemFont(staged, system), c.expected);
    }
}

// Hand-written SVG is easy to break; each file must rasterise to something visible.
TEST(Assets, EveryArtFileRasterisesToVisiblePixels) {
    const AssetPaths assets = findAssets();
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets.art)) {
        if (entry.path().extension() != ".svg") continue;
        ++files;
        SCOPED_TRACE(entry.path().string());
        SDL_RWops* file = SDL_RWFromFile(entry.path().string().c_str(), "rb");
        ASSERT_TRUE(file);
        // This loader leaves the stream open, so it is closed by hand, and before the ASSERT below
        // can leave the test.
        const SurfacePtr raw(IMG_LoadSizedSVG_RW(file, 64, 64));
        SDL_RWclose(file);
        ASSERT_TRUE(raw) << IMG_GetError();
        // Converted to a known layout so that alpha is the top byte of each pixel, which the shift
        // by 24 below relies on.
        const SurfacePtr surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        int visible = 0;
        for (int y = 0; y < surface->h; ++y) {
            // The pitch counts bytes, so the row is found on a byte pointer before it is read as
            // 32-bit pixels.
            const auto* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < surface->w; ++x)
                visible += (row[x] >> 24) > 16;
        }
        // More than a tenth of the surface must show: at 64x64 that is 4096 / 10 = 409, so at
        // least 410 pixels with alpha above 16.
        EXPECT_GT(visible, surface->w * surface->h / 10);
    }
    // Without this an empty art folder would pass, as the loop would have nothing to check.
    EXPECT_GT(files, 0) << "no art under " << assets.art;
}

TEST(Assets, TheUserDataFolderIsOneLevelUnderTheDataHome) {
    dftest::TempDir home;
    // Set before the call below, which has to answer with a folder under it. It stays set for the
    // rest of the process.
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    std::string error;
    const std::filesystem::path folder = userDataFolder(error);
    // Joining an empty name leaves a trailing separator, and path comparison tells a folder with
    // one from a folder without.
    EXPECT_EQ(folder, home.path() / "dustfront" / "") << error;
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    EXPECT_EQ(olderUserDataFolder(folder), folder / "dustfront");
}

}  // namespace
}  // namespace engine::sdl
