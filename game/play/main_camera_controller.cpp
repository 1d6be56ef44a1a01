/*
 * Moves the level camera and plays out a defeat. Each late tick takes at most one of three paths:
 * follow the living soldier, ease towards a lost objective, or handle the soldier's death. Both
 * defeat paths share flagSound, so the defeat sound starts once, and both finish in
 * defeatBookkeeping, which raises flagNoPause so that neither path goes further on later ticks.
 * The soldier's controller reads pauseGame from here and ignores its sticks while it is set.
 */
#include "game/play/main_camera_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/saturate.h"
#include "engine/core/text.h"
#include "engine/render/sprite.h"
#include "engine/store/profile_store.h"
#include "game/core/keys.h"
#include "game/core/rules.h"
#include "game/core/timer.h"
#include "game/play/player_main_controller.h"

namespace game {

namespace {
constexpr int kBlastAfterMs = 700;
constexpr int kPanelAfterSeconds = 3;
constexpr double kDefeatPanelDelay = 2.0;
// With no nearCorner, a soldier starting at (0, 0) gets a rectangle from (-3, -0.5) to (x, y).
const engine::Vec2 kCornerFromStart{-3.0f, -0.5f};
}  // namespace

void MainCameraController::_MakeInstace() {
    flagSound = false;
    pauseGame = false;
    instance.claim(*this);
}

void MainCameraController::start() {
    auto players = engine::audio::soundPlayersOf(object());
    audio = players.empty() ? nullptr : players.front();
    flagOverGame = false;
    engine::GameObject* soldier = player;
    if (!soldier)
        if (auto* p = PlayerMainController::instance.get()) soldier = &p->object();
    // The distance between camera and soldier at this moment is kept for the whole run: a camera
    // at (2, 3) over a soldier at (2, 1) stays 2 units above him.
    engine::Vec2 start = soldier ? soldier->position() : engine::Vec2{};
    firstPosition = nearCorner.value_or(start + kCornerFromStart);
    offset = object().position() - start;
}

void MainCameraController::lateTick() {
    // Only a camera that moves with the soldier goes with its drawn motion between steps.
    setViewFollows(false, false);
    // A lost objective outranks a dead soldier, so flagOverGame is tested before flagDie. With no
    // soldier and no lost objective the camera stays put.
    PlayerMainController* soldier = PlayerMainController::instance.get();
    if (soldier && !flagOverGame && !soldier->flagDie)
        follow(soldier->object().position());
    else if (flagOverGame)
        objectiveLost();
    else if (soldier && soldier->flagDie)
        soldierDied();
}

void MainCameraController::follow(engine::Vec2 p) {
    // Each axis is tested alone and on the soldier's position, not the camera's. With x at 11, a
    // soldier at 11.2 leaves camera.x where it was while camera.y still follows.
    bool xWithin = firstPosition.x <= p.x && p.x <= x;
    bool yWithin = firstPosition.y <= p.y && p.y <= y;
    engine::Vec2 camera = object().position();
    if (xWithin) camera.x = p.x + offset.x;
    if (yWithin) camera.y = p.y + offset.y;
    object().setPosition(camera);
    setViewFollows(xWithin, yWithin);
}

void MainCameraController::setViewFollows(bool alongX, bool alongY) {
    if (auto* view = object().get<engine::render::Camera>()) {
        view->followX = alongX;
        view->followY = alongY;
    }
}

void MainCameraController::objectiveLost() {
    // 1. Ease towards one unit short of the objective, depth included.
    if (BombKing) {
        engine::Vec2 c = object().position();
        engine::Vec2 o = BombKing->position();
        // The ground lies at depth 0. From depth -10 straight above the objective, dz is 10 and tz
        // is -1; a 0.02 s tick gives k = 0.04 and moves depth to -9.64.
        double dx = o.x - c.x, dy = o.y - c.y, dz = 0.0 - depth;
        double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Sitting on the objective would make the divisions below divide by zero.
        if (length > 1e-5) {
            double tx = o.x - dx / length, ty = o.y - dy / length, tz = 0.0 - dz / length;
            // Capped at 1 so a long frame lands on the target instead of overshooting it.
            double k = std::min(1.0, 2.0 * world().deltaTime());
            object().setPosition({static_cast<float>(c.x + (tx - c.x) * k),
                                  static_cast<float>(c.y + (ty - c.y) * k)});
            depth = static_cast<float>(depth + (tz - depth) * k);
        }
    }
    // 2.-3. The wall clock decides when the objective blows up.
    if (!flagSetTime) {
        // Stamped on the first pass only; the blast and the panel are both timed from it.
        getNowTime = timer::stamp(world());
        flagSetTime = true;
    }
    engine::Interval elapsed = timer::since(world(), getNowTime);
    if (rules::millisecondFieldPast(elapsed, kBlastAfterMs) && !flagNo) {
        flagNo = true;
        if (BombKing) {
            world().instantiate(BombNo, BombKing->position());
            BombKing->hide();
        }
    }
    // 4.-5. And when the defeat panel shows.
    if (!rules::secondFieldReached(elapsed, kPanelAfterSeconds) || flagNoPause) return;
    if (!flagSound) {
        if (audio) audio->play();
        flagSound = true;
    }
    defeatBookkeeping();
    pauseGame = true;
}

void MainCameraController::soldierDied() {
    if (flagNoPause) return;
    if (!flagSound) {
        if (audio) audio->play();
        flagSound = true;
    }
    // This runs again every tick until the bookkeeping is done, so playFlagDie keeps it to one
    // routine.
    if (!playFlagDie) {
        playFlagDie = true;
        startRoutine(ShowDefeatPopup());
    }
    pauseGame = true;
}

engine::Routine MainCameraController::ShowDefeatPopup() {
    co_await waitSeconds(kDefeatPanelDelay);
    defeatBookkeeping();
}

void MainCameraController::defeatBookkeeping() {
    engine::ProfileStore& store = world().store();
    // The gold banked and the life taken land together: neither without the other.
    engine::ProfileStore::Group bookkeeping(store);
    PlayerMainController* soldier = PlayerMainController::instance.get();
    if (soldier && txtGem) txtGem->setText(engine::toText(soldier->goldCollect));
    // The run's gold is banked once, by the defeat or by a panel button, whichever comes first.
    if (soldier) soldier->bankGold();
    // The lives shown are those left after the loss: 6 becomes 5 and reads "FULL", 5 becomes 4 and
    // clears the text.
    std::int32_t lives = engine::sat::sub(store.readInt(keys::Mang), 1);
    store.writeInt(keys::Mang, lives);
    if (numHealth) numHealth->setText(engine::toText(lives));
    if (status_H) status_H->setText(lives > 4 ? "FULL" : "");
    flagNoPause = true;
    world().setTimeScale(0.0);
    if (PanelDefeat) PanelDefeat->show();
}

}  // namespace game
