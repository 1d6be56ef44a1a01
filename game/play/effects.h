// Short-lived effects (explosions, impacts, hits) and the walls that stop shots.
#pragma once

#include "engine/audio/sound_player.h"
#include "engine/core/world.h"

namespace game {

// What the four effects share: a random turn at start, an optional sound, and removal after
// the class's lifetime of scaled game time.
template <class Derived>
class EffectController : public engine::Behaviour {
public:
    static constexpr double kTurnRate = 70.0;

    void start() override {
        int r = world().random().range(0, 361);
        object().setRotation(static_cast<float>(
            engine::slerpDegrees(object().rotation(), r, world().deltaTime() * kTurnRate)));
        if constexpr (Derived::kPlaysSound) {
            auto players = engine::audio::soundPlayersOf(object());
            if (!players.empty()) players.front()->play();
        }
        startRoutine(_Destroy());
    }
    engine::Routine _Destroy() {
        co_await waitSeconds(Derived::kLifetime);
        object().remove();
    }
};

class BombNoController : public EffectController<BombNoController> {
public:
    static constexpr double kLifetime = 0.7;
    static constexpr bool kPlaysSound = true;
};

class RocketNoController : public EffectController<RocketNoController> {
public:
    static constexpr double kLifetime = 0.7;
    static constexpr bool kPlaysSound = true;
};

class DanVaChamController : public EffectController<DanVaChamController> {
public:
    static constexpr double kLifetime = 0.25;
    static constexpr bool kPlaysSound = false;
};

class MauVaChamController : public EffectController<MauVaChamController> {
public:
    static constexpr double kLifetime = 0.25;
    static constexpr bool kPlaysSound = false;
};

// Removes every shot that touches the wall and leaves an impact where it was.
class TuongController : public engine::Behaviour {
public:
    engine::Template DanVaCham;

    void onTrigger(engine::GameObject& other) override;
};

}  // namespace game
