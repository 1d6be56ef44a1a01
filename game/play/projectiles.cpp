#include "game/play/projectiles.h"

#include "game/core/rules.h"
#include "game/core/timer.h"
#include "game/play/player_main_controller.h"

namespace game {

namespace {

// Where the soldier stood when it made the projectile: the projectile was put one unit along the
// aim from there, so that is the direction it was spawned in.
engine::Vec2 spawnDirectionOf(const PlayerMainController* soldier, engine::Vec2 at) {
    return soldier ? (at - soldier->object().position()).normalized() : engine::Vec2{};
}

// Along the aim stick, the way the soldier faces: towards the soldier's position plus `scale`
// times the stick. A centred stick keeps the spawn direction, or the shot would fly back
// through the soldier.
engine::Vec2 launchDirection(const engine::ui::Stick* stick, float scale, engine::Vec2 spawned) {
    engine::Vec2 along = stick
                             ? engine::Vec2{scale * stick->horizontal(), scale * stick->vertical()}
                             : engine::Vec2{};
    if (along.squaredLength() < engine::kZeroSquaredLength) return spawned;
    return along.normalized();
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
    spawnDirection = spawnDirectionOf(playerController, fistPosition);
}

void BulletController::tick() {
    if (!fist) return;
    fist = false;
    engine::Vec2 d = launchDirection(joystickTurn, speedBullet, spawnDirection);
    turn(*this, engine::angleOf(d) - 90.0, kTurnRate);
    if (rg) rg->setVelocity(d * kSpeed);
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
    spawnDirection = spawnDirectionOf(playerController, object().position());
}

void BombPlayerController::start() {
    timeBomb = timer::stamp(world());
}

void BombPlayerController::tick() {
    if (!fist) return;
    fist = false;
    engine::Vec2 d = launchDirection(joystickTurn, speedBullet, spawnDirection);
    // A thrown bomb tumbles: its facing is the throw plus a spin drawn once.
    int spin = world().random().range(0, 361);
    turn(*this, engine::angleOf(d) + spin, kTurnRate);
    if (rg) rg->setVelocity(d * kSpeed);
}

void BombPlayerController::_DestroyBullet() {
    if (!rules::millisecondFieldPast(timer::since(world(), timeBomb), kFuseMs)) return;
    world().instantiate(bombNo, object().position());
    object().remove();
}

}  // namespace game
