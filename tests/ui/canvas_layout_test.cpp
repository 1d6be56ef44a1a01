// Canvas scaling across screens and notches, and widget rectangles relative to their parents.
#include <cmath>
#include <iterator>
#include <ostream>
#include <string>

#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "harness.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::render::PixelRect;
using engine::ui::Canvas;
using engine::ui::Rect;
using engine::ui::UiRect;

// One screen to lay the canvas out on. Sizes and the safe area are in pixels with y counted down
// from the top, so a safe area of y 0 and height 1017 on a 1080-pixel screen leaves 63 pixels free
// at the bottom.
struct Screen {
    const char* name;
    int width, height;
    int safeX, safeY, safeW, safeH;
    // Matching halfway means the geometric mean of the two ratios, sqrt(width / 1920 * height /
    // 1080): 2400 x 1080 gives sqrt(1.25 * 1) = 1.118034. The whole screen counts here, not the
    // safe area.
    float scale;  // worked out by hand for the 1920 x 1080 reference, matching halfway
};

// gtest prints a parameter through this operator, so a failure shows the screen's name. It is
// found by argument-dependent lookup and has to stay in the namespace of Screen.
std::ostream& operator<<(std::ostream& os, const Screen& s) {
    return os << s.name;
}

class CanvasOnScreen : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        const Screen& s = GetParam();
        h.platform().setScreenSize(s.width, s.height);
        h.platform().setSafeArea(s.safeX, s.safeY, s.safeW, s.safeH);
        canvasObject = &h.world().create("canvas");
        canvas = &canvasObject->add<Canvas>();
        engine::ui::UiSystem::of(h.world());
    }

    // With anchor and pivot on the same corner, the widget's own corner lands on the parent's
    // corner. Each call adds another 300 x 120 widget to the canvas.
    UiRect& corner(Vec2 anchor) {
        UiRect& r = h.world().create("corner", canvasObject).add<UiRect>();
        r.anchorMin = r.anchorMax = r.pivot = anchor;
        r.size = {300, 120};
        return r;
    }

    dftest::Harness h;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

// In pixels. The scale is rarely a round number, so edges that should coincide differ by float
// rounding.
constexpr float kPixelSlack = 0.01f;

// A corner widget touches the edges it is tested against, so without the slack a rounding error
// would count as outside.
bool inside(const PixelRect& r, float x, float y, float w, float hgt) {
    return r.x >= x - kPixelSlack && r.y >= y - kPixelSlack && r.x + r.w <= x + w + kPixelSlack &&
           r.y + r.h <= y + hgt + kPixelSlack;
}

TEST_P(CanvasOnScreen, ScalesAndKeepsCornerWidgetsInTheSafeArea) {
    const Screen& s = GetParam();
    h.step();  // the input step lays the canvas out
    EXPECT_NEAR(canvas->scale(), s.scale, 1e-4f);

    // Going from canvas units back to pixels must give the whole screen, notch included: fullRect
    // does not shrink to the safe area.
    const PixelRect full = canvas->toPixels(canvas->fullRect());
    EXPECT_NEAR(full.x, 0, kPixelSlack);
    EXPECT_NEAR(full.y, 0, kPixelSlack);
    EXPECT_NEAR(full.w, float(s.width), kPixelSlack);
    EXPECT_NEAR(full.h, float(s.height), kPixelSlack);

    const float sx = float(s.safeX), sy = float(s.safeY);
    const float sw = float(s.safeW), sh = float(s.safeH);
    const struct {
        Vec2 anchor;
        Vec2 pixelCorner;  // the safe area's corner the widget should sit in
    } corners[] = {
        {{0, 0}, {sx, sy + sh}},  // bottom-left on screen is the largest pixel y
        {{1, 0}, {sx + sw, sy + sh}},
        {{0, 1}, {sx, sy}},
        {{1, 1}, {sx + sw, sy}},
    };
    for (const auto& c : corners) {
        const PixelRect r = canvas->toPixels(corner(c.anchor).rect());
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor.x << "," << c.anchor.y);
        EXPECT_TRUE(inside(r, sx, sy, sw, sh)) << r.x << "," << r.y << " " << r.w << "x" << r.h;
        EXPECT_TRUE(inside(r, 0, 0, float(s.width), float(s.height)));
        EXPECT_NEAR(r.w, 300 * s.scale, kPixelSlack) << "the size is in canvas units";
        // Anchors count y upwards and pixels count it downwards, so anchor y 0 is compared with
        // the rectangle's largest pixel y. On notched_phone the anchor (0, 0) expects (132, 0 +
        // 1017), which is r.x and r.y + r.h.
        const float cornerX = c.anchor.x == 0 ? r.x : r.x + r.w;
        const float cornerY = c.anchor.y == 0 ? r.y + r.h : r.y;
        EXPECT_NEAR(cornerX, c.pixelCorner.x, kPixelSlack);
        EXPECT_NEAR(cornerY, c.pixelCorner.y, kPixelSlack);
    }
}

