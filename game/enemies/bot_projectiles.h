// What bots fire: two straight bullets, a thrown bomb on a fuse and a homing rocket. They only
// move and end themselves; whatever they touch decides the harm by their tag.
#pragma once

#include <cstdint>

#include "engine/core/clock.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"

namespace game {

// The two straight bullets differ only in their numbers (Derived::kObjectiveDistance, kSpeed,
// kRange). The aim is fixed at creation: a bullet flies at a point, not at someone.
template <class Derived>
class StraightBulletController : public engine::Behaviour {
public:
    static constexpr double kTurnRate = 70.0;

    engine::Template DanVaCham;  // set by the template
    engine::ObjectHandle BombKing;

    void awake() override;
    void tick() override;
    void physicsTick() override { _DestroyBullet(); }
    void _DestroyBullet();

private:
    engine::ObjectHandle Player;
    bool first = true;
    engine::Vec2 fistPosition;
    engine::physics::Body* rg = nullptr;
    engine::Vec2 target;
};

class BotBulletController : public StraightBulletController<BotBulletController> {
public:
    static constexpr float kObjectiveDistance = 3.0f;
    static constexpr float kSpeed = 4.0f;
    static constexpr float kRange = 7.5f;
};

class BotAkaBulletController : public StraightBulletController<BotAkaBulletController> {
public:
    static constexpr float kObjectiveDistance = 4.0f;
    static constexpr float kSpeed = 5.0f;
    static constexpr float kRange = 10.0f;
};

extern template class StraightBulletController<BotBulletController>;
extern template class StraightBulletController<BotAkaBulletController>;

// Thrown once towards where the soldier stands, give or take two units on each axis, and goes
// off on its fuse wherever it has got to.
class BombBotController : public engine::Behaviour {
public:
    static constexpr float kSpeed = 6.0f;
    static constexpr float kScatter = 2.0f;
    static constexpr int kFuseMs = 950;
    static constexpr double kTurnRate = 70.0;

    engine::Template bombNo;  // set by the template

    void awake() override;
    void start() override;
    void tick() override;
    void physicsTick() override { _DestroyBullet(); }
    void _DestroyBullet();

private:
    engine::ObjectHandle Player;
    bool first = true;
    engine::Instant timeBomb;
    engine::physics::Body* rg = nullptr;
};

// Steers at the soldier a few times, a little apart, then coasts until it meets the soldier or
// an obstacle; it has no range of its own.
class RocketController : public engine::Behaviour {
public:
    static constexpr float kSpeed = 4.5f;
    static constexpr int kSteerEveryMs = 200;
    static constexpr std::int32_t kSteerings = 4;
    static constexpr double kTurnRate = 70.0;

    engine::Template RocketNo;  // set by the template

    void awake() override;
    void start() override;
    void tick() override;
    void onTrigger(engine::GameObject& other) override;
    void _DestroyBullet();

private:
    engine::ObjectHandle Player;
    engine::Instant timeBomb;
    engine::physics::Body* rg = nullptr;
    std::int32_t countTargetPlay = 0;
};

}  // namespace game
