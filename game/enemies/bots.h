// The seven kinds of enemy bot, each with its own numbers.
// Names: docs/glossary.md
#pragma once

#include "game/enemies/bot_controller.h"

namespace game {

// The captain: guards, fires bullets every half second; the only kind facing +90 off its aim.
class BotAIController : public BotController<BotAIController> {
public:
    static constexpr BotStats kStats{BotPattern::Guard,
                                     "AnimDaiUyRun",
                                     "AnimDaiUyDie",
                                     50,
                                     1.5f,
                                     6.0f,
                                     4.0f,
                                     3.0f,
                                     500,
                                     1.0f,
                                     true,
                                     true,
                                     0.5,
                                     90.0};
};

// The rifleman: guards from further off, fires rifle bullets every 100 ms.
class BotAkaController : public BotController<BotAkaController> {
public:
    static constexpr BotStats kStats{BotPattern::Guard,
                                     "AkaAnimator",
                                     "BotAKaDieAmin",
                                     50,
                                     1.5f,
                                     7.5f,
                                     5.0f,
                                     4.0f,
                                     100,
                                     1.0f,
                                     true,
                                     true,
                                     1.5,
                                     -90.0};
};

// The bomb thrower: hunts the soldier only and throws bombs; silent when throwing.
class BotBombController : public BotController<BotBombController> {
public:
    static constexpr BotStats kStats{BotPattern::Hunter,
                                     nullptr,
                                     "BotBomDieAnim",
                                     50,
                                     2.0f,
                                     5.0f,
                                     0.0f,
                                     0.0f,
                                     900,
                                     1.0f,
                                     false,
                                     true,
                                     1.5,
                                     -90.0};
    engine::Template& Bomb = BootBullet;
    engine::Template& ThungBomb = HopDanAka;
};

// The shield: bullets glance off it; only the soldier's bombs hurt it.
class BotKhienController : public BotController<BotKhienController> {
public:
    static constexpr BotStats kStats{BotPattern::Guard,
                                     "BotKhienAnim",
                                     "BotKhienDieAnim",
                                     50,
                                     1.5f,
                                     6.0f,
                                     4.0f,
                                     3.0f,
                                     500,
                                     1.5f,
                                     true,
                                     false,
                                     0.5,
                                     -90.0};
    engine::Template& MauChamTuong = MauVaCham;
};

// The rocket launcher: hunts from far off with homing rockets; tougher.
class BotRocketController : public BotController<BotRocketController> {
public:
    static constexpr BotStats kStats{BotPattern::Hunter,
                                     nullptr,
                                     "BotBomDieAnim",
                                     100,
                                     2.0f,
                                     9.5f,
                                     0.0f,
                                     0.0f,
                                     900,
                                     1.0f,
                                     false,
                                     true,
                                     1.5,
                                     -90.0};
    engine::Template& Bomb = BootBullet;
    engine::Template& ThungBomb = HopDanAka;
};

// The pistol bot: like the captain, weaker, firing from further out of its body.
class BotSungLucController : public BotController<BotSungLucController> {
public:
    static constexpr BotStats kStats{BotPattern::Guard,
                                     "BotSungLucAnim",
                                     "BotSungLucDieAnim",
                                     40,
                                     1.5f,
                                     6.0f,
                                     4.0f,
                                     3.0f,
                                     500,
                                     1.5f,
                                     true,
                                     true,
                                     0.5,
                                     -90.0};
};

// The machine-gun turret: placed by the level, fires fast at the soldier within reach.
class BotSungMayController : public BotController<BotSungMayController> {
public:
    static constexpr BotStats kStats{BotPattern::Turret,
                                     "BotSungLucAnim",
                                     "BotSungMayDie",
                                     80,
                                     1.5f,
                                     10.0f,
                                     0.0f,
                                     0.0f,
                                     80,
                                     1.0f,
                                     true,
                                     true,
                                     0.5,
                                     -90.0};
};

}  // namespace game
