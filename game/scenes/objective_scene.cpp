#include "game/scenes/objective_scene.h"

#include <string>

#include "engine/physics/body.h"
#include "engine/render/sprite.h"
#include "game/core/tags.h"
#include "game/outcome/objectives.h"
#include "game/scenes/draw_layers.h"

namespace game {

// Contract: the names of the objects made here are what scripts ("click":"NAME"), recordings,
// the state dump and its pinned hashes, and the tests address; odd ones: docs/glossary.md.

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::World;

// Over bodies, shots and blasts, so a bar stays readable in the thick of a fight.
constexpr int kObjectiveLayer = draw::kBody;
constexpr int kBarLayer = draw::kBar;
constexpr float kBarHeight = 0.18f;
constexpr float kBarGap = 0.3f;  // between the art's top edge and the bar

constexpr Vec2 kBombKingSize{1.6f, 1.6f};
constexpr Vec2 kXeCarSize{1.5f, 2.5f};  // seen from above, facing up

// The bar's pivot sits at its left end, so the fill shrinks towards the left as the horizontal
// scale falls, not towards the middle.
GameObject& healthBar(World& world, GameObject& owner, Vec2 ownerSize) {
    const Vec2 place{0, ownerSize.y / 2 + kBarGap};
    // The empty part stays visible behind the fill, so a low bar still reads as a bar.
    GameObject& back = world.create("BombHealthBack", &owner);
    back.setLocalPosition(place);
    auto& backSprite = back.add<engine::render::SpriteRenderer>();
    backSprite.sprite = "ui/bar-back";
    backSprite.size = {ownerSize.x, kBarHeight};
    backSprite.layer = kBarLayer - 1;

    GameObject& bar = world.create("BombHealth", &owner);
    bar.setLocalPosition({place.x - ownerSize.x / 2, place.y});
    GameObject& fill = world.create("BombHealthFill", &bar);
    fill.setLocalPosition({ownerSize.x / 2, 0});
    auto& sprite = fill.add<engine::render::SpriteRenderer>();
    sprite.sprite = "ui/bar-fill";
    sprite.size = {ownerSize.x, kBarHeight};
    sprite.layer = kBarLayer;
    return bar;
}

GameObject& objective(World& world, const char* name, const char* art, Vec2 at, Vec2 size,
                      const Layers& layers) {
    GameObject& o = world.create(name);
    o.setPosition(at);
    auto& sprite = o.add<engine::render::SpriteRenderer>();
    sprite.sprite = art;
    sprite.size = size;
    sprite.layer = kObjectiveLayer;
    // Solid, so bodies go round it; shots, rockets and blasts are triggers, so it still hears
    // each of them once.
    o.add<engine::physics::Body>(engine::physics::BodyType::Static)
        .addBox(size)
        .setLayer(layers.solid);
    return o;
}

}  // namespace

ObjectiveObjects buildObjectives(World& world, const LevelMap& map, const LevelTemplates& templates,
                                 const Layers& layers) {
    ObjectiveObjects built;
    if (map.guardedObjective) {
        GameObject& o = objective(world, "BombKing", "objective/bomb-king", *map.guardedObjective,
                                  kBombKingSize, layers);
        // Bots and their bullets find it by this tag.
        o.setTag(std::string(tags::BombKing));
        auto& king = o.add<BombKingController>();
        king.DanVaCham = templates.danVaCham;
        king.BombHealth = &healthBar(world, o, kBombKingSize);
        built.bombKing = &o;
    }
    if (map.targetVehicle) {
        GameObject& o =
            objective(world, "XeCar", "objective/vehicle", *map.targetVehicle, kXeCarSize, layers);
        auto& car = o.add<XeCarController>();
        car.DanVaCham = templates.danVaCham;
        car.BombHealth = &healthBar(world, o, kXeCarSize);
        // The soldier's own blast: the win must not hurt him or his side, and bots caught by it
        // take the harm of his bomb.
        car.BombNo = templates.bombNoPlayer;
        built.xeCar = &o;
    }
    return built;
}

}  // namespace game
