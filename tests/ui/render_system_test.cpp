// The draw list: world sprites by layer through the camera, then the canvases' widgets.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/events.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "harness.h"
#include "recording_backend.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::render::Camera;
using engine::render::RenderSystem;
using engine::render::SpriteRenderer;
using uitest::DrawCall;
using uitest::RecordingBackend;

class RenderTest : public dftest::SceneTest {
protected:
    // The camera stays at the origin unless a test moves it, so world (0, 0) is pixel (400, 200)
    // and (1, 1) is (440, 160). The render system is given the backend's address, so a test that
    // swaps in a local one puts this one back at its end.
    RenderTest() : backend(800, 400) {
        RenderSystem::of(h.world()).setBackend(&backend);
        camera = &h.world().create("camera").add<Camera>();
        camera->viewHeight = 10;  // 40 pixels a unit on a 400-pixel-high screen
        camera->background = {0.2f, 0.3f, 0.4f, 1};
    }
    // The object and its sprite share one name, so the lists of drawn sprites can be read as lists
    // of objects.
    SpriteRenderer& sprite(const std::string& name, int layer, Vec2 at = {}) {
        GameObject& o = h.world().create(name);
        o.setPosition(at);
        SpriteRenderer& s = o.add<SpriteRenderer>();
        s.sprite = name;
        s.layer = layer;
        return s;
    }
    std::vector<std::string> drawnSprites() const {
        std::vector<std::string> out;
        for (const DrawCall& c : backend.calls)
            if (c.kind == DrawCall::Kind::Sprite) out.push_back(c.name);
        return out;
    }
    RecordingBackend backend;
    Camera* camera = nullptr;
};

TEST_F(RenderTest, WorldSpritesGoByLayerThenCreationAndHiddenOnesAreLeftOut) {
    // Layers and names are deliberately out of order: ground-b is made before ground-a, so sorting
    // by name within a layer would fail.
    sprite("ground-b", 0);
    sprite("tank-a", 2);
    sprite("ground-a", 0);
    sprite("shadow", 1);
    sprite("tank-b", 2);
    sprite("decal", -1);
    sprite("switched-off", 0).visible = false;
    // This renderer is itself visible but its object is hidden, unlike the one above, where only
    // the renderer is switched off.
    h.world().create("hidden").add<SpriteRenderer>().sprite = "hidden";
    h.world().find("hidden")->hide();
    GameObject& parent = h.world().create("parent");
    h.world().create("child", &parent).add<SpriteRenderer>().sprite = "child-of-hidden";
    // The child is not hidden itself; it must drop out because its parent is.
    parent.hide();
    // Removed before the first frame, so it must be left out at once and not only after the step
    // has cleaned it up.
    sprite("dead", 0).object().remove();
    h.step();
    EXPECT_EQ(drawnSprites(), (std::vector<std::string>{"decal", "ground-b", "ground-a", "shadow",
                                                        "tank-a", "tank-b"}));
    // An empty list would make front and back undefined, so the test stops here if no frame was
    // recorded.
    ASSERT_FALSE(backend.calls.empty());
    EXPECT_EQ(backend.calls.front().kind, DrawCall::Kind::Begin);
    EXPECT_EQ(backend.calls.front().color, camera->background);
    EXPECT_EQ(backend.calls.back().kind, DrawCall::Kind::End);
}

