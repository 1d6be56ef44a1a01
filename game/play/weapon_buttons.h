// The three weapon buttons: a pointer-down marks the button pressed until the soldier looks.
#pragma once

#include "engine/audio/sound_player.h"
#include "engine/core/world.h"
#include "game/core/weapon.h"

namespace game {

// What the three buttons share; each class keeps its own static instance and constants.
template <class Derived>
class JoyBtController : public engine::Behaviour {
public:
    inline static engine::Instance<Derived> instance;

    bool Press = false;
    engine::audio::SoundPlayer* audio = nullptr;

    void awake() override { _MakeInstance(); }
    void _MakeInstance() { instance.claim(static_cast<Derived&>(*this)); }
    void start() override {
        Press = false;
        auto players = engine::audio::soundPlayersOf(object());
        audio = players.empty() ? nullptr : players.front();
    }
    // Bound to the button's pointer-down.
    void onPointerDown() {
        Press = true;
        if (audio) audio->play();
    }
};

class JoyBtSungLucController : public JoyBtController<JoyBtSungLucController> {
public:
    static constexpr Weapon kWeapon = Weapon::Pistol;
};

class JoyBtAkaController : public JoyBtController<JoyBtAkaController> {
public:
    static constexpr Weapon kWeapon = Weapon::Rifle;
};

class JoyBtBombController : public JoyBtController<JoyBtBombController> {
public:
    static constexpr Weapon kWeapon = Weapon::Bombs;
};

}  // namespace game
