// Names in any script drawn with the game's two fonts: DejaVu Sans for Latin, Greek and Cyrillic,
// WenQuanYi Micro Hei for Chinese, Japanese and Korean; no letter is left to show as a box.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/sdl/sdl_handles.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/platform/sdl/text_cache.h"

namespace engine::sdl {
namespace {

const char* const kNames[] = {
    "Ana", "Αλέξανδρος", "Дмитрий", "王小明", "さくら", "김민준", "Ana 王 Дима",
};

class FallbackFont : public testing::Test {
protected:
    FallbackFont()
        : surface(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(SDL_CreateSoftwareRenderer(surface.get())) {}
    TextCache cache(bool withFallback) {
        const AssetPaths assets = findAssets();
        return TextCache(renderer.get(), assets.font,
                         withFallback ? assets.fallbackFont : std::filesystem::path{},
                         [](const std::string&) {});
    }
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
        EXPECT_EQ(drawn.width, size.width) << "measured as drawn";
        EXPECT_EQ(drawn.height, size.height);
    }
}

TEST_F(FallbackFont, WithoutTheFallbackTheEastAsianNamesWouldShowBoxes) {
    ASSERT_TRUE(renderer) << SDL_GetError();
    TextCache texts = cache(false);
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
    EXPECT_EQ(both.width, latin.width + chinese.width);
    EXPECT_GE(both.height, std::max(latin.height, chinese.height));
    EXPECT_LE(both.height, latin.height + chinese.height / 4) << "on one baseline, not stacked";
}

}  // namespace
}  // namespace engine::sdl
