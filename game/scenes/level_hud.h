// The level's collection point and health plate: built by the level scene, wired by it.
#pragma once

#include <cstddef>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/scenes/physics_layers.h"

namespace game {

struct LevelMap;
class CollectItemSoundController;
class HealthController;

// Our widgets are drawn from their UiRect alone, so a bar's horizontal scale (its fill) is turned
// into the rectangle's width here, after the frame ticks have set it.
class BarScaleToWidth : public engine::Behaviour {
public:
    float fullWidth = 0.0f;  // canvas units at scale 1

    void lateTick() override;
};

// A plate's widgets. The bar's object is where a health behaviour goes: its horizontal scale
// is the fill.
struct HealthPlate {
    engine::GameObject* plate = nullptr;
    engine::GameObject* back = nullptr;
    engine::GameObject* bar = nullptr;
    engine::GameObject* textHealth = nullptr;  // carries `health`
    engine::ui::Label* health = nullptr;
    engine::ui::Label* name = nullptr;
};

// The longest name the plate's name box shows whole, of the widest letters (Cyrillic Щ, Ж, Ю), at
// every supported screen without shrinking under its floor: the name field takes no more. 1280x720
// shows 14, but 2400x1080 rounds its letters wider and shows 13. A longer name (stored before) is
// drawn cut with "…".
constexpr std::size_t kPlateNameLength = 13;

// An empty plate under `parent`, anchored at `anchor` and moved by `position` (canvas units).
HealthPlate buildHealthPlate(engine::World& world, engine::GameObject& parent,
                             const std::string& name, engine::Vec2 anchor, engine::Vec2 position);

struct HealthBars {
    HealthPlate soldier;
    HealthController* controller = nullptr;
};

// The soldier's plate at the top left of the level's canvas, driven by HealthController.
HealthBars buildHealthBars(engine::World& world, engine::GameObject& canvas,
                           engine::GameObject& soldier);

struct CollectPoint {
    engine::GameObject* object = nullptr;
    CollectItemSoundController* collector = nullptr;
};

// The object tagged "txtDan" that loot flies to: at the map's collection point, or one unit
// below the soldier's start on a map without one.
CollectPoint buildCollectPoint(engine::World& world, const LevelMap& map, const Layers& layers);

}  // namespace game
