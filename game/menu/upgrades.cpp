/*
 * Sells upgrades for gems. Each button method passes its own row of constants to buy, which checks
 * the price, stores the payment and the raised value as one group, and then refreshes the labels
 * from the results. Opening the panel reads the four values afresh, so it does not depend on an
 * earlier purchase having updated them.
 */
#include "game/menu/upgrades.h"

#include <string_view>

#include "engine/core/text.h"
#include "engine/store/profile_store.h"
#include "game/core/keys.h"
#include "game/core/profile.h"
#include "game/menu/menu_controllers.h"

namespace game {

namespace {

using LabelField = engine::ui::Label* SameUIProcessController::*;

// The label is a pointer to a member, not to a widget, so the rows can be compile-time constants
// and are resolved against the live holder at each use.
struct Upgrade {
    std::int32_t price;
    std::string_view key;
    std::int32_t step;
    LabelField label;
};

// With 1600 gems this leaves 100 and adds 40 to the health value.
constexpr Upgrade kHealth{1500, keys::uHealth, 40, &SameUIProcessController::statusHealth};
constexpr Upgrade kBomb{2000, keys::uBomb, 4, &SameUIProcessController::statusBomb};
constexpr Upgrade kRifle{2000, keys::uAka, 2, &SameUIProcessController::statusAka};
constexpr Upgrade kRifle2{2200, keys::uAka2, 2, &SameUIProcessController::statusAka2};

// For display only: shownNumber would read "40 +" as 0.
std::string upgradeText(std::int32_t value) {
    return engine::toText(value) + " +";
}

void buy(engine::World& world, const Upgrade& u) {
    engine::ProfileStore& store = world.store();
    const std::int32_t gems = store.readInt(keys::Gem);
    // Having exactly the price is enough and leaves 0 gems.
    if (gems < u.price) return;
    // gems >= price > 0, so the difference cannot overflow.
    const std::int32_t left = gems - u.price;
    // Declared outside the block because the group closes with it, while the label below still
    // needs the new total.
    std::int32_t value = 0;
    {
        // The price and the upgrade land together: never gems gone and nothing bought.
        engine::ProfileStore::Group purchase(store);
        store.writeInt(keys::Gem, left);
        value = addToKey(store, u.key, u.step);
    }
    // No level test: the second rifle's button is hidden before level 11, not refused.
    if (auto* same = SameUIProcessController::instance.get()) {
        setLabel(same->*u.label, upgradeText(value));
        setLabel(same->MenuGem, engine::toText(left));
    }
}

}  // namespace

void PanelUpgradeController::btUpgradePanel() {
    auto* same = SameUIProcessController::instance.get();
    if (!same) return;
    const engine::ProfileStore& store = world().store();
    // The order here is free, since each row carries both its key and its label.
    for (const Upgrade* u : {&kHealth, &kRifle, &kRifle2, &kBomb})
        setLabel(same->*u->label, upgradeText(store.readInt(u->key)));
    if (same->PanelUpgrade) same->PanelUpgrade->show();
}

void PanelUpgradeController::btClose() {
    if (auto* same = SameUIProcessController::instance.get(); same && same->PanelUpgrade)
        same->PanelUpgrade->hide();
}

void PanelUpgradeController::btUpgradeMau() {
    buy(world(), kHealth);
}
void PanelUpgradeController::btUpgradeBomb() {
    buy(world(), kBomb);
}
void PanelUpgradeController::btUpgradeAka() {
    buy(world(), kRifle);
}
void PanelUpgradeController::btUpgradeAka2() {
    buy(world(), kRifle2);
}

}  // namespace game
