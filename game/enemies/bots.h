// The seven kinds of enemy bot, each with its own numbers. Each kind is final: its exact type
// names it (the threat arrows read a bot's kind off its behaviours' types).
// Names: docs/glossary.md
#pragma once

#include "game/enemies/bot_controller.h"

namespace game {

// The captain: guards, fires bullets every half second; the only kind facing +90 off its aim.
class BotAIController final : public BotController<BotAIController> {
public:
    static constexpr BotStats kStats{
        .pattern = BotPattern::Guard,
        .idleState = "AnimDaiUyRun",
        .dieState = "AnimDaiUyDie",
        .health = 50,
        .runspeed = 1.5f,
        .soldierRange = 6.0f,
        .objectiveReach = 4.0f,
        .objectiveRange = 3.0f,
        .cadenceMs = 500,
        .muzzle = 1.0f,
        .firingSound = true,
        .bulletsHurt = true,
        .removalDelay = 0.5,
        .headingOffset = 90.0,
    };
};

// The rifleman: guards from further off, fires rifle bullets every 100 ms.
class BotAkaController final : public BotController<BotAkaController> {
public:
    static constexpr BotStats kStats{
        .pattern = BotPattern::Guard,
        .idleState = "AkaAnimator",
        .dieState = "BotAKaDieAmin",
        .health = 50,
        .runspeed = 1.5f,
        .soldierRange = 7.5f,
        .objectiveReach = 5.0f,
        .objectiveRange = 4.0f,
        .cadenceMs = 100,
        .muzzle = 1.0f,
        .firingSound = true,
        .bulletsHurt = true,
        .removalDelay = 1.5,
        .headingOffset = -90.0,
    };
};

// The bomb thrower: hunts the soldier only and throws bombs; silent when throwing.
class BotBombController final : public BotController<BotBombController> {
public:
    static constexpr BotStats kStats{
        .pattern = BotPattern::Hunter,
        .idleState = nullptr,
        .dieState = "BotBomDieAnim",
        .health = 50,
        .runspeed = 2.0f,
        .soldierRange = 5.0f,
        .objectiveReach = 0.0f,
        .objectiveRange = 0.0f,
        .cadenceMs = 900,
        .muzzle = 1.0f,
        .firingSound = false,
        .bulletsHurt = true,
        .removalDelay = 1.5,
        .headingOffset = -90.0,
    };
    engine::Template& Bomb = BootBullet;
    engine::Template& ThungBomb = HopDanAka;
};

// The shield: bullets glance off it; only the soldier's bombs hurt it.
class BotKhienController final : public BotController<BotKhienController> {
public:
    static constexpr BotStats kStats{
        .pattern = BotPattern::Guard,
        .idleState = "BotKhienAnim",
        .dieState = "BotKhienDieAnim",
        .health = 50,
        .runspeed = 1.5f,
        .soldierRange = 6.0f,
        .objectiveReach = 4.0f,
        .objectiveRange = 3.0f,
        .cadenceMs = 500,
        .muzzle = 1.5f,
        .firingSound = true,
        .bulletsHurt = false,
        .removalDelay = 0.5,
        .headingOffset = -90.0,
    };
    engine::Template& MauChamTuong = MauVaCham;
};

// The rocket launcher: hunts from far off with homing rockets; tougher.
class BotRocketController final : public BotController<BotRocketController> {
public:
    static constexpr BotStats kStats{
        .pattern = BotPattern::Hunter,
        .idleState = nullptr,
        .dieState = "BotBomDieAnim",
        .health = 100,
        .runspeed = 2.0f,
        .soldierRange = 9.5f,
        .objectiveReach = 0.0f,
        .objectiveRange = 0.0f,
        .cadenceMs = 900,
        .muzzle = 1.0f,
        .firingSound = false,
        .bulletsHurt = true,
        .removalDelay = 1.5,
        .headingOffset = -90.0,
    };
    engine::Template& Bomb = BootBullet;
    engine::Template& ThungBomb = HopDanAka;
};

// The pistol bot: like the captain, weaker, firing from further out of its body.
class BotSungLucController final : public BotController<BotSungLucController> {
public:
    static constexpr BotStats kStats{
        .pattern = BotPattern::Guard,
        .idleState = "BotSungLucAnim",
        .dieState = "BotSungLucDieAnim",
        .health = 40,
        .runspeed = 1.5f,
        .soldierRange = 6.0f,
        .objectiveReach = 4.0f,
        .objectiveRange = 3.0f,
        .cadenceMs = 500,
        .muzzle = 1.5f,
        .firingSound = true,
        .bulletsHurt = true,
        .removalDelay = 0.5,
        .headingOffset = -90.0,
    };
};

// The machine-gun turret: placed by the level, fires fast at the soldier within reach.
class BotSungMayController final : public BotController<BotSungMayController> {
public:
    static constexpr BotStats kStats{
        .pattern = BotPattern::Turret,
        .idleState = "BotSungLucAnim",
        .dieState = "BotSungMayDie",
        .health = 80,
        .runspeed = 1.5f,
        .soldierRange = 10.0f,
        .objectiveReach = 0.0f,
        .objectiveRange = 0.0f,
        .cadenceMs = 80,
        .muzzle = 1.0f,
        .firingSound = true,
        .bulletsHurt = true,
        .removalDelay = 0.5,
        .headingOffset = -90.0,
    };
};

}  // namespace game
