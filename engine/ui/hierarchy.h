// The canvases of a world and their widgets in drawing order, shared by input and drawing so
// that what is on top for the eye is on top for the finger.
#pragma once

#include <vector>

#include "engine/ui/widgets.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace engine::ui {

// Every canvas on an active, live object, in creation order (nested ones too).
std::vector<Canvas*> activeCanvases(const World& world);

// Lays every active canvas out for a screen and its safe area (pixels, top-left origin).
void layoutCanvases(const World& world, int width, int height, int safeX, int safeY, int safeW,
                    int safeH);

// The visible objects of the canvases that are not inside another canvas: depth first,
// parents before children, later siblings later, later canvases after earlier ones. An object
// later in the list is drawn over the ones before it.
std::vector<GameObject*> drawOrder(const World& world);

bool isInside(const GameObject& object, const GameObject& ancestor);

// Shown, live and on an active canvas.
bool isVisibleWidget(const GameObject& object);

}  // namespace engine::ui
