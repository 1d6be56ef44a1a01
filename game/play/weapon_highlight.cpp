/*
 * Each late tick turns the weapon held into a button index, lights that button's halo alone and
 * moves the ammunition label to it.
 */
#include "game/play/weapon_highlight.h"

#include "engine/ui/widgets.h"
#include "game/play/player_main_controller.h"

namespace game {

Weapon WeaponHighlightController::selectedWeapon() {
    const PlayerMainController* soldier = PlayerMainController::instance.get();
    return soldier ? soldier->flagVuKhi : Weapon::Pistol;
}

void WeaponHighlightController::lateTick() {
    const auto weapon = static_cast<std::int32_t>(selectedWeapon());
    const engine::ui::UiRect* selectedRect = nullptr;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i]) continue;
        // Index 0 stands for weapon value 1; a value outside 1 to 3 lights no halo and leaves the
        // label where it was.
        const bool selected = static_cast<std::int32_t>(i) + 1 == weapon;
        if (auto* halo = buttons[i]->get<engine::ui::Halo>()) halo->shown = selected;
        if (selected) selectedRect = buttons[i]->get<engine::ui::UiRect>();
    }
    if (!label || !selectedRect) return;
    if (auto* r = label->get<engine::ui::UiRect>()) {
        // The anchors go with the position, which is an offset from them.
        r->anchorMin = selectedRect->anchorMin;
        r->anchorMax = selectedRect->anchorMax;
        r->position = selectedRect->position + labelOffset;
    }
}

}  // namespace game
