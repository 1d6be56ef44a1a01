#include "game/scenes/level_banners.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/core/player_options.h"
#include "game/maps/level_map.h"
#include "game/outcome/game_victory_control.h"
#include "game/outcome/pause_tutorial_banners.h"
#include "game/play/main_camera_controller.h"
#include "game/scenes/options_panel.h"
#include "game/scenes/ui_builders.h"

namespace game {

// Contract: the names of the objects made here are what scripts ("click":"NAME"), recordings,
// the state dump and its pinned hashes, and the tests address; odd ones: docs/glossary.md.

using engine::GameObject;
using engine::Vec2;
using engine::World;
namespace widgets = engine::ui;

namespace {

constexpr const char* kPauseButton = "PauseEvent";
constexpr int kTutorialLevel = 1;
constexpr engine::Color kPageTitleColor{1.0f, 0.82f, 0.45f, 1.0f};
// Above the soldier, under the chapter banner: it glides down towards its point and stays clear
// of the sticks and weapon buttons along the bottom on every screen shape.
const Vec2 kMissionTextStart{0.0f, 260.0f};

// The first level's tutorial, a page at a time: a title, the pictures of what it is about and
// a few lines. The first three pages are the controls, the last one how a level is won.
struct TutorialPage {
    static constexpr std::size_t kLines = 3;
    const char* title;
    std::array<const char*, kLines> pictures;  // one, or one a line; unused ones are null
    std::array<const char*, kLines> lines;
};

constexpr TutorialPage kTutorialPages[] = {
    {"Move",
     {"ui/stick-base", nullptr, nullptr},
     {"Left stick: move your soldier.", "On a keyboard: W A S D; a gamepad's left stick.",
      "Walls, crates and buildings stop you, and the bots."}},
    {"Aim and fire",
     {"ui/handle-pistol", nullptr, nullptr},
     {"Right stick: aim; hold it out to fire.",
      "With a mouse: hold the button, aim with the pointer.",
      "Shots stop at walls: duck behind a crate."}},
    {"Switch weapons",
     {"ui/btn-pistol", "ui/btn-rifle", "ui/btn-bomb"},
     {"Pistol (1): endless, and hits twice as hard as the rifle.",
      "Rifle (2): fast fire while its ammunition lasts.",
      "Bomb (3): thrown, then bursts; only it hurts shield bots."}},
    {"Win the level",
     {"ui/spawn-point", "objective/bomb-king", "loot/gem"},
     {"Three spawn points each send a bot every 10 seconds.",
      "Clear every wave; keep the guarded device from harm.",
      "Drops fly to the collection point: gems, ammo, health."}},
};

GameObject& buildPauseButton(World& w, GameObject& canvas, PauseButtonController*& controller) {
    GameObject& o = w.create(kPauseButton, &canvas);
    ui::place(o, {1, 1}, {-90, -90}, {120, 120});
    o.add<widgets::Image>().sprite = "ui/pause";
    auto& pause = o.add<PauseButtonController>();
    auto& b = o.add<widgets::Button>();
    b.operation = kPauseButton;
    b.onClick = [&pause] { pause.PauseEvent(); };
    ui::withClick(b);
    controller = &pause;
    return o;
}

void buildChapterBanner(World& w, GameObject& canvas) {
    GameObject& banner = w.create("chapterObj", &canvas);
    ui::place(banner, {0.5f, 1}, {0, -90}, {560, 150});
    banner.add<widgets::Image>();
    banner.add<BannerRetreat>();
    auto& chapter = banner.add<ProcessDisplayChapter>();
    chapter.chapter1 = "ui/chapter-desert";
    chapter.chapter2 = "ui/chapter-city";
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

// The pages name the sticks by their side; a left hand has them the other way round.
std::string onSide(const std::string& line, bool leftHanded) {
    if (!leftHanded) return line;
    constexpr std::string_view kLeft = "Left stick", kRight = "Right stick";
    if (line.starts_with(kLeft)) return std::string(kRight) + line.substr(kLeft.size());
    if (line.starts_with(kRight)) return std::string(kLeft) + line.substr(kRight.size());
    return line;
}

GameObject& buildTutorialPage(World& w, GameObject& panel, const TutorialPage& page, int number,
                              bool leftHanded) {
    GameObject& o = w.create("TutorialPage" + std::to_string(number), &panel);
    ui::fill(o);
    const Vec2 c{0.5f, 0.5f};
    // In the cards' gold, so that it reads as the page's heading under the card's own title.
    ui::label(w, "txtTutorialPageTitle" + std::to_string(number), o, c, {0, 150}, {1200, 70},
              page.title, 50)
        .color = kPageTitleColor;
    // Lines on the right; on the left one large picture, or a small one beside each line.
    constexpr float kFirstLine = 65, kLineStep = 90;
    const bool besideLines = page.pictures.back() != nullptr;
    const float middle = kFirstLine - kLineStep * static_cast<float>(TutorialPage::kLines - 1) / 2;
    for (std::size_t i = 0; i < TutorialPage::kLines; ++i) {
        const float y = kFirstLine - kLineStep * static_cast<float>(i);
        const std::string suffix = std::to_string(number) + "_" + std::to_string(i + 1);
        if (page.pictures[i]) {
            GameObject& image = w.create("imgTutorial" + suffix, &o);
            const float side = besideLines ? 80.0f : 180.0f;
            ui::place(image, c, {besideLines ? -590.0f : -595.0f, besideLines ? y : middle},
                      {side, side});
            image.add<widgets::Image>().sprite = page.pictures[i];
        }
        widgets::Label& l = ui::label(w, "txtTutorial" + suffix, o, c, {60, y}, {1100, 70},
                                      onSide(page.lines[i], leftHanded), 36);
        l.align = engine::render::TextAlign::Left;
    }
    return o;
}

GameObject& buildTutorial(World& w, GameObject& canvas) {
    GameObject& panel = ui::modalPanel(w, "pannelTutorial", canvas);
    // Below the chapter banner, which stays up while the tutorial freezes the level: on a 20:9
    // phone the canvas is some 960 high and the banner reaches 315 above the middle.
    ui::card(w, "cardTutorial", panel, {1500, 770}, {0, -85});
    ui::label(w, "txtTutorialTitle", panel, {0.5f, 0.5f}, {0, 236}, {1200, 70}, "How to play", 56);
    auto& pages = panel.add<TutorialPages>();
    int number = 1;
    const bool leftHanded = playerOptions(w).leftHandedSticks;
    for (const TutorialPage& page : kTutorialPages)
        pages.pages.push_back(&buildTutorialPage(w, panel, page, number++, leftHanded));
    pages.pageNumber =
        &ui::label(w, "txtTutorialPage", panel, {0.5f, 0.5f}, {0, -235}, {300, 50}, "", 34);
    pages.back = &ui::button(
                      w, "btTutorialBack", panel, {0.5f, 0.5f}, {-440, -350}, "Back",
                      [&pages] { pages.turn(-1); }, {380, 120}, ui::ButtonRole::Secondary)
                      .object();
    pages.next = &ui::button(
                      w, "btTutorialNext", panel, {0.5f, 0.5f}, {440, -350}, "Next",
                      [&pages] { pages.turn(+1); }, {380, 120}, ui::ButtonRole::Secondary)
                      .object();
    pages.turn(0);

    GameObject& holder = w.create("Tutorial");
    auto& tutorial = holder.add<TutorialController>();
    tutorial.pannelTutorial = &panel;
    // OK on every page: a player who knows the game need not page through it.
    ui::backOf(panel, ui::button(w, "btClickOKtutorial", panel, {0.5f, 0.5f}, {0, -350}, "OK",
                                 [&tutorial] { tutorial.btClickOKtutorial(); }));
    return panel;
}

GameObject& buildPausePanel(World& w, GameObject& canvas, PauseButtonController& pause) {
    GameObject& panel = ui::modalPanel(w, "PausePanel", canvas);
    const Vec2 c{0.5f, 0.5f};
    ui::card(w, "cardPause", panel, {900, 860});
    ui::label(w, "txtPause", panel, c, {0, 330}, {800, 120}, "Paused", 96);
    ui::backOf(panel, ui::button(w, "ContinueButton", panel, c, {0, 170}, "Continue",
                                 [&pause] { pause.ContinueButton(); }));
    ui::button(
        w, "RestartButton", panel, c, {0, 30}, "Restart", [&pause] { pause.RestartButton(); },
        {380, 120}, ui::ButtonRole::Secondary);
    ui::button(
        w, "QuitButton", panel, c, {0, -250}, "Quit", [&pause] { pause.QuitButton(); }, {380, 120},
        ui::ButtonRole::Secondary);
    widgets::Label& message = ui::label(w, "PauseMessage", panel, c, {0, -370}, {860, 60}, "", 40);
    message.object().hide();
    pause.PausePanel = &panel;
    pause.errorMessage = &message.object();
    // Over the pause panel, so the level stays paused under it.
    buildOptionsPanel(w, canvas).openedBy(ui::button(w, "btOptions", panel, c, {0, -110}, "Options",
                                                     {}, {380, 120}, ui::ButtonRole::Secondary));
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

void TutorialPages::turn(int by) {
    if (pages.empty()) return;
    const int last = static_cast<int>(pages.size()) - 1;
    current_ = std::clamp(current_ + by, 0, last);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (static_cast<int>(i) == current_)
            pages[i]->show();
        else
            pages[i]->hide();
    }
    if (back) back->setActive(current_ > 0);
    if (next) next->setActive(current_ < last);
    if (pageNumber)
        pageNumber->setText(std::to_string(current_ + 1) + "/" + std::to_string(last + 1));
}

void BannerRetreat::tick() {
    // Scaled time: the banner waits out a pause or the tutorial.
    const double dt = world().deltaTime();
    shown_ += dt;
    if (shown_ <= kShownFor) return;
    auto* rect = object().get<widgets::UiRect>();
    if (!rect) return;
    rect->position.y += kSpeed * static_cast<float>(dt);
    // Placed by its centre from the top edge: gone once its lower edge has passed it.
    if (rect->position.y >= rect->size.y / 2) object().hide();
}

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
