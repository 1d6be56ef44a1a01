#include "game/scenes/level_hud.h"

#include "engine/audio/sound_player.h"
#include "engine/physics/body.h"
#include "game/core/tags.h"
#include "game/maps/level_map.h"
#include "game/play/collect_items.h"
#include "game/play/health_bars.h"
#include "game/scenes/ui_builders.h"

namespace game {

// Contract: the names of the objects made here are what scripts ("click":"NAME"), recordings,
// the state dump and its pinned hashes, and the tests address; odd ones: docs/glossary.md.

namespace {

using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;

constexpr Vec2 kPlateSize{360, 100};
constexpr Vec2 kBarSize{320, 40};
constexpr float kBarLeft = 20.0f;
constexpr float kBarY = 26.0f;  // centre line of the bar, up from the plate's bottom
// A name smaller than this share of its size is hard to read on a phone.
constexpr float kNameMinFontScale = 0.7f;
// Thin across the loot's way in, tall enough that a slightly curved path still crosses it; the
// physics sweeps fast bodies, so loot at full speed cannot jump it.
constexpr Vec2 kCollectorSize{0.2f, 2.0f};
const Vec2 kCollectFromStart{0.0f, -1.0f};

using game::ui::anchored;

GameObject& barImage(engine::World& w, const char* name, GameObject& plate, const char* sprite) {
    GameObject& o = w.create(name, &plate);
    // Pivot on the left edge: an emptying bar shrinks towards its start.
    anchored(o, {0, 0}, {0, 0.5f}, {kBarLeft, kBarY}, kBarSize);
    o.add<ui::Image>().sprite = sprite;
    return o;
}

ui::Label& plateLabel(engine::World& w, const char* name, GameObject& plate, Vec2 position,
                      float fontSize) {
    GameObject& o = w.create(name, &plate);
    anchored(o, {0, 0}, {0.5f, 0.5f}, position, kBarSize);
    auto& l = o.add<ui::Label>();
    l.fontSize = fontSize;
    return l;
}

}  // namespace

void BarScaleToWidth::lateTick() {
    auto* rect = object().get<engine::ui::UiRect>();
    if (!rect) return;
    const float fill = object().localScale().x;
    rect->size.x = fill > 0.0f ? fullWidth * fill : 0.0f;
}

HealthPlate buildHealthPlate(engine::World& world, GameObject& parent, const std::string& name,
                             Vec2 anchor, Vec2 position) {
    HealthPlate p;
    GameObject& plate = world.create(name, &parent);
    anchored(plate, anchor, anchor, position, kPlateSize);
    p.plate = &plate;
    // Drawn in creation order: the back first, the fill over it, the text over both.
    p.back = &barImage(world, "barBack", plate, "ui/bar-back");
    p.bar = &barImage(world, "bar", plate, "ui/bar-fill");
    p.bar->add<BarScaleToWidth>().fullWidth = kBarSize.x;
    p.health = &plateLabel(world, "textHealth", plate, {kBarLeft + kBarSize.x / 2, kBarY}, 26);
    p.textHealth = &p.health->object();
    p.name = &plateLabel(world, "textName", plate,
                         {kBarLeft + kBarSize.x / 2, kPlateSize.y - kBarSize.y / 2}, 30);
    // A name is the player's own: smaller first, then cut, never out of the plate.
    p.name->fit = engine::render::TextFit::ShrinkThenEllipsis;
    p.name->minFontScale = kNameMinFontScale;
    return p;
}

HealthBars buildHealthBars(engine::World& world, GameObject& canvas, GameObject& soldier) {
    // HealthController reads the soldier through its instance, which outlives any pointer held
    // here; the object is named only to label whose plate this is.
    HealthBars bars;
    bars.soldier = buildHealthPlate(world, canvas, soldier.name() + "Health", {0, 1}, {24, -24});
    auto& c = bars.soldier.bar->add<HealthController>();
    c.textHealth = bars.soldier.textHealth;
    c.textName = bars.soldier.name;
    bars.controller = &c;
    return bars;
}

CollectPoint buildCollectPoint(engine::World& world, const LevelMap& map, const Layers& layers) {
    GameObject& o = world.create("CollectPoint");
    o.setTag(std::string(tags::txtDan));
    o.setPosition(map.collectPoint.value_or(map.playerStart + kCollectFromStart));
    o.add<engine::physics::Body>(engine::physics::BodyType::Static)
        .addBox(kCollectorSize, {}, true)
        .setLayer(layers.collector);
    auto& sound = o.add<engine::audio::SoundPlayer>();
    sound.clip = "pickup";
    auto& collector = o.add<CollectItemSoundController>();
    collector.audio = &sound;
    return CollectPoint{&o, &collector};
}

}  // namespace game
