#include "game/scenes/options_panel.h"

#include <functional>
#include <string>
#include <utility>

#include "game/scenes/ui_builders.h"

namespace game {

// Contract: the names of the objects made here are what scripts ("click":"NAME"), recordings,
// the state dump and its pinned hashes, and the tests address; odd ones: docs/glossary.md.

namespace {

using engine::GameObject;
using engine::Vec2;
namespace widgets = engine::ui;

constexpr Vec2 kCentre{0.5f, 0.5f};
// Fits the shortest canvas a phone gives, like the menu's other boxes.
constexpr Vec2 kBox{1300, 860};
// Two columns of rows: a title on the left of each, its control on the right.
constexpr float kColumnX[] = {-320, 320};
constexpr float kFirstRowY = 200, kRowStep = 130;
constexpr float kTitleFromColumn = -290, kTitleWidth = 280;
constexpr float kControlFromColumn = 150;
constexpr Vec2 kControl{300, 100};
constexpr Vec2 kStep{90, 100};
constexpr float kFont = 40;

struct Row {
    Option option;
    const char* title;
    // The button's name; a stepper's is the stem of its two ("btMusicDown", "btMusicUp").
    const char* button;
    bool stepper;
    int column;
    int row;
};

constexpr Row kRows[] = {
    {Option::MusicVolume, "Music", "btMusic", true, 0, 0},
    {Option::EffectsVolume, "Effects", "btEffects", true, 0, 1},
    {Option::Muted, "Mute", "btMute", false, 0, 2},
    {Option::Vibration, "Vibration", "btVibration", false, 0, 3},
    {Option::LeftHandedSticks, "Left-handed", "btLeftHanded", false, 1, 0},
    {Option::FrameCap, "Frame cap", "btFrameCap", false, 1, 1},
    {Option::Fullscreen, "Fullscreen", "btFullscreen", false, 1, 2},
};

std::size_t indexOf(Option option) {
    return static_cast<std::size_t>(option);
}

widgets::Button& smallButton(engine::World& w, const std::string& name, GameObject& parent,
                             Vec2 position, Vec2 size, const std::string& text,
                             std::function<void()> onClick) {
    widgets::Button& b =
        ui::button(w, name, parent, kCentre, position, text, std::move(onClick), size);
    if (GameObject* caption = b.object().child("txt" + name))
        if (auto* l = caption->get<widgets::Label>()) l->fontSize = kFont;
    return b;
}

// One option's row, in a holder of its own so that it can be left out as a whole.
void buildRow(engine::World& w, GameObject& box, OptionsPanelController& options, const Row& row) {
    const std::string stem = std::string(row.button).substr(2);
    GameObject& holder = w.create("Option" + stem, &box);
    ui::fill(holder);
    const float x = kColumnX[row.column];
    const float y = kFirstRowY - kRowStep * static_cast<float>(row.row);
    GameObject& title = w.create("txtOption" + stem, &holder);
    ui::anchored(title, kCentre, {0.0f, 0.5f}, {x + kTitleFromColumn, y},
                 {kTitleWidth, kControl.y});
    auto& titleLabel = title.add<widgets::Label>();
    titleLabel.text = row.title;
    titleLabel.fontSize = kFont;
    titleLabel.align = engine::render::TextAlign::Left;

    const Option option = row.option;
    const float controlX = x + kControlFromColumn;
    if (!row.stepper) {
        widgets::Button& b = smallButton(w, row.button, holder, {controlX, y}, kControl, "",
                                         [&options, option] { options.change(option, +1); });
        GameObject* caption = b.object().child("txt" + std::string(row.button));
        options.values[indexOf(option)] = caption ? caption->get<widgets::Label>() : nullptr;
        return;
    }
    // − and + at the control's ends, the value between them.
    const float side = (kControl.x - kStep.x) / 2;
    smallButton(w, std::string(row.button) + "Down", holder, {controlX - side, y}, kStep, "\u2212",
                [&options, option] { options.change(option, -1); });
    smallButton(w, std::string(row.button) + "Up", holder, {controlX + side, y}, kStep, "+",
                [&options, option] { options.change(option, +1); });
    options.values[indexOf(option)] =
        &ui::label(w, "txtOptionValue" + stem, holder, kCentre, {controlX, y},
                   {kControl.x - 2 * kStep.x, kControl.y}, "", kFont);
}

}  // namespace

void OptionsPanelController::btOptions() {
    refresh();
    if (panel) panel->show();
}

void OptionsPanelController::openedBy(widgets::Button& button) {
    button.onClick = [this] { btOptions(); };
}

void OptionsPanelController::btCloseOptions() {
    if (panel) panel->hide();
}

void OptionsPanelController::change(Option option, int step) {
    changeOption(world(), option, step);
    refresh();
}

void OptionsPanelController::refresh() {
    const PlayerOptions now = playerOptions(world());
    for (Option option : kOptions)
        if (widgets::Label* l = values[indexOf(option)]) l->setText(optionText(now, option));
}

OptionsPanelController& buildOptionsPanel(engine::World& world, GameObject& canvas) {
    GameObject& panel = ui::modalPanel(world, "PanelOptions", canvas);
    GameObject& box = world.create("PanelOptionsBox", &panel);
    ui::place(box, kCentre, {}, kBox);
    box.add<widgets::Image>().sprite = "ui/card";
    ui::label(world, "txtOptionsTitle", box, {0.5f, 1.0f}, {0, -90}, {kBox.x - 80, 110}, "Options",
              72);

    auto& options = panel.add<OptionsPanelController>();
    options.panel = &panel;
    for (const Row& row : kRows)
        buildRow(world, box, options, row);
    // A phone always fills its screen, and a page keeps to the browser's own fullscreen.
    if (!world.platform().offersFullscreen())
        if (GameObject* fullscreen = box.child("OptionFullscreen")) fullscreen->hide();
    ui::backOf(panel, ui::button(
                          world, "btCloseOptions", box, kCentre, {0, -340}, "Back",
                          [&options] { options.btCloseOptions(); }, {380, 110},
                          ui::ButtonRole::Secondary));
    options.refresh();
    return options;
}

}  // namespace game
