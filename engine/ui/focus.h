// Keyboard and pad focus among buttons: which buttons it may land on, and where a direction or
// Tab takes it from one of them.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

// The topmost visible modal panel of a drawing order (hierarchy.h), or nullptr.
GameObject* topModalPanel(const std::vector<GameObject*>& drawOrder);

// The buttons focus may land on, in drawing order: those over the topmost modal panel, or with
// none up every button on screen. A screen with a stick uncovered is in play and offers none:
// there the keys and the pad drive the soldier.
void focusScope(const std::vector<GameObject*>& drawOrder, std::vector<GameObject*>& out);

// The button of `scope` nearest to `from` in `direction` (a unit axis, y up), or nullptr when
// none lies that way. One in line (overlapping `from`'s column or row) wins over any off to the
// side; among the rest the gap to the side counts double.
GameObject* nearestToward(const std::vector<GameObject*>& scope, const GameObject& from,
                          Vec2 direction);

// The button `step` (1 or -1) places on from `from` in reading order (top row first, each row
// left to right), round the end.
GameObject* nextInReadingOrder(const std::vector<GameObject*>& scope, const GameObject& from,
                               int step);

}  // namespace engine::ui
