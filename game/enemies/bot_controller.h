// What the seven enemy bots share: sight and way tests by box casts, wandering along the axes,
// closing in, facing, firing by the kind's pattern, damage by tag, loot and removal. Each kind
// is its own class below with its numbers; only the shield and the patterns differ in kind.
// Names: docs/glossary.md
#pragma once

#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/audio/sound_player.h"
#include "engine/core/clock.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"

namespace game {

enum class BotPattern {
    Guard,   // the soldier or, close by, the guarded objective: closes in and fires
    Hunter,  // only the soldier: closes in and throws
    Turret,  // only the soldier within reach: never moves
};

// The numbers a kind gives its class, read by BotController through `Derived::kStats`.
struct BotStats {
    BotPattern pattern;
    const char* idleState;  // played at start; nullptr plays none
    const char* dieState;
    std::int32_t health;
    float runspeed;
    float soldierRange;
    float objectiveReach;  // how far the objective is seen (0: never)
    float objectiveRange;
    int cadenceMs;
    float muzzle;
    bool firingSound;
    bool bulletsHurt;
    double removalDelay;
    double headingOffset;
};

template <class Derived>
class BotController : public engine::Behaviour {
public:
    static constexpr float kSightReach = 12.0f;
    static constexpr float kSightCastCap = 10.0f;
    static constexpr float kSightBox = 1.0f / 3.0f;
    static constexpr float kWayBox = 0.5f;
    static constexpr float kWayLength = 0.5f;
    static constexpr float kFacingScale = 30.0f;
    // A walking bot draws a new way when the seconds field of its walk reaches this (or when
    // blocked).
    static constexpr int kWalkEverySeconds = 2;
    static constexpr double kTurnRate = 100.0;

    // Templates the scene sets (kinds name some of them otherwise, as references to these).
    engine::Template BootBullet;
    engine::Template MauVaCham;
    engine::Template Gold;
    engine::Template HopDanAka;
    engine::Template HopMau;

    engine::ObjectHandle BombKing;
    engine::ObjectHandle Player;
    bool detectPlayer = false;
    engine::Instant getNowTime;
    engine::Instant getNowTimeForWalk;
    engine::physics::Body* rg = nullptr;
    engine::physics::Collider* bc = nullptr;
    engine::Vec2 luuVetDuongDi;
    engine::anim::Animator* anim = nullptr;
    float runspeed = Derived::kStats.runspeed;
    engine::audio::SoundPlayer* audioTurn = nullptr;
    engine::audio::SoundPlayer* audioDeath = nullptr;
    std::int32_t health = 0;
    bool flagDie = false;
    std::int32_t flagVatCan = 0;
    std::int32_t numberLuuvet = 0;

    void start() override;
    void tick() override;
    void onTrigger(engine::GameObject& other) override;

    bool CheckPath(engine::Vec2 origin, engine::Vec2 target) const;
    bool CheckPathBomb(engine::Vec2 origin, engine::Vec2 target) const;
    bool CheckVatCan(engine::Vec2 origin, engine::Vec2 target) const;
    void ChaydenTarget(engine::Vec2 target);
    // Closing in on wherever the soldier stands now.
    void ChaydenFlayer();
    void Walk();
    void RotationSeting(engine::Vec2 origin, engine::Vec2 target);
    engine::Routine _Destroy();

    // The unsigned angle in degrees between two positions taken as vectors from the world's
    // origin; 0 when either is the zero vector. The casts turn their box by it.
    static double angleBetween(engine::Vec2 a, engine::Vec2 b);

private:
    bool blockedAlong(engine::Vec2 origin, engine::Vec2 direction, float length, float box,
                      double angle) const;
    void guardTick(engine::Vec2 p);
    void hunterTick(engine::Vec2 p);
    void turretTick(engine::Vec2 p);
    void fireAt(engine::Vec2 p, engine::Vec2 target);
    void dropLoot();
    void spawnAtRandomPoint(const engine::Template& item, engine::Vec2 at);
    engine::Vec2 randomPointNear(engine::Vec2 at);
    engine::Vec2 soldierPosition() const;

    // What the last cast met; kept for its room, so casting allocates nothing once warm.
    static constexpr std::size_t kCastRoom = 32;
    mutable std::vector<engine::physics::CastHit> hits_;
};

}  // namespace game