// Covers the screen in two ways, by a fixed size taken from the canvas and by stretched anchors,
// and both must agree on every screen.
TEST_P(CanvasOnScreen, TitlePanelSizedToTheCanvasCoversTheScreen) {
    const Screen& s = GetParam();
    // Sized while the scene is built, before any input step has laid the canvas out.
    UiRect& title = h.world().create("title", canvasObject).add<UiRect>();
    // Without this the panel would be placed within the safe area and leave the notch and the
    // bottom strip bare.
    title.ignoreSafeArea = true;
    title.setSize(canvas->fullRect().w, canvas->fullRect().h);
    UiRect& backdrop = h.world().create("backdrop", canvasObject).add<UiRect>();
    backdrop.ignoreSafeArea = true;
    backdrop.anchorMin = {0, 0};
    backdrop.anchorMax = {1, 1};
    // With stretched anchors, size is added to the anchored span, so zero means exactly as large
    // as the parent.
    backdrop.size = {0, 0};
    h.step();
    for (const UiRect* r : {&title, &backdrop}) {
        const PixelRect p = canvas->toPixels(r->rect());
        SCOPED_TRACE(r->object().name());
        EXPECT_NEAR(p.x, 0, kPixelSlack);
        EXPECT_NEAR(p.y, 0, kPixelSlack);
        EXPECT_NEAR(p.w, float(s.width), kPixelSlack);
        EXPECT_NEAR(p.h, float(s.height), kPixelSlack);
    }
}

// The screen's name becomes part of the test's name, so names must be unique and use letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasOnScreen,
    ::testing::Values(Screen{"hd_720p", 1280, 720, 0, 0, 1280, 720, 0.666667f},
                      Screen{"reference_1080p", 1920, 1080, 0, 0, 1920, 1080, 1.0f},
                      Screen{"phone_20_9", 2400, 1080, 0, 0, 2400, 1080, 1.118034f},
                      Screen{"ultrawide_21_9", 2560, 1080, 0, 0, 2560, 1080, 1.154701f},
                      Screen{"tablet_4_3", 1024, 768, 0, 0, 1024, 768, 0.615840f},
                      Screen{"retina_tablet", 2732, 2048, 0, 0, 2732, 2048, 1.642642f},
                      // Landscape notch on the left, home indicator along the bottom.
                      Screen{"notched_phone", 2340, 1080, 132, 0, 2076, 1017, 1.103970f}),
    [](const testing::TestParamInfo<Screen>& p) { return std::string(p.param.name); });

// ---- Rectangles relative to the parent ---------------------------------------------------------

