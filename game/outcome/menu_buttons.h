// The menu's play button and its out-of-lives popup.
#pragma once

#include "engine/core/world.h"

namespace game {

class ButtonUIcontroller : public engine::Behaviour {
public:
    engine::GameObject* defeatPopup = nullptr;
    // Shown, with the value, when the profile names no level there is (a damaged profile).
    engine::GameObject* errorMessage = nullptr;

    void StartGame();
    engine::Routine HiddenMsg();
};

class DefeatPopupController : public engine::Behaviour {
public:
    engine::GameObject* popupDefeat = nullptr;

    void btHome();
    void btPlay();
    void btNewGame();
    engine::Routine _MoveScene(int numLevel);
};

}  // namespace game
