/*
 * Plays the game by itself through its buttons and joysticks. Each call of input looks at the
 * panels when their real-time timer is due, then lets fight pick a target, a weapon, an aim and a
 * direction for the soldier. What is known about one attempt lives in run_, which starts afresh
 * with each new soldier, while tries, purchases and results outlast it. In fight the dodge is
 * worked out before the combat moves, because setMove mixes it into whatever direction it is
 * given.
 */
#include "game/autoplay/autoplay_agent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ads/ad_screen.h"
#include "engine/anim/animator.h"
#include "engine/physics/body.h"
#include "engine/replay/names.h"
#include "engine/store/profile_store.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/core/keys.h"
#include "game/core/tags.h"
#include "game/enemies/bots.h"
#include "game/enemies/spawners.h"
#include "game/outcome/game_victory_control.h"
#include "game/play/player_main_controller.h"
#include "game/play/projectiles.h"
#include "game/scenes/scenes.h"

namespace game::autoplay {

namespace {

using engine::GameObject;
using engine::Vec2;

constexpr double kPanelEvery = 0.25;  // seconds of real time between looks at the panels
// A path is also searched for sooner than this when the goal has moved more than one unit or the
// soldier is stuck.
constexpr double kRepathEvery = 0.3;
constexpr float kClearance = 0.45f;  // the soldier's radius and a little room
// Reach and near bound the band in which the soldier holds its distance: with a gun it approaches
// beyond 6.9 units, backs off inside 4.5 and sidesteps between. Bombs use 4 and 2 in the same way.
constexpr float kGunReach = 6.9f;
constexpr float kGunNear = 4.5f;
constexpr float kBombReach = 4.0f;
constexpr float kBombNear = 2.0f;
constexpr float kShotWidth = 0.2f;
// These prices only steer the decisions here: health's opens the shop, and below the rifle's no
// rifle step is tried.
constexpr std::int32_t kHealthPrice = 1500;
constexpr std::int32_t kRiflePrice = 2000;

float length(Vec2 v) {
    return static_cast<float>(v.length());
}

// A bot playing its death state can still be active in the scene, and must not draw fire. One
// without an animator or controller counts as alive.
bool dying(const GameObject& bot) {
    const auto* anim = bot.get<engine::anim::Animator>();
    return anim && anim->controller && anim->currentState().find("Die") != std::string::npos;
}

// The aim stick's axes for a target: the unit direction to it, since a shot leaves the soldier
// along the stick.
Vec2 aimAxes(Vec2 soldier, Vec2 target) {
    const Vec2 d = target - soldier;
    const float n = length(d);
    // Standing on the target gives no direction; straight up keeps the result a unit vector and
    // avoids dividing by almost zero.
    if (n < 1e-4f) return {0, 1};
    return d / n;
}

struct Target {
    GameObject* object = nullptr;
    float distance = 0.0f;
    bool shield = false;
    bool vehicle = false;
    bool clearShot = false;  // for a bot, found while it was chosen
};

}  // namespace

std::string describe(const LevelResult& r) {
    // Gives, for example, "level 3 won 42.5 s health 70/100 gold 120 try 1"; snprintf cuts a text
    // longer than 159 characters.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "level %d %s %.1f s health %d/%d gold %g try %d", r.level,
                  r.won ? "won" : "lost", r.seconds, r.health, r.maxHealth,
                  static_cast<double>(r.gold), r.attempt);
    return buffer;
}

void AutoplayAgent::input(engine::World& world) {
    if (finished_) return;
    const auto objects = world.objects();
    // The first object's handle stands for the scene. When it changes, the panels are left alone
    // for half a second of real time, though fight may already run.
    const engine::ObjectHandle mark =
        objects.empty() ? engine::ObjectHandle{} : objects.front()->handle();
    if (mark != sceneMark_) {
        sceneMark_ = mark;
        settledAt_ = world.realTime() + 0.5;
        nextPanelAt_ = settledAt_;
    }
    // The tiny allowance lets a clock that lands just under the due time through rounding still
    // count as due.
    if (world.realTime() + 1e-9 >= nextPanelAt_) {
        nextPanelAt_ = world.realTime() + kPanelEvery;
        panels(world);
    }
    // Asked again because panels may just have ended the run.
    if (!finished_) fight(world);
}

