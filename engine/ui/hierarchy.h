// The canvases of a world and their widgets in drawing order, shared by input and drawing so
// that what is on top for the eye is on top for the finger.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/widgets.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace engine::ui {

// Every canvas on an active, live object, in creation order (nested ones too).
std::vector<Canvas*> activeCanvases(const World& world);
void activeCanvases(const World& world, std::vector<Canvas*>& out);

// Lays every active canvas out for a screen and its safe area (pixels, top-left origin).
void layoutCanvases(const World& world, int width, int height, int safeX, int safeY, int safeW,
                    int safeH);
void layoutCanvases(const std::vector<Canvas*>& canvases, int width, int height, int safeX,
                    int safeY, int safeW, int safeH);

// The visible objects of the canvases that are not inside another canvas: depth first,
// parents before children, later siblings later, later canvases after earlier ones. An object
// later in the list is drawn over the ones before it.
std::vector<GameObject*> drawOrder(const World& world);
// The same for the canvases that activeCanvases gave.
void drawOrder(const std::vector<Canvas*>& canvases, std::vector<GameObject*>& out);

// What is drawn of a draw order: the topmost modal panel covers the modal panels beneath it, so
// they and what they hold are left out (one it sits inside is part of it and stays). Whether a
// panel is shown is not touched; only what the eye gets.
void uncoveredOrder(const std::vector<GameObject*>& order, std::vector<GameObject*>& out);

// activeCanvases and drawOrder, worked out again only when the world's object tree has changed
// (World::structureVersion): input and drawing ask for them several times a frame.
class WidgetTree {
public:
    const std::vector<Canvas*>& canvases(const World& world);
    const std::vector<GameObject*>& drawOrder(const World& world);

private:
    void refresh(const World& world);

    const World* world_ = nullptr;
    std::uint64_t version_ = 0;
    std::vector<Canvas*> canvases_;
    std::vector<GameObject*> order_;
};

bool isInside(const GameObject& object, const GameObject& ancestor);

// Shown, live and on an active canvas.
bool isVisibleWidget(const GameObject& object);

}  // namespace engine::ui
