// The level camera: follows the soldier inside its rectangle, owns the pause and objective-lost
// flags of the level run, and runs both defeat sequences.
#pragma once

#include <optional>

#include "engine/audio/sound_player.h"
#include "engine/core/clock.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace game {

class MainCameraController : public engine::Behaviour {
public:
    inline static engine::Instance<MainCameraController> instance;

    // Set by the scene.
    engine::GameObject* player = nullptr;
    engine::GameObject* BombKing = nullptr;
    engine::Template BombNo;
    engine::GameObject* PanelDefeat = nullptr;
    engine::ui::Label* txtGem = nullptr;
    engine::ui::Label* numHealth = nullptr;
    engine::ui::Label* status_H = nullptr;
    float x = 11.0f;  // the follow rectangle's far corner
    float y = 8.0f;
    // The follow rectangle's near corner. A level sets both corners to the extent of where the
    // soldier can walk, so the camera always follows and the view (its size and the map's edges,
    // the render's Camera) decides where he shows; without one the rectangle starts 3 units left
    // of and half a unit below the soldier's start.
    std::optional<engine::Vec2> nearCorner;

    bool flagOverGame = false;
    bool pauseGame = false;
    // The camera stands this far in front of the ground; the ease towards a lost objective
    // moves it in depth as well, as the view sits along that axis.
    float depth = -10.0f;
    engine::Vec2 offset;
    engine::Instant getNowTime;
    bool flagSetTime = false;
    bool flagNo = false;
    bool flagNoPause = false;
    bool playFlagDie = false;
    engine::Vec2 firstPosition;
    bool flagSound = false;
    engine::audio::SoundPlayer* audio = nullptr;

    void awake() override { _MakeInstace(); }
    void start() override;
    void lateTick() override;

    void _MakeInstace();
    engine::Routine ShowDefeatPopup();

private:
    void follow(engine::Vec2 soldier);
    void setViewFollows(bool alongX, bool alongY);
    void objectiveLost();
    void soldierDied();
    void defeatBookkeeping();
};

}  // namespace game
