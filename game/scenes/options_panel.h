// The options panel, over the menu or over the paused level: the volumes, mute, vibration, the
// sides of the sticks, the frame cap and, where there is a window, fullscreen.
#pragma once

#include <array>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/core/player_options.h"

namespace game {

class OptionsPanelController : public engine::Behaviour {
public:
    engine::GameObject* panel = nullptr;
    // Where each option's value shows: a volume's label between its − and +, else the caption of
    // the option's button.
    std::array<engine::ui::Label*, kOptions.size()> values{};

    // Shows the panel with the options as they are now; the level under it stays paused.
    void btOptions();
    void btCloseOptions();
    // Makes `button` open the panel.
    void openedBy(engine::ui::Button& button);
    // Changes one option (see changeOption) and shows its new value.
    void change(Option option, int step);
    void refresh();
};

// The hidden panel under `canvas`; a button of the scene opens it with btOptions.
OptionsPanelController& buildOptionsPanel(engine::World& world, engine::GameObject& canvas);

}  // namespace game
