#include "engine/ui/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace engine::ui {

namespace {

// A button less than this far ahead (canvas units) is beside, not ahead.
constexpr float kSameLine = 8.0f;

bool isModal(const GameObject& o) {
    const Panel* p = o.get<Panel>();
    return p && p->modal;
}

bool focusable(const GameObject& o) {
    const Button* b = o.get<Button>();
    return b && b->interactable && o.get<UiRect>() && o.get<UiRect>()->canvas();
}

Vec2 centre(const GameObject& o) {
    return o.get<UiRect>()->rect().center();
}

Vec2 size(const GameObject& o) {
    const Rect r = o.get<UiRect>()->rect();
    return {r.w, r.h};
}

}  // namespace

GameObject* topModalPanel(const std::vector<GameObject*>& drawOrder) {
    for (auto it = drawOrder.rbegin(); it != drawOrder.rend(); ++it)
        if (isModal(**it)) return *it;
    return nullptr;
}

void focusScope(const std::vector<GameObject*>& drawOrder, std::vector<GameObject*>& out) {
    out.clear();
    auto from = drawOrder.begin();
    const GameObject* panel = topModalPanel(drawOrder);
    if (panel) {
        // What is drawn after the panel lies over it: its own children and anything on top.
        from = std::find(drawOrder.begin(), drawOrder.end(), panel) + 1;
    } else {
        for (const GameObject* o : drawOrder)
            if (o->get<Stick>()) return;
    }
    for (auto it = from; it != drawOrder.end(); ++it)
        if (focusable(**it)) out.push_back(*it);
}

GameObject* nearestToward(const std::vector<GameObject*>& scope, const GameObject& from,
                          Vec2 direction) {
    const Vec2 c = centre(from);
    GameObject* best = nullptr;
    bool bestInLine = false;
    float bestScore = std::numeric_limits<float>::max();
    for (GameObject* o : scope) {
        if (o == &from) continue;
        const Vec2 d = centre(*o) - c;
        const float along = d.x * direction.x + d.y * direction.y;
        if (along <= kSameLine) continue;
        // Sideways, the gap between the two edges: below zero they overlap, and a button that
        // overlaps this one's column (or row) lies straight that way, like the key above in a
        // grid; such a button wins over any off to the side, however near.
        const Vec2 half = (size(*o) + size(from)) / 2;
        const float reach = direction.x != 0 ? half.y : half.x;
        const float gap = std::abs(d.x * direction.y - d.y * direction.x) - reach;
        const bool inLine = gap < 0;
        const float score = along + 2 * std::max(0.0f, gap);
        if (bestInLine && !inLine) continue;
        if (inLine == bestInLine && score >= bestScore) continue;
        best = o;
        bestInLine = inLine;
        bestScore = score;
    }
    return best;
}

GameObject* nextInReadingOrder(const std::vector<GameObject*>& scope, const GameObject& from,
                               int step) {
    if (scope.empty()) return nullptr;
    std::vector<GameObject*> order = scope;
    std::stable_sort(order.begin(), order.end(), [](const GameObject* a, const GameObject* b) {
        // Rows by whole units, so that the order stays strict.
        const Vec2 ca = centre(*a), cb = centre(*b);
        const float ya = std::round(ca.y), yb = std::round(cb.y);
        if (ya != yb) return ya > yb;
        return ca.x < cb.x;
    });
    const auto at = std::find(order.begin(), order.end(), &from);
    if (at == order.end()) return order.front();
    const auto n = static_cast<long>(order.size());
    const long i = ((at - order.begin()) + step % n + n) % n;
    return order[static_cast<std::size_t>(i)];
}

}  // namespace engine::ui
