/*
 * Flattens a world's object tree into a list of active canvases and a back-to-front list of the
 * live objects under them. The canvas list comes first, since both layout and the drawing walk
 * start from it. A parent is pushed before its children, so a reader finds the topmost object by
 * walking backwards. The covered part can then be filtered out of a finished order, and WidgetTree
 * keeps both lists until the world's structure version moves.
 */
#include "engine/ui/hierarchy.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine::ui {

namespace {

bool live(const GameObject& o) {
    return o.activeInHierarchy() && !o.removed();
}

void collect(GameObject& object, std::vector<GameObject*>& out) {
    // Returning here drops the whole subtree, not just this object.
    if (!live(object)) return;
    out.push_back(&object);
    for (GameObject* c : object.children())
        collect(*c, out);
}

bool insideAnotherCanvas(const GameObject& object) {
    for (const GameObject* p = object.parent(); p; p = p->parent())
        if (p->get<Canvas>()) return true;
    return false;
}

bool modal(const GameObject& o) {
    const auto* p = o.get<Panel>();
    return p && p->modal;
}

// The modal panel the object is or lies inside, nearest first; nullptr when none.
const GameObject* enclosingModal(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (modal(*o)) return o;
    return nullptr;
}

}  // namespace

std::vector<Canvas*> activeCanvases(const World& world) {
    std::vector<Canvas*> out;
    activeCanvases(world, out);
    return out;
}

void activeCanvases(const World& world, std::vector<Canvas*>& out) {
    out.clear();
    for (GameObject* o : world.objects()) {
        if (!live(*o)) continue;
        if (auto* c = o->get<Canvas>()) out.push_back(c);
    }
}

void layoutCanvases(const World& world, int width, int height, int safeX, int safeY, int safeW,
                    int safeH) {
    layoutCanvases(activeCanvases(world), width, height, safeX, safeY, safeW, safeH);
}

void layoutCanvases(const std::vector<Canvas*>& canvases, int width, int height, int safeX,
                    int safeY, int safeW, int safeH) {
    for (Canvas* c : canvases)
        c->layout(width, height, safeX, safeY, safeW, safeH);
}

std::vector<GameObject*> drawOrder(const World& world) {
    std::vector<GameObject*> out;
    drawOrder(activeCanvases(world), out);
    return out;
}

void drawOrder(const std::vector<Canvas*>& canvases, std::vector<GameObject*>& out) {
    out.clear();
    // A nested canvas is reached by the walk from the outer one. With canvas B inside A, starting
    // from both would list B's widgets twice.
    for (Canvas* c : canvases)
        if (!insideAnotherCanvas(c->object())) collect(c->object(), out);
}

// The two vectors must be different ones, as `out` is emptied before `order` is read.
void uncoveredOrder(const std::vector<GameObject*>& order, std::vector<GameObject*>& out) {
    out.clear();
    auto top =
        std::find_if(order.rbegin(), order.rend(), [](const GameObject* o) { return modal(*o); });
    if (top == order.rend()) {
        out = order;
        return;
    }
    const GameObject& cover = **top;
    // base() points one past the element found: with the cover at index 3 of 5, base() is index 4
    // and the cover 4 - 1 = 3.
    const auto coverAt = top.base() - 1;
    for (auto it = order.begin(); it != order.end(); ++it) {
        if (it < coverAt) {
            // Beneath the cover: left out when inside a modal panel that is neither the cover
            // nor one the cover lies inside (nested modal panels all count).
            bool covered = false;
            // Climbs through each enclosing modal panel until one counts as covered. If the cover
            // lies inside panel P, P's own label stays; a label in a separate panel Q beneath is
            // dropped.
            for (const GameObject* p = enclosingModal(**it); p && !covered;
                 p = p->parent() ? enclosingModal(*p->parent()) : nullptr)
                covered = p != &cover && !isInside(cover, *p);
            if (covered) continue;
        }
        out.push_back(*it);
    }
}

const std::vector<Canvas*>& WidgetTree::canvases(const World& world) {
    refresh(world);
    return canvases_;
}

const std::vector<GameObject*>& WidgetTree::drawOrder(const World& world) {
    refresh(world);
    return order_;
}

void WidgetTree::refresh(const World& world) {
    // The lists hold bare pointers, so they are good only while the version stands still.
    if (world_ == &world && version_ == world.structureVersion()) return;
    world_ = &world;
    version_ = world.structureVersion();
    activeCanvases(world, canvases_);
    ui::drawOrder(canvases_, order_);
}

bool isInside(const GameObject& object, const GameObject& ancestor) {
    for (const GameObject* p = object.parent(); p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

bool isVisibleWidget(const GameObject& object) {
    if (!live(object)) return false;
    for (const GameObject* o = &object; o; o = o->parent())
        if (o->get<Canvas>()) return true;
    return false;
}

}  // namespace engine::ui
