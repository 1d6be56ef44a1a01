// The guarded objective and the target vehicle: damage by tag, their bars, their falls, the
// scene objects built for them, and the shipped levels that hold them.
#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "engine/render/sprite.h"
#include "game/core/tags.h"
#include "game/outcome/game_victory_control.h"
#include "game/outcome/objectives.h"
#include "game/scenes/enemy_templates.h"
#include "game/scenes/objective_scene.h"
#include "level_fixture.h"

namespace {

using engine::GameObject;
using engine::Template;
using engine::Vec2;
using game::BombKingController;
using game::XeCarController;
namespace tags = game::tags;

// Far from each other and from the soldier at the origin, so no blast reaches two of them.
constexpr Vec2 kKingAt{8, 4};
constexpr Vec2 kCarAt{-8, 4};

// Builds the objectives by hand inside a running level. Hits arrive in one of two ways: hitWith
// calls onTrigger directly, for exact arithmetic without physics, while fire plus settle sends a
// real projectile through the physics world.
class ObjectiveTest : public dftest::LevelTest {
protected:
    // Starts the level and builds the objectives of a map that holds only them, so the level's
    // own content stays whatever the level scene makes of the fixture's map.
    void startWith(std::optional<Vec2> king, std::optional<Vec2> car) {
        // The level number matters beyond the scene it loads: the test without a victory test
        // expects the stored level to read 2 still.
        start(2);
        game::LevelMap objectives;
        objectives.guardedObjective = king;
        objectives.targetVehicle = car;
        // The order is fixed, since templates are made from the layers and the objectives from
        // both. They are kept as members so that tests can fire the templates and compare layers
        // later.
        layers = game::setUpLayers(engine::physics::PhysicsWorld::of(h.world()));
        templates = game::makeLevelTemplates(*layers);
        h.world().batch(
            [&] { built = game::buildObjectives(h.world(), objectives, *templates, *layers); });
        h.step();  // their starts
    }
    // Valid only after startWith was given a place for this objective; otherwise the pointer in
    // built is null. The same holds for car().
    BombKingController& king() { return *built.bombKing->get<BombKingController>(); }
    XeCarController& car() { return *built.xeCar->get<XeCarController>(); }

    // A stand-in for whatever touches an objective: only its tag and place matter.
    GameObject& tagged(std::string_view tag, Vec2 at) {
        // It gets no body or collider here, so nothing happens until a test passes it to
        // onTrigger.
        GameObject& o = h.world().create("StandIn");
        o.setTag(std::string(tag));
        o.setPosition(at);
        return o;
    }
    // Touches the objective with one stand-in per tag; returns them, still unfreed.
    template <class Objective>
    std::vector<GameObject*> hitWith(Objective& target, const std::vector<std::string_view>& hits,
                                     Vec2 at) {
        // The result keeps the order of hits, so used[i] belongs to hits[i]. No step runs in
        // between, which leaves removed objects readable; the pointers must not be used once the
        // world has stepped.
        std::vector<GameObject*> used;
        for (std::string_view tag : hits) {
            GameObject& o = tagged(tag, at);
            used.push_back(&o);
            target.onTrigger(o);
        }
        return used;
    }
    std::vector<GameObject*> live(std::string_view name) { return h.world().findAll(name); }
    // Both objectives name their bar "BombHealth", so one helper serves them. The horizontal scale
    // is the share of health shown, 1 when full.
    float barScale(GameObject& objective) { return objective.child("BombHealth")->localScale().x; }
    GameObject& fire(const Template& t, Vec2 at) { return h.world().instantiate(t, at); }
    // A few physics steps: enough for a contact to begin, too few for a blast to end.
    void settle() { h.step(6); }

    // The scene's victory test: the level's own when it has one, else one made here.
    game::GameVictoryControl& victory() {
        // Call this before the vehicle falls: the fall sets flagXeCar on the instance that exists
        // at that moment. The step after creation lets the new behaviour start and register
        // itself.
        if (!game::GameVictoryControl::instance) {
            h.world().create("GameVictoryControl").add<game::GameVictoryControl>();
            h.step();
        }
        return *game::GameVictoryControl::instance;
    }
    // The step completes the removal, and the assertion then proves that the instance is gone. A
    // failed ASSERT returns from this helper only, not from the calling test.
    void withoutVictory() {
        if (auto* v = game::GameVictoryControl::instance.get()) v->object().remove();
        h.step();
        ASSERT_FALSE(game::GameVictoryControl::instance);
    }