TEST_F(RenderTest, CameraMapsWorldUnitsToPixels) {
    camera->object().setPosition({10, 5});
    SpriteRenderer& s = sprite("soldier", 0, {12, 6});
    // The size is multiplied by the object's scale: 1 by 2 units times (2, 1) gives 2 by 2, or 80
    // pixels each way.
    s.size = {1, 2};
    s.object().setLocalScale({2, 1});
    s.object().setRotation(30);
    s.tint = {1, 0, 0, 1};
    s.flipX = true;
    h.step();
    // Points into the recorded calls, which the next frame clears, so it has to be looked up again
    // after each step.
    const DrawCall* c = backend.find("soldier");
    ASSERT_NE(c, nullptr);
    // 2 units right and 1 up of the camera: (400 + 80, 200 - 40); 2 x 2 units across.
    EXPECT_FLOAT_EQ(c->rect.x, 480 - 40);
    // World y grows upwards and pixel y downwards, so one unit above the camera is 40 pixels less
    // than 200. The rectangle is the unturned box, given by its top left corner; the turn travels
    // separately in degrees.
    EXPECT_FLOAT_EQ(c->rect.y, 160 - 40);
    EXPECT_FLOAT_EQ(c->rect.w, 80);
    EXPECT_FLOAT_EQ(c->rect.h, 80);
    EXPECT_FLOAT_EQ(c->degrees, 30);
    EXPECT_EQ(c->color, (Color{1, 0, 0, 1}));
    EXPECT_TRUE(c->flipX);

    RenderSystem& rs = RenderSystem::of(h.world());
    // Both directions return an optional, empty when no camera is active, so it is checked before
    // it is read.
    const auto pixel = rs.worldToScreen(h.world(), {12, 6});
    ASSERT_TRUE(pixel);
    EXPECT_TRUE(engine::samePosition(*pixel, {480, 160}));
    const auto back = rs.screenToWorld(h.world(), {480, 160});
    ASSERT_TRUE(back);
    EXPECT_TRUE(engine::samePosition(*back, {12, 6}));
}

TEST_F(RenderTest, WithoutACameraTheScreenIsBlackAndEmpty) {
    sprite("soldier", 0);
    // Hiding the object is enough to switch its camera off. The frame is still begun, but with
    // black instead of the camera's background, and the visible soldier is not drawn.
    camera->object().hide();
    h.step();
    EXPECT_TRUE(drawnSprites().empty());
    EXPECT_EQ(backend.calls.front().color, (Color{0, 0, 0, 1}));
    EXPECT_FALSE(RenderSystem::of(h.world()).worldToScreen(h.world(), {0, 0}));
}

TEST(RenderWithoutBackend, MapsThroughThePlatformScreenAndDrawsNothing) {
    dftest::Harness h;
    h.platform().setScreenSize(1000, 500);
    // Without a backend the size comes from the platform: 500 pixels over 5 units. World (1, 1) is
    // then 100 right of and 100 above the middle (500, 250), which is (600, 150).
    h.world().create("camera").add<Camera>().viewHeight = 5;  // 100 pixels a unit
    RenderSystem& rs = RenderSystem::of(h.world());
    h.step();  // no backend: nothing to draw into, and nothing breaks
    const auto pixel = rs.worldToScreen(h.world(), {1, 1});
    ASSERT_TRUE(pixel);
    EXPECT_TRUE(engine::samePosition(*pixel, {600, 150}));
}

// ---- The canvases ------------------------------------------------------------------------------

class CanvasDrawTest : public RenderTest {
protected:
    CanvasDrawTest() {
        // Widgets are drawn by the ui system, as in the program.
        engine::ui::UiSystem::of(h.world());
        canvasObject = &h.world().create("canvas");
        canvas = &canvasObject->add<engine::ui::Canvas>();
    }
    // With anchors and pivot all at zero, the rectangle's x and y are its bottom left corner in
    // canvas units, measured upwards. Without a parent the widget goes directly under the canvas.
    GameObject& widget(const std::string& name, engine::ui::Rect r, GameObject* parent = nullptr) {
        GameObject& o = h.world().create(name, parent ? parent : canvasObject);
        auto& rect = o.add<engine::ui::UiRect>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
        rect.position = {r.x, r.y};
        rect.size = {r.w, r.h};
        return o;
    }
    GameObject* canvasObject = nullptr;
    engine::ui::Canvas* canvas = nullptr;
};