class UiRectTest : public dftest::SceneTest {
protected:
    // The screen has the reference size, so the scale is 1 and canvas units equal pixels in the
    // tests that keep it.
    UiRectTest() {
        h.platform().setScreenSize(1920, 1080);
        h.platform().setSafeArea(0, 0, 1920, 1080);
        canvasObject = &h.world().create("canvas");
        canvasObject->add<Canvas>();
        // A parent panel at (100, 50), 1000 x 500 canvas units.
        parent = &h.world().create("parent", canvasObject);
        UiRect& p = parent->add<UiRect>();
        p.anchorMin = p.anchorMax = p.pivot = {0, 0};
        p.position = {100, 50};
        p.size = {1000, 500};
    }
    GameObject* canvasObject = nullptr;
    GameObject* parent = nullptr;
};

// The size is the anchored span plus size, and the pivot sits at the matching point of that span
// plus position. In the last case the anchors span x 350 to 850, so the width is 500 + 0. The
// pivot is at 600 + 10 = 610, and the left edge at 610 - 250 = 360.
TEST_F(UiRectTest, AnchorsSizeAndPivotPlaceTheRectangle) {
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;
    };
    const Case cases[] = {
        // A centred point anchor: size is the whole size.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {500, 250, 200, 100}},
        // The top-right corner with the pivot on it, moved inwards.
        {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 100}, {890, 430, 200, 100}},
        // Stretched over the parent, less a margin.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {120, 60, 960, 480}},
        // Stretched over the middle half, pinned to the bottom.
        {{0.25f, 0}, {0.75f, 0}, {0.5f, 0}, {10, 5}, {0, 80}, {360, 55, 500, 80}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        GameObject& o = h.world().create("child", parent);
        UiRect& r = o.add<UiRect>();
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.position = c.position;
        r.size = c.size;
        // Read with no step in between: rect() has to follow the fields as they stand.
        const Rect got = r.rect();
        EXPECT_EQ(got, c.expected) << got.x << "," << got.y << " " << got.w << "x" << got.h;
        EXPECT_EQ(r.canvas(), canvasObject->get<Canvas>());
    }
}

TEST_F(UiRectTest, SetSizeHoldsWhateverTheAnchorsAndAcrossAScreenChange) {
    UiRect& stretched = h.world().create("stretched", parent).add<UiRect>();
    stretched.anchorMin = {0, 0};
    stretched.anchorMax = {1, 1};
    // As a plain size this would be 300 - 1000 = -700 across, which would be right only while the
    // parent stays 1000 wide. The screen change below shows that the set size is kept instead.
    stretched.setSize(300, 200);
    EXPECT_FLOAT_EQ(stretched.rect().w, 300);
    EXPECT_FLOAT_EQ(stretched.rect().h, 200);

    // A parent that stretches with the screen: the fixed child stays 300 x 200 on any screen.
    UiRect& p = *parent->get<UiRect>();
    p.anchorMin = {0, 0};
    p.anchorMax = {1, 1};
    p.size = {0, 0};
    engine::ui::UiSystem::of(h.world());
    h.platform().setScreenSize(2560, 1080);
    h.step();
    EXPECT_FLOAT_EQ(stretched.rect().w, 300);
    EXPECT_FLOAT_EQ(stretched.rect().h, 200);

    stretched.size = {-100, -100};  // an explicit size takes over again
    EXPECT_FLOAT_EQ(stretched.rect().w, p.rect().w - 100);
}

// Canvas y is (720 - pixel y) / scale, so the bottom-left pixel corner is the origin and (640, 0)
// becomes (960, 1080). The point (123, 456) passes through (184.5, 396) and must come back.
TEST_F(UiRectTest, PixelAndCanvasPointsConvertBothWays) {
    h.platform().setScreenSize(1280, 720);  // scale 2/3
    engine::ui::UiSystem::of(h.world());
    h.step();
    const Canvas& c = *canvasObject->get<Canvas>();
    EXPECT_TRUE(engine::samePosition(c.toCanvas(0, 720), {0, 0}));
    EXPECT_TRUE(engine::samePosition(c.toCanvas(640, 0), {960, 1080}));
    const Vec2 back = c.toPixel(c.toCanvas(123, 456));
    EXPECT_NEAR(back.x, 123, 1e-3f);
    EXPECT_NEAR(back.y, 456, 1e-3f);
}

}  // namespace