    std::optional<game::Layers> layers;
    std::optional<game::LevelTemplates> templates;
    // The world owns these objects. A pointer is null when the map named no place for that
    // objective.
    game::ObjectiveObjects built;
};

// The views do not own their text, so tag must outlive the list, as constants and literals do.
std::vector<std::string_view> times(int n, std::string_view tag) {
    return std::vector<std::string_view>(static_cast<std::size_t>(n), tag);
}

// Takes the first list by value, so the caller's list stays unchanged while the extra hits go on
// the end.
std::vector<std::string_view> then(std::vector<std::string_view> a,
                                   std::initializer_list<std::string_view> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- damage by tag, both objectives

struct DamageCase {
    const char* what;
    std::vector<std::string_view> hits;
    // May be below 0, because the last hit is subtracted in full: 20 left and a blast of 40 give
    // -20.
    float health;
    bool fallen;
    // Follows the last health above 0 and not the final one. Ten bullets against 100 leave it at
    // 0.1, set by the ninth, since the tenth brings health to 0 and does not redraw it.
    float bar;    // the bar's horizontal scale afterwards
    int bullets;  // how many of the hits were bullets: removed, each leaving an impact
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of its
// raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.what;
}

class GuardedObjectiveDamage : public ObjectiveTest,
                               public ::testing::WithParamInterface<DamageCase> {};

TEST_P(GuardedObjectiveDamage, LosesHealthByTagAndFallsAtZero) {
    const DamageCase& c = GetParam();
    startWith(kKingAt, std::nullopt);
    // Off the objective's centre on purpose, so the impact's position shows that it was placed at
    // the bullet and not at the objective.
    const Vec2 at = kKingAt + Vec2{0.3f, -0.2f};
    // The checks below all run before the next step. That is why removed bullets can still be
    // asked about and the impacts have not yet been turned by their starts.
    const auto used = hitWith(king(), c.hits, at);

    EXPECT_FLOAT_EQ(king().currentHealth, c.health);
    EXPECT_FLOAT_EQ(king().totalHealth, 100.0f);
    EXPECT_EQ(camera().flagOverGame, c.fallen);
    EXPECT_NEAR(barScale(*built.bombKing), c.bar, 1e-5);
    EXPECT_FLOAT_EQ(built.bombKing->child("BombHealth")->localScale().y, 1.0f);
    int removed = 0;
    for (std::size_t i = 0; i < used.size(); ++i) {
        // Both kinds of bullet are used up by the hit. Rockets and blasts do their damage and
        // stay, as do objects whose tag is ignored.
        const bool bullet = c.hits[i] == tags::Bullet || c.hits[i] == tags::BotBullet;
        EXPECT_EQ(used[i]->removed(), bullet) << "hit " << i << " (" << c.hits[i] << ")";
        removed += used[i]->removed();
    }
    EXPECT_EQ(removed, c.bullets);
    const auto impacts = live("DanVaCham");
    EXPECT_EQ(impacts.size(), static_cast<std::size_t>(c.bullets));
    for (GameObject* impact : impacts) {
        EXPECT_LT(engine::distance(impact->position(), at), 1e-5f) << "where the bullet was";
        EXPECT_NEAR(impact->rotation(), 0.0f, 1e-5f) << "before its own start turns it";
    }
    EXPECT_TRUE(built.bombKing->activeSelf()) << "the camera, not the objective, hides it";
}

// A bullet of either side costs 10, a rocket or an enemy blast 40. The mixed case runs 100, 90,
// 50, 10, 0, so the bar stops at 0.1; three blasts run 60, 20, -20, so it stops at 0.2. The
// literal "bullet" and the empty tag must count as unknown tags.
INSTANTIATE_TEST_SUITE_P(
    Hits, GuardedObjectiveDamage,
    ::testing::Values(
        DamageCase{"ten enemy bullets", times(10, tags::BotBullet), 0, true, 0.1f, 10},
        DamageCase{"ten of the soldier's own bullets", times(10, tags::Bullet), 0, true, 0.1f, 10},
        DamageCase{"nine enemy bullets", times(9, tags::BotBullet), 10, false, 0.1f, 9},
        DamageCase{"one rocket", {tags::Rocket}, 60, false, 0.6f, 0},
        DamageCase{"two bomb blasts", times(2, tags::BombNo), 20, false, 0.2f, 0},
        DamageCase{"three bomb blasts", times(3, tags::BombNo), -20, true, 0.2f, 0},
        DamageCase{"nine bullets then a rocket", then(times(9, tags::Bullet), {tags::Rocket}), -30,
                   true, 0.1f, 9},
        DamageCase{"mixed, to exactly 0",
                   {tags::BotBullet, tags::BombNo, tags::Rocket, tags::Bullet},
                   0,
                   true,
                   0.1f,
                   2},
        DamageCase{"hits after the fall go on lowering it",
                   then(times(10, tags::BotBullet), {tags::BombNo}), -40, true, 0.1f, 10},
        DamageCase{"tags it ignores",
                   {tags::BombNoPlayer, tags::PlayerTag, tags::botAI, tags::Environment, tags::Gold,
                    "bullet", ""},
                   100,
                   false,
                   1.0f,
                   0}));

class VehicleDamage : public ObjectiveTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(VehicleDamage, LosesHealthOnlyToTheSoldiersWeapons) {
    const DamageCase& c = GetParam();
    startWith(std::nullopt, kCarAt);
    // Has to exist before the hits, or the fall would have no flag to set. Later checks read the
    // flag without a step, so it must be raised within the hit itself.
    game::GameVictoryControl& v = victory();
    const Vec2 at = kCarAt + Vec2{-0.4f, 0.5f};
    const auto used = hitWith(car(), c.hits, at);

    EXPECT_FLOAT_EQ(car().currentHealth, c.health);
    EXPECT_FLOAT_EQ(car().totalHealth, 300.0f);
    EXPECT_EQ(v.flagXeCar, c.fallen);
    EXPECT_EQ(built.xeCar->activeSelf(), !c.fallen);
    EXPECT_NEAR(barScale(*built.xeCar), c.bar, 1e-5);
    int removed = 0;
    for (GameObject* o : used)
        removed += o->removed();
    EXPECT_EQ(removed, c.bullets);
    EXPECT_EQ(live("DanVaCham").size(), static_cast<std::size_t>(c.bullets));
    // The soldier's own blast, so the win harms neither him nor what he guards.
    const auto blasts = live("bombNo");
    // Must stop the test on a mismatch, because blasts[0] is read next. The count also shows that
    // hits past zero create no second blast and that a surviving vehicle creates none.
    ASSERT_EQ(blasts.size(), c.fallen ? 1u : 0u);
    if (c.fallen) {
        EXPECT_TRUE(blasts[0]->compareTag(tags::BombNoPlayer));
        EXPECT_LT(engine::distance(blasts[0]->position(), kCarAt), 1e-5f);
    }
    // The two names differ only in case: "bombNo" is the blast of the soldier's bomb, "BombNo" the
    // one that hurts the guarded objective.
    EXPECT_EQ(live("BombNo").size(), 0u);
}

// Out of 300, a bullet costs 10 and the soldier's blast 40. Twenty-six bullets leave 40, so the
// bar shows 40/300; the blast then takes health to exactly 0 and the bar keeps that value. Enemy
// bullets, blasts and rockets, which hurt the guarded objective, cost the vehicle nothing.
INSTANTIATE_TEST_SUITE_P(
    Hits, VehicleDamage,
    ::testing::Values(
        DamageCase{"thirty bullets", times(30, tags::Bullet), 0, true, 1.0f / 30, 30},
        DamageCase{"twenty-nine bullets", times(29, tags::Bullet), 10, false, 1.0f / 30, 29},
        DamageCase{"seven blasts of the soldier's bomb", times(7, tags::BombNoPlayer), 20, false,
                   20.0f / 300, 0},
        DamageCase{"eight blasts", times(8, tags::BombNoPlayer), -20, true, 20.0f / 300, 0},
        DamageCase{"mixed, to exactly 0", then(times(26, tags::Bullet), {tags::BombNoPlayer}), 0,
                   true, 40.0f / 300, 26},
        DamageCase{"one blast", {tags::BombNoPlayer}, 260, false, 260.0f / 300, 0},
        DamageCase{"the enemies' weapons and other tags",
                   {tags::BotBullet, tags::BombNo, tags::Rocket, tags::PlayerTag, tags::botAI,
                    tags::BombKing, ""},
                   300,
                   false,
                   1.0f,
                   0}));

// ---- what each fall leads to

TEST_F(ObjectiveTest, GuardedObjectiveTakesTheLevelCameraAtStart) {
    startWith(kKingAt, std::nullopt);
    EXPECT_EQ(king().mainCamenra.get(), &camera());
}

TEST_F(ObjectiveTest, GuardedObjectiveFallStartsTheCamerasLossOnIt) {
    startWith(kKingAt, std::nullopt);
    // The fixture built this objective itself, so the camera is told about it here; the loss
    // sequence places its blast on this object and hides it.
    camera().BombKing = built.bombKing;
    hitWith(king(), times(10, tags::BotBullet), kKingAt);
    EXPECT_TRUE(camera().flagOverGame);
    h.setRealStep(0.01);
    // The moment has to fall inside the blast's life: late enough for the camera to have made it,
    // early enough that it has not ended, since exactly one is expected.
    h.stepSeconds(0.75);
    ASSERT_EQ(live("BombNo").size(), 1u) << "the camera's blast";
    EXPECT_LT(engine::distance(live("BombNo")[0]->position(), kKingAt), 1e-5f);
    EXPECT_FALSE(built.bombKing->activeSelf());
    EXPECT_FALSE(built.bombKing->removed()) << "hidden by the camera, not removed";
    EXPECT_NEAR(barScale(*built.bombKing), 0.1f, 1e-5) << "the last fraction above 0 stays";
}

TEST_F(ObjectiveTest, VehicleFallWinsTheLevel) {
    startWith(std::nullopt, kCarAt);
    game::GameVictoryControl& v = victory();
    // Read before the hits so that the check is relative: a win raises the stored level by one,
    // whatever it was.
    const int level = h.store().readInt(game::keys::Level);
    hitWith(car(), times(30, tags::Bullet), kCarAt);
    // The hits only set flagXeCar. It takes a step for the victory test to notice that, set
    // flagVictory and store the next level.
    h.step();
    EXPECT_TRUE(v.flagVictory);
    EXPECT_EQ(h.store().readInt(game::keys::Level), level + 1);
}

TEST_F(ObjectiveTest, VehicleWithoutAVictoryTestStillExplodesAndHides) {
    startWith(std::nullopt, kCarAt);
    withoutVictory();
    // Eight blasts cost 320 of 300, which gives the -20 below. The fall has to cope with a missing
    // victory instance and still make its blast and hide the vehicle.
    hitWith(car(), times(8, tags::BombNoPlayer), kCarAt);
    EXPECT_FLOAT_EQ(car().currentHealth, -20.0f);
    EXPECT_FALSE(built.xeCar->activeSelf());
    EXPECT_EQ(live("bombNo").size(), 1u);
    h.step();
    EXPECT_EQ(h.store().readInt(game::keys::Level), 2) << "nothing is won";
}

TEST_F(ObjectiveTest, DestroyedVehicleLetsLaterShotsPassAndStaysWon) {
    startWith(std::nullopt, kCarAt);
    game::GameVictoryControl& v = victory();
    hitWith(car(), times(30, tags::Bullet), kCarAt);
    ASSERT_TRUE(v.flagXeCar);
    h.step(30);  // the impacts and the blast play out
    // Counted only after the old effects had time to end, so a difference later can come only from
    // the new shot.
    const auto impactsBefore = live("DanVaCham").size();

    // Real projectiles are used here because the point is the contact: the hidden vehicle must not
    // take part in physics. A direct onTrigger call would bypass that.
    GameObject& shot = fire(templates->bullet, kCarAt);
    GameObject& blast = fire(templates->bombNoPlayer, kCarAt);
    settle();
    EXPECT_FLOAT_EQ(car().currentHealth, 0.0f);
    EXPECT_FALSE(shot.removed()) << "the shot flies on over where the vehicle was";
    EXPECT_FALSE(blast.removed());
    EXPECT_EQ(live("DanVaCham").size(), impactsBefore);
    EXPECT_FALSE(built.xeCar->activeSelf());
    h.stepSeconds(1);
    EXPECT_TRUE(v.flagXeCar) << "for the rest of the level run";
}

// ---- the scene objects: real projectiles meet the built objectives through physics

struct ProjectileCase {
    const char* what;
    // One of the two: a level template or an enemy projectile.
    Template game::LevelTemplates::*level = nullptr;
    // A pointer to a member names which template to fire without needing the template set, which
    // does not exist until the test runs. Exactly one of level and enemy is set in each case.
    Template game::EnemyProjectileTemplates::*enemy = nullptr;
    float kingLoss;
    float carLoss;
    bool consumed;  // removed by the objective it hits
};

void PrintTo(const ProjectileCase& c, std::ostream* os) {
    *os << c.what;
}

class ObjectiveContact : public ObjectiveTest,
                         public ::testing::WithParamInterface<ProjectileCase> {
protected:
    // Uses the level's own templates when the case names one; otherwise it makes the enemy set
    // first, from the layers and templates that startWith left. So startWith must have run.
    GameObject& fireCase(Vec2 at) {
        const ProjectileCase& c = GetParam();
        if (c.level) return fire((*templates).*c.level, at);
        enemyShots = game::makeEnemyProjectileTemplates(*layers, *templates);
        return fire((*enemyShots).*c.enemy, at);
    }
    std::optional<game::EnemyProjectileTemplates> enemyShots;
};

TEST_P(ObjectiveContact, ProjectileLandingOnTheObjectiveHurtsItOnce) {
    const ProjectileCase& c = GetParam();
    startWith(kKingAt, kCarAt);
    // Handles: a consumed projectile is freed by the time the test looks.
    engine::ObjectHandle onKing = fireCase(kKingAt).handle();
    engine::ObjectHandle onCar = fireCase(kCarAt).handle();
    // One settle covers both contacts. The overlap may last several steps, yet the exact losses
    // checked below allow for a single hit only.
    settle();
    EXPECT_FLOAT_EQ(king().currentHealth, 100.0f - c.kingLoss);
    EXPECT_FLOAT_EQ(car().currentHealth, 300.0f - c.carLoss);
    // Whether the projectile is used up is checked only where it does damage; for an objective
    // that ignores it, the case makes no claim about what becomes of it.
    if (c.kingLoss > 0) {
        EXPECT_EQ(!onKing, c.consumed);
    }
    if (c.carLoss > 0) {
        EXPECT_EQ(!onCar, c.consumed);
    }
}

// The soldier's bullets cost either objective 10, so he can harm what he guards, but his bomb
// blast hurts only the vehicle. Everything the enemies fire hurts only the guarded objective.
INSTANTIATE_TEST_SUITE_P(
    Templates, ObjectiveContact,
    ::testing::Values(
        ProjectileCase{"soldier's bullet", &game::LevelTemplates::bullet, nullptr, 10, 10, true},
        ProjectileCase{"soldier's rifle bullet", &game::LevelTemplates::bulletAka, nullptr, 10, 10,
                       true},
        ProjectileCase{"soldier's bomb blast", &game::LevelTemplates::bombNoPlayer, nullptr, 0, 40,
                       false},
        ProjectileCase{"enemy bomb blast", &game::LevelTemplates::bombNo, nullptr, 40, 0, false},
        ProjectileCase{"bot bullet", nullptr, &game::EnemyProjectileTemplates::botBullet, 10, 0,
                       true},
        ProjectileCase{"bot rifle bullet", nullptr, &game::EnemyProjectileTemplates::botAkaBullet,
                       10, 0, true},
        ProjectileCase{"rocket", nullptr, &game::EnemyProjectileTemplates::rocket, 40, 0, false}));

TEST_F(ObjectiveTest, ObjectivesAreSolidToBodies) {
    startWith(kKingAt, kCarAt);
    for (GameObject* o : {built.bombKing, built.xeCar}) {
        auto* body = o->get<engine::physics::Body>();
        ASSERT_NE(body, nullptr) << o->name();
        EXPECT_EQ(body->type(), engine::physics::BodyType::Static);
        // Exactly one collider, so the checks on the first one describe the whole shape. It is
        // solid and not a trigger, yet projectile hits must still arrive through onTrigger, as the
        // contact cases show.
        ASSERT_EQ(body->colliders().size(), 1u);
        EXPECT_FALSE(body->colliders()[0]->isTrigger());
        EXPECT_EQ(body->colliders()[0]->layer(), layers->solid);
    }
    EXPECT_EQ(h.world().findWithTag(tags::BombKing), built.bombKing) << "bots look it up so";
    EXPECT_FALSE(built.xeCar->compareTag(tags::BombKing));
}

TEST_F(ObjectiveTest, MapWithoutObjectivesBuildsNone) {
    startWith(std::nullopt, std::nullopt);
    EXPECT_EQ(built.bombKing, nullptr);
    EXPECT_EQ(built.xeCar, nullptr);
    // Also proves that the level scene itself added no object with this tag, which would mislead
    // the lookup in the other tests.
    EXPECT_EQ(h.world().findWithTag(tags::BombKing), nullptr);
}

TEST_F(ObjectiveTest, BarShrinksTowardsItsLeftEnd) {
    startWith(kKingAt, kCarAt);
    struct Case {
        GameObject* objective;
        std::vector<std::string_view> hits;
        float scale;
    };
    // Two blasts take the guarded objective from 100 to 20, a scale of 0.2; three take the vehicle
    // from 300 to 180, a scale of 0.6.
    const Case cases[] = {
        {built.bombKing, times(2, tags::BombNo), 0.2f},
        {built.xeCar, times(3, tags::BombNoPlayer), 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objective->name());
        GameObject& bar = *c.objective->child("BombHealth");
        ASSERT_EQ(bar.children().size(), 1u);
        GameObject& fill = *bar.children()[0];
        const auto* art = c.objective->get<engine::render::SpriteRenderer>();
        const auto* sprite = fill.get<engine::render::SpriteRenderer>();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->sprite, "ui/bar-fill");
        // Works from the world position and scale on each call, so it follows the bar as it
        // shrinks. For the edge to stay put the fill's centre must move: at scale 0.2 and full
        // width w it lies 0.1w right of the left end.
        auto leftEnd = [&] { return fill.position().x - sprite->size.x * fill.lossyScale().x / 2; };
        // A full bar spans the art exactly, so its left end is the art's left edge, half the art's
        // width from the centre.
        const float left = c.objective->position().x - art->size.x / 2;
        EXPECT_NEAR(leftEnd(), left, 1e-5);
        EXPECT_GT(fill.position().y, c.objective->position().y + art->size.y / 2) << "above it";

        // Going through the last behaviour lets one loop serve both controller types. It relies on
        // the controller being added last; a behaviour added after it would receive the hits in
        // its place.
        for (std::string_view tag : c.hits)
            c.objective->behaviours().back()->onTrigger(tagged(tag, c.objective->position()));
        EXPECT_NEAR(bar.localScale().x, c.scale, 1e-5);
        EXPECT_NEAR(leftEnd(), left, 1e-5) << "the left end stays put";
        EXPECT_NEAR(sprite->size.x * fill.lossyScale().x, art->size.x * c.scale, 1e-5);
    }
}

// ---- the routine nothing starts

TEST_F(ObjectiveTest, DestroyRoutinesEndTheObjectiveAfter700MsOfGameTime) {
    startWith(kKingAt, kCarAt);
    // Started by hand on each controller, which then runs its own routine beside the other's.
    king().startRoutine(king()._Destroy());
    car().startRoutine(car()._Destroy());
    h.setRealStep(0.01);
    // With the scale at 0 the second that follows adds no game time, so the routines' wait must
    // not have advanced when the scale returns to 1.
    h.world().setTimeScale(0);
    h.stepSeconds(1);
    EXPECT_FALSE(built.bombKing->removed()) << "scaled game time stands still";
    EXPECT_TRUE(built.xeCar->activeSelf());
    h.world().setTimeScale(1);
    // Brackets the 700 ms: 0.68 s stops 20 ms short of it, and the further 0.04 s ends 20 ms past
    // it.
    h.stepSeconds(0.68);
    EXPECT_FALSE(built.bombKing->removed());
    EXPECT_TRUE(built.xeCar->activeSelf());
    // Taken while the object still exists. After the next steps it is freed, so built.bombKing
    // must not be followed any more and only the handle can tell that it is gone.
    engine::ObjectHandle kingHandle = built.bombKing->handle();
    h.stepSeconds(0.04);
    EXPECT_EQ(kingHandle.get(), nullptr) << "the guarded objective is removed";
    EXPECT_FALSE(built.xeCar->activeSelf()) << "the vehicle is only hidden";
    EXPECT_FALSE(built.xeCar->removed());
}

// ---- the shipped levels with objectives

std::filesystem::path mapsFolder() {
    // Resolved from this source file's path and not from the working directory, so the tests may
    // be started from anywhere as long as the source tree is in place.
    return std::filesystem::path(__FILE__).parent_path() / "../../assets/maps";
}

// A load error is recorded as a test failure even when a map came back. Without a map there is
// nothing to return, so the exception ends the calling test.
game::LevelMap shipped(int level) {
    auto load = game::loadLevelMap(game::levelMapPath(mapsFolder(), level));
    EXPECT_EQ(load.error, "");
    if (!load.map) throw std::runtime_error("level " + std::to_string(level) + ": " + load.error);
    return *load.map;
}

// How far a point lies outside an obstacle's box.
double gap(const game::Obstacle& o, Vec2 p) {
    // Turns the point into the obstacle's own axes, where the box is upright and half its size is
    // the reach on each side. Clamping at 0 makes a point inside give exactly 0. For an unrotated
    // 2 x 2 box at the origin, the point (4, 5) is 3 and 4 outside, so the gap is 5.
    const Vec2 l = engine::rotated(p - o.center, -o.rotation);
    const double dx = std::max(0.0, double(std::abs(l.x)) - o.size.x / 2);
    const double dy = std::max(0.0, double(std::abs(l.y)) - o.size.y / 2);
    return std::hypot(dx, dy);
}

double nearestObstacle(const game::LevelMap& map, Vec2 p) {
    // A map without obstacles returns this large value, which passes the minimum distance checks.
    double best = 1e9;
    for (const game::Obstacle& o : map.obstacles)
        best = std::min(best, gap(o, p));
    return best;
}

// A failed ASSERT leaves only this function, so the level tests go on afterwards and check their
// own objective before reading its place.
void expectPlayable(const game::LevelMap& map) {
    // Guards the loop below, which reads three spawners by position and expects them in order,
    // numbered from 1.
    ASSERT_EQ(map.spawners.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(map.spawners[i].index, i + 1);
        EXPECT_FALSE(map.spawners[i].codes.empty()) << "spawner " << i + 1;
        EXPECT_LE(map.spawners[i].codes.size(), 3u) << "an early level's gentle list";
    }
    EXPECT_GT(nearestObstacle(map, map.playerStart), 3.0) << "room to walk at the start";
    ASSERT_TRUE(map.collectPoint);
    // Gathers the spots that have to be reachable, with the objectives only if the map has them,
    // so one set of checks covers all kinds of level.
    std::vector<Vec2> places{map.playerStart, *map.collectPoint};
    for (const auto& s : map.spawners)
        places.push_back(s.position);
    if (map.guardedObjective) places.push_back(*map.guardedObjective);
    if (map.targetVehicle) places.push_back(*map.targetVehicle);
    for (Vec2 p : places) {
        EXPECT_GT(p.x, 1.0f);
        EXPECT_LT(p.x, float(map.width - 1));
        // Maps extend downwards from y = 0 to -height, hence the negative bounds. Each spot must
        // keep more than one unit from every edge: with height 20, y lies between -19 and -1.
        EXPECT_LT(p.y, -1.0f);
        EXPECT_GT(p.y, -float(map.height - 1));
        EXPECT_GT(nearestObstacle(map, p), 0.5) << p.x << ", " << p.y;
    }
}

TEST(Level02Map, HoldsAGuardedObjectiveInTheOpen) {
    const game::LevelMap map = shipped(2);
    expectPlayable(map);
    ASSERT_TRUE(map.guardedObjective);
    EXPECT_FALSE(map.targetVehicle);
    // Room for the objective's art and for bots to come at it from every side.
    EXPECT_GT(nearestObstacle(map, *map.guardedObjective), 3.0);
}

TEST(Level03Map, HoldsATargetVehicleBehindCover) {
    const game::LevelMap map = shipped(3);
    expectPlayable(map);
    ASSERT_TRUE(map.targetVehicle);
    EXPECT_FALSE(map.guardedObjective);
    const Vec2 car = *map.targetVehicle;
    // Clear of the vehicle's art (1.5 x 2.5), yet with cover close by.
    EXPECT_GT(nearestObstacle(map, car), 1.5);
    EXPECT_LT(nearestObstacle(map, car), 3.0);
    // The straight line from the soldier's start is blocked by some obstacle.
    bool blocked = false;
    // Samples the line in hundredths of its length and leaves out both ends. Comparing with
    // exactly 0.0 works because gap returns that value for any point inside a box.
    for (float t = 0.05f; t < 0.95f && !blocked; t += 0.01f) {
        const Vec2 p = map.playerStart + (car - map.playerStart) * t;
        blocked = nearestObstacle(map, p) == 0.0;
    }
    EXPECT_TRUE(blocked) << "no cover between the start and the vehicle";
}

}  // namespace