void AutoplayAgent::heldInput(engine::World& world) {
    auto* screen = world.service<engine::ads::AdScreen>();
    if (!screen) return;
    // Only an interstitial is tapped away; a rewarded ad, such as the one asked for when lives run
    // out, is left to play.
    if (auto view = screen->view(); view && view->format == engine::ads::AdFormat::Interstitial)
        screen->tapClose();
}

bool AutoplayAgent::visible(engine::World& world, const std::string& reference) const {
    engine::replay::Resolved r = engine::replay::resolve(world, reference);
    return r.object && r.object->activeInHierarchy();
}

// False when the reference finds nothing or the UI refuses the click; the refusal's reason is
// dropped. Unlike visible, this does not itself check that the object is active.
bool AutoplayAgent::click(engine::World& world, const std::string& reference) {
    engine::replay::Resolved r = engine::replay::resolve(world, reference);
    if (!r.object) return false;
    std::string why;
    return engine::ui::UiSystem::of(world).click(*r.object, why);
}

// The order of the tests is their priority. In the menu and on a result panel one branch is taken
// per look, so its click has a quarter of a second to take effect before the next decision.
void AutoplayAgent::panels(engine::World& world) {
    const int scene = world.sceneNumber();
    if (scene == kMenuScene) {
        if (!options_.campaign) return;
        if (visible(world, "PannelInputName")) {
            engine::replay::Resolved field = engine::replay::resolve(world, "txtName");
            if (field.object)
                if (auto* f = field.object->get<engine::ui::TextField>())
                    f->setText(options_.playerName);
            click(world, "EnterName");
        } else if (visible(world, "PanelRatting")) {
            click(world, "PanelRatting/btCancel");
        } else if (visible(world, "popupDefeat")) {
            world.log("autoplay: no lives left; the campaign stops");
            gaveUp_ = finished_ = true;
        } else if (wantsUpgrades(world, 0.0f)) {
            shop(world);
        } else if (visible(world, "PanelUpgrade")) {
            click(world, "PanelUpgrade/btClose");
        } else {
            click(world, "BtPlay");
        }
        return;
    }
    if (scene > kLevelCount) {
        // The campaign's end.
        if (options_.repeat)
            click(world, "BtNewGame");
        else
            finished_ = true;
        return;
    }
    // These two are clicked even when a single level is played, since they can stand in the way of
    // the fight; the panels further down belong to the campaign.
    if (visible(world, "btClickOKtutorial")) click(world, "btClickOKtutorial");
    if (visible(world, "ContinueButton")) click(world, "ContinueButton");
    if (!options_.campaign) return;
    if (visible(world, "PannelCollecGem")) {
        click(world, "btGetGem");
    } else if (visible(world, "PanelVictory")) {
        // Home banks the gold as Next does, and the menu's upgrades come first.
        auto* me = PlayerMainController::instance.get();
        const bool upgrade = wantsUpgrades(world, me ? me->goldCollect : 0.0f);
        click(world, upgrade ? "PanelVictory/BtHome" : "PanelVictory/BtNext");
    } else if (visible(world, "PanelDefeat2")) {
        // Out of lives: a rewarded ad buys one; without an ad there is no way on.
        if (!click(world, "PanelDefeat2/btAds") || visible(world, "ErrorDefeat2Msg")) {
            world.log("autoplay: no lives and no ad; the campaign stops");
            gaveUp_ = finished_ = true;
        }
    } else if (visible(world, "PanelDefeat")) {
        // fight counts a try when the soldier appears, so the current one is already included:
        // with maxTries at 3, the third defeat stops the campaign.
        if (triesAtLevel_ >= options_.maxTries) {
            world.log("autoplay: level " + std::to_string(triedLevel_) + " lost " +
                      std::to_string(triesAtLevel_) + " times; the campaign stops");
            gaveUp_ = finished_ = true;
        } else {
            click(world, "PanelDefeat/BtRestart");
        }
    }
}

