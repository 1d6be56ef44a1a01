// Loot that collects itself: each item pulses, shrinks and flies to the collection point, which
// credits the soldier by the item's tag.
#pragma once

#include <cstdint>

#include "engine/audio/sound_player.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"

namespace game {

// On every loot template.
class CollectItemController : public engine::Behaviour {
public:
    // Real time, so loot dropped just before a pause still gets ready while the panel is up.
    static constexpr double kFirstWait = 2.0;
    static constexpr double kPulseWait = 0.5;
    static constexpr float kPulse = 1.2f;
    static constexpr float kShrink = 0.5f;
    static constexpr float kFlySpeed = 300.0f;  // units per second

    engine::ObjectHandle targetObject;
    engine::physics::Body* rg = nullptr;
    bool f = false;

    void start() override;
    void tick() override;
    void onTrigger(engine::GameObject& other) override;

    engine::Routine Process();
};

// On the collection point, tagged "txtDan".
class CollectItemSoundController : public engine::Behaviour {
public:
    static constexpr float kGold = 30.0f;
    static constexpr float kRifleAmmo = 50.0f;
    static constexpr float kBombs = 20.0f;
    static constexpr std::int32_t kHealth = 50;

    // The pickup sound; the builder sets it, otherwise the object's first sound player.
    engine::audio::SoundPlayer* audio = nullptr;

    void awake() override;
    void onTrigger(engine::GameObject& other) override;
};

// Whether the object carries one of the four loot tags.
bool isLoot(const engine::GameObject& item);
// What collecting the item gives the soldier, by its tag (a health box up to "uHealth"); nothing
// without a soldier. The collector and the victory both credit through this.
void creditLoot(engine::World& world, const engine::GameObject& item);
// Loot still lying or flying when the level is won: each item credited as if it had reached the
// collection point, then removed so that it is never credited again.
void creditLootLeft(engine::World& world);

}  // namespace game
