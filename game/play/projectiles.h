// The soldier's shots and bombs: aimed along the stick on their first tick, then straight; a
// shot ends at its range, a bomb on its fuse.
#pragma once

#include "engine/core/clock.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/ui/widgets.h"

namespace game {

class PlayerMainController;

class BulletController : public engine::Behaviour {
public:
    static constexpr float kSpeed = 7.0f;
    static constexpr float kRange = 7.5f;
    static constexpr float kTurnRate = 70.0f;

    engine::Template DanVaCham;  // set by the template
    engine::ui::Stick* joystickTurn = nullptr;
    bool fist = true;
    engine::Vec2 fistPosition;
    float speedBullet = 100.0f;
    PlayerMainController* playerController = nullptr;
    engine::physics::Body* rg = nullptr;
    // From the soldier to where it was made; kept if the stick is centred on the first tick.
    engine::Vec2 spawnDirection;

    void awake() override;
    void tick() override;
    void physicsTick() override { _DestroyBullet(); }
    void _DestroyBullet();
};

class BombPlayerController : public engine::Behaviour {
public:
    static constexpr float kSpeed = 5.0f;
    static constexpr int kFuseMs = 950;
    static constexpr float kTurnRate = 70.0f;

    engine::Template bombNo;  // set by the template
    engine::ui::Stick* joystickTurn = nullptr;
    bool fist = true;
    float speedBullet = 100.0f;
    PlayerMainController* playerController = nullptr;
    engine::physics::Body* rg = nullptr;
    engine::Instant timeBomb;
    engine::Vec2 spawnDirection;  // as the shot's

    void awake() override;
    void start() override;
    void tick() override;
    void physicsTick() override { _DestroyBullet(); }
    void _DestroyBullet();
};

}  // namespace game
