// The name panel's letter grid for a player with only a gamepad: a key for each letter and
// digit, a space and delete, typing into the name field, with the panel's OK under them.
#pragma once

#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace game {

// Shows the grid (and makes the panel room for it) while the pad is what was used last, and
// puts it away again as soon as a keyboard or a finger is used: they type as ever.
class PadNameGrid : public engine::Behaviour {
public:
    // Set by the scene.
    engine::GameObject* grid = nullptr;
    engine::GameObject* firstKey = nullptr;
    engine::ui::UiRect* box = nullptr;
    engine::ui::UiRect* field = nullptr;
    engine::ui::UiRect* ok = nullptr;

    void start() override;
    void tick() override;

private:
    void lay(bool withGrid);

    bool shown_ = false;
    // The panel as the scene built it, for the keyboard and touch.
    engine::Vec2 boxSize_, fieldAt_, okAt_;
};

// Builds the grid into `box` (the name panel's frame) over `field`; `ok` confirms the name.
PadNameGrid& buildPadNameGrid(engine::World& w, engine::GameObject& box,
                              engine::ui::TextField& field, engine::GameObject& ok);

}  // namespace game
