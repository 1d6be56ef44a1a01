// The soldier: moves with the move stick, aims and fires with the other, switches weapons,
// takes hits and dies.
// Names: docs/glossary.md
#pragma once

#include <cstdint>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/sound_player.h"
#include "engine/core/clock.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/ui/widgets.h"
#include "game/core/weapon.h"

namespace game {

class PlayerMainController : public engine::Behaviour {
public:
    inline static engine::Instance<PlayerMainController> instance;

    // Movement scale: units per second per unit of shaped axis.
    static constexpr float kRunSpeed = 3.2f;
    // Either aim axis at least this far from centre means aiming and firing.
    static constexpr float kAimDeadZone = 0.35f;
    // Inside this band a move axis is multiplied by five instead of passed through.
    static constexpr float kMoveBand = 0.15f;
    static constexpr float kAimScale = 100.0f;
    static constexpr float kTurnRate = 20.0f;

    // Set by the scene.
    engine::ui::Stick* joystickRun = nullptr;
    engine::ui::Stick* joystickTurn = nullptr;
    engine::GameObject* handleTurn = nullptr;
    engine::Template bullet, bulletAka, bulletAka2, bomb;
    std::string imgSungLuc, imgAka, imgBomb;
    engine::Template MauVaCham;
    engine::ui::Label* showDan = nullptr;

    // Run state others read.
    std::int32_t health = 0;
    std::int32_t satthuongAka = 0;
    std::int32_t satthuongBomb = 0;
    bool flagDie = false;
    float numBulletAka = 0.0f;
    float numBomb = 0.0f;
    float goldCollect = 0.0f;
    bool joyBtSungLuc = false, joyBtAka = false, joyBtBomb = false;
    engine::physics::Body* rb = nullptr;
    float horizotalMove = 0.0f, verticalMove = 0.0f;
    float runSpeed = kRunSpeed;
    engine::Vec2 prePosition;
    engine::anim::Animator* anim = nullptr;
    engine::Instant bufferTime;
    Weapon flagVuKhi = Weapon::Pistol;
    engine::audio::SoundPlayer *audioGun = nullptr, *aKa = nullptr, *audioDeath = nullptr,
                               *hetdan = nullptr;
    std::int32_t level = 0;

    void awake() override { _MakeInstace(); }
    void start() override;
    void tick() override;
    void onTrigger(engine::GameObject& other) override;

    void _MakeInstace() { instance.claim(*this); }
    // Adds the whole part of the gold collected in this level run to "Gem", once per level run
    // whoever asks first (the defeat, Home, Next); the gain, or 0 when it was banked already.
    std::int32_t bankGold();
    // The doubling ad's reward: twice that gold, once per level run, on top of the banked gold.
    std::int32_t bankDoubledGold();
    // Shapes the move stick's axes into horizotalMove and verticalMove.
    void _ControlTouch();

    static float shapeAxis(float v);
    static bool insideDeadZone(engine::Vec2 aim);
    // The point the aim stick names from `from`: 100 times its axes away, so a shot leaves along
    // the stick wherever the soldier stands.
    static engine::Vec2 aimPoint(const engine::ui::Stick* stick, engine::Vec2 from);
    // Milliseconds between shot attempts of the weapon.
    int interval() const;

private:
    bool goldBanked_ = false;
    bool doubledGoldBanked_ = false;

    void switchWeapons();
    void turnWithMovement();
    void aimAndFire();
    void turnTowards(float degrees);
    void showCount(float count);
    void play(engine::audio::SoundPlayer* player);
};

}  // namespace game