// Compares what the player would own after banking with the cheaper price: 1200 gems and 400 gold
// make 1600, enough for a health step at 1500. The menu passes 0 because nothing is waiting to be
// banked there.
bool AutoplayAgent::wantsUpgrades(engine::World& world, float goldToBank) const {
    if (!options_.campaign) return false;
    const double gems = world.store().readInt(keys::Gem) + static_cast<double>(goldToBank);
    return gems >= kHealthPrice;
}

// Takes one step per call: the first opens the panel, later ones buy. Once the gems fall below the
// health price, panels stops calling this and closes the panel instead.
void AutoplayAgent::shop(engine::World& world) {
    if (!visible(world, "PanelUpgrade")) {
        click(world, "btUpgradePanel");
        return;
    }
    const std::int32_t gems = world.store().readInt(keys::Gem);
    // Two steps of health for each of rifle damage.
    if (healthBought_ < 2 * (rifleBought_ + 1) || gems < kRiflePrice) {
        // From zero the order is health, health, rifle, then the same again. Under 2000 gems
        // health is bought whatever the balance. A failed click is not counted, so it does not
        // upset the order.
        if (click(world, "PanelUpgrade/btUpgradeMau")) ++healthBought_;
    } else if (click(world, "PanelUpgrade/btUpgradeAka")) {
        ++rifleBought_;
    }
}

void AutoplayAgent::report(engine::World& world, bool won) {
    // fight gets here on each call while the end panel is up; the flag keeps it to one result per
    // run.
    if (run_.reported) return;
    run_.reported = true;
    auto* me = PlayerMainController::instance.get();
    LevelResult r;
    r.level = run_.level;
    r.won = won;
    // A win is timed to the moment victory was first seen, so the wait for the panel does not
    // lengthen it.
    r.seconds = (won && run_.wonAt >= 0 ? run_.wonAt : world.gameTime()) - run_.startedAt;
    // Health may have dropped below zero with the last hit.
    r.health = me ? std::max(0, me->health) : 0;
    r.maxHealth = world.store().readInt(keys::uHealth);
    r.gold = me ? me->goldCollect : 0.0f;
    r.attempt = triesAtLevel_;
    results_.push_back(r);
    if (onResult) onResult(r);
    if (!options_.campaign) finished_ = true;
}

// Both walking and standing go through here, so a dodge applies to either: with a zero direction
// the soldier steps along the dodge alone. The double weight lets a dodge override the wish, but
// if the spot 0.6 ahead is not walkable the original direction stands.
void AutoplayAgent::setMove(engine::World& world, Vec2 direction) {
    (void)world;
    auto* me = PlayerMainController::instance.get();
    if (!me || !me->joystickRun) return;
    if (dodge_.squaredLength() > 1e-6) {
        const Vec2 mixed = direction + dodge_ * 2.0f;
        const float n = length(mixed);
        const Vec2 at = me->object().position();
        if (n > 1e-3f && run_.grid.walkable(at + mixed / n * 0.6f)) direction = mixed / n;
    }
    me->joystickRun->setAxes(direction);
}

// Adds up a sideways push for each shot due to pass within one unit in the next 1.5 seconds. With
// the soldier at (5, 0.5) and a shot at the origin flying at (10, 0), t is 50 / 100 = 0.5 and the
// miss is (0, 0.5), so the push is (0, 1) times 1.1.
Vec2 AutoplayAgent::dodge(engine::World& world, Vec2 at) const {
    Vec2 away;
    for (std::string_view tag : {tags::BotBullet, tags::Rocket})
        for (GameObject* shot : world.findAllWithTag(tag)) {
            const auto* body = shot->get<engine::physics::Body>();
            if (!body) continue;
            const Vec2 v = body->velocity();
            const double speed2 = v.squaredLength();
            // A shot at rest has no line to leave, and its speed is divided by below.
            if (speed2 < 0.01) continue;
            const Vec2 rel = at - shot->position();
            const float t = static_cast<float>(engine::dot(rel, v) / speed2);
            // A negative time means the shot has already passed its closest point.
            if (t < 0.0f || t > 1.5f) continue;
            const Vec2 miss = at - (shot->position() + v * t);
            // A shot aimed dead centre misses by nearly nothing and gives no side to prefer, so
            // its flight direction turned by 90 degrees is used.
            const float m = length(miss);
            if (m > 1.0f) continue;
            // Sideways off the shot's line, harder the sooner it arrives.
            Vec2 side = m > 1e-3f
                            ? miss / m
                            : engine::rotated(v / static_cast<float>(std::sqrt(speed2)), 90.0);
            away += side * (1.6f - t);
        }
    return away;
}

