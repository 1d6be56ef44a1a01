/*
 * Turns stick and button input into the soldier's movement, facing and shots, and takes his hits.
 * A tick applies weapon buttons first, then movement, then either turns him along his path or aims
 * and fires, so a weapon picked this tick is the one that shoots. Ammunition lives in fields
 * loaded from the profile at start, while gold goes back to the profile through the two bank
 * methods. Death only raises flagDie here; the camera sees it in its late tick, sets pauseGame and
 * runs the defeat.
 */
#include "game/play/player_main_controller.h"

#include "engine/core/saturate.h"
#include "engine/core/text.h"
#include "engine/store/profile_store.h"
#include "game/core/keys.h"
#include "game/core/profile.h"
#include "game/core/rules.h"
#include "game/core/tags.h"
#include "game/core/timer.h"
#include "game/play/main_camera_controller.h"
#include "game/play/weapon_buttons.h"

namespace game {

namespace {
constexpr int kPistolInterval = 500;
constexpr int kRifleInterval = 100;
constexpr int kRifleIntervalChapter2 = 80;
constexpr int kBombInterval = 750;
// With 200 health the soldier falls to twenty bullets or five blasts.
constexpr std::int32_t kBotBulletDamage = 10;
constexpr std::int32_t kBlastDamage = 40;
}  // namespace

float PlayerMainController::shapeAxis(float v) {
    return rules::shapeMoveAxis(v, kMoveBand);
}

// The zone is a square with its border outside: (0.34, 0.34) is still centred, while (0.35, 0)
// already aims and fires.
bool PlayerMainController::insideDeadZone(engine::Vec2 aim) {
    return aim.x > -kAimDeadZone && aim.x < kAimDeadZone && aim.y > -kAimDeadZone &&
           aim.y < kAimDeadZone;
}

// Callers use only the direction of the result. From (2, 1) a stick at (0.6, 0.8) names (62, 81);
// a missing stick gives back `from`, which has no direction.
engine::Vec2 PlayerMainController::aimPoint(const engine::ui::Stick* stick, engine::Vec2 from) {
    if (!stick) return from;
    return from + engine::Vec2{kAimScale * stick->horizontal(), kAimScale * stick->vertical()};
}

int PlayerMainController::interval() const {
    switch (flagVuKhi) {
        case Weapon::Rifle:
            return level <= kLastLevelOfChapter1 ? kRifleInterval : kRifleIntervalChapter2;
        case Weapon::Bombs:
            return kBombInterval;
        // The pistol leaves the switch and shares the final return, which also serves a value
        // outside the enum.
        case Weapon::Pistol:
            break;
    }
    return kPistolInterval;
}

void PlayerMainController::start() {
    engine::ProfileStore& store = world().store();
    if (showDan) showDan->setText("#");
    horizotalMove = verticalMove = 0.0f;
    runSpeed = kRunSpeed;
    // Firing lowers these fields alone and does not write the store.
    numBulletAka = static_cast<float>(store.readInt(keys::BulletAka));
    numBomb = static_cast<float>(store.readInt(keys::Bomb));
    prePosition = object().position();
    anim = object().get<engine::anim::Animator>();
    if (anim) anim->play("PlayerAnimation");
    health = store.readInt(keys::uHealth);
    // The level must be known before the next line, which picks the damage key by it; the rifle's
    // interval, animation and bullet depend on it too.
    level = reachedLevel(store);
    satthuongAka = store.readInt(level > kLastLevelOfChapter1 ? keys::uAka2 : keys::uAka);
    satthuongBomb = store.readInt(keys::uBomb);
    // The first shot is timed from here, as later ones are from the shot before.
    bufferTime = timer::stamp(world());
    flagVuKhi = Weapon::Pistol;
    auto players = engine::audio::soundPlayersOf(object());
    // Sounds are told apart only by their order on the object: pistol, rifle, out of ammunition,
    // death. A missing one becomes null, which play() skips.
    auto at = [&](std::size_t i) { return i < players.size() ? players[i] : nullptr; };
    audioGun = at(0);
    aKa = at(1);
    hetdan = at(2);
    audioDeath = at(3);
    goldCollect = 0.0f;
    rb = object().get<engine::physics::Body>();
}

void PlayerMainController::tick() {
    MainCameraController* camera = MainCameraController::instance.get();
    // Without a camera the soldier takes no input at all. Returning here leaves the body's
    // velocity as it was, which is why onTrigger stops the body itself at death.
    if (!camera || camera->pauseGame || (anim && anim->currentStateIs("PlayerDieAnimation")))
        return;

    switchWeapons();
    _ControlTouch();
    rb = object().get<engine::physics::Body>();
    if (rb) rb->setVelocity({horizotalMove * runSpeed, verticalMove * runSpeed});

    // A missing stick reads as centred, so it never fires.
    engine::Vec2 aim = joystickTurn ? joystickTurn->axes() : engine::Vec2{};
    bool aiming = !insideDeadZone(aim);
    if (anim) {
        // Moving wins over aiming for the animation. Standing still while aiming sets neither
        // trigger; the shot sets its own.
        if (horizotalMove != 0.0f || verticalMove != 0.0f)
            anim->setTrigger("Chay");
        else if (!aiming)
            anim->setTrigger("Dung");
    }
    if (!aiming)
        turnWithMovement();
    else
        aimAndFire();
}

void PlayerMainController::_ControlTouch() {
    engine::Vec2 axes = joystickRun ? joystickRun->axes() : engine::Vec2{};
    horizotalMove = shapeAxis(axes.x);
    verticalMove = shapeAxis(axes.y);
}

void PlayerMainController::switchWeapons() {
    auto apply = [&](auto* button, bool& seen, const std::string& sprite, const char* state,
                     Weapon weapon, const float* count) {
        // The buttons are handled in turn, so if several are pressed in one tick the last applied
        // wins: bombs over rifle over pistol. Clearing Press makes one press switch once, and
        // `seen` keeps it readable until the next tick.
        if (!button) return;
        seen = button->Press;
        if (!seen) return;
        if (anim) anim->play(state);
        button->Press = false;
        if (handleTurn)
            if (auto* image = handleTurn->get<engine::ui::Image>()) image->setSprite(sprite);
        flagVuKhi = weapon;
        // A null count marks a weapon without ammunition to track, shown as "#".
        if (showDan) showDan->setText(count ? engine::toText(*count) : std::string("#"));
    };
    apply(JoyBtSungLucController::instance.get(), joyBtSungLuc, imgSungLuc, "PlayerAnimation",
          JoyBtSungLucController::kWeapon, nullptr);
    apply(JoyBtAkaController::instance.get(), joyBtAka, imgAka,
          level <= kLastLevelOfChapter1 ? "PlayerAKADungAnimation" : "PlayAka2DungAnim",
          JoyBtAkaController::kWeapon, &numBulletAka);
    apply(JoyBtBombController::instance.get(), joyBtBomb, imgBomb, "PlayerBombAnim",
          JoyBtBombController::kWeapon, &numBomb);
}

void PlayerMainController::turnTowards(float degrees) {
    // A 0.02 s tick gives 0.4, so each tick covers part of the remaining turn rather than a fixed
    // angle.
    float fraction = static_cast<float>(world().deltaTime()) * kTurnRate;
    object().setRotation(
        static_cast<float>(engine::slerpDegrees(object().rotation(), degrees, fraction)));
}

void PlayerMainController::turnWithMovement() {
    // Facing comes from the distance really covered, not the stick, so a soldier pushing against
    // something that holds him does not turn.
    engine::Vec2 position = object().position();
    if (engine::samePosition(position, prePosition)) return;
    engine::Vec2 d = position - prePosition;
    // A step too short to give a reliable direction turns nothing but is still recorded below.
    if (d.squaredLength() >= engine::kZeroSquaredLength)
        turnTowards(static_cast<float>(engine::angleOf(d) + 90.0));
    prePosition = position;
}

void PlayerMainController::aimAndFire() {
    engine::Instant now = timer::stamp(world());
    engine::Vec2 position = object().position();
    engine::Vec2 target = aimPoint(joystickTurn, position);
    // Behind a panel that froze the level the trigger waits: nothing leaves, nothing sounds.
    if (rules::millisecondFieldPast(now - bufferTime, interval()) &&
        !timer::scaledTimeFrozen(world())) {
        if (anim) anim->setTrigger("Ban");
        // Reset even when the weapon turns out to be empty, so the empty sound keeps the same pace
        // as shots.
        bufferTime = now;
        // One unit along the aim: from (2, 1) towards (62, 81) the spawn point is (2.6, 1.8). The
        // projectile reads its fallback direction from this offset, so it must not coincide with
        // the soldier.
        engine::Vec2 spawn = position + (target - position).normalized();
        if (flagVuKhi == Weapon::Bombs) {
            // Testing for a whole unit before subtracting keeps the count from going below zero.
            if (numBomb >= 1.0f) {
                numBomb -= 1.0f;
                showCount(numBomb);
                world().instantiate(bomb, spawn);
            } else {
                play(hetdan);
            }
        } else if (flagVuKhi == Weapon::Rifle) {
            if (numBulletAka >= 1.0f) {
                numBulletAka -= 1.0f;
                showCount(numBulletAka);
                play(aKa);
                world().instantiate(level <= kLastLevelOfChapter1 ? bulletAka : bulletAka2, spawn);
            } else {
                play(hetdan);
            }
        } else {
            play(audioGun);
            world().instantiate(bullet, spawn);
        }
    }
    // Facing follows the aim whether or not a shot left.
    turnTowards(static_cast<float>(engine::angleOf(position - target) - 90.0));
}

void PlayerMainController::showCount(float count) {
    if (showDan) showDan->setText(engine::toText(count));
}

void PlayerMainController::play(engine::audio::SoundPlayer* player) {
    if (player) player->play();
}

std::int32_t PlayerMainController::bankGold() {
    // Once banked, later calls return 0 even if goldCollect has grown since.
    if (goldBanked_) return 0;
    goldBanked_ = true;
    std::int32_t gain = rules::bankedGold(goldCollect);
    addToKey(world().store(), keys::Gem, gain);
    return gain;
}

std::int32_t PlayerMainController::bankDoubledGold() {
    // Has its own flag, so it works whether or not bankGold ran before.
    if (doubledGoldBanked_) return 0;
    doubledGoldBanked_ = true;
    std::int32_t gain = rules::doubledGold(goldCollect);
    addToKey(world().store(), keys::Gem, gain);
    return gain;
}

// A bullet is used up by its hit, and its position is read before it is removed. Blasts and
// rockets are left in place for their own code to end.
void PlayerMainController::onTrigger(engine::GameObject& other) {
    if (other.compareTag(tags::BotBullet)) {
        world().instantiate(MauVaCham, other.position());
        health = engine::sat::sub(health, kBotBulletDamage);
        other.remove();
    } else if (other.compareTag(tags::BombNo)) {
        health = engine::sat::sub(health, kBlastDamage);
    } else if (other.compareTag(tags::Rocket)) {
        health = engine::sat::sub(health, kBlastDamage);
    }
    // Health may drop below zero, hence the <= test. Hits after death still lower it, but flagDie
    // keeps the sound and animation from starting again.
    if (health <= 0 && !flagDie) {
        play(audioDeath);
        if (anim) anim->setTrigger("Die");
        if (rb) rb->setVelocity({});
        flagDie = true;
    }
}

}  // namespace game
