#include "game/scenes/pad_name_grid.h"

#include <string>

#include "engine/ui/ui_system.h"
#include "game/scenes/ui_builders.h"

namespace game {

// Contract: the names of the objects made here are what scripts ("click":"NAME"), recordings,
// the state dump and its pinned hashes, and the tests address; odd ones: docs/glossary.md.

namespace {

using engine::GameObject;
using engine::Vec2;

// Ten keys a row: two rows of letters, the last six with a space and delete, then the digits.
constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr const char* kDigits = "0123456789";
constexpr int kColumns = 10;
constexpr Vec2 kKey{100, 76};
constexpr Vec2 kStep{110, 88};
constexpr Vec2 kCentre{0.5f, 0.5f};

// With the grid the panel grows to the big box, the field rises above the keys and OK sinks
// below them.
constexpr Vec2 kBoxWithGrid{1300, 860};
constexpr Vec2 kFieldWithGrid{0, 185};
constexpr Vec2 kGridAt{0, -68};
constexpr Vec2 kOkWithGrid{0, -342};

// The centre of cell (column, row), and of a key two cells wide starting at `column`.
Vec2 cell(float column, int row) {
    return {(column - (kColumns - 1) / 2.0f) * kStep.x, (1.5f - static_cast<float>(row)) * kStep.y};
}

void key(engine::World& w, GameObject& grid, const std::string& name, const std::string& caption,
         Vec2 at, float cells, std::function<void()> onClick) {
    ui::button(w, name, grid, kCentre, at, caption, std::move(onClick),
               {kKey.x + (cells - 1) * kStep.x, kKey.y});
}

}  // namespace

void PadNameGrid::start() {
    if (box) boxSize_ = box->size;
    if (field) fieldAt_ = field->position;
    if (ok) okAt_ = ok->position;
}

void PadNameGrid::tick() {
    const bool want =
        engine::ui::UiSystem::of(world()).lastDevice() == engine::ui::UiSystem::Device::Pad;
    if (want == shown_) return;
    lay(want);
    // A pad player starts on the first letter rather than on OK.
    if (want && firstKey) engine::ui::UiSystem::of(world()).focus(*firstKey);
}

void PadNameGrid::lay(bool withGrid) {
    shown_ = withGrid;
    if (grid) grid->setActive(withGrid);
    if (box) box->size = withGrid ? kBoxWithGrid : boxSize_;
    if (field) field->position = withGrid ? kFieldWithGrid : fieldAt_;
    if (ok) ok->position = withGrid ? kOkWithGrid : okAt_;
}

PadNameGrid& buildPadNameGrid(engine::World& w, GameObject& box, engine::ui::TextField& field,
                              GameObject& ok) {
    GameObject& grid = w.create("NameGrid", &box);
    ui::place(grid, kCentre, kGridAt, {kColumns * kStep.x, 4 * kStep.y});
    auto typing = [&field](const std::string& text) {
        return [&field, text] { field.type(text); };
    };
    const std::string letters = kLetters, digits = kDigits;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const std::string letter(1, letters[i]);
        key(w, grid, "Key" + letter, letter,
            cell(static_cast<float>(i % kColumns), static_cast<int>(i / kColumns)), 1,
            typing(letter));
    }
    key(w, grid, "KeySpace", "Space", cell(6.5f, 2), 2, typing(" "));
    key(w, grid, "KeyDelete", "Delete", cell(8.5f, 2), 2, [&field] { field.backspace(); });
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::string digit(1, digits[i]);
        key(w, grid, "Key" + digit, digit, cell(static_cast<float>(i), 3), 1, typing(digit));
    }
    grid.hide();

    auto& controller = box.add<PadNameGrid>();
    controller.grid = &grid;
    controller.firstKey = grid.child("KeyA");
    controller.box = box.get<engine::ui::UiRect>();
    controller.field = field.object().get<engine::ui::UiRect>();
    controller.ok = ok.get<engine::ui::UiRect>();
    return controller;
}

}  // namespace game
