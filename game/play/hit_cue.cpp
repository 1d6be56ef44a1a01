#include "game/play/hit_cue.h"

#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "game/core/player_options.h"
#include "game/core/tags.h"
#include "game/play/player_main_controller.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec2;

constexpr std::array kSides{ScreenSide::Left, ScreenSide::Right, ScreenSide::Bottom,
                            ScreenSide::Top};

bool hurtsSoldier(const GameObject& o) {
    return o.compareTag(tags::BotBullet) || o.compareTag(tags::BombNo) ||
           o.compareTag(tags::Rocket);
}

}  // namespace

void HitCueController::onTrigger(GameObject& other) {
    if (fallen_ || !hurtsSoldier(other)) return;
    const auto* soldier = object().get<PlayerMainController>();
    fallen_ = soldier && soldier->flagDie;

    // The side is where the line from the soldier towards the hit leaves the screen, so a hit
    // from the top corner of a wide screen lights the edge it points at.
    const Vec2 towards = other.position() - object().position();
    std::optional<EdgeExit> exit;
    if (canvas) {
        Vec2 from = canvas->fullRect().center();
        if (auto* render = world().system<engine::render::RenderSystem>())
            if (auto pixel = render->worldToScreen(world(), object().position()))
                from = canvas->toCanvas(pixel->x, pixel->y);
        exit = edgeExit(canvas->fullRect(), from, towards);
    }
    if (exit) {
        light(exit->side);
    } else if (canvas && towards == Vec2{}) {
        // A blast right on top of the soldier comes from everywhere.
        for (ScreenSide s : kSides)
            light(s);
    }

    if (playerOptions(world()).vibration) world().platform().vibrate(kVibrationMs);
}

void HitCueController::tick() {
    const double dt = world().unscaledDeltaTime();
    for (Flash& f : flashes_) {
        GameObject* w = f.widget.get();
        if (!w || f.left <= 0) continue;
        f.left -= dt;
        if (f.left <= 0) {
            w->hide();
            continue;
        }
        w->get<engine::ui::Image>()->color.a =
            kFlashAlpha * static_cast<float>(f.left / kFlashSeconds);
    }
}

GameObject* HitCueController::flash(ScreenSide side) const {
    const Flash& f = flashes_[static_cast<std::size_t>(side)];
    GameObject* w = f.widget.get();
    return w && w->activeSelf() ? w : nullptr;
}

void HitCueController::light(ScreenSide side) {
    Flash& f = flashes_[static_cast<std::size_t>(side)];
    GameObject& w = widget(side);
    f.left = kFlashSeconds;
    w.get<engine::ui::Image>()->color.a = kFlashAlpha;
    w.show();
}

GameObject& HitCueController::widget(ScreenSide side) {
    Flash& f = flashes_[static_cast<std::size_t>(side)];
    if (GameObject* w = f.widget.get()) return *w;
    static constexpr const char* kNames[] = {"HitFlashLeft", "HitFlashRight", "HitFlashBottom",
                                             "HitFlashTop"};
    GameObject& w = world().create(kNames[static_cast<std::size_t>(side)], &canvas->object());
    auto& r = w.add<engine::ui::UiRect>();
    // To the screen's very edge, under any notch: it is light, not something to read.
    r.ignoreSafeArea = true;
    auto& image = w.add<engine::ui::Image>();
    image.color = {1, 1, 1, kFlashAlpha};
    switch (side) {
        case ScreenSide::Left:
        case ScreenSide::Right: {
            const float x = side == ScreenSide::Left ? 0.0f : 1.0f;
            r.anchorMin = {x, 0};
            r.anchorMax = {x, 1};
            r.pivot = {x, 0.5f};
            r.size = {kFlashDepth, 0};
            image.sprite = kSideSprite;
            break;
        }
        case ScreenSide::Bottom:
        case ScreenSide::Top: {
            const float y = side == ScreenSide::Bottom ? 0.0f : 1.0f;
            r.anchorMin = {0, y};
            r.anchorMax = {1, y};
            r.pivot = {0.5f, y};
            r.size = {0, kFlashDepth};
            image.sprite = kTopSprite;
            break;
        }
    }
    // The art is red on its left (top) edge; half a turn shows it on the right (bottom).
    if (side == ScreenSide::Right || side == ScreenSide::Bottom) image.rotation = 180.0f;
    f.widget = w.handle();
    return w;
}

}  // namespace game
