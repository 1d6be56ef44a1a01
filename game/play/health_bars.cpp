#include "game/play/health_bars.h"

#include "engine/core/text.h"
#include "engine/store/profile_store.h"
#include "game/core/keys.h"
#include "game/play/player_main_controller.h"

namespace game {

namespace {

void show(engine::GameObject* holder, const std::string& text) {
    if (!holder) return;
    if (auto* label = holder->get<engine::ui::Label>()) label->setText(text);
}

void setFill(engine::GameObject& bar, float fill) {
    engine::Vec2 scale = bar.localScale();
    scale.x = fill;
    bar.setLocalScale(scale);
}

}  // namespace

void HealthController::start() {
    const engine::ProfileStore& store = world().store();
    totalHealth = static_cast<float>(store.readInt(keys::uHealth));
    // readString gives "" for an absent key: a plate without a name rather than a stale one.
    if (textName) textName->setText(store.readString(keys::UserName));
    playerhealth = 0;
}

void HealthController::tick() {
    // Once the soldier is gone the plate keeps its last reading.
    if (PlayerMainController* soldier = PlayerMainController::instance.get())
        playerhealth = soldier->health;
    const std::int32_t s = playerhealth > 0 ? playerhealth : 0;
    setTextHealth = engine::toText(s) + "/" + engine::toText(totalHealth);
    show(textHealth, setTextHealth);
    // A profile without a maximum would divide by zero; an empty bar says as much.
    const float fill = totalHealth > 0.0f ? static_cast<float>(s) / totalHealth : 0.0f;
    setFill(object(), fill);
}

void HealtUIController::start() {
    const engine::ProfileStore& store = world().store();
    if (textNameUser && store.hasKey(keys::UserName))
        textNameUser->setText(store.readString(keys::UserName));
}

void HealtUIController::tick() {
    const engine::ProfileStore& store = world().store();
    const std::int32_t m =
        store.hasKey(keys::uHealth) ? store.readInt(keys::uHealth) : kDefaultHealth;
    currentHealth = static_cast<float>(m);
    setTextHealth = engine::toText(m) + "/" + engine::toText(m);
    show(textHealth, setTextHealth);
    // m / m: always full, even for a stored 0 that would make the quotient meaningless.
    setFill(object(), 1.0f);
}

}  // namespace game
