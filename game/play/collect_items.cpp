/*
 * Moves loot to the collection point and turns it into gold, ammunition, bombs or health. Each
 * item waits in its Process routine, which raises `f`; from then on tick steers it towards the
 * point. On contact the item removes itself while the point plays its sound and credits the
 * soldier. Loot that has not arrived can be credited through creditLootLeft, which uses the same
 * creditLoot.
 */
#include "game/play/collect_items.h"

#include <string_view>

#include "engine/core/saturate.h"
#include "engine/store/profile_store.h"
#include "game/core/keys.h"
#include "game/core/tags.h"
#include "game/play/player_main_controller.h"

namespace game {

namespace {
constexpr std::string_view kLootTags[] = {tags::Gold, tags::HopDanAka, tags::ThungBomb,
                                          tags::HopMau};
}  // namespace

void CollectItemController::start() {
    rg = object().get<engine::physics::Body>();
    engine::GameObject* point = world().findWithTag(tags::txtDan);
    // A handle rather than a pointer, so tick can look the point up again each frame and stop
    // steering if it is gone.
    targetObject = point ? point->handle() : engine::ObjectHandle{};
    f = false;
    startRoutine(Process());
}

engine::Routine CollectItemController::Process() {
    co_await waitRealSeconds(kFirstWait);
    object().setLocalScale(object().localScale() * kPulse);
    co_await waitRealSeconds(kPulseWait);
    // Multiplies the already pulsed scale: 1.2 times 0.5 leaves the item at 0.6 of its first size.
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
    if (!isLoot(other)) return;
    if (audio) audio->play();
    creditLoot(world(), other);
}

bool isLoot(const engine::GameObject& item) {
    for (std::string_view tag : kLootTags)
        if (item.compareTag(tag)) return true;
    return false;
}

void creditLoot(engine::World& world, const engine::GameObject& item) {
    using Collector = CollectItemSoundController;
    PlayerMainController* soldier = PlayerMainController::instance.get();
    if (!soldier) return;
    if (item.compareTag(tags::Gold)) soldier->goldCollect += Collector::kGold;
    if (item.compareTag(tags::HopDanAka)) soldier->numBulletAka += Collector::kRifleAmmo;
    if (item.compareTag(tags::ThungBomb)) soldier->numBomb += Collector::kBombs;
    // With 80 health and a cap of 100, a box raises the sum to 130 and the soldier gets 100. The
    // saturating add keeps a huge health value from wrapping round before the comparison.
    if (item.compareTag(tags::HopMau)) {
        // The cap is read now: an upgrade bought since the level began counts.
        const std::int32_t raised = engine::sat::add(soldier->health, Collector::kHealth);
        const std::int32_t cap = world.store().readInt(keys::uHealth);
        soldier->health = cap < raised ? cap : raised;
    }
}

void creditLootLeft(engine::World& world) {
    for (std::string_view tag : kLootTags)
        for (engine::GameObject* item : world.findAllWithTag(tag)) {
            // Only real loot: something else wearing the tag was never dropped.
            if (!item->get<CollectItemController>()) continue;
            // Credit comes before removal because creditLoot still reads the item's tag.
            creditLoot(world, *item);
            item->remove();
        }
}

}  // namespace game
