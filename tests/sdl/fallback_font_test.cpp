// Names in any script drawn with the game's two fonts: DejaVu Sans for Latin, Greek and Cyrillic,
// WenQuanYi Micro Hei for Chinese, Japanese and Korean; no letter is left to show as a box, also
// when the fallback arrives after the first texts are drawn (a browser fetches it later).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/sdl/sdl_handles.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/platform/sdl/text_cache.h"
#include "harness.h"

namespace engine::sdl {
namespace {

// One name for each script, and a last one that mixes three, so that a single text has to switch
// fonts and back.
const char* const kNames[] = {
    "Ana", "Αλέξανδρος", "Дмитрий", "王小明", "さくら", "김민준", "Ana 王 Дима",
};

// Draws without a window, through a software renderer on a small surface. The tests ask about
// sizes and missing glyphs and never read the surface's pixels.
class FallbackFont : public testing::Test {
protected:
    FallbackFont()
        : surface(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(SDL_CreateSoftwareRenderer(surface.get())) {}
    // An empty path stands for having no fallback font, and log lines are dropped. Each test keeps
    // its cache as a local, so it is gone before the renderer it draws with.
    TextCache cache(bool withFallback) {
        const AssetPaths assets = findAssets();
        return TextCache(renderer.get(), assets.font,
                         withFallback ? assets.fallbackFont : std::filesystem::path{},
                         [](const std::string&) {});
    }
    // Declared before the renderer, which is made from it: members are built in this order and
    // destroyed in reverse, so the renderer goes first.
    SurfacePtr surface;
    RendererPtr renderer;
};

TEST_F(FallbackFont, EveryLetterOfANameInAnyScriptIsInOneOfTheFontsAndDraws) {
    ASSERT_TRUE(renderer) << SDL_GetError();
    TextCache texts = cache(true);
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        EXPECT_EQ(texts.missingGlyphs(name, 30), 0u);
        const TextCache::Size size = texts.measure(name, 30);
        EXPECT_GT(size.width, 30);
        const TextCache::Rendered drawn = texts.get(name, 30, SDL_Color{255, 255, 255, 255});
        ASSERT_NE(drawn.texture, nullptr);
        // Layout relies on measure, so it must give the very size that get then draws.
        EXPECT_EQ(drawn.width, size.width) << "measured as drawn";
        EXPECT_EQ(drawn.height, size.height);
    }
}

TEST_F(FallbackFont, WithoutTheFallbackTheEastAsianNamesWouldShowBoxes) {
    ASSERT_TRUE(renderer) << SDL_GetError();
    TextCache texts = cache(false);
    // The main font covers Greek and Cyrillic by itself. Only the East Asian letters are counted
    // as missing, one for each letter.
    EXPECT_EQ(texts.missingGlyphs("Αλέξανδρος Дмитрий", 30), 0u);
    EXPECT_EQ(texts.missingGlyphs("王小明", 30), 3u);
    EXPECT_EQ(texts.missingGlyphs("Ana 王", 30), 1u);
    EXPECT_GT(texts.measure("王小明", 30).width, 0) << "still drawn, as boxes";
}

TEST_F(FallbackFont, RunsOfBothFontsShareOneLineAsTallAsTheTallerFont) {
    ASSERT_TRUE(renderer) << SDL_GetError();
    TextCache texts = cache(true);
    const TextCache::Size latin = texts.measure("Ana", 30);
    const TextCache::Size chinese = texts.measure("王", 30);
    const TextCache::Size both = texts.measure("Ana王", 30);
    // The two runs sit side by side with nothing added between them, so their widths add up
    // exactly.
    EXPECT_EQ(both.width, latin.width + chinese.width);
    EXPECT_GE(both.height, std::max(latin.height, chinese.height));
    // Stacked lines would be as tall as both heights together. A quarter of the Chinese height
    // leaves room for baselines that differ.
    EXPECT_LE(both.height, latin.height + chinese.height / 4) << "on one baseline, not stacked";
}

TEST_F(FallbackFont, AFallbackThatArrivesLaterIsOpenedWithinASecondAndTheBoxesAreDrawnAgain) {
    ASSERT_TRUE(renderer) << SDL_GetError();
    dftest::TempDir late;
    const std::filesystem::path fallback = late / "wqy-microhei.ttc";
    // A clock the test moves by hand, in milliseconds. The cache reads it through the lambda
    // below, so no real waiting is needed.
    std::uint64_t now = 5000;
    std::vector<std::string> log;
    TextCache texts(
        renderer.get(), findAssets().font, fallback,
        [&log](const std::string& line) { log.push_back(line); }, 256, [&now] { return now; });
    const SDL_Color white{255, 255, 255, 255};
    EXPECT_EQ(texts.missingGlyphs("Ana", 30), 0u);
    const TextCache::Rendered boxes = texts.get("王小明", 30, white);
    ASSERT_NE(boxes.texture, nullptr);
    const int boxesWidth = boxes.width;
    EXPECT_EQ(texts.missingGlyphs("王小明", 30), 3u);

    std::filesystem::copy_file(findAssets().fallbackFont, fallback);
    // The file is there now, but the clock reads 5999 and the last try was at 5000, so the boxes
    // stay. One more millisecond makes the full second.
    now += 999;
    EXPECT_EQ(texts.missingGlyphs("王小明", 30), 3u) << "tried at most once a second";
    EXPECT_EQ(texts.get("王小明", 30, white).width, boxesWidth);
    now += 1;
    EXPECT_EQ(texts.missingGlyphs("王小明", 30), 0u);
    const TextCache::Rendered letters = texts.get("王小明", 30, white);
    ASSERT_NE(letters.texture, nullptr);
    // A changed width shows that the cached texture was not handed out again for the same text,
    // size and colour.
    EXPECT_NE(letters.width, boxesWidth) << "the cached boxes were drawn again";
    EXPECT_EQ(texts.measure("王小明", 30).width, letters.width);
    // Neither the further tries nor the opening that works adds a line.
    EXPECT_EQ(log.size(), 1u) << "the missing fallback is said once";
}

}  // namespace
}  // namespace engine::sdl
