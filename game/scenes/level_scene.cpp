#include "game/scenes/level_scene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/audio/sound_player.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/ads/ad_bridges.h"
#include "game/ads/interstitials.h"
#include "game/ads/rewarded_a.h"
#include "game/ads/rewarded_b.h"
#include "game/core/level_source.h"
#include "game/core/tags.h"
#include "game/enemies/spawners.h"
#include "game/maps/level_map.h"
#include "game/outcome/game_victory_control.h"
#include "game/play/control_sides.h"
#include "game/play/effects.h"
#include "game/play/hit_cue.h"
#include "game/play/main_camera_controller.h"
#include "game/play/player_main_controller.h"
#include "game/play/threat_markers.h"
#include "game/play/weapon_buttons.h"
#include "game/play/weapon_highlight.h"
#include "game/scenes/bot_templates.h"
#include "game/scenes/draw_layers.h"
#include "game/scenes/enemy_templates.h"
#include "game/scenes/level_banners.h"
#include "game/scenes/level_hud.h"
#include "game/scenes/level_panels.h"
#include "game/scenes/level_templates.h"
#include "game/scenes/notice_toast.h"
#include "game/scenes/objective_scene.h"
#include "game/scenes/scenes.h"
#include "game/scenes/ui_builders.h"
#include "game/scenes/walkable_area.h"

namespace game {

// Contract: the names of the objects made here are what scripts ("click":"NAME"), recordings,
// the state dump and its pinned hashes, and the tests address; odd ones: docs/glossary.md.

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::World;
namespace widgets = engine::ui;
using engine::physics::Body;
using engine::physics::BodyType;
using game::ui::place;

const char* obstacleArt(const Obstacle& o) {
    if (!o.sprite.empty()) return o.sprite.c_str();
    switch (o.kind) {
        case Obstacle::Kind::Crate:
            return "world/crate";
        case Obstacle::Kind::Building:
            return "world/building";
        default:
            return "world/wall";
    }
}

// A long wall or a row of crates repeats its art along its length, one piece about as long as
// the obstacle is thick, instead of stretching one picture over all of it. A building is one roof.
// A hair-thin wall stretches its pieces instead: each is an object of its own.
constexpr long kMaxArtPieces = 128;

void addObstacleArt(World& w, GameObject& o, const Obstacle& ob) {
    const char* art = obstacleArt(ob);
    const bool across = ob.size.x >= ob.size.y;
    const float length = across ? ob.size.x : ob.size.y;
    const float thickness = across ? ob.size.y : ob.size.x;
    const float ratio = std::min(length / thickness, static_cast<float>(kMaxArtPieces));
    const long pieces = std::max(1L, std::lround(ratio));
    if (ob.kind != Obstacle::Kind::Wall || pieces == 1) {
        draw::addSprite(o, art, ob.size, draw::kObstacle);
        return;
    }
    const float step = length / static_cast<float>(pieces);
    for (long i = 0; i < pieces; ++i) {
        GameObject& piece = w.create("Art " + std::to_string(i + 1), &o);
        const float along = -length / 2 + step * (static_cast<float>(i) + 0.5f);
        piece.setLocalPosition(across ? Vec2{along, 0} : Vec2{0, along});
        draw::addSprite(piece, art, across ? Vec2{step, thickness} : Vec2{thickness, step},
                        draw::kObstacle);
    }
}

void buildObstacles(World& w, const LevelMap& map, const Layers& layers, const LevelTemplates& t) {
    for (const Obstacle& ob : map.obstacles) {
        GameObject& o = w.create(ob.name.empty() ? "Wall" : ob.name);
        o.setTag(std::string(tags::Environment));
        o.setPosition(ob.center);
        o.setRotation(ob.rotation);
        addObstacleArt(w, o, ob);
        // The solid box blocks bodies; shots are triggers, so it also hears every shot.
        o.add<Body>(BodyType::Static).addBox(ob.size).setLayer(layers.solid);
        o.add<TuongController>().DanVaCham = t.danVaCham;
    }
}

template <class Spawner>
void spawner(World& w, const char* name, const SpawnPoint& place, const BotTemplates& bots) {
    GameObject& o = w.create(name);
    o.setPosition(place.position);
    auto& s = o.add<Spawner>();
    s.BotDaiUy = bots.BotDaiUy;
    s.BotAka = bots.BotAka;
    s.BotBomb = bots.BotBomb;
    s.BotSungLuc = bots.BotSungLuc;
    s.BotKhien = bots.BotKhien;
    s.BotRocket = bots.BotRocket;
    s.arrayCreateBot = place.codes;
}

void buildEnemies(World& w, const LevelMap& map, const BotTemplates& bots) {
    // A map always holds the three spawn points, in index order.
    for (const SpawnPoint& p : map.spawners) {
        if (p.index == 1) spawner<CreateBot1Controller>(w, "CreateBot1", p, bots);
        if (p.index == 2) spawner<CreateBot2Controller>(w, "CreateBot2", p, bots);
        if (p.index == 3) spawner<CreateBot3Controller>(w, "CreateBot3", p, bots);
    }
    for (const Turret& t : map.turrets)
        w.instantiate(bots.BotSungMay, t.position);
}

constexpr Vec2 kPistolButton{-600, 130};

template <class Button>
Button& weaponButton(World& w, GameObject& canvas, const char* name, const char* art,
                     Vec2 position) {
    GameObject& o = w.create(name, &canvas);
    place(o, {1, 0}, position, {170, 170});
    auto& ring = o.add<widgets::Halo>();
    ring.sprite = "ui/weapon-ring";
    ring.grow = 12;
    ring.shown = false;
    o.add<widgets::Image>().sprite = art;
    o.add<engine::audio::SoundPlayer>().clip = "click";
    Button& b = o.add<Button>();
    o.add<widgets::PointerDown>().onDown = [&b] { b.onPointerDown(); };
    return b;
}

}  // namespace

