/*
 * Builds a small playable scene in code: a camera, a ground, a figure, and a canvas with a stick
 * and two buttons. The widgets are made first, then a controller is given pointers to the stick,
 * the count label and the figure. From then on its tick moves the figure by the stick, while taps
 * reach it through the count button's callback. The other button bypasses the controller and asks
 * the world for scene 1.
 */
#include "game/scenes/demo_scene.h"

#include "engine/core/text.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/ui/widgets.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;

// Walks the figure with the stick and counts the button's taps on the label.
class DemoController : public engine::Behaviour {
public:
    // The three pointers are used without a null check, so buildDemoScene must fill them before
    // the first tick or tap.
    ui::Stick* stick = nullptr;
    ui::Label* count = nullptr;
    GameObject* figure = nullptr;
    int taps = 0;

    void tick() override {
        Vec2 p = figure->position();
        float dt = static_cast<float>(world().deltaTime());
        // Scaling by dt keeps the pace the same at any frame rate: an axis at 1 for 0.02 s moves
        // the figure 0.06 world units.
        figure->setPosition({p.x + stick->horizontal() * 3.0f * dt, p.y + stick->vertical() * 3.0f * dt});
    }
    void BtCount() { count->setText(engine::toText(++taps)); }
};

// One point serves as both anchors, so the widget keeps the given size whatever its parent's. It
// adds the UiRect itself: call it once per object.
ui::UiRect& place(GameObject& o, Vec2 anchor, Vec2 position, Vec2 size) {
    auto& r = o.add<ui::UiRect>();
    r.anchorMin = r.anchorMax = anchor;
    r.position = position;
    r.size = size;
    return r;
}

}  // namespace

void buildDemoScene(engine::World& world) {
    GameObject& camera = world.create("MainCamera");
    camera.add<engine::render::Camera>();

    GameObject& ground = world.create("Ground");
    auto& groundSprite = ground.add<engine::render::SpriteRenderer>();
    groundSprite.sprite = "demo/ground";
    groundSprite.size = {18, 10};
    groundSprite.layer = -10;

    GameObject& figure = world.create("DemoSoldier");
    auto& sprite = figure.add<engine::render::SpriteRenderer>();
    sprite.sprite = "demo/soldier";
    sprite.size = {1, 1};

    GameObject& canvas = world.create("Canvas");
    canvas.add<ui::Canvas>();

    GameObject& title = world.create("txtTitle", &canvas);
    // Anchored to the top centre; y grows upward, so -80 hangs the title below the edge.
    place(title, {0.5f, 1}, {0, -80}, {900, 100});
    auto& titleLabel = title.add<ui::Label>();
    titleLabel.text = "Dustfront";
    titleLabel.fontSize = 72;

    GameObject& stick = world.create("joystickRun", &canvas);
    place(stick, {0, 0}, {260, 260}, {320, 320});
    auto& stickWidget = stick.add<ui::Stick>();
    stickWidget.role = ui::Stick::Role::Move;

    GameObject& button = world.create("BtCount", &canvas);
    place(button, {1, 0}, {-260, 200}, {360, 140});
    auto& buttonImage = button.add<ui::Image>();
    buttonImage.sprite = "demo/button";
    auto& buttonWidget = button.add<ui::Button>();
    buttonWidget.operation = "BtCount";

    GameObject& buttonText = world.create("txtCount", &button);
    auto& fill = buttonText.add<ui::UiRect>();
    // Anchors on opposite corners with no extra size stretch the text over the whole button.
    fill.anchorMin = {0, 0};
    fill.anchorMax = {1, 1};
    fill.size = {0, 0};
    auto& countLabel = buttonText.add<ui::Label>();
    countLabel.text = "0";
    countLabel.fontSize = 56;

    // Until the menu exists, this is the way into level 1.
    GameObject& play = world.create("BtPlay", &canvas);
    place(play, {0.5f, 0.5f}, {0, -40}, {420, 150});
    play.add<ui::Image>().sprite = "ui/button";
    auto& playButton = play.add<ui::Button>();
    playButton.operation = "BtPlay";
    playButton.onClick = [&world] {
        world.setTimeScale(1.0);
        world.requestScene(1);
    };
    GameObject& playText = world.create("txtPlay", &play);
    auto& playFill = playText.add<ui::UiRect>();
    playFill.anchorMin = {0, 0};
    playFill.anchorMax = {1, 1};
    playFill.size = {0, 0};
    auto& playLabel = playText.add<ui::Label>();
    playLabel.text = "Play level 1";
    playLabel.fontSize = 52;

    auto& demo = world.create("Demo").add<DemoController>();
    demo.stick = &stickWidget;
    demo.count = &countLabel;
    demo.figure = &figure;
    // Bound last because the callback needs the controller, which refers to the label inside this
    // button.
    buttonWidget.onClick = [&demo] { demo.BtCount(); };
}

}  // namespace game
