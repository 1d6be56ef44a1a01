#include "game/play/control_sides.h"

#include "engine/ui/widgets.h"
#include "game/core/player_options.h"

namespace game {

namespace {

// Mirroring twice gives the layout back, so each change of side is one more mirror.
void mirror(engine::ui::UiRect& r) {
    const float left = r.anchorMin.x;
    r.anchorMin.x = 1.0f - r.anchorMax.x;
    r.anchorMax.x = 1.0f - left;
    r.pivot.x = 1.0f - r.pivot.x;
    r.position.x = -r.position.x;
}

}  // namespace

void ControlSides::start() {
    follow();
}

void ControlSides::tick() {
    follow();
}

void ControlSides::follow() {
    const bool left = playerOption(world(), Option::LeftHandedSticks) != 0;
    if (left == mirrored_) return;
    mirrored_ = left;
    for (const engine::ObjectHandle& h : widgets)
        if (engine::GameObject* o = h.get())
            if (auto* r = o->get<engine::ui::UiRect>()) mirror(*r);
}

}  // namespace game