void AutoplayAgent::setAim(engine::World& world, std::optional<Vec2> target) {
    (void)world;
    auto* me = PlayerMainController::instance.get();
    if (!me || !me->joystickTurn) return;
    // Without a target the stick goes back to its centre.
    me->joystickTurn->setAxes(target ? aimAxes(me->object().position(), *target) : Vec2{});
}

void AutoplayAgent::chooseWeapon(engine::World& world, Weapon weapon) {
    auto* me = PlayerMainController::instance.get();
    if (!me || me->flagVuKhi == weapon) return;
    // Gives a press 0.2 seconds to show in flagVuKhi before another is made. The time is noted
    // only when the button was found, so a missing one is looked for again on the next call.
    if (run_.weaponPressedAt >= 0 && world.realTime() - run_.weaponPressedAt < 0.2) return;
    const char* name = weapon == Weapon::Rifle   ? "JoyBtAka"
                       : weapon == Weapon::Bombs ? "JoyBtBomb"
                                                 : "JoyBtSungLuc";
    if (GameObject* button = world.find(name)) {
        std::string why;
        engine::ui::UiSystem::of(world).pressDown(*button, why);
        run_.weaponPressedAt = world.realTime();
    }
}

// Walks towards the goal along a stored path and stops within the given distance. The search is
// the costly part, so its result is reused between calls; a negative pathAt forces a new one.
void AutoplayAgent::steer(engine::World& world, Vec2 from, Vec2 goal, float stopWithin) {
    if (length(goal - from) <= stopWithin) {
        setMove(world, {});
        return;
    }
    const double now = world.realTime();
    if (run_.pathAt < 0 || now - run_.pathAt > kRepathEvery ||
        length(goal - run_.pathGoal) > 1.0f) {
        run_.path = run_.grid.path(from, goal);
        run_.pathGoal = goal;
        run_.pathAt = now;
    }
    // With an empty path the soldier simply heads straight for the goal.
    Vec2 next = goal;
    if (!run_.path.empty()) {
        // The farthest of the next few waypoints that can be walked to straight.
        std::size_t nearest = 0;
        // The soldier has moved since the search, so progress is measured from the waypoint now
        // closest, not from the start of the path.
        float best = 1e9f;
        for (std::size_t i = 0; i < run_.path.size(); ++i)
            if (float d = length(run_.path[i] - from); d < best) best = d, nearest = i;
        // Looked at from the farthest back, so that the first clear one ends the search.
        const std::size_t first = std::min(nearest + 1, run_.path.size() - 1);
        std::size_t pick = first;
        // With nearest at 2 on a long path, waypoints 7, 6, 5 and 4 are tested in that order, and
        // 3 is the fallback, taken untested. Near the path's end the range shrinks to nothing and
        // the last waypoint is used. The test is as wide as the soldier's whole clearance, so
        // corners are not clipped.
        for (std::size_t i = std::min(run_.path.size(), nearest + 6); i-- > first + 1;)
            if (NavGrid::clearShot(world, from, run_.path[i], 2 * kClearance, nullptr)) {
                pick = i;
                break;
            }
        next = run_.path[pick];
    }
    Vec2 d = next - from;
    const float n = length(d);
    setMove(world, n > 1e-3f ? d / n : Vec2{});
}

