#include "game/outcome/pause_tutorial_banners.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/text.h"
#include "engine/store/profile_store.h"
#include "game/core/keys.h"
#include "game/core/profile.h"
#include "game/outcome/mission_ui.h"

namespace game {

namespace {
constexpr std::int32_t kLastLevelOfChapter2 = 25;
}

void PauseButtonController::PauseEvent() {
    world().setTimeScale(0.0);
    if (PausePanel) PausePanel->show();
}

void PauseButtonController::ContinueButton() {
    world().setTimeScale(1.0);
    if (PausePanel) PausePanel->hide();
}

void PauseButtonController::QuitButton() {
    world().setTimeScale(1.0);
    world().requestScene(0);
}

void PauseButtonController::RestartButton() {
    const std::int32_t level = reachedLevel(world().store());
    // A damaged profile must not send us to a scene that does not exist: stay paused and say so.
    if (level < 1 || !loadableScene(level)) {
        showMessage(errorMessage, "There is no level " + engine::toText(level) + " to play");
        world().log(engine::LogPriority::Warn,
                    "no level " + engine::toText(level) + " to load; staying paused");
        if (errorMessage) startRoutine(HiddenMsg());
        return;
    }
    world().setTimeScale(1.0);
    world().requestScene(level);
}

engine::Routine PauseButtonController::HiddenMsg() {
    // Real time: the level behind the panel is frozen.
    co_await waitRealSeconds(kMessageTime);
    if (errorMessage) errorMessage->hide();
}

void TutorialController::start() {
    engine::ProfileStore& store = world().store();
    if (store.hasKey(keys::tutorial)) return;
    if (pannelTutorial) pannelTutorial->show();
    // Written now, not at OK: leaving the level without OK still counts as having seen it.
    store.writeString(keys::tutorial, "a");
    world().setTimeScale(0.0);
}

void TutorialController::btClickOKtutorial() {
    world().setTimeScale(1.0);
    if (pannelTutorial) pannelTutorial->hide();
}

void MissionTextController::start() {
    startRoutine(_DestroyTar());
}

void MissionTextController::tick() {
    // The frame's scaled step: the glide stands still while the level is frozen.
    const float k = std::min(1.0f, kGlideRate * static_cast<float>(world().deltaTime()));
    const engine::Vec2 p = object().position();
    object().setPosition(p + (kTarget - p) * k);
}

engine::Routine MissionTextController::_DestroyTar() {
    co_await waitSeconds(kLifetime);
    object().remove();
}

void ProcessDisplayChapter::start() {
    const std::int32_t level = reachedLevel(world().store());
    // Past the last level (26, the campaign won) still reads as chapter 2: "26/25".
    const bool desert = level <= kLastLevelOfChapter1;
    const std::int32_t last = desert ? kLastLevelOfChapter1 : kLastLevelOfChapter2;
    if (txtChapter) txtChapter->setText(desert ? "Chapter 1: Desert" : "Chapter 2: City");
    if (txtMission)
        txtMission->setText("Top Stage: " + engine::toText(level) + "/" + engine::toText(last));
    if (chapterObj)
        if (auto* image = chapterObj->get<engine::ui::Image>())
            image->setSprite(desert ? chapter1 : chapter2);
}

}  // namespace game
