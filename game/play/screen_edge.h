// Where a line from a point of the screen leaves a rectangle of it, and by which side: the
// threat markers sit there, and the hit cue lights that side.
#pragma once

#include <optional>

#include "engine/core/math.h"
#include "engine/ui/widgets.h"

namespace game {

enum class ScreenSide { Left, Right, Bottom, Top };

struct EdgeExit {
    engine::Vec2 point;
    ScreenSide side;
};

// The line starts at `from` brought into `box` (a soldier under the HUD's margin still points
// out of the middle of an edge). None for a zero direction or a box with no area.
std::optional<EdgeExit> edgeExit(const engine::ui::Rect& box, engine::Vec2 from,
                                 engine::Vec2 direction);

// `box` made smaller by `by` on every side; never below a point at its centre.
engine::ui::Rect inset(const engine::ui::Rect& box, float by);

}  // namespace game
