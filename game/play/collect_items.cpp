#include "game/play/collect_items.h"

#include "engine/core/saturate.h"
#include "engine/store/profile_store.h"
#include "game/core/keys.h"
#include "game/core/tags.h"
#include "game/play/player_main_controller.h"

namespace game {

void CollectItemController::start() {
    rg = object().get<engine::physics::Body>();
    engine::GameObject* point = world().findWithTag(tags::txtDan);
    targetObject = point ? point->handle() : engine::ObjectHandle{};
    f = false;
    startRoutine(Process());
}

engine::Routine CollectItemController::Process() {
    co_await waitRealSeconds(kFirstWait);
    object().setLocalScale(object().localScale() * kPulse);
    co_await waitRealSeconds(kPulseWait);
    object().setLocalScale(object().localScale() * kShrink);
    f = true;
}

void CollectItemController::tick() {
    if (!f || !rg) return;
    engine::GameObject* target = targetObject.get();
    // Without a collection point the item stays where it is rather than flying off anywhere.
    if (!target) return;
    // Anew every frame: the direction follows the point even if it moves.
    engine::Vec2 towards = (target->position() - object().position()).normalized();
    rg->setVelocity(towards * kFlySpeed);
}

void CollectItemController::onTrigger(engine::GameObject& other) {
    if (other.compareTag(tags::txtDan)) object().remove();
}

void CollectItemSoundController::awake() {
    if (audio) return;
    auto players = engine::audio::soundPlayersOf(object());
    if (!players.empty()) audio = players.front();
}

void CollectItemSoundController::onTrigger(engine::GameObject& other) {
    const bool gold = other.compareTag(tags::Gold);
    const bool ammo = other.compareTag(tags::HopDanAka);
    const bool bombs = other.compareTag(tags::ThungBomb);
    const bool health = other.compareTag(tags::HopMau);
    if (!gold && !ammo && !bombs && !health) return;
    if (audio) audio->play();

    PlayerMainController* soldier = PlayerMainController::instance.get();
    if (!soldier) return;
    if (gold) soldier->goldCollect += kGold;
    if (ammo) soldier->numBulletAka += kRifleAmmo;
    if (bombs) soldier->numBomb += kBombs;
    if (health) {
        // The cap is read now: an upgrade bought since the level began counts.
        const std::int32_t raised = engine::sat::add(soldier->health, kHealth);
        const std::int32_t cap = world().store().readInt(keys::uHealth);
        soldier->health = cap < raised ? cap : raised;
    }
}

}  // namespace game
