#include "game/scenes/enemy_templates.h"

#include <string>

#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/render/sprite.h"
#include "game/core/tags.h"
#include "game/enemies/bot_projectiles.h"
#include "game/scenes/draw_layers.h"

namespace game {

// Contract: the names of the objects made here are what scripts ("click":"NAME"), recordings,
// the state dump and its pinned hashes, and the tests address; odd ones: docs/glossary.md.

namespace {

using engine::GameObject;
using engine::Template;
using engine::physics::Body;
using engine::physics::BodyType;

// Drawn with the soldier's shots, over bodies and under blasts.
void sprite(GameObject& o, const char* name, engine::Vec2 size) {
    draw::addSprite(o, name, size, draw::kShot);
}

// A trigger, so that the soldier, the objective and walls each hear the bullet once and decide
// by its tag; on the projectile layer, so that bullets never meet each other.
template <class Controller>
Template straightBullet(const char* name, const Layers& layers, const Template& impact) {
    return Template{
        name, [=](GameObject& o) {
            o.setTag(std::string(tags::BotBullet));
            sprite(o, "shot/bot-bullet", {0.3f, 0.3f});
            o.add<Body>(BodyType::Dynamic).addCircle(0.1f, {}, true).setLayer(layers.projectile);
            o.add<Controller>().DanVaCham = impact;
        }};
}

}  // namespace

EnemyProjectileTemplates makeEnemyProjectileTemplates(const Layers& layers,
                                                      const LevelTemplates& level) {
    EnemyProjectileTemplates t;
    t.botBullet = straightBullet<BotBulletController>("BootBullet", layers, level.danVaCham);
    t.botAkaBullet =
        straightBullet<BotAkaBulletController>("BootBulletAka", layers, level.danVaCham);

    Template blast = level.bombNo;
    t.bomb =
        Template{"BombBot", [=](GameObject& o) {
                     sprite(o, "shot/bomb", {0.4f, 0.4f});
                     // Solid, so a wall or a body stops the bomb where it lands; its blast
                     // does the harm, not the bomb.
                     o.add<Body>(BodyType::Dynamic).addCircle(0.15f).setLayer(layers.projectile);
                     o.add<BombBotController>().bombNo = blast;
                 }};

    Template rocketBlast = level.rocketNo;
    t.rocket = Template{
        "Rocket", [=](GameObject& o) {
            o.setTag(std::string(tags::Rocket));
            sprite(o, "shot/rocket", {0.25f, 0.75f});
            // Starts at rest: it waits for its first steering.
            o.add<Body>(BodyType::Dynamic).addCircle(0.15f, {}, true).setLayer(layers.projectile);
            o.add<RocketController>().RocketNo = rocketBlast;
        }};
    return t;
}

}  // namespace game
