/*
 * Takes the player from the menu into a level. StartGame goes straight to the reached level if a
 * life is left and otherwise opens the popup, where the player can go back, try again once lives
 * are there, or start the chapter anew. The popup's two ways into a level share _MoveScene, which
 * waits before it changes scene.
 */
#include "game/outcome/menu_buttons.h"

#include "engine/core/text.h"
#include "engine/store/profile_store.h"
#include "engine/ui/widgets.h"
#include "game/core/keys.h"
#include "game/core/profile.h"
#include "game/outcome/mission_ui.h"

namespace game {

void ButtonUIcontroller::StartGame() {
    engine::ProfileStore& store = world().store();
    if (store.readInt(keys::Mang) <= 0) {
        if (defeatPopup) defeatPopup->show();
        return;
    }
    std::int32_t level = reachedLevel(store);
    // loadableScene accepts 0, which is not a level, so the lower bound needs its own test.
    if (level < 1 || !loadableScene(level)) {
        showMessage(errorMessage, "There is no level " + engine::toText(level) + " to play");
        world().log(engine::LogPriority::Warn,
                    "no level " + engine::toText(level) + " to load; staying in the menu");
        if (errorMessage) startRoutine(HiddenMsg());
        return;
    }
    world().requestScene(level);
}

engine::Routine ButtonUIcontroller::HiddenMsg() {
    co_await waitRealSeconds(DefeatButtonController::kMessageTime);
    if (errorMessage) errorMessage->hide();
}

void DefeatPopupController::btHome() {
    if (popupDefeat) popupDefeat->hide();
}

void DefeatPopupController::btPlay() {
    // Lives are read again at the press, so any gained since the popup opened count. If a test
    // fails, the press does nothing.
    engine::ProfileStore& store = world().store();
    std::int32_t level = reachedLevel(store);
    if (store.readInt(keys::Mang) >= 1 && level >= 1 && loadableScene(level))
        startRoutine(_MoveScene(level));
}

void DefeatPopupController::btNewGame() {
    engine::ProfileStore& store = world().store();
    {
        // Lands as one, like the level panel's new game (the same keys, in this button's order).
        engine::ProfileStore::Group whole(store);
        // The new game restarts the chapter the player had reached, not always the first one.
        store.writeInt(keys::Level, reachedLevel(store) <= kLastLevelOfChapter1
                                        ? kStartLevel
                                        : kFirstLevelOfChapter2);
        store.writeInt(keys::Mang, kStartLives);
        store.writeInt(keys::BulletAka, kStartRifleAmmo);
        store.writeInt(keys::Bomb, kStartBombs);
    }
    // Read again after the writes, so the scene is the restart level and not the one reached
    // before.
    startRoutine(_MoveScene(reachedLevel(store)));
}

engine::Routine DefeatPopupController::_MoveScene(int numLevel) {
    co_await waitRealSeconds(1.0);
    world().setTimeScale(1.0);
    world().requestScene(numLevel);
}

}  // namespace game