TEST_F(CanvasDrawTest, WidgetsComeAfterTheWorldInHierarchyOrder) {
    // The highest layer used in these tests, and still drawn before the first widget: layers order
    // only the world's sprites.
    sprite("late-world-sprite", 9);
    GameObject& panel = widget("panel", {0, 0, 400, 300});
    // A panel's background is recorded as a fill, ahead of the children drawn on top of it.
    panel.add<engine::ui::Panel>().background = Color{0, 0, 0, 0.5f};
    widget("title", {10, 10, 200, 50}, &panel).add<engine::ui::Label>().text = "Victory";
    widget("icon", {10, 100, 64, 64}, &panel).add<engine::ui::Image>().sprite = "ui/star";
    widget("hiddenLabel", {0, 0, 10, 10}, &panel).add<engine::ui::Label>().text = "hidden";
    h.world().find("hiddenLabel")->hide();
    auto& field = widget("name", {500, 0, 300, 60}).add<engine::ui::TextField>();
    field.placeholder = "Your name";
    h.step();
    EXPECT_EQ(backend.drawn(), (std::vector<std::string>{"late-world-sprite", "#fill", "Victory",
                                                         "ui/star", "Your name"}));
    // Typed text takes the place of the placeholder, and the field stays last because its place in
    // the hierarchy has not changed.
    field.type("Mai");
    h.step();
    EXPECT_EQ(backend.drawn().back(), "Mai");
    // Hiding the canvas drops all the widgets under it, while the world's sprite stays.
    canvasObject->hide();
    h.step();
    EXPECT_EQ(backend.drawn(), (std::vector<std::string>{"late-world-sprite"}));
}

TEST_F(CanvasDrawTest, TextSizeAndPlaceFollowTheCanvasScale) {
    auto& label = widget("score", {100, 50, 400, 100}).add<engine::ui::Label>();
    label.text = "Score";
    label.fontSize = 36;
    // The expected scale is the height over 1080, so 720 gives 2/3. All three screens are 16:9, so
    // the width over 1920 gives the same number.
    const struct {
        int width, height;
        float scale;
    } screens[] = {{1920, 1080, 1.0f}, {1280, 720, 2.0f / 3}, {2560, 1440, 4.0f / 3}};
    for (const auto& s : screens) {
        // Lives for one pass only. The next pass, or the line after the loop, sets another backend
        // before the next frame is drawn.
        RecordingBackend sized(s.width, s.height);
        RenderSystem::of(h.world()).setBackend(&sized);
        h.platform().setScreenSize(s.width, s.height);
        h.step();
        const DrawCall* c = sized.find("Score");
        ASSERT_NE(c, nullptr);
        // At 1280 by 720 the 36 unit font becomes 24 pixels.
        EXPECT_NEAR(c->pixelSize, 36 * s.scale, 1e-3f) << s.width;
        EXPECT_NEAR(c->rect.x, 100 * s.scale, 1e-3f);
        // The label's top edge is 50 + 100 = 150 units above the bottom. On the 720 pixel screen
        // that is 100 pixels, so its rectangle starts at 620.
        EXPECT_NEAR(c->rect.y, float(s.height) - 150 * s.scale, 1e-3f) << "pixels grow downwards";
        EXPECT_NEAR(c->rect.w, 400 * s.scale, 1e-3f);
    }
    RenderSystem::of(h.world()).setBackend(&backend);
}

TEST_F(CanvasDrawTest, SticksShowBaseAndKnobUnlessAPadDrives) {
    h.platform().setScreenSize(1920, 1080);
    RecordingBackend full(1920, 1080);
    RenderSystem::of(h.world()).setBackend(&full);
    auto& stick = widget("moveStick", {100, 100, 400, 400}).add<engine::ui::Stick>();
    // The widget is 400 wide but the base is drawn at twice this radius, 200 across. The knob is
    // moved by axes times radius, from 300 to 400.
    stick.radius = 100;
    stick.setAxes({1, 0});
    h.step();
    const DrawCall* base = full.find("ui/stick-base");
    const DrawCall* knob = full.find("ui/stick-knob");
    ASSERT_NE(base, nullptr);
    ASSERT_NE(knob, nullptr);
    EXPECT_FLOAT_EQ(base->rect.x + base->rect.w / 2, 300);
    EXPECT_FLOAT_EQ(base->rect.y + base->rect.h / 2, 1080 - 300);
    EXPECT_FLOAT_EQ(base->rect.w, 200);
    EXPECT_FLOAT_EQ(knob->rect.x + knob->rect.w / 2, 400) << "a radius to the right";
    EXPECT_FLOAT_EQ(knob->rect.y + knob->rect.h / 2, 1080 - 300);

    engine::input::GamepadEvent pad;
    // A full push is well past the dead zone, so the pad becomes the active device and the touch
    // sticks are no longer drawn.
    pad.leftStick = {0, 1};
    engine::ui::UiSystem::of(h.world()).handle(h.world(), pad);
    h.step();
    EXPECT_EQ(full.find("ui/stick-base"), nullptr);
    EXPECT_EQ(full.find("ui/stick-knob"), nullptr);
    RenderSystem::of(h.world()).setBackend(&backend);
}

