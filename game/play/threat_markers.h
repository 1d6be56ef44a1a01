// Arrows at the screen's edge that point at the bots able to fire at the soldier from out of view.
#pragma once

#include <cstddef>
#include <optional>
#include <typeinfo>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace game {

// How far a bot fires at the soldier, by its kind; none for a dead bot or an object that is no
// bot.
std::optional<float> liveFiringRange(const engine::GameObject& bot);

// liveFiringRange with the kind of every behaviour type it has met kept, for a reader that asks
// of many bots every frame.
class BotKinds {
public:
    // Room for the behaviour types a level's bots carry, so that learning one in play
    // allocates nothing.
    BotKinds() { known_.reserve(32); }
    std::optional<float> liveFiringRange(const engine::GameObject& bot);

private:
    // The kind's place in the order of kinds looked for; one past the last for no bot.
    int kindOf(const std::type_info& type);

    struct Known {
        const std::type_info* type;
        int kind;
    };
    std::vector<Known> known_;
};

// Sits on the level's canvas. Every late tick, one arrow per bot that is within its own firing
// range of the soldier but whose centre lies outside the view or under one of the HUD widgets
// (the banner hides a bot as well as the screen's edge does): where the line from the soldier
// to the bot leaves the screen, inside the safe area, turned towards the bot. None while the
// level is not being played (soldier down, defeat or victory under way, a panel up).
class ThreatMarkersController : public engine::Behaviour {
public:
    static constexpr float kMarkerSize = 110.0f;  // canvas units, square
    static constexpr float kEdgeGap = 8.0f;       // between the safe area's edge and an arrow
    static constexpr const char* kArrowSprite = "ui/threat-arrow";

    // HUD widgets an arrow slides away from along its edge, when they are visible: the sticks,
    // the buttons, the plates and the banner must stay readable and touchable. A bot under one
    // of them counts as out of view.
    std::vector<engine::ObjectHandle> keepClear;

    void lateTick() override;

    // The arrows shown now, in the order of the bots they point at.
    std::vector<engine::GameObject*> shownMarkers() const;

private:
    engine::GameObject& marker(std::size_t index, engine::ui::Canvas& canvas);

    // Built on first need: a level in which nothing ever threatens from off screen carries
    // no arrow at all (and its state dump stays as it was).
    std::vector<engine::ObjectHandle> pool_;
    // What a tick looks at, kept from tick to tick so that a tick allocates nothing.
    std::vector<engine::ui::Rect> blocked_;
    std::vector<engine::GameObject*> bots_;
    BotKinds kinds_;
};

}  // namespace game
