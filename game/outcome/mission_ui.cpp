/*
 * Handles the buttons that leave a level and the offers of rewarded ads. A leaving button sets
 * ClickFlag, stores what must outlast the run, and starts _MoveScene, which requests the scene
 * after a delay; the store is thus written before the scene goes. Restart needs a life and
 * otherwise opens the second defeat panel. Ad buttons go through offerRewardedAd and show a
 * passing error label when no ad can be offered.
 */
#include "game/outcome/mission_ui.h"

#include "engine/audio/sound_player.h"
#include "engine/core/saturate.h"
#include "engine/core/text.h"
#include "engine/platform/platform.h"
#include "engine/store/profile_store.h"
#include "game/core/keys.h"
#include "game/core/profile.h"
#include "game/core/tags.h"
#include "game/outcome/game_victory_control.h"
#include "game/play/player_main_controller.h"

namespace game {

namespace {
constexpr int kLastScene = 26;  // the campaign's end, after level 25
}

void playClick(engine::World& world) {
    if (engine::GameObject* o = world.findWithTag(tags::ClickBtSound)) {
        auto players = engine::audio::soundPlayersOf(*o);
        if (!players.empty()) players.front()->play();
    }
}

// Scenes 0 and 26 both pass. Callers that need a level must also test for at least 1, since 0 is
// where BtHome goes.
bool loadableScene(int scene) {
    return scene >= 0 && scene <= kLastScene;
}

void showMessage(engine::GameObject* label, const std::string& text) {
    if (!label) return;
    // An empty text keeps what the label already says; the ad buttons rely on this to show its own
    // wording.
    if (auto* l = label->get<engine::ui::Label>(); l && !text.empty()) l->setText(text);
    label->show();
}

// Three outcomes: true with nothing unset means an ad was shown, true with nothing set means there
// are no ad controllers and the press passes silently, and false means offline or no ad loaded,
// which callers answer with a message. Network A is preferred when both are loaded.
bool offerRewardedAd(engine::World& world, int itemId, bool& nothing) {
    nothing = false;
    if (!world.platform().networkReachable()) return false;
    auto* holder = MissionUIInterfaceController::instance.get();
    RewardedAdsSeam* ads = holder ? holder->ads : nullptr;
    if (!ads || !ads->controllerPresent()) {
        nothing = true;
        return true;
    }
    if (ads->networkALoaded()) {
        ads->showNetworkA(itemId);
        return true;
    }
    if (ads->networkBLoaded()) {
        ads->showNetworkB(itemId);
        return true;
    }
    return false;
}

// The profile holds whole numbers, so any fraction is dropped. Without a soldier the stored
// ammunition stays as it was.
void DefeatButtonController::storeAmmunition() {
    PlayerMainController* soldier = PlayerMainController::instance.get();
    if (!soldier) return;
    engine::ProfileStore& store = world().store();
    store.writeInt(keys::BulletAka, engine::sat::truncToInt32(soldier->numBulletAka));
    store.writeInt(keys::Bomb, engine::sat::truncToInt32(soldier->numBomb));
}

// Returns true when the level is refused. Callers ask before setting ClickFlag, because only
// _MoveScene clears it and a refusal would otherwise leave the buttons dead.
bool DefeatButtonController::refuseLevel(int level) {
    if (level >= 1 && loadableScene(level)) return false;
    auto* holder = MissionUIInterfaceController::instance.get();
    if (holder) {
        showMessage(holder->ErrorTXT, "There is no level " + engine::toText(level) + " to play");
        startRoutine(HiddenMsg());
    }
    world().log(engine::LogPriority::Warn,
                "no level " + engine::toText(level) + " to load; staying here");
    return true;
}

void DefeatButtonController::BtHome() {
    // Ignores further presses during the leaving delay, which would start a second move.
    if (ClickFlag) return;
    ClickFlag = true;
    playClick(world());
    engine::ProfileStore& store = world().store();
    // Open until the method ends, so the health, ammunition and banked gold are grouped.
    engine::ProfileStore::Group leaving(store);
    store.writeInt(keys::Health, 200);
    storeAmmunition();
    // The run's gold, once: not the label's number, which may already have been banked.
    if (auto* soldier = PlayerMainController::instance.get()) soldier->bankGold();
    startRoutine(_MoveScene(0));
}

void DefeatButtonController::BtRestart() {
    engine::ProfileStore& store = world().store();
    if (store.readInt(keys::Mang) >= 1) {
        if (ClickFlag) return;
        std::int32_t n = reachedLevel(store);
        GameVictoryControl* victory = GameVictoryControl::instance.get();
        // Only an advance this victory made is taken back: a win at the campaign's end made none.
        bool advanced = victory && victory->flagVictory && victory->levelAdvanced;
        // After winning level 7 the profile says 8, so the target is 7 and is written back below.
        // After a defeat on level 7 the profile still says 7 and nothing is written.
        std::int32_t target = advanced ? engine::sat::sub(n, 1) : n;
        if (refuseLevel(target)) return;
        ClickFlag = true;
        if (advanced) store.writeInt(keys::Level, target);
        playClick(world());
        startRoutine(_MoveScene(target));
        return;
    }
    // Without lives ClickFlag stays clear, so the other buttons still work behind or after this
    // panel.
    if (auto* holder = MissionUIInterfaceController::instance.get()) {
        if (holder->TextMangStatusDefeat2)
            holder->TextMangStatusDefeat2->setText(engine::toText(store.readInt(keys::Mang)));
        if (holder->PanelDefeat2) holder->PanelDefeat2->show();
    }
}

void DefeatButtonController::BtNext() {
    if (ClickFlag) return;
    // The victory has already advanced the stored level, so this is the next one: after level 25
    // it is 26, the last loadable scene.
    std::int32_t n = reachedLevel(world().store());
    if (refuseLevel(n)) return;
    ClickFlag = true;
    playClick(world());
    engine::ProfileStore::Group leaving(world().store());
    storeAmmunition();
    if (auto* soldier = PlayerMainController::instance.get()) soldier->bankGold();
    startRoutine(_MoveScene(n));
}

void DefeatButtonController::BtNewGame() {
    if (ClickFlag) return;
    ClickFlag = true;
    playClick(world());
    // Must precede the level read below, which picks the scene the new game starts in.
    newGame(world().store());
    startRoutine(_MoveScene(reachedLevel(world().store())));
}

void DefeatButtonController::btGetGem() {
    auto* holder = MissionUIInterfaceController::instance.get();
    if (!holder) return;
    // For the eye only: the doubled gold reached "Gem" when the ad was watched.
    std::string text = holder->GemCollectText ? holder->GemCollectText->text : std::string();
    if (holder->GemPannelDefeat) holder->GemPannelDefeat->setText(text);
    if (holder->GemPannelVictory) holder->GemPannelVictory->setText(text);
    if (holder->PannelCollecGem) holder->PannelCollecGem->hide();
}

void DefeatButtonController::btRewardAds() {
    world().log(engine::LogPriority::Debug, "click");
    bool nothing = false;
    // Both an ad on its way and a menu of no controllers end here; only a failed offer goes on to
    // the message.
    if (offerRewardedAd(world(), kLevelRewardDoubleGold, nothing) || nothing) return;
    if (auto* holder = MissionUIInterfaceController::instance.get()) {
        showMessage(holder->ErrorTXT, "");
        startRoutine(HiddenMsg());
    }
}

engine::Routine DefeatButtonController::_MoveScene(int numLevel) {
    // Real seconds, because the victory panel freezes the level at time scale 0 and game time
    // would not pass. The scale is then restored for the next scene.
    co_await waitRealSeconds(kLeaveDelay);
    world().setTimeScale(1.0);
    ClickFlag = false;
    world().requestScene(numLevel);
}

engine::Routine DefeatButtonController::HiddenMsg() {
    co_await waitRealSeconds(kMessageTime);
    // The holder is looked up again after the wait instead of being kept across it.
    if (auto* holder = MissionUIInterfaceController::instance.get(); holder && holder->ErrorTXT)
        holder->ErrorTXT->hide();
}

void Defeate2PanelController::btCancel() {
    if (auto* holder = MissionUIInterfaceController::instance.get(); holder && holder->PanelDefeat2)
        holder->PanelDefeat2->hide();
}

void Defeate2PanelController::btAds() {
    bool nothing = false;
    // Same outcomes as btRewardAds, but the reward is a life and the message appears on this
    // panel's own label.
    if (offerRewardedAd(world(), kLevelRewardLife, nothing) || nothing) return;
    if (auto* holder = MissionUIInterfaceController::instance.get()) {
        showMessage(holder->ErrorDefeat2Msg, "");
        startRoutine(HiddenMsg());
    }
}

engine::Routine Defeate2PanelController::HiddenMsg() {
    co_await waitRealSeconds(DefeatButtonController::kMessageTime);
    if (auto* holder = MissionUIInterfaceController::instance.get();
        holder && holder->ErrorDefeat2Msg)
        holder->ErrorDefeat2Msg->hide();
}

}  // namespace game
