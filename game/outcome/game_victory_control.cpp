#include "game/outcome/game_victory_control.h"

#include "engine/core/saturate.h"
#include "engine/core/text.h"
#include "engine/store/profile_store.h"
#include "game/core/keys.h"
#include "game/core/profile.h"
#include "game/core/tags.h"
#include "game/enemies/spawners.h"
#include "game/play/collect_items.h"
#include "game/play/player_main_controller.h"

namespace game {

void GameVictoryControl::start() {
    // Level 1 leaves the time scale to its tutorial.
    if (reachedLevel(world().store()) != 1) world().setTimeScale(1.0);
    flagPlaySound = false;
    flagXeCar = false;
    flagVictory = false;
    levelAdvanced = false;
    victoryPanelShown = false;
    auto players = engine::audio::soundPlayersOf(object());
    audio = players.empty() ? nullptr : players.front();
}

bool GameVictoryControl::victoryTest() const {
    auto* s1 = CreateBot1Controller::instance.get();
    auto* s2 = CreateBot2Controller::instance.get();
    auto* s3 = CreateBot3Controller::instance.get();
    bool cleared =
        s1 && s1->createdBotFlag && s2 && s2->createdBotFlag2 && s3 && s3->createdBotFlag;
    std::size_t bots = world().countWithTag(tags::botAI);
    return (cleared && bots == 0) || flagXeCar;
}

void GameVictoryControl::tick() {
    if (!victoryTest() || flagPlaySound) return;
    flagPlaySound = true;
    if (audio) audio->play();
    flagVictory = true;
    // The advance is stored at once, before any panel or ad, in a write of its own: it stays
    // even if the game is closed during the wait.
    engine::ProfileStore& store = world().store();
    const std::int32_t level = reachedLevel(store);
    if (level < kCampaignDoneLevel) {
        store.writeInt(keys::Level, engine::sat::add(level, 1));
        levelAdvanced = true;
    }
    if (interstitials && interstitials->controllersPresent()) {
        if (interstitials->networkALoaded()) {
            startRoutine(DelayFANAds());
            return;
        }
        if (interstitials->networkBLoaded()) {
            startRoutine(DelayAdmobAds());
            return;
        }
    }
    startRoutine(Victory());
}

engine::Routine GameVictoryControl::Victory() {
    co_await waitSeconds(kEndingDelay);
    showVictoryPanel();
}

engine::Routine GameVictoryControl::DelayFANAds() {
    co_await waitSeconds(kEndingDelay);
    if (interstitials) interstitials->showNetworkA();
}

engine::Routine GameVictoryControl::DelayAdmobAds() {
    co_await waitSeconds(kEndingDelay);
    if (interstitials) interstitials->showNetworkB();
}

void GameVictoryControl::showVictoryPanel() {
    if (victoryPanelShown) return;
    victoryPanelShown = true;
    // The last kill's loot would still be waiting to fly when the level freezes behind the panel.
    creditLootLeft(world());
    if (auto* soldier = PlayerMainController::instance.get(); soldier && txtGem)
        txtGem->setText(engine::toText(soldier->goldCollect));
    if (PanelVictory) PanelVictory->show();
    world().setTimeScale(0.0);
}

}  // namespace game
