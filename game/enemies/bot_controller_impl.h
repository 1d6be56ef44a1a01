// The shared bot code, compiled once per kind in bots.cpp.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/saturate.h"
#include "engine/physics/physics_world.h"
#include "game/core/rules.h"
#include "game/core/tags.h"
#include "game/core/timer.h"
#include "game/enemies/bot_controller.h"
#include "game/play/main_camera_controller.h"
#include "game/play/player_main_controller.h"

namespace game {

// Decides each frame whether a bot fires, chases or wanders. tick hands over to the guard, hunter
// or turret behaviour chosen by the kind's kStats; these test sight with box casts against
// Environment objects and then call fireAt, a chase or Walk. start must run first, since it fills
// the body, animator, sounds and the handles to soldier and objective that the others use. Shots
// and wandering keep separate timestamps. Damage comes in apart from tick through onTrigger, which
// ends in loot, the death animation and a delayed removal.
template <class D>
double BotController<D>::angleBetween(engine::Vec2 a, engine::Vec2 b) {
    double la = a.length(), lb = b.length();
    // A zero vector has no direction, so the angle counts as 0 and the division below is never by
    // zero.
    if (la * lb < 1e-15) return 0.0;
    // Rounding can push the cosine just past 1 or -1, where acos gives NaN; the clamp stops that.
    double c = std::clamp(engine::dot(a, b) / (la * lb), -1.0, 1.0);
    return std::acos(c) * 180.0 / 3.14159265358979323846;
}

// Writes into the member buffer hits_ although it is const, so a result must be used before the
// next cast on the same bot.
template <class D>
bool BotController<D>::blockedAlong(engine::Vec2 origin, engine::Vec2 direction, float length,
                                    float box, double angle) const {
    // The box starts inside the bot's own collider; only obstacles ever block.
    engine::physics::PhysicsWorld::of(world()).boxCast(
        origin, {box, box}, static_cast<float>(angle), direction, length, hits_);
    // Hits with other tags are ignored; a single Environment hit anywhere along the cast is
    // enough.
    return std::any_of(hits_.begin(), hits_.end(), [](const engine::physics::CastHit& h) {
        return h.object->compareTag(tags::Environment);
    });
}

template <class D>
bool BotController<D>::CheckPath(engine::Vec2 origin, engine::Vec2 target) const {
    // A target at kSightCastCap or beyond is judged by a cast of that fixed length; nearer ones
    // use 90% of the distance, so 2 units would give 1.8.
    double d = engine::distance(origin, target);
    if (d > kSightReach) return false;
    // The cast stops short of the target: whatever stands right in front of it does not hide it.
    float length = static_cast<float>(d < kSightCastCap ? 0.9 * d : kSightCastCap);
    return !blockedAlong(origin, (target - origin).normalized(), length, kSightBox,
                         angleBetween(target, origin));
}

template <class D>
bool BotController<D>::CheckPathBomb(engine::Vec2 origin, engine::Vec2 target) const {
    // Differs from CheckPath only in its reach, which the kind sets: with an objectiveReach of 4,
    // an objective 4.5 units away is refused before any cast.
    double d = engine::distance(origin, target);
    if (d > D::kStats.objectiveReach) return false;
    float length = static_cast<float>(d < kSightCastCap ? 0.9 * d : kSightCastCap);
    return !blockedAlong(origin, (target - origin).normalized(), length, kSightBox,
                         angleBetween(target, origin));
}

// True when the way is clear. The cast is kWayLength long however far the target is.
template <class D>
bool BotController<D>::CheckVatCan(engine::Vec2 origin, engine::Vec2 target) const {
    return !blockedAlong(origin, (target - origin).normalized(), kWayLength, kWayBox,
                         angleBetween(target, origin));
}

template <class D>
void BotController<D>::RotationSeting(engine::Vec2 origin, engine::Vec2 target) {
    // The vector runs from target back to origin, so headingOffset is counted from that reversed
    // direction.
    engine::Vec2 v = origin - target;
    double heading = engine::angleOf(v) + D::kStats.headingOffset;
    double fraction = kTurnRate * world().deltaTime();
    object().setRotation(
        static_cast<float>(engine::slerpDegrees(object().rotation(), heading, fraction)));
}

// When the way is blocked this returns before trigger, velocity or rotation is touched, so the
// body keeps the velocity it had.
template <class D>
void BotController<D>::ChaydenTarget(engine::Vec2 target) {
    engine::Vec2 p = object().position();
    engine::Vec2 u = (target - p).normalized();
    if (!CheckVatCan(p, target)) return;
    if (anim) anim->setTrigger("Chay");
    if (rg) rg->setVelocity(u * runspeed);
    RotationSeting(p, u * kFacingScale);
}

template <class D>
void BotController<D>::ChaydenFlayer() {
    ChaydenTarget(soldierPosition());
}

// Starts a new leg when the walk timer is up, or at once when the way ahead is blocked; on other
// ticks the body simply keeps its velocity.
template <class D>
void BotController<D>::Walk() {
    static const engine::Vec2 kDirections[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};  // codes 1..4
    engine::Instant now = timer::stamp(world());
    engine::Vec2 p = object().position();
    // A zero direction means no leg has been walked yet, so there is nothing to test.
    if (!(luuVetDuongDi == engine::Vec2{}) && !CheckVatCan(p, p + luuVetDuongDi * 2.0f)) {
        flagVatCan = 1;
        if (rg) rg->setVelocity({});
    }
    if (!rules::secondFieldReached(now - getNowTimeForWalk, kWalkEverySeconds) && flagVatCan != 1)
        return;
    getNowTimeForWalk = now;
    // b must stay within 1..4, because b - 1 indexes the four directions; the upper bound 5 is
    // left out of the draw.
    int b = world().random().range(1, 5);
    // Once, a draw of the blocked direction is drawn again; the second draw stands.
    if (numberLuuvet != 0 && flagVatCan == 1 && b == numberLuuvet) {
        b = world().random().range(1, 5);
        // Zero switches the redraw off until a new leg stores its code below.
        numberLuuvet = 0;
    }
    flagVatCan = 0;
    engine::Vec2 d = kDirections[b - 1];
    // The old direction stays stored when the new one is blocked too; if it is still blocked on
    // the next tick, Walk draws again without waiting.
    if (!CheckVatCan(p, p + d * 2.0f)) return;
    if (anim) anim->setTrigger("Chay");
    RotationSeting(p, d * kFacingScale);
    if (rg) rg->setVelocity(d * runspeed);
    luuVetDuongDi = d;
    numberLuuvet = b;
}

template <class D>
void BotController<D>::start() {
    hits_.reserve(kCastRoom);
    rg = object().template get<engine::physics::Body>();
    bc = rg ? rg->firstCollider(engine::physics::Collider::Shape::Box) : nullptr;
    detectPlayer = false;
    getNowTime = getNowTimeForWalk = timer::stamp(world());
    luuVetDuongDi = {};
    health = D::kStats.health;
    anim = object().template get<engine::anim::Animator>();
    // The hunters have no idleState, and for them the play call is not compiled at all.
    if constexpr (D::kStats.idleState != nullptr)
        if (anim) anim->play(D::kStats.idleState);
    auto sounds = engine::audio::soundPlayersOf(object());
    // The order of sound players on the object matters: firing then death for kinds with a firing
    // sound, death first for the silent ones.
    if (D::kStats.firingSound) {
        audioTurn = sounds.size() > 0 ? sounds[0] : nullptr;
        audioDeath = sounds.size() > 1 ? sounds[1] : nullptr;
    } else {
        audioDeath = sounds.empty() ? nullptr : sounds[0];
    }
    if (engine::GameObject* s = world().findWithTag(tags::PlayerTag)) Player = s->handle();
    if (engine::GameObject* k = world().findWithTag(tags::BombKing)) BombKing = k->handle();
}

template <class D>
engine::Vec2 BotController<D>::soldierPosition() const {
    engine::GameObject* s = Player.get();
    return s ? s->position() : engine::Vec2{};
}

template <class D>
void BotController<D>::tick() {
    MainCameraController* camera = MainCameraController::instance.get();
    // A dead bot is stopped by its animator's state, so dieState must match the name of that state
    // exactly.
    if (!camera || camera->pauseGame || (anim && anim->currentStateIs(D::kStats.dieState))) return;
    engine::Vec2 p = object().position();
    if constexpr (D::kStats.pattern == BotPattern::Guard)
        guardTick(p);
    else if constexpr (D::kStats.pattern == BotPattern::Hunter)
        hunterTick(p);
    else
        turretTick(p);
}

template <class D>
void BotController<D>::fireAt(engine::Vec2 p, engine::Vec2 target) {
    engine::Instant now = timer::stamp(world());
    // Frozen behind a panel, the gun waits: no shot piles up to land on Continue.
    if (rules::millisecondFieldPast(now - getNowTime, D::kStats.cadenceMs) &&
        !timer::scaledTimeFrozen(world())) {
        getNowTime = now;
        if (anim) anim->setTrigger("Ban");
        if (D::kStats.firingSound && audioTurn) audioTurn->play();
        engine::Vec2 u = (target - p).normalized();
        RotationSeting(p, u * kFacingScale);
        // The projectile starts off the bot's centre: from (0, 0) towards (4, 0) with a muzzle of
        // 1.5 it appears at (1.5, 0).
        world().instantiate(BootBullet, p + u * D::kStats.muzzle);
    }
    // Runs even when no shot is due, so a bot in range stands still between shots.
    if (rg) rg->setVelocity({});
}

template <class D>
void BotController<D>::guardTick(engine::Vec2 p) {
    engine::Vec2 soldier = soldierPosition();
    bool seesSoldier = CheckPath(p, soldier);
    engine::GameObject* king = BombKing.get();
    // seesObjective can only be true with a non-null king, which is what lets the code below
    // dereference king without another check.
    bool seesObjective = king && CheckPathBomb(p, king->position());
    if (!seesSoldier && !seesObjective) {
        detectPlayer = false;
        Walk();
        return;
    }
    detectPlayer = true;
    // The objective comes first whenever it is seen, even with the soldier nearer.
    engine::Vec2 target = seesObjective ? king->position() : soldier;
    // Seeing reaches further than firing: the rifleman sees the objective at 4.5 units (reach 5)
    // but walks closer until it is within 4.
    float range = seesObjective ? D::kStats.objectiveRange : D::kStats.soldierRange;
    if (engine::distance(target, p) <= range)
        fireAt(p, target);
    else
        ChaydenTarget(target);
}

// Never looks at the objective, which is why the hunter kinds leave both objective numbers at 0.
template <class D>
void BotController<D>::hunterTick(engine::Vec2 p) {
    engine::Vec2 soldier = soldierPosition();
    if (!CheckPath(p, soldier)) {
        detectPlayer = false;
        Walk();
        return;
    }
    detectPlayer = true;
    if (engine::distance(soldier, p) <= D::kStats.soldierRange)
        fireAt(p, soldier);
    else
        ChaydenFlayer();
}

template <class D>
void BotController<D>::turretTick(engine::Vec2 p) {
    engine::Vec2 soldier = soldierPosition();
    detectPlayer = CheckPath(p, soldier);
    if (!detectPlayer) return;
    if (engine::distance(soldier, p) <= D::kStats.soldierRange) fireAt(p, soldier);
}

template <class D>
void BotController<D>::onTrigger(engine::GameObject& other) {
    PlayerMainController* soldier = PlayerMainController::instance.get();
    if (other.compareTag(tags::Bullet)) {
        world().instantiate(MauVaCham, other.position());
        other.remove();
        // A kind with bulletsHurt false still uses up the bullet and shows the impact, but keeps
        // its health.
        if (D::kStats.bulletsHurt && soldier) {
            // The saturating subtraction keeps a huge damage value from wrapping health round to a
            // positive number.
            health = engine::sat::sub(health,
                                      rules::shotDamage(soldier->flagVuKhi, soldier->satthuongAka));
        }
    }
    if (other.compareTag(tags::BombNoPlayer) && soldier)
        health = engine::sat::sub(health, soldier->satthuongBomb);
    // flagDie lets the death run once, so later hits on the body bring no second loot or removal.
    if (health > 0 || flagDie) return;
    dropLoot();
    if (audioDeath) audioDeath->play();
    if (anim) anim->setTrigger("Die");
    // The dead body stops blocking others but still hears shots until it is removed.
    if (bc) bc->setTrigger(true);
    startRoutine(_Destroy());
    flagDie = true;
}

template <class D>
engine::Vec2 BotController<D>::randomPointNear(engine::Vec2 at) {
    float a = world().random().range(-1.0f, 1.0f);
    float b = world().random().range(-1.0f, 1.0f);
    return {at.x + a, at.y + b};
}

// The draws give HopDanAka in 1 of 3 cases; the other two thirds split evenly between two Gold and
// one. HopMau has its own draw, 1 in 5, on top of either.
template <class D>
void BotController<D>::dropLoot() {
    engine::Vec2 p = object().position();
    if (world().random().range(1, 4) == 3) {
        world().instantiate(HopDanAka, randomPointNear(p));
    } else if (world().random().range(1, 3) == 2) {
        engine::Vec2 first = randomPointNear(p);
        engine::Vec2 second = randomPointNear(p);
        world().instantiate(Gold, first);
        world().instantiate(Gold, second);
    } else {
        world().instantiate(Gold, randomPointNear(p));
    }
    if (world().random().range(1, 6) == 1) world().instantiate(HopMau, randomPointNear(p));
}

template <class D>
engine::Routine BotController<D>::_Destroy() {
    co_await waitSeconds(D::kStats.removalDelay);
    object().remove();
}

}  // namespace game