void frameLevel(engine::render::Camera& view, const LevelMap& map) {
    view.viewHeight = kLevelViewHeight;
    view.minViewWidth = kLevelViewHeight * 16.0f / 9.0f;
    view.focus = kSoldierOnScreen;
    view.bounds = engine::render::Camera::Bounds{{0.0f, -static_cast<float>(map.height)},
                                                 {static_cast<float>(map.width), 0.0f}};
}

void buildLevel(World& world, const LevelMap& map, int level) {
    Layers layers = setUpLayers(engine::physics::PhysicsWorld::of(world));
    LevelTemplates t = makeLevelTemplates(layers);

    GameObject& ground = world.create("Ground");
    const float width = static_cast<float>(map.width), height = static_cast<float>(map.height);
    ground.setPosition({width / 2, -height / 2});
    draw::addSprite(ground, map.ground.empty() ? "ground/desert" : map.ground, {width, height},
                    draw::kGround);

    buildObstacles(world, map, layers, t);

    GameObject& soldier = world.instantiate(t.soldier, map.playerStart);
    ObjectiveObjects objectives = buildObjectives(world, map, t, layers);
    buildCollectPoint(world, map, layers);
    EnemyProjectileTemplates shots = makeEnemyProjectileTemplates(layers, t);
    BotTemplates bots = makeBotTemplates(layers, t, shots, makeLootTemplates(layers));
    buildEnemies(world, map, bots);
    auto& player = *soldier.get<PlayerMainController>();

    // The level's on-screen controls and labels.
    GameObject& canvas = world.create("Canvas");
    canvas.add<widgets::Canvas>();
    GameObject& run = world.create("joystickRun", &canvas);
    place(run, {0, 0}, {300, 300}, {360, 360});
    auto& runStick = run.add<widgets::Stick>();
    runStick.role = widgets::Stick::Role::Move;
    runStick.radius = 140;

    GameObject& turn = world.create("joystickTurn", &canvas);
    place(turn, {1, 0}, {-300, 300}, {360, 360});
    auto& turnStick = turn.add<widgets::Stick>();
    turnStick.role = widgets::Stick::Role::Aim;
    turnStick.radius = 140;
    engine::ObjectHandle soldierHandle = soldier.handle();
    turnStick.aimOrigin = [soldierHandle]() -> std::optional<Vec2> {
        // From where the soldier is drawn, which the pointer is aimed from.
        if (GameObject* s = soldierHandle.get())
            return s->position() + engine::physics::drawOffsetOf(*s);
        return std::nullopt;
    };
    GameObject& handle = world.create("handleTurn", &turn);
    place(handle, {0.5f, 0.5f}, {0, 0}, {110, 110});
    handle.add<widgets::Image>().sprite = kHandlePistol;

    // The weapon buttons sit low beside the fire stick, no higher than its top: the soldier
    // stands a little above the middle of the screen, clear of them.
    auto& pistolButton = weaponButton<JoyBtSungLucController>(world, canvas, "JoyBtSungLuc",
                                                              "ui/btn-pistol", kPistolButton);
    auto& rifleButton =
        weaponButton<JoyBtAkaController>(world, canvas, "JoyBtAka", "ui/btn-rifle", {-600, 320});
    auto& bombButton =
        weaponButton<JoyBtBombController>(world, canvas, "JoyBtBomb", "ui/btn-bomb", {-780, 130});
    // The ammunition label rides on the selected button, on a tag of its own.
    auto& highlight = canvas.add<WeaponHighlightController>();
    widgets::Label& showDan =
        game::ui::label(world, "showDan", canvas, {1, 0}, kPistolButton + highlight.labelOffset,
                        {140, 54}, "#", 40);
    showDan.object().add<widgets::Halo>().sprite = "ui/ammo-tag";
    highlight.buttons = {&pistolButton.object(), &rifleButton.object(), &bombButton.object()};
    highlight.label = &showDan.object();
    // A left hand gets the move stick on the right, the fire stick and the weapons on the left
    // (the ammunition label follows its button).
    canvas.add<ControlSides>().widgets = {
        run.handle(), turn.handle(), pistolButton.object().handle(), rifleButton.object().handle(),
        bombButton.object().handle()};

    HealthBars bars = buildHealthBars(world, canvas, soldier);
    // Built before the end panels, which must lie over the pause button.
    buildPauseTutorialBanners(world, canvas, map, level);

    // Arrows towards off-screen shooters, and the cue of a hit, over the HUD.
    auto& threats = canvas.add<ThreatMarkersController>();
    for (GameObject* o : {&run, &turn, &pistolButton.object(), &rifleButton.object(),
                          &bombButton.object(), &showDan.object(), bars.soldier.plate,
                          world.find("PauseEvent"), world.find("chapterObj")})
        if (o) threats.keepClear.push_back(o->handle());
    soldier.add<HitCueController>().canvas = canvas.get<widgets::Canvas>();
    EndPanels panels = buildEndPanels(world, canvas);

    player.joystickRun = &runStick;
    player.joystickTurn = &turnStick;
    player.handleTurn = &handle;
    player.bullet = t.bullet;
    player.bulletAka = t.bulletAka;
    player.bulletAka2 = t.bulletAka2;
    player.bomb = t.bomb;
    player.imgSungLuc = kHandlePistol;
    player.imgAka = kHandleRifle;
    player.imgBomb = kHandleBomb;
    player.MauVaCham = t.mauVaCham;
    player.showDan = &showDan;

    GameObject& cameraObject = world.create("MainCamera");
    cameraObject.setPosition(map.playerStart);
    auto& view = cameraObject.add<engine::render::Camera>();
    frameLevel(view, map);
    view.follow = soldier.handle();
    cameraObject.add<engine::audio::SoundPlayer>().clip = "defeat";
    auto& camera = cameraObject.add<MainCameraController>();
    camera.player = &soldier;
    camera.BombNo = t.bombNo;
    camera.BombKing = objectives.bombKing;
    camera.PanelDefeat = panels.PanelDefeat;
    camera.txtGem = panels.defeatGems;
    camera.numHealth = panels.numHealth;
    camera.status_H = panels.statusH;

    GameObject& victoryObject = world.create("GameVictory");
    victoryObject.add<engine::audio::SoundPlayer>().clip = "victory";
    auto& victory = victoryObject.add<GameVictoryControl>();
    victory.PanelVictory = panels.PanelVictory;
    victory.txtGem = panels.victoryGems;

    // The ads of the level: rewarded ads for the panels, interstitials after a win. The panels
    // and the victory reach them through bridges that live as long as they do.
    GameObject& ads = world.create("Ads");
    ads.add<MissionAdsController>();
    ads.add<MissionAmobAdsController>();
    ads.add<MissionAdsIntialController>();
    ads.add<MissionAmobIntialAdsController>();
    panels.holder->ads = &panels.holder->object().add<LevelRewardedAdsBridge>();
    victory.interstitials = &victoryObject.add<LevelInterstitialsBridge>();
    // The camera follows wherever the soldier can walk; the view keeps inside the map.
    const WalkableArea walkable = walkableArea(map);
    camera.nearCorner = walkable.min;
    camera.x = walkable.max.x;
    camera.y = walkable.max.y;

    // Desktop keys for the weapon buttons.
    auto& input = widgets::UiSystem::of(world);
    input.bindKeyToPointerDown("1", "JoyBtSungLuc");
    input.bindKeyToPointerDown("2", "JoyBtAka");
    input.bindKeyToPointerDown("3", "JoyBtBomb");
    input.bindPadButtonToPointerDown("x", "JoyBtSungLuc");
    input.bindPadButtonToPointerDown("y", "JoyBtAka");
    input.bindPadButtonToPointerDown("b", "JoyBtBomb");
    buildNoticeToast(world, canvas);
}

void buildLevelScene(World& world, int level) {
    LevelSource* source = world.service<LevelSource>();
    MapLoad loaded;
    if (source && source->mapOverride) {
        // The designer's map stands in for the first level built and is then spent: a restart,
        // the next level or a level from the menu plays the level's own map.
        const std::filesystem::path file = *std::exchange(source->mapOverride, std::nullopt);
        loaded = loadLevelMap(file);
    } else {
        const std::filesystem::path file =
            levelMapPath(source ? source->mapsFolder : std::filesystem::path("assets/maps"), level);
        loaded =
            source && source->assets ? loadLevelMap(file, *source->assets) : loadLevelMap(file);
    }
    if (!loaded.map) {
        world.log(engine::LogPriority::Warn,
                  "level " + std::to_string(level) + " cannot start: " + loaded.error);
        if (source) source->lastError = loaded.error;
        // Back to the menu rather than a level with holes in it.
        world.requestScene(kMenuScene);
        return;
    }
    buildLevel(world, *loaded.map, level);
}

}  // namespace game