TEST_F(CanvasDrawTest, TheFocusedButtonIsFramedOnceAKeyIsUsed) {
    h.platform().setScreenSize(1920, 1080);
    RecordingBackend full(1920, 1080);
    RenderSystem::of(h.world()).setBackend(&full);
    // The button has no image and no panel, so each fill recorded in this test belongs to the
    // focus frame.
    widget("Play", {800, 500, 300, 100}).add<engine::ui::Button>();
    auto& ui = engine::ui::UiSystem::of(h.world());
    // Captures the backend by reference and reads its calls afresh, so it must be called again
    // after every step.
    auto fills = [&full] {
        std::vector<DrawCall> out;
        for (const DrawCall& c : full.calls)
            if (c.kind == DrawCall::Kind::Fill) out.push_back(c);
        return out;
    };
    h.step();
    EXPECT_TRUE(fills().empty()) << "no frame before a key is used";

    // The first key only brings the focus up, on the scene's single button; it does not press it.
    ui.handle(h.world(), engine::input::KeyEvent{"Down", true});
    h.step();
    const std::vector<DrawCall> frame = fills();
    ASSERT_EQ(frame.size(), 4u);
    // The four bars enclose the button (pixels 800..1100 across, 480..580 down) with a gap.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    // Takes the outer box of all the bars together, so the test does not depend on which bar is
    // which side or on how thick they are.
    for (const DrawCall& bar : frame) {
        left = std::min(left, bar.rect.x);
        right = std::max(right, bar.rect.x + bar.rect.w);
        top = std::min(top, bar.rect.y);
        bottom = std::max(bottom, bar.rect.y + bar.rect.h);
        // Fails only for a bar that lies within the button on all four sides; one that crosses an
        // edge is left to the outer checks.
        EXPECT_FALSE(bar.rect.x > 800 && bar.rect.x + bar.rect.w < 1100 && bar.rect.y > 480 &&
                     bar.rect.y + bar.rect.h < 580)
            << "a bar inside the button";
    }
    EXPECT_LT(left, 800);
    EXPECT_GT(right, 1100);
    EXPECT_LT(top, 480);
    EXPECT_GT(bottom, 580);
    // The last call is the end of the frame, so the one before it is the last thing drawn.
    EXPECT_EQ(full.calls[full.calls.size() - 2].kind, DrawCall::Kind::Fill) << "drawn last";

    // The press lands at (5, 5), far from the button, so the frame goes because of the touch and
    // not because of a click.
    ui.handle(h.world(), engine::input::PointerEvent{1, engine::input::PointerPhase::Down, 5, 5});
    h.step();
    EXPECT_TRUE(fills().empty()) << "a touch hides it";
    // The local backend is about to go out of scope, so the render system must stop pointing at
    // it.
    RenderSystem::of(h.world()).setBackend(&backend);
}

// An arrow turned towards what it points at: the turn reaches the backend.
TEST_F(CanvasDrawTest, ImagesDrawTurnedByTheirRotation) {
    auto& arrow = widget("arrow", {100, 100, 64, 32}).add<engine::ui::Image>();
    arrow.sprite = "ui/arrow";
    // Rotation belongs to the image, not to its object, and is expected to arrive in degrees
    // unchanged, whatever the canvas scale.
    arrow.rotation = 135;
    h.step();
    const DrawCall* c = backend.find("ui/arrow");
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->degrees, 135);
}

}  // namespace

