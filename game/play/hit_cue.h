// Tells the player where a hit came from: a red flash along that edge of the screen and a short
// vibration (unless the player's options turn it off). Sits on the soldier beside its controller.
#pragma once

#include <array>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/play/screen_edge.h"

namespace game {

class HitCueController : public engine::Behaviour {
public:
    static constexpr double kFlashSeconds = 0.35;  // real time: it fades over a defeat's freeze
    static constexpr float kFlashAlpha = 0.9f;
    static constexpr float kFlashDepth = 170.0f;  // canvas units in from the edge
    static constexpr int kVibrationMs = 70;
    static constexpr const char* kSideSprite = "ui/hit-flash-side";  // red on its left
    static constexpr const char* kTopSprite = "ui/hit-flash-top";    // red on its top

    engine::ui::Canvas* canvas = nullptr;  // the level's; the flashes are built under it

    void tick() override;
    void onTrigger(engine::GameObject& other) override;

    // The flash of one side while it shows; nullptr otherwise.
    engine::GameObject* flash(ScreenSide side) const;

private:
    struct Flash {
        engine::ObjectHandle widget;
        double left = 0;  // seconds until it is gone
    };
    void light(ScreenSide side);
    engine::GameObject& widget(ScreenSide side);

    // Each built on its first hit, so a level run without one keeps the HUD it had.
    std::array<Flash, 4> flashes_;
    // The soldier is down: the hits that follow say nothing new.
    bool fallen_ = false;
};

}  // namespace game
