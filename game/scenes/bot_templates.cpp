#include "game/scenes/bot_templates.h"

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/sound_player.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/render/sprite.h"
#include "game/core/tags.h"
#include "game/enemies/bots.h"
#include "game/play/bot_health_bar.h"
#include "game/play/collect_items.h"
#include "game/scenes/draw_layers.h"

namespace game {

// Contract: the names of the objects made here are what scripts ("click":"NAME"), recordings,
// the state dump and its pinned hashes, and the tests address; odd ones: docs/glossary.md.

namespace {

using engine::GameObject;
using engine::Template;
using engine::physics::Body;
using engine::physics::BodyType;

Template lootTemplate(const char* name, std::string_view tag, const char* art,
                      const Layers& layers) {
    return Template{
        name, [=](GameObject& o) {
            o.setTag(std::string(tag));
            draw::addSprite(o, art, {0.6f, 0.6f}, draw::kLoot);
            // Only a trigger: walls and bodies never stop loot on its way.
            o.add<Body>(BodyType::Kinematic).addCircle(0.25f, {}, true).setLayer(layers.loot);
        }};
}

std::shared_ptr<const engine::anim::Controller> botAnimation(const char* idle, const char* die,
                                                             const char* art) {
    auto c = std::make_shared<engine::anim::Controller>();
    c->states = {{idle, {art}, 10, true}, {die, {"bot/dead"}, 10, false}};
    c->transitions = {{"", "Die", die}};
    return c;
}

// Everything a bot needs but its class and the fields whose names differ by kind.
template <class Bot>
Template botTemplate(const char* name, const char* art, const Layers& layers, const Template& shot,
                     const Template& hit, const Template& crate, const LootTemplates& loot) {
    const char* entry = Bot::kStats.idleState ? Bot::kStats.idleState : "BotBomAnim";
    auto anim = botAnimation(entry, Bot::kStats.dieState, art);
    // The captain faces its aim plus 90 degrees, the others minus 90; art faces up.
    float artTurn = Bot::kStats.headingOffset > 0 ? 0.0f : 180.0f;
    return Template{
        name, [=](GameObject& o) {
            o.setTag(std::string(tags::botAI));
            draw::addSprite(o, art, {1.1f, 1.1f}, draw::kBot).rotationOffset = artTurn;
            o.add<engine::anim::Animator>().controller = anim;
            // A turret stands its ground: nothing pushes it.
            auto& body = o.add<Body>(Bot::kStats.pattern == BotPattern::Turret ? BodyType::Kinematic
                                                                               : BodyType::Dynamic);
            body.addBox({0.8f, 0.8f}).setLayer(layers.solid);
            if (Bot::kStats.firingSound) o.add<engine::audio::SoundPlayer>().clip = "bot-shot";
            o.add<engine::audio::SoundPlayer>().clip = "bot-death";
            Bot& bot = o.add<Bot>();
            bot.BootBullet = shot;
            bot.MauVaCham = hit;
            bot.Gold = loot.gold;
            bot.HopDanAka = crate;
            bot.HopMau = loot.hopMau;
            addBotHealthBar(
                o, Bot::kStats.health, [&bot] { return bot.flagDie ? 0 : bot.health; }, draw::kBar);
        }};
}

}  // namespace

LootTemplates makeLootTemplates(const Layers& layers) {
    // Every item collects itself: after its pulse it flies to the collection point by velocity,
    // which its trigger-only body (run as a dynamic one) takes without anything in its way.
    auto collecting = [](Template t) {
        auto base = std::move(t.build);
        t.build = [base = std::move(base)](GameObject& o) {
            base(o);
            o.add<CollectItemController>();
        };
        return t;
    };
    return LootTemplates{
        collecting(lootTemplate("Gold", tags::Gold, "loot/gem", layers)),
        collecting(lootTemplate("HopDanAka", tags::HopDanAka, "loot/ammo-box", layers)),
        collecting(lootTemplate("ThungBomb", tags::ThungBomb, "loot/bomb-crate", layers)),
        collecting(lootTemplate("HopMau", tags::HopMau, "loot/health-box", layers)),
    };
}

BotTemplates makeBotTemplates(const Layers& layers, const LevelTemplates& level,
                              const EnemyProjectileTemplates& shots, const LootTemplates& loot) {
    BotTemplates t;
    t.BotDaiUy = botTemplate<BotAIController>("BotDaiUy", "bot/captain", layers, shots.botBullet,
                                              level.mauVaCham, loot.hopDanAka, loot);
    t.BotAka = botTemplate<BotAkaController>("BotAka", "bot/rifle", layers, shots.botAkaBullet,
                                             level.mauVaCham, loot.hopDanAka, loot);
    t.BotBomb = botTemplate<BotBombController>("BotBomb", "bot/bomber", layers, shots.bomb,
                                               level.mauVaCham, loot.thungBomb, loot);
    // A shot glances off the shield with a spark, as off a wall.
    t.BotKhien = botTemplate<BotKhienController>("BotKhien", "bot/shield", layers, shots.botBullet,
                                                 level.danVaCham, loot.hopDanAka, loot);
    t.BotRocket = botTemplate<BotRocketController>("BotRocket", "bot/rocket", layers, shots.rocket,
                                                   level.mauVaCham, loot.thungBomb, loot);
    t.BotSungLuc = botTemplate<BotSungLucController>(
        "BotSungLuc", "bot/pistol", layers, shots.botBullet, level.mauVaCham, loot.hopDanAka, loot);
    t.BotSungMay = botTemplate<BotSungMayController>(
        "BotSungMay", "bot/turret", layers, shots.botBullet, level.mauVaCham, loot.hopDanAka, loot);
    return t;
}

}  // namespace game
