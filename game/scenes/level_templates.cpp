#include "game/scenes/level_templates.h"

#include <memory>

#include "engine/anim/animator.h"
#include "engine/audio/sound_player.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/render/sprite.h"
#include "game/core/tags.h"
#include "game/play/effects.h"
#include "game/play/player_main_controller.h"
#include "game/play/projectiles.h"
#include "game/scenes/draw_layers.h"

namespace game {

// Contract: the names of the objects made here are what scripts ("click":"NAME"), recordings,
// the state dump and its pinned hashes, and the tests address; odd ones: docs/glossary.md.

namespace {

using engine::GameObject;
using engine::Template;
using engine::physics::Body;
using engine::physics::BodyType;

using draw::addSprite;

void sound(GameObject& o, const char* clip) {
    o.add<engine::audio::SoundPlayer>().clip = clip;
}

std::shared_ptr<const engine::anim::Controller> soldierAnimation() {
    auto c = std::make_shared<engine::anim::Controller>();
    c->states = {
        {"PlayerAnimation", {"soldier/pistol"}, 10, true},
        {"PlayerAKADungAnimation", {"soldier/rifle"}, 10, true},
        {"PlayAka2DungAnim", {"soldier/rifle"}, 10, true},
        {"PlayerBombAnim", {"soldier/bomb"}, 10, true},
        {"PlayerDieAnimation", {"soldier/dead"}, 10, false},
    };
    // Running, standing and firing keep the weapon's pose; dying ends every pose.
    c->transitions = {{"", "Die", "PlayerDieAnimation"}};
    return c;
}

std::shared_ptr<const engine::anim::Controller> blastAnimation(const char* last) {
    auto c = std::make_shared<engine::anim::Controller>();
    c->states = {{"Blast", {"fx/explosion1", "fx/explosion2", "fx/explosion3", last}, 8, false}};
    return c;
}

Template shotTemplate(const char* name, const char* art, const Layers& layers,
                      const Template& impact) {
    return Template{name, [=](GameObject& o) {
                        o.setTag(std::string(tags::Bullet));
                        addSprite(o, art, {0.35f, 0.35f}, draw::kShot);
                        auto& body = o.add<Body>(BodyType::Dynamic);
                        body.addCircle(0.1f, {}, true).setLayer(layers.projectile);
                        o.add<BulletController>().DanVaCham = impact;
                    }};
}

template <class Effect>
Template blastTemplate(const char* name, std::string_view tag, const char* clip,
                       const Layers& layers, float radius) {
    auto anim = blastAnimation("fx/explosion3");
    return Template{
        name, [=](GameObject& o) {
            o.setTag(std::string(tag));
            addSprite(o, "fx/explosion1", {2 * radius + 0.6f, 2 * radius + 0.6f}, draw::kBlast);
            o.add<engine::anim::Animator>().controller = anim;
            sound(o, clip);
            // Never moves, yet must meet static objectives: a trigger-only body.
            o.add<Body>(BodyType::Static).addCircle(radius, {}, true).setLayer(layers.blast);
            o.add<Effect>();
        }};
}

template <class Effect>
Template markTemplate(const char* name, const char* art, float size) {
    return Template{name, [=](GameObject& o) {
                        addSprite(o, art, {size, size}, draw::kEffect);
                        o.add<Effect>();
                    }};
}

}  // namespace

LevelTemplates makeLevelTemplates(const Layers& layers) {
    LevelTemplates t;
    t.danVaCham = markTemplate<DanVaChamController>("DanVaCham", "fx/impact", 0.6f);
    t.mauVaCham = markTemplate<MauVaChamController>("MauVaCham", "fx/blood", 0.7f);
    t.bombNoPlayer =
        blastTemplate<BombNoController>("bombNo", tags::BombNoPlayer, "explosion", layers, 1.5f);
    t.bombNo = blastTemplate<BombNoController>("BombNo", tags::BombNo, "explosion", layers, 1.5f);
    // A rocket does its harm by touching; its blast is only for the eye and the ear.
    auto rocketAnim = blastAnimation("fx/rocket-explosion");
    t.rocketNo = Template{"RocketNo", [=](GameObject& o) {
                              addSprite(o, "fx/rocket-explosion", {1.6f, 1.6f}, draw::kBlast);
                              o.add<engine::anim::Animator>().controller = rocketAnim;
                              sound(o, "rocket-explosion");
                              o.add<RocketNoController>();
                          }};

    t.bullet = shotTemplate("bullet", "shot/bullet", layers, t.danVaCham);
    t.bulletAka = shotTemplate("bulletAka", "shot/rifle", layers, t.danVaCham);
    t.bulletAka2 = shotTemplate("bulletAka2", "shot/rifle", layers, t.danVaCham);
    Template blast = t.bombNoPlayer;
    t.bomb =
        Template{"bomb", [=](GameObject& o) {
                     addSprite(o, "shot/bomb", {0.4f, 0.4f}, draw::kShot);
                     // Solid, so a wall stops a bomb where it lands.
                     o.add<Body>(BodyType::Dynamic).addCircle(0.15f).setLayer(layers.projectile);
                     o.add<BombPlayerController>().bombNo = blast;
                 }};

    auto anim = soldierAnimation();
    t.soldier = Template{
        "Player", [=](GameObject& o) {
            o.setTag(std::string(tags::PlayerTag));
            // Its rotation is the aim's angle plus 90: 0 faces down.
            addSprite(o, "soldier/pistol", {1.1f, 1.1f}, draw::kBody).rotationOffset = 180.0f;
            o.add<engine::anim::Animator>().controller = anim;
            // One collider: walls, crates and bots block it, and as every shot,
            // blast and rocket is a trigger, it also reports each hit once.
            o.add<Body>(BodyType::Dynamic).addCircle(0.35f).setLayer(layers.solid);
            for (const char* clip : {"pistol", "rifle", "empty", "death"})
                sound(o, clip);
            o.add<PlayerMainController>();
        }};
    return t;
}

}  // namespace game
