/*
 * Moves the bots' projectiles and ends them. Each finds the soldier by tag in awake and gets its
 * velocity in tick: the straight bullet and the bomb once, guarded by first, the rocket in up to
 * four timed steerings. After that the body carries them on. The bullet's range and the bomb's
 * fuse are checked on each physics step, while the rocket ends when it touches the soldier or an
 * obstacle; each end leaves an effect object at the last position.
 */
#include "game/enemies/bot_projectiles.h"

#include "game/core/rules.h"
#include "game/core/tags.h"
#include "game/core/timer.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec2;

// Art faces up at rotation 0, so a heading is the direction's angle less 90.
void turnTowards(engine::Behaviour& b, double degrees, double rate) {
    // The share of the turn made in one call is frame time times rate: at rate 70, a frame of 0.01
    // s gives 0.7.
    GameObject& o = b.object();
    o.setRotation(static_cast<float>(
        engine::slerpDegrees(o.rotation(), degrees, b.world().deltaTime() * rate)));
}

// Straight right, (1, 0), has angle 0 and so becomes rotation -90.
void faceAlong(engine::Behaviour& b, Vec2 direction, double rate) {
    turnTowards(b, engine::angleOf(direction) - 90.0, rate);
}

engine::ObjectHandle findTagged(const engine::World& world, std::string_view tag) {
    GameObject* o = world.findWithTag(tag);
    return o ? o->handle() : engine::ObjectHandle{};
}

}  // namespace

// ---- Straight bullets -----------------------------------------------------------------------

template <class Derived>
void StraightBulletController<Derived>::awake() {
    rg = object().template get<engine::physics::Body>();
    first = true;
    Player = findTagged(world(), tags::PlayerTag);
    BombKing = findTagged(world(), tags::BombKing);

    Vec2 at = object().position();
    GameObject* objective = BombKing.get();
    GameObject* soldier = Player.get();
    // The bullet chooses its aim itself, from where it was made: with kObjectiveDistance 3, an
    // objective 3.5 units off is passed over for the soldier.
    if (objective && engine::distance(objective->position(), at) <= Derived::kObjectiveDistance)
        target = objective->position();
    else if (soldier)
        target = soldier->position();
    else
        target = at;  // nobody to aim at: the bullet stays where it was made
    fistPosition = at;

    Vec2 v = target - at;
    // A zero vector has no angle, so a bullet made right on its target keeps its rotation.
    if (soldier && v.squaredLength() >= engine::kZeroSquaredLength) faceAlong(*this, v, kTurnRate);
}

template <class Derived>
void StraightBulletController<Derived>::tick() {
    if (!first) return;
    first = false;
    if (rg) rg->setVelocity((target - object().position()).normalized() * Derived::kSpeed);
}

template <class Derived>
void StraightBulletController<Derived>::_DestroyBullet() {
    // Measured in a straight line from the starting point; at exactly kRange the bullet still
    // lives. At speed 4, a range of 7.5 lasts about 1.9 seconds.
    if (engine::distance(fistPosition, object().position()) <= Derived::kRange) return;
    Vec2 at = object().position();
    object().remove();
    world().instantiate(DanVaCham, at);
}

// The member bodies exist only in this file, so each bullet type has to be instantiated here to
// match the extern declarations in the header.
template class StraightBulletController<BotBulletController>;
template class StraightBulletController<BotAkaBulletController>;

// ---- Thrown bomb ----------------------------------------------------------------------------

void BombBotController::awake() {
    rg = object().get<engine::physics::Body>();
    first = true;
    Player = findTagged(world(), tags::PlayerTag);
    // A thrown bomb tumbles: any facing will do, drawn once.
    GameObject* soldier = Player.get();
    if (soldier && !engine::samePosition(soldier->position(), object().position()))
        turnTowards(*this, world().random().range(0, 361), kTurnRate);
}

void BombBotController::start() {
    timeBomb = timer::stamp(world());
}

void BombBotController::tick() {
    if (!first) return;
    first = false;
    GameObject* soldier = Player.get();
    if (!soldier) return;  // nothing to throw at: it goes off where it lies
    float a = world().random().range(-kScatter, kScatter);
    float b = world().random().range(-kScatter, kScatter);
    // The scatter bends the direction but not the speed: with the soldier at (5, 0) and draws of 1
    // and -2 the bomb heads for (6, -2), still at kSpeed.
    Vec2 aim = soldier->position() + Vec2{a, b};
    if (rg) rg->setVelocity((aim - object().position()).normalized() * kSpeed);
}

void BombBotController::_DestroyBullet() {
    if (!rules::millisecondFieldPast(timer::since(world(), timeBomb), kFuseMs)) return;
    world().instantiate(bombNo, object().position());
    object().remove();
}

// ---- Homing rocket --------------------------------------------------------------------------

void RocketController::awake() {
    rg = object().get<engine::physics::Body>();
    Player = findTagged(world(), tags::PlayerTag);
    if (GameObject* soldier = Player.get()) {
        Vec2 v = soldier->position() - object().position();
        if (v.squaredLength() >= engine::kZeroSquaredLength) faceAlong(*this, v, kTurnRate);
    }
}

void RocketController::start() {
    countTargetPlay = 0;
    timeBomb = timer::stamp(world());
}

void RocketController::tick() {
    // A frozen rocket cannot turn: its steering steps wait for the level to run again.
    if (timer::scaledTimeFrozen(world())) return;
    if (!rules::millisecondFieldPast(timer::since(world(), timeBomb), kSteerEveryMs)) return;
    timeBomb = timer::stamp(world());
    if (countTargetPlay >= kSteerings) return;
    // Counted before the soldier is looked up, so a step without a soldier still uses one of the
    // four steerings.
    ++countTargetPlay;
    GameObject* soldier = Player.get();
    if (!soldier) return;
    Vec2 at = object().position();
    Vec2 to = soldier->position();
    if (rg) rg->setVelocity((to - at).normalized() * kSpeed);
    if (!engine::samePosition(to, at)) faceAlong(*this, to - at, kTurnRate);
}

void RocketController::onTrigger(GameObject& other) {
    // Objects with other tags, other bots for instance, do not set the rocket off.
    if (other.compareTag(tags::PlayerTag) || other.compareTag(tags::Environment)) _DestroyBullet();
}

void RocketController::_DestroyBullet() {
    world().instantiate(RocketNo, object().position());
    object().remove();
}

}  // namespace game
