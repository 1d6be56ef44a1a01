#include "game/outcome/objectives.h"

#include <algorithm>

#include "game/outcome/game_victory_control.h"

namespace game {

namespace {

template <std::size_t N>
bool tagIn(const std::array<std::string_view, N>& list, const engine::GameObject& o) {
    return std::any_of(list.begin(), list.end(),
                       [&](std::string_view t) { return o.compareTag(t); });
}

}  // namespace

template <class D>
void ObjectiveController<D>::onTrigger(engine::GameObject& other) {
    D& self = static_cast<D&>(*this);
    if (tagIn(D::kBlastTags, other)) {
        // A blast or a rocket ends itself; it only does its harm here.
        self.currentHealth -= D::kBlastDamage;
    } else if (tagIn(D::kBulletTags, other)) {
        const engine::Vec2 at = other.position();
        other.remove();
        self.currentHealth -= D::kBulletDamage;
        world().instantiate(DanVaCham, at);
    } else {
        return;
    }
    if (self.currentHealth > 0) {
        if (BombHealth) {
            const engine::Vec2 scale = BombHealth->localScale();
            BombHealth->setLocalScale({self.currentHealth / self.totalHealth, scale.y});
        }
        return;
    }
    // The bar keeps its last fraction above 0: it goes with the objective.
    self.fall();
}

template class ObjectiveController<BombKingController>;
template class ObjectiveController<XeCarController>;

void BombKingController::start() {
    if (MainCameraController* camera = MainCameraController::instance.get())
        mainCamenra = engine::handleOf(*camera);
}

void BombKingController::fall() {
    // Hits after the fall set it again, which changes nothing: the camera has begun already.
    if (MainCameraController* camera = mainCamenra.get()) camera->flagOverGame = true;
}

engine::Routine BombKingController::_Destroy() {
    co_await waitSeconds(kDestroyDelay);
    object().remove();
}

void XeCarController::fall() {
    if (GameVictoryControl* victory = GameVictoryControl::instance.get()) victory->flagXeCar = true;
    world().instantiate(BombNo, object().position());
    // Inactive, it hears no further contact: one win, one explosion.
    object().hide();
}

engine::Routine XeCarController::_Destroy() {
    co_await waitSeconds(kDestroyDelay);
    object().hide();
}

}  // namespace game