namespace {

// The view's size by aspect, where the camera's object sits in it and how it keeps inside bounds.
TEST(CameraView, HoldsTheHeightOnWideScreensAndTheWidthOnNarrowOnes) {
    Camera c;
    c.viewHeight = 15;
    // The width of a 16:9 view 15 high, about 26.667, so 16:9 is the point where the rule changes
    // from holding the height to holding the width.
    c.minViewWidth = 15.0f * 16 / 9;
    struct Case {
        const char* aspect;
        float w, h;
        Vec2 size;
    };
    // At 21:9 the height stays 15 and the width is 15 * 2520 / 1080 = 35. At 4:3 that would give
    // only 20 across, so the width is held at 26.667 and the height grows to 26.667 * 3 / 4 = 20.
    const Case cases[] = {{"21:9", 2520, 1080, {35, 15}},
                          {"16:9", 1920, 1080, {26.667f, 15}},
                          {"3:2", 1620, 1080, {26.667f, 17.778f}},
                          {"4:3", 1440, 1080, {26.667f, 20}}};
    for (const Case& k : cases) {
        const Vec2 s = c.viewSize(k.w, k.h);
        EXPECT_NEAR(s.x, k.size.x, 1e-3) << k.aspect;
        EXPECT_NEAR(s.y, k.size.y, 1e-3) << k.aspect;
    }
    EXPECT_EQ(Camera{}.viewSize(800, 400).y, 10) << "no least width: the height is held";
}

TEST(CameraView, PutsItsObjectAtTheFocusAndStaysInsideTheBoundsCentredWhereTheyAreSmaller) {
    Camera c;
    // The object sits 60 % up a view 10 high, so 6 units lie below it. At y = 5 the view runs from
    // -1 to 9 and its centre is 4.
    c.focus = {0.5f, 0.6f};
    const Vec2 size{20, 10};
    EXPECT_NEAR(c.viewCentre({5, 5}, size).y, 4, 1e-5) << "the object 60 % up the view";
    // A 20 by 10 view fits inside these bounds only with its centre between 10 and 30 across and
    // between -25 and -5 up.
    c.bounds = Camera::Bounds{{0, -30}, {40, 0}};
    struct Case {
        Vec2 at, centre;
    };
    // The focus shift comes first and the limits after it: (39, -1) gives a centre of (39, -2),
    // which is then held to (30, -5).
    const Case cases[] = {
        {{20, -15}, {20, -16}},  // inside: no change
        {{2, -15}, {10, -16}},   // near the left edge: the view stops at it
        {{39, -1}, {30, -5}},    // top right corner
        {{20, -29}, {20, -25}},  // bottom
    };
    for (const Case& k : cases) {
        const Vec2 got = c.viewCentre(k.at, size);
        EXPECT_NEAR(got.x, k.centre.x, 1e-5) << k.at.x << "," << k.at.y;
        EXPECT_NEAR(got.y, k.centre.y, 1e-5) << k.at.x << "," << k.at.y;
    }
    // No centre can keep a 20 by 10 view inside 12 by 8, so each axis takes the middle of the
    // bounds, (6, -4), wherever the object is.
    c.bounds = Camera::Bounds{{0, -8}, {12, 0}};  // smaller than the view both ways
    const Vec2 centred = c.viewCentre({1, -7}, size);
    EXPECT_NEAR(centred.x, 6, 1e-5);
    EXPECT_NEAR(centred.y, -4, 1e-5);
}

}  // namespace

// Two modal panels up: only the top one is drawn, whole; its own nested panels, a panel it sits
// inside and the widgets outside every panel still are, and the shown flags stay as they were.
TEST_F(CanvasDrawTest, TheTopModalPanelCoversTheOnesBeneathIt) {
    // The return type is spelled out because a plain lambda would return the object by value. Each
    // panel has a background, so every one that is drawn leaves a "#fill" in the list.
    auto modal = [&](const std::string& name, GameObject* parent = nullptr) -> GameObject& {
        GameObject& o = widget(name, {0, 0, 800, 400}, parent);
        auto& p = o.add<engine::ui::Panel>();
        p.modal = true;
        p.background = Color{0, 0, 0, 0.8f};
        return o;
    };
    auto text = [&](const std::string& t, GameObject& parent) {
        widget(t, {10, 10, 200, 50}, &parent).add<engine::ui::Label>().text = t;
    };
    text("hud", *canvasObject);
    GameObject& defeat = modal("defeat");
    text("Defeated", defeat);
    GameObject& inner = modal("defeatInner", &defeat);
    text("Lives", inner);
    GameObject& collect = modal("collect");
    text("Gems doubled", collect);
    text("toast", *canvasObject);  // a message after every panel is on top of them all

    // Collect is the last modal panel in drawing order, so defeat goes with everything in it, the
    // inner panel included. Hud comes before the panels but belongs to none of them, so it stays.
    h.step();
    EXPECT_EQ(backend.drawn(), (std::vector<std::string>{"hud", "#fill", "Gems doubled", "toast"}));
    EXPECT_TRUE(defeat.activeSelf());
    EXPECT_TRUE(inner.activeSelf());

    // Now the inner panel is the top one. Defeat is also modal and drawn earlier, but it contains
    // the inner panel and so is kept, with its own text.
    collect.hide();
    h.step();
    EXPECT_EQ(backend.drawn(),
              (std::vector<std::string>{"hud", "#fill", "Defeated", "#fill", "Lives", "toast"}));
    // A panel inside the top one: the one it sits in is part of it, not beneath it.
    GameObject& nested = modal("nested", &inner);
    text("Sure?", nested);
    h.step();
    // Nested was made last, yet toast still ends the list: the order follows the tree, and nested
    // sits deep inside defeat, before toast.
    EXPECT_EQ(backend.drawn(), (std::vector<std::string>{"hud", "#fill", "Defeated", "#fill",
                                                         "Lives", "#fill", "Sure?", "toast"}));
}

