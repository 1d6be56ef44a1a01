#include "game/scenes/level_banners.h"

#include <string>

#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/outcome/game_victory_control.h"
#include "game/outcome/pause_tutorial_banners.h"
#include "game/play/main_camera_controller.h"
#include "game/scenes/level_map.h"
#include "game/scenes/ui_builders.h"

namespace game {

using engine::GameObject;
using engine::Vec2;
using engine::World;
namespace widgets = engine::ui;

namespace {

constexpr const char* kPauseButton = "PauseEvent";
constexpr int kTutorialLevel = 1;
const Vec2 kMissionTextStart{0.0f, -220.0f};

const char* const kTutorialLines[] = {
    "Left stick: move your soldier.",
    "Right stick: aim, and hold it out to fire.",
    "Pistol: unlimited bullets.",
    "Rifle: fast fire while its ammunition lasts.",
    "Bomb: thrown where you aim; it blasts everything near.",
};

GameObject& buildPauseButton(World& w, GameObject& canvas, PauseButtonController*& controller) {
    GameObject& o = w.create(kPauseButton, &canvas);
    ui::place(o, {1, 1}, {-90, -90}, {120, 120});
    o.add<widgets::Image>().sprite = "ui/pause";
    auto& pause = o.add<PauseButtonController>();
    auto& b = o.add<widgets::Button>();
    b.operation = kPauseButton;
    b.onClick = [&pause] { pause.PauseEvent(); };
    controller = &pause;
    return o;
}

void buildChapterBanner(World& w, GameObject& canvas) {
    GameObject& banner = w.create("chapterObj", &canvas);
    ui::place(banner, {0.5f, 1}, {0, -90}, {560, 150});
    banner.add<widgets::Image>();
    auto& chapter = banner.add<ProcessDisplayChapter>();
    chapter.chapter1 = "ground/desert";
    chapter.chapter2 = "ground/city";
    chapter.chapterObj = &banner;
    chapter.txtChapter =
        &ui::label(w, "txtChapter", banner, {0.5f, 0.5f}, {0, 30}, {540, 60}, "", 42);
    chapter.txtMission =
        &ui::label(w, "txtMission", banner, {0.5f, 0.5f}, {0, -35}, {540, 50}, "", 34);
}

void buildMissionText(World& w, GameObject& canvas, const std::string& mission) {
    // A map without a mission says nothing rather than glide an empty line.
    if (mission.empty()) return;
    widgets::Label& text = ui::label(w, "MissionText", canvas, {0.5f, 0.5f}, kMissionTextStart,
                                     {1400, 90}, mission, 52);
    text.object().setLocalPosition(kMissionTextStart);
    text.object().add<MissionTextController>();
    text.object().add<PositionToUiRect>();
}

GameObject& buildTutorial(World& w, GameObject& canvas) {
    GameObject& panel = ui::modalPanel(w, "pannelTutorial", canvas);
    ui::label(w, "txtTutorialTitle", panel, {0.5f, 0.5f}, {0, 330}, {1200, 110}, "How to play", 80);
    float y = 200;
    int line = 1;
    for (const char* text : kTutorialLines) {
        ui::label(w, "txtTutorial" + std::to_string(line++), panel, {0.5f, 0.5f}, {0, y},
                  {1500, 70}, text, 44);
        y -= 80;
    }
    GameObject& holder = w.create("Tutorial");
    auto& tutorial = holder.add<TutorialController>();
    tutorial.pannelTutorial = &panel;
    ui::button(w, "btClickOKtutorial", panel, {0.5f, 0.5f}, {0, -330}, "OK",
               [&tutorial] { tutorial.btClickOKtutorial(); });
    return panel;
}

GameObject& buildPausePanel(World& w, GameObject& canvas, PauseButtonController& pause) {
    GameObject& panel = ui::modalPanel(w, "PausePanel", canvas);
    const Vec2 c{0.5f, 0.5f};
    ui::label(w, "txtPause", panel, c, {0, 300}, {900, 120}, "Paused", 96);
    ui::button(w, "ContinueButton", panel, c, {0, 120}, "Continue",
               [&pause] { pause.ContinueButton(); });
    ui::button(w, "RestartButton", panel, c, {0, -40}, "Restart",
               [&pause] { pause.RestartButton(); });
    ui::button(w, "QuitButton", panel, c, {0, -200}, "Quit", [&pause] { pause.QuitButton(); });
    widgets::Label& message = ui::label(w, "PauseMessage", panel, c, {0, -360}, {1100, 70}, "", 40);
    message.object().hide();
    pause.PausePanel = &panel;
    pause.errorMessage = &message.object();
    return panel;
}

// Nothing to pause over: a defeat or victory under way, or a panel already up.
bool panelUp(const PauseButtonController& pause, const GameObject* tutorialPanel) {
    if (pause.paused()) return true;
    if (tutorialPanel && tutorialPanel->activeSelf()) return true;
    if (auto* camera = MainCameraController::instance.get(); camera && camera->flagNoPause)
        return true;
    if (auto* victory = GameVictoryControl::instance.get(); victory && victory->flagVictory)
        return true;
    return false;
}

}  // namespace

void PositionToUiRect::lateTick() {
    if (auto* r = object().get<widgets::UiRect>()) r->position = object().localPosition();
}

void buildPauseTutorialBanners(World& world, GameObject& canvas, const LevelMap& map, int level) {
    PauseButtonController* pause = nullptr;
    buildPauseButton(world, canvas, pause);
    buildChapterBanner(world, canvas);
    buildMissionText(world, canvas, map.mission);
    GameObject* tutorialPanel = level == kTutorialLevel ? &buildTutorial(world, canvas) : nullptr;
    // Last, so that it lies over everything this builds.
    buildPausePanel(world, canvas, *pause);

    auto& input = widgets::UiSystem::of(world);
    input.bindKeyToClick("Escape", kPauseButton);
    input.bindPadButtonToClick("start", kPauseButton);
    // The handles go dead with the scene, so a later scene's resume finds nothing to pause.
    engine::Handle<PauseButtonController> pauseHandle = engine::handleOf(*pause);
    engine::ObjectHandle tutorialHandle =
        tutorialPanel ? tutorialPanel->handle() : engine::ObjectHandle{};
    input.onResume = [pauseHandle, tutorialHandle] {
        PauseButtonController* p = pauseHandle.get();
        if (!p || panelUp(*p, tutorialHandle.get())) return;
        p->PauseEvent();
    };
}

}  // namespace game
