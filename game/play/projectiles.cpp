#include "game/play/projectiles.h"

#include "game/core/timer.h"
#include "game/play/player_main_controller.h"

namespace game {

namespace {

// Aimed at 100 times the stick as a world point, the same point the soldier fires at.
engine::Vec2 aimTowards(const engine::ui::Stick* stick, float scale) {
    return stick ? engine::Vec2{scale * stick->horizontal(), scale * stick->vertical()}
                 : engine::Vec2{};
}

void turn(engine::Behaviour& b, double degrees, double rate) {
    engine::GameObject& o = b.object();
    o.setRotation(static_cast<float>(
        engine::slerpDegrees(o.rotation(), degrees, b.world().deltaTime() * rate)));
}

}  // namespace

void BulletController::awake() {
    playerController = PlayerMainController::instance.get();
    joystickTurn = playerController ? playerController->joystickTurn : nullptr;
    rg = object().get<engine::physics::Body>();
    fist = true;
    speedBullet = 100.0f;
    fistPosition = object().position();
}

void BulletController::tick() {
    if (!fist) return;
    fist = false;
    engine::Vec2 d = aimTowards(joystickTurn, speedBullet) - object().position();
    turn(*this, engine::angleOf(d) - 90.0, kTurnRate);
    if (rg) rg->setVelocity(d.normalized() * kSpeed);
}

void BulletController::_DestroyBullet() {
    if (engine::distance(fistPosition, object().position()) <= kRange) return;
    engine::Vec2 at = object().position();
    object().remove();
    world().instantiate(DanVaCham, at);
}

void BombPlayerController::awake() {
    playerController = PlayerMainController::instance.get();
    joystickTurn = playerController ? playerController->joystickTurn : nullptr;
    rg = object().get<engine::physics::Body>();
    fist = true;
    speedBullet = 100.0f;
}

void BombPlayerController::start() {
    timeBomb = timer::stamp(world());
}

void BombPlayerController::tick() {
    if (!fist) return;
    fist = false;
    engine::Vec2 d = aimTowards(joystickTurn, speedBullet) - object().position();
    // A thrown bomb tumbles: its facing is the throw plus a spin drawn once.
    int spin = world().random().range(0, 361);
    turn(*this, engine::angleOf(d) + spin, kTurnRate);
    if (rg) rg->setVelocity(d.normalized() * kSpeed);
}

void BombPlayerController::_DestroyBullet() {
    if (timer::millisecondsField(world(), timeBomb) <= kFuseMs) return;
    world().instantiate(bombNo, object().position());
    object().remove();
}

}  // namespace game
