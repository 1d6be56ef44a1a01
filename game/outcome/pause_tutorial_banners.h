// The level's small panels and banners: pause and its panel's buttons, the first-run tutorial,
// the gliding mission text and the chapter banner.
#pragma once

#include <string>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace game {

class PauseButtonController : public engine::Behaviour {
public:
    static constexpr double kMessageTime = 1.5;

    // Set by the scene.
    engine::GameObject* PausePanel = nullptr;
    // Says why Restart stayed (a "Level" no scene answers to); optional.
    engine::GameObject* errorMessage = nullptr;

    void PauseEvent();
    void ContinueButton();
    void QuitButton();
    void RestartButton();
    engine::Routine HiddenMsg();

    bool paused() const { return PausePanel && PausePanel->activeSelf(); }
};

class TutorialController : public engine::Behaviour {
public:
    // Set by the scene.
    engine::GameObject* pannelTutorial = nullptr;

    void start() override;
    void btClickOKtutorial();
};

class MissionTextController : public engine::Behaviour {
public:
    static constexpr double kLifetime = 2.0;
    static constexpr float kGlideRate = 0.5f;  // of the remaining distance per second
    static constexpr engine::Vec2 kTarget{0.0f, 10.0f};

    void start() override;
    void tick() override;
    engine::Routine _DestroyTar();
};

class ProcessDisplayChapter : public engine::Behaviour {
public:
    // Set by the scene.
    engine::ui::Label* txtChapter = nullptr;
    engine::ui::Label* txtMission = nullptr;
    std::string chapter1;
    std::string chapter2;
    engine::GameObject* chapterObj = nullptr;

    void start() override;
};

}  // namespace game
