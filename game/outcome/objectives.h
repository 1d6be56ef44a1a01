// The two objectives a level may hold: the guarded objective the enemies attack (its fall loses
// the level) and the target vehicle the soldier attacks (its fall wins it). Neither moves or
// acts by itself; every change comes from a trigger contact, told apart by the other's tag.
#pragma once

#include <array>
#include <string_view>

#include "engine/core/world.h"
#include "game/core/tags.h"
#include "game/play/main_camera_controller.h"

namespace game {

// What both objectives share: health lost by tag, a bar that shows what is left, and the fall
// once nothing is. Each class gives its tags and numbers (Derived::kBulletTags, kBlastTags,
// kBulletDamage, kBlastDamage), its `totalHealth` and `currentHealth`, and what its `fall()` does.
template <class Derived>
class ObjectiveController : public engine::Behaviour {
public:
    engine::Template DanVaCham;                // set by the scene
    engine::GameObject* BombHealth = nullptr;  // set by the scene; horizontal scale 1 is full

    void onTrigger(engine::GameObject& other) override;
};

class BombKingController : public ObjectiveController<BombKingController> {
public:
    static constexpr float kTotalHealth = 100.0f;
    static constexpr float kBulletDamage = 10.0f;
    static constexpr float kBlastDamage = 40.0f;
    static constexpr double kDestroyDelay = 0.7;
    // Both sides' bullets wear it down: the soldier must not fire through what he guards.
    static constexpr std::array<std::string_view, 2> kBulletTags{tags::Bullet, tags::BotBullet};
    static constexpr std::array<std::string_view, 2> kBlastTags{tags::BombNo, tags::Rocket};

    float totalHealth = kTotalHealth;
    float currentHealth = kTotalHealth;
    engine::Handle<MainCameraController> mainCamenra;

    void start() override;
    // The camera runs the loss from its next late tick; nothing else happens here.
    void fall();
    engine::Routine _Destroy();
};

class XeCarController : public ObjectiveController<XeCarController> {
public:
    static constexpr float kTotalHealth = 300.0f;
    static constexpr float kBulletDamage = 10.0f;
    static constexpr float kBlastDamage = 40.0f;
    static constexpr double kDestroyDelay = 0.7;
    // Only the soldier's weapons count: bots never win a level for him.
    static constexpr std::array<std::string_view, 1> kBulletTags{tags::Bullet};
    static constexpr std::array<std::string_view, 1> kBlastTags{tags::BombNoPlayer};

    engine::Template BombNo;  // set by the scene
    float totalHealth = kTotalHealth;
    float currentHealth = kTotalHealth;

    // Wins the level (when the scene has a victory test), explodes and hides the vehicle.
    void fall();
    engine::Routine _Destroy();
};

extern template class ObjectiveController<BombKingController>;
extern template class ObjectiveController<XeCarController>;

}  // namespace game