namespace {

// A bar over a turning, scaled body: level, at its own size, its offset never turned with it.
TEST_F(RenderTest, UprightSpritesIgnoreTheTurnAndScaleOfTheirObject) {
    SpriteRenderer& body = sprite("body", 0, {2, 1});
    body.object().setRotation(90);
    body.object().setLocalScale({2, 2});
    // A second renderer on the same object: the two share one position, turn and scale but must
    // treat them differently.
    SpriteRenderer& bar = body.object().add<SpriteRenderer>();
    bar.sprite = "bar";
    bar.size = {1, 0.25f};
    // Added to the object's position as it stands: (2, 1) + (0.5, 1) = (2.5, 2), with neither the
    // quarter turn nor the doubling applied.
    bar.offset = {0.5f, 1};
    bar.upright = true;
    h.step();
    const DrawCall* c = backend.find("bar");
    ASSERT_NE(c, nullptr);
    // 2.5 units right and 2 up of the camera at 40 pixels a unit: (400 + 100, 200 - 80).
    EXPECT_FLOAT_EQ(c->rect.x, 500 - 20);
    // The bar is 0.25 units high, 10 pixels, so its top is 5 above the centre at 120. With the
    // object's scale it would have been 20 high.
    EXPECT_FLOAT_EQ(c->rect.y, 120 - 5);
    EXPECT_FLOAT_EQ(c->rect.w, 40);
    EXPECT_FLOAT_EQ(c->rect.h, 10);
    EXPECT_FLOAT_EQ(c->degrees, 0);
    EXPECT_FLOAT_EQ(backend.find("body")->degrees, 90) << "the body's own sprite still turns";
}

// A selection ring: under the widget's image, grown round it, only while shown.
TEST_F(CanvasDrawTest, AHaloDrawsUnderItsWidgetGrownWhileShown) {
    GameObject& button = widget("button", {100, 100, 80, 80});
    button.add<engine::ui::Image>().sprite = "ui/btn";
    // Added after the image and still drawn before it, so the order within one widget does not
    // follow the order of adding.
    auto& halo = button.add<engine::ui::Halo>();
    halo.sprite = "ui/ring";
    halo.grow = 10;
    h.step();
    EXPECT_EQ(backend.drawn(), (std::vector<std::string>{"ui/ring", "ui/btn"}));
    const DrawCall* ring = backend.find("ui/ring");
    const DrawCall* image = backend.find("ui/btn");
    // The growth is in canvas units and is scaled like the rest. It applies to every side, so the
    // corner moves out by one growth and the width and height gain two.
    const float grown = 10 * canvas->scale();
    EXPECT_FLOAT_EQ(ring->rect.x, image->rect.x - grown);
    EXPECT_FLOAT_EQ(ring->rect.w, image->rect.w + 2 * grown);
    EXPECT_FLOAT_EQ(ring->rect.h, image->rect.h + 2 * grown);
    // Switches off the ring alone; the widget and its image are still drawn.
    halo.shown = false;
    h.step();
    EXPECT_EQ(backend.drawn(), (std::vector<std::string>{"ui/btn"}));
}

}  // namespace