void AutoplayAgent::fight(engine::World& world) {
    auto* me = PlayerMainController::instance.get();
    if (!me || world.sceneNumber() < 1 || world.sceneNumber() > kLevelCount) return;
    GameObject& soldier = me->object();
    // A new handle means another level or a restart. The grid is built again for the scene, and
    // the try count goes up if the level is the same, or back to 1 if it is not.
    if (run_.soldier != soldier.handle()) {
        run_ = Run{};
        run_.soldier = soldier.handle();
        run_.level = world.sceneNumber();
        run_.startedAt = world.gameTime();
        run_.grid.build(world, kClearance);
        run_.lastPosition = soldier.position();
        if (triedLevel_ == run_.level) {
            ++triesAtLevel_;
        } else {
            triedLevel_ = run_.level;
            triesAtLevel_ = 1;
        }
    }
    auto* victory = GameVictoryControl::instance.get();
    // Tested before defeat, so a soldier who falls after the victory still counts as a winner.
    if (victory && victory->flagVictory) {
        setMove(world, {});
        setAim(world, std::nullopt);
        if (run_.wonAt < 0) run_.wonAt = world.gameTime();
        // The gold is final once the panel shows it: loot still out is credited then.
        if (visible(world, "PanelVictory") || world.timeScale() == 0.0) report(world, true);
        return;
    }
    // Health is only read once the soldier has started.
    if (me->flagDie || visible(world, "PanelDefeat") || visible(world, "PanelDefeat2")) {
        setMove(world, {});
        setAim(world, std::nullopt);
        report(world, false);
        return;
    }
    // While time stands still, or once the result is in, the sticks are left as they are.
    if (run_.reported || world.timeScale() == 0.0) return;

    const Vec2 me2 = soldier.position();
    // Must come before the setMove calls below, which read it.
    dodge_ = dodge(world, me2);
    GameObject* guard = world.find("BombKing");
    if (guard && !guard->activeInHierarchy()) guard = nullptr;
    GameObject* vehicle = world.find("XeCar");
    if (vehicle && !vehicle->activeInHierarchy()) vehicle = nullptr;

    // The target: the nearest bot that can be shot, those near the guarded objective first;
    // the vehicle when no bot is close.
    Target target;
    float bestScore = 1e9f;
    // The stock is compared as a fraction, so anything less than one whole bomb counts as none.
    const bool haveBombs = me->numBomb >= 1.0f;
    for (GameObject* bot : world.findAllWithTag(tags::botAI)) {
        if (!bot->activeInHierarchy()) continue;
        const float d = length(bot->position() - me2);
        float score = d;
        // A bot 8 units away but 2 from the objective scores 2 and goes before one 5 units away in
        // the open.
        if (guard) score = std::min(score, length(bot->position() - guard->position()));
        // A wall in the way only adds to the score: past the best already, the bot is out
        // whatever else is true of it, and the costlier questions need not be asked.
        if (!(score < bestScore) || dying(*bot)) continue;
        const bool shield = bot->get<BotKhienController>() != nullptr;
        if (shield && !haveBombs) continue;  // bullets do nothing to it
        const bool clear = NavGrid::clearShot(world, me2, bot->position(), kShotWidth, bot);
        // A bot behind a wall at 3 units scores 9, so one in plain view at 8 is preferred.
        if (!clear) score += 6.0f;
        if (score < bestScore) {
            bestScore = score;
            // The real distance is stored, not the score, because reach and retreat are judged by
            // it later.
            target = Target{bot, d, shield, false, clear};
        }
    }
    if (vehicle && (!target.object || target.distance > 9.0f))
        target = Target{vehicle, length(vehicle->position() - me2), false, true};

    // Stuck against something: look for a new way.
    const double now = world.realTime();
    // The last position changes only after 0.05 units of movement, so a slow drift still adds up
    // to progress instead of looking stuck.
    if (length(me2 - run_.lastPosition) > 0.05f) {
        run_.lastPosition = me2;
        run_.stuckSince = now;
    } else if (run_.stuckSince >= 0 && now - run_.stuckSince > 0.6) {
        // Forces a new path search and swaps the sidestep; restarting the clock gives the new way
        // another 0.6 seconds.
        run_.pathAt = -1;
        run_.strafeSide = -run_.strafeSide;
        run_.stuckSince = now;
    }

    if (!target.object) {
        setAim(world, std::nullopt);
        chooseWeapon(world, me->numBulletAka >= 1.0f ? Weapon::Rifle : Weapon::Pistol);
        // Wait where the next bots will come from: by the objective, or near an open spawner.
        if (guard) {
            steer(world, me2, guard->position(), 4.5f);
            return;
        }
        std::optional<Vec2> spawn;
        float best = 1e9f;
        // Keeps the nearest spawner that exists and is not done yet; if none is left, the soldier
        // waits where it is.
        auto consider = [&](auto* spawner, bool done) {
            if (!spawner || done) return;
            const Vec2 p = spawner->object().position();
            if (float d = length(p - me2); d < best) best = d, spawn = p;
        };
        if (auto* s = CreateBot1Controller::instance.get()) consider(s, s->createdBotFlag);
        if (auto* s = CreateBot2Controller::instance.get()) consider(s, s->createdBotFlag2);
        if (auto* s = CreateBot3Controller::instance.get()) consider(s, s->createdBotFlag);
        if (spawn)
            steer(world, me2, *spawn, kGunReach);
        else
            setMove(world, {});
        return;
    }

    const bool bombs = target.shield;
    chooseWeapon(world, bombs                      ? Weapon::Bombs
                        : me->numBulletAka >= 1.0f ? Weapon::Rifle
                                                   : Weapon::Pistol);
    const float reach = bombs ? kBombReach : kGunReach;
    // The vehicle may be approached to 2 units even with a gun, where a bot is kept at 4.5.
    const float nearest = bombs ? kBombNear : (target.vehicle ? 2.0f : kGunNear);
    const Vec2 at = target.object->position();
    const bool shot = target.vehicle ? NavGrid::clearShot(world, me2, at, kShotWidth, target.object)
                                     : target.clearShot;
    const float d = target.distance;

    // Aiming starts a little beyond reach: with a gun at 7.0 units the soldier already aims while
    // the step below still brings it closer.
    if (shot && d <= reach + 0.3f) {
        // Lead a moving target by the shot's flight time.
        Vec2 lead = at;
        // Flight time comes from the present distance, which is an approximation for a moving
        // target. One without a body is aimed at where it stands.
        if (const auto* body = target.object->get<engine::physics::Body>())
            lead = at + body->velocity() *
                            (d / (bombs ? BombPlayerController::kSpeed : BulletController::kSpeed));
        setAim(world, lead);
    } else {
        setAim(world, std::nullopt);
    }

    if (!shot || d > reach) {
        steer(world, me2, at, 0.0f);
        return;
    }
    // The lower bound on the distance avoids dividing by zero when the two coincide.
    const Vec2 away = (me2 - at) / std::max(d, 1e-3f);
    if (d < nearest) {
        // Straight back is tried first, then ever wider turns to either side, and the first
        // direction with walkable ground 0.8 ahead wins. If all five are blocked, only a dodge can
        // still move the soldier.
        for (double turn : {0.0, 40.0, -40.0, 80.0, -80.0}) {
            const Vec2 dir = engine::rotated(away, turn);
            if (run_.grid.walkable(me2 + dir * 0.8f)) {
                setMove(world, dir);
                return;
            }
        }
        setMove(world, {});
        return;
    }
    // In the band: step sideways to spoil the bots' aim, turning back at walls.
    if (now >= run_.strafeSwitchAt) {
        // Turns at uneven moments, so the bots cannot learn the rhythm.
        run_.strafeSwitchAt = now + 0.7 + 0.6 * std::fmod(now * 7.31, 1.0);
        run_.strafeSide = -run_.strafeSide;
    }
    const Vec2 side = engine::rotated(away, 90.0 * run_.strafeSide);
    if (run_.grid.walkable(me2 + side * 0.8f)) {
        setMove(world, side);
    } else {
        // Stands for this call only; the next one tries the other side.
        run_.strafeSide = -run_.strafeSide;
        setMove(world, {});
    }
}

}  // namespace game::autoplay
