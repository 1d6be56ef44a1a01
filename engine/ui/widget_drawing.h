// Draws the canvases' widgets: images, sticks, fitted text, the caret, the focus frame.
#pragma once

#include <vector>

#include "engine/render/backend.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace engine::ui {

class UiSystem;

// Lays the canvases out for the backend's screen (within the platform's safe area) and draws
// their widgets in `ui`'s order. `widgets` is room the caller keeps from frame to frame.
void drawWidgets(World& world, const UiSystem& ui, render::Backend& backend,
                 std::vector<GameObject*>& widgets);

}  // namespace engine::ui
