/*
 * Draws frames without a window, saves them as PNG and checks the pixels read back from the file.
 * A test makes a renderer with create, draws on its backend between begin and end, and gets a
 * Picture from save, which it probes at single points with near or searches for glyphs with inkIn.
 * Colours are compared with a tolerance, so small differences in rounding and blending do not
 * matter. Two last tests need no picture: they check the sizes sprites are rasterised at and that
 * an empty frame is refused.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/sdl/sdl_handles.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/platform/sdl/sprite_cache.h"
#include "harness.h"

namespace engine::sdl {
namespace {

using render::PixelRect;
using render::TextAlign;

// kBackgroundBytes below is this colour in bytes, so the two must change together: 0.1 * 255 =
// 25.5 gives 26, and 0.12 * 255 = 30.6 gives 31.
const Color kBackground{0.1f, 0.1f, 0.12f, 1.0f};

// A saved frame read back through SDL_image, as a viewer would see it.
class Picture {
public:
    // A file that does not load leaves the surface null. Check loaded() first, since the other
    // methods use the surface without asking.
    explicit Picture(const std::filesystem::path& png) {
        const SurfacePtr loaded(IMG_Load(png.string().c_str()));
        if (loaded)
            surface_.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    }
    bool loaded() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    // Reads alpha, red, green and blue from the top byte down, the layout the constructor
    // converted to. The position is not checked against the picture's size, so it must lie inside.
    SDL_Color at(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        const Uint32 p = reinterpret_cast<const Uint32*>(row)[x];
        return {Uint8(p >> 16), Uint8(p >> 8), Uint8(p), Uint8(p >> 24)};
    }

private:
    SurfacePtr surface_;
};

// Each channel may differ by up to the tolerance, inclusive. Alpha is not compared.
bool near(SDL_Color a, SDL_Color b, int tolerance = 10) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string show(SDL_Color c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

const SDL_Color kBackgroundBytes{26, 26, 31, 255};

// Pixels brighter than the background inside a rectangle: the ink of glyphs drawn in white.
struct Ink {
    int count = 0;
    // Start values that the first pixel found replaces on every side. With no ink they stay as
    // they are, so check count before using the edges.
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

// The right and bottom bounds are not included. Red alone is enough to tell white ink from the
// background, whose red is 26.
Ink inkIn(const Picture& picture, int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (picture.at(x, y).r > 128) {
                ++ink.count;
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

class Offscreen : public testing::Test {
protected:
    std::unique_ptr<OffscreenRenderer> create(int w, int h,
                                              const AssetPaths& assets = findAssets()) {
        std::string error;
        auto renderer = OffscreenRenderer::create(w, h, assets, error);
        EXPECT_TRUE(renderer) << error;
        return renderer;
    }
    // Saving again under the same name overwrites the file, which does no harm to earlier
    // Pictures, as they hold their pixels in memory.
    Picture save(OffscreenRenderer& renderer, const std::string& name = "frame.png") {
        std::string error;
        const auto path = dir_ / name;
        EXPECT_TRUE(renderer.savePng(path, error)) << error;
        EXPECT_TRUE(std::filesystem::exists(path));
        return Picture(path);
    }
    dftest::TempDir dir_;
};

TEST_F(Offscreen, DrawsSpritesFillAndLabelIntoADecodablePng) {
    auto renderer = create(320, 200);
    render::Backend& b = renderer->backend();
    EXPECT_EQ(b.width(), 320);
    EXPECT_EQ(b.height(), 200);
    b.begin(kBackground);
    b.sprite("demo/crate", {10, 10, 64, 64}, 0, Color{}, false);
    b.sprite("demo/soldier", {90, 10, 64, 64}, 30, Color{}, true);
    b.sprite("ui/stick-knob", {170, 10, 64, 64}, 0, Color{0.5f, 1, 1, 0.8f}, false);
    b.fill({250, 10, 60, 60}, Color{0, 1, 0, 1});
    b.text("Dustfront 25", {10, 110, 300, 80}, 40, Color{}, TextAlign::Center);
    b.end();

    const Picture picture = save(*renderer);
    ASSERT_TRUE(picture.loaded()) << IMG_GetError();
    ASSERT_EQ(picture.width(), 320);
    ASSERT_EQ(picture.height(), 200);

    // Every second pixel is sampled each way. More than ten colours can't come from the background
    // and the green fill alone, so art or glyphs must have been drawn.
    std::set<Uint32> colours;
    for (int y = 0; y < 200; y += 2)
        for (int x = 0; x < 320; x += 2) {
            const SDL_Color c = picture.at(x, y);
            colours.insert(Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b);
        }
    EXPECT_GT(colours.size(), 10u);
    EXPECT_TRUE(near(picture.at(0, 199), kBackgroundBytes)) << show(picture.at(0, 199));
    EXPECT_FALSE(near(picture.at(42, 42), kBackgroundBytes)) << "the crate is missing";
    // The middle of the fill, which covers 250 to 309 across and 10 to 69 down.
    EXPECT_TRUE(near(picture.at(280, 40), {0, 255, 0, 255})) << show(picture.at(280, 40));
    EXPECT_GT(inkIn(picture, 10, 110, 310, 190).count, 200) << "the label has no glyphs";
}

TEST_F(Offscreen, MissingSpriteDrawsAMagentaPlaceholderEveryFrame) {
    auto renderer = create(100, 100);
    // Two frames, of which the second is the one saved: a sprite already known to be missing must
    // still get its placeholder.
    for (int frame = 0; frame < 2; ++frame) {
        renderer->backend().begin(kBackground);
        renderer->backend().sprite("demo/no-such-sprite", {20, 20, 60, 60}, 45, Color{}, true);
        renderer->backend().end();
    }
    const Picture picture = save(*renderer);
    ASSERT_TRUE(picture.loaded());
    // The middle of the rect stays put however the sprite is turned. The point 10,10 lies outside
    // the rect both upright and turned by 45 degrees.
    EXPECT_TRUE(near(picture.at(50, 50), {255, 0, 255, 255})) << show(picture.at(50, 50));
    EXPECT_TRUE(near(picture.at(10, 10), kBackgroundBytes));
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Turns and flips are checked on art whose left half is white and right half blue.
TEST_F(Offscreen, SpritesTurnCounterClockwiseFlipAndTint) {
    writeFile(dir_ / "halves.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
              R"(<rect width="50" height="100" fill="#ffffff"/>)"
              R"(<rect x="50" width="50" height="100" fill="#0000ff"/></svg>)");
    AssetPaths assets = findAssets();
    // Only the art folder is swapped, so the name \"halves\" leads to the file written above while
    // the fonts stay the staged ones.
    assets.art = dir_.path();

    const SDL_Color white{255, 255, 255, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255};
    struct Probe {
        int x, y;
        SDL_Color expected;
    };
    struct Case {
        const char* name;
        float degrees;
        bool flipX;
        Color tint;
        std::vector<Probe> probes;  // in a 100x100 sprite at the frame's origin
    };
    // Probes sit in the middle of each half, well away from the seam. A quarter turn to the left
    // brings the blue right half to the top, so 50,25 is blue. Tints multiply: white by 1, 0.5, 0
    // gives 255,128,0, and blue loses its only channel and turns black. At half alpha white mixes
    // with the background: (255 + 26) / 2 is about 141, and (255 + 31) / 2 = 143.
    const Case cases[] = {
        {"as drawn", 0, false, Color{}, {{25, 50, white}, {75, 50, blue}}},
        {"flipped", 0, true, Color{}, {{25, 50, blue}, {75, 50, white}}},
        {"quarter turn left", 90, false, Color{}, {{50, 25, blue}, {50, 75, white}}},
        {"quarter turn right", -90, false, Color{}, {{50, 25, white}, {50, 75, blue}}},
        {"half turn", 180, false, Color{}, {{25, 50, blue}, {75, 50, white}}},
        {"tinted orange",
         0,
         false,
         Color{1, 0.5f, 0, 1},
         {{25, 50, {255, 128, 0, 255}}, {75, 50, black}}},
        {"half transparent", 0, false, Color{1, 1, 1, 0.5f}, {{25, 50, {141, 141, 143, 255}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new renderer for each case, so nothing cached for one turn or tint can help the next.
        auto renderer = create(100, 100, assets);
        renderer->backend().begin(kBackground);
        renderer->backend().sprite("halves", {0, 0, 100, 100}, c.degrees, c.tint, c.flipX);
        renderer->backend().end();
        const Picture picture = save(*renderer);
        ASSERT_TRUE(picture.loaded());
        for (const Probe& p : c.probes)
            EXPECT_TRUE(near(picture.at(p.x, p.y), p.expected))
                << "at " << p.x << "," << p.y << ": " << show(picture.at(p.x, p.y));
    }
}

TEST_F(Offscreen, TextIsAlignedInItsRectAndCentredVertically) {
    struct Case {
        TextAlign align;
        int inkLeftMin, inkLeftMax;    // where the glyphs may start
        int inkRightMin, inkRightMax;  // and end
    };
    // "Hi" at 40 px is some 40 px wide; the rect is 400 across.
    const Case cases[] = {
        {TextAlign::Left, 0, 12, 0, 100},
        {TextAlign::Center, 140, 200, 200, 260},
        {TextAlign::Right, 300, 400, 385, 399},
    };
    std::vector<int> lefts;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.align));
        auto renderer = create(400, 100);
        renderer->backend().begin(kBackground);
        renderer->backend().text("Hi", {0, 0, 400, 100}, 40, Color{}, c.align);
        renderer->backend().end();
        const Picture picture = save(*renderer);
        ASSERT_TRUE(picture.loaded());
        const Ink ink = inkIn(picture, 0, 0, 400, 100);
        // Without ink the edges would still hold their start values, so the test stops here before
        // comparing them.
        ASSERT_GT(ink.count, 50);
        EXPECT_GE(ink.left, c.inkLeftMin);
        EXPECT_LE(ink.left, c.inkLeftMax);
        EXPECT_GE(ink.right, c.inkRightMin);
        EXPECT_LE(ink.right, c.inkRightMax);
        // The middle of the ink may be 8 px off the rect's middle, since a line also has room for
        // descenders, which \"Hi\" lacks.
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 50.0, 8.0);
        lefts.push_back(ink.left);
    }
    // Relies on the table's order of left, centre, right.
    EXPECT_LT(lefts[0], lefts[1]);
    EXPECT_LT(lefts[1], lefts[2]);
}

// More labels than the text cache keeps: the ones it let go of are rendered again.
TEST_F(Offscreen, LabelsStillDrawAfterTheTextCacheLetsGoOfThem) {
    auto renderer = create(200, 50);
    render::Backend& b = renderer->backend();
    b.begin(kBackground);
    for (int i = 0; i < 400; ++i)
        b.text("Label " + std::to_string(i), {0, 0, 200, 50}, 20, Color{}, TextAlign::Left);
    // Beginning again clears the 400 labels drawn over each other, so the ink counted below is
    // that of \"Label 0\" alone.
    b.begin(kBackground);
    b.text("Label 0", {0, 0, 200, 50}, 20, Color{}, TextAlign::Left);
    b.end();
    const Picture picture = save(*renderer);
    ASSERT_TRUE(picture.loaded());
    EXPECT_GT(inkIn(picture, 0, 0, 200, 50).count, 40);
}

TEST(SpriteCache, SizeStepsNeverRasteriseSmallerThanDrawnAndStayBounded) {
    struct Case {
        float pixels;
        int step;
    };
    // Sizes go up to the next step, so 16.2 takes 24 and 49 takes 64. Anything below 16 takes 16,
    // and anything above 2048 takes 2048, infinity included. Few steps mean that a sprite whose
    // size changes smoothly is not rasterised anew for each size.
    const Case cases[] = {
        {0.5f, 16},
        {16, 16},
        {16.2f, 24},
        {24, 24},
        {25, 32},
        {48, 48},
        {49, 64},
        {100, 128},
        {129, 192},
        {1536, 1536},
        {1537, 2048},
        {90000, 2048},
        {std::numeric_limits<float>::infinity(), 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        EXPECT_EQ(SpriteCache::sizeStep(c.pixels), c.step);
    }
}

TEST(OffscreenRenderer, RefusesAnEmptyFrame) {
    std::string error;
    // One side of zero is enough to be refused. The error has to name the size asked for.
    EXPECT_FALSE(OffscreenRenderer::create(0, 10, findAssets(), error));
    EXPECT_NE(error.find("0x10"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine::sdl
