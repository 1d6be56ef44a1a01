// Shots, bombs, effects and walls in a level.
#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "game/core/tags.h"
#include "game/play/effects.h"
#include "game/play/projectiles.h"
#include "game/scenes/level_templates.h"
#include "game/scenes/physics_layers.h"
#include "level_fixture.h"

namespace {

using engine::Vec2;

class ProjectileTest : public dftest::LevelTest {
protected:
    // Each call sets up the layers on the test world's own physics and builds the templates from
    // the result, so the objects made from them collide by that world's layers.
    game::LevelTemplates templates() {
        return game::makeLevelTemplates(
            game::setUpLayers(engine::physics::PhysicsWorld::of(h.world())));
    }
};

TEST_F(ProjectileTest, ShotEndsPastItsRangeWithAnImpact) {
    start();
    camera().pauseGame = true;  // the soldier holds fire; shots fly on
    stick("joystickTurn").setAxes({1, 0});
    // The loop below adds 0.02 to flown for each step, so the two numbers must change together.
    h.setRealStep(0.02);
    engine::GameObject& shot = h.world().instantiate(templates().bullet, {2, 0});
    engine::ObjectHandle handle = shot.handle();
    double flown = 0;
    // The limit of 3 s ends the loop if the shot is never removed; the time check after it then
    // fails instead of the test hanging.
    while (handle && flown < 3) {
        h.step();
        flown += 0.02;
    }
    // A range of 7.5 at speed 7 takes about 1.07 s, and the tolerance covers a little over two
    // steps.
    EXPECT_NEAR(flown, 7.5 / 7.0, 0.05);
    auto impacts = h.world().findAll("DanVaCham");
    ASSERT_EQ(impacts.size(), 1u);
    // The shot starts at x = 2, so its range ends at 9.5. It is removed on the first tick past
    // that, which puts the impact slightly beyond.
    EXPECT_GT(impacts[0]->position().x, 9.5f);
    EXPECT_LT(impacts[0]->position().x, 9.7f);
    h.stepSeconds(0.3);
    EXPECT_EQ(count("DanVaCham"), 0u) << "an impact lasts 0.25 s";
}

// Far from the origin a centred stick would otherwise turn the shot back through the soldier.
TEST_F(ProjectileTest, StickCentredOnTheFirstTickKeepsTheSpawnDirection) {
    map.playerStart = {50, 50};
    start();
    struct Case {
        game::Weapon weapon;
        const char* made;
        float speed;
    };
    for (Case c :
         {Case{game::Weapon::Pistol, "bullet", 7.0f}, Case{game::Weapon::Bombs, "bomb", 5.0f}}) {
        soldier().flagVuKhi = c.weapon;
        stick("joystickTurn").setAxes({0, 1});
        // With the last shot put 0.8 s back, the next step is expected to fire exactly one
        // projectile.
        lastShotAgo(0.8);
        h.step();
        auto made = h.world().findAll(c.made);
        ASSERT_EQ(made.size(), 1u) << c.made;
        auto* body = made[0]->get<engine::physics::Body>();
        ASSERT_EQ(body->velocity(), Vec2{}) << "not yet aimed: its first tick is to come";
        // The stick is centred between the spawn and the first tick. The shot must still fly along
        // {0, 1}, the direction held when it was fired, at its weapon's full speed.
        stick("joystickTurn").setAxes({0, 0});
        h.step();
        EXPECT_NEAR(body->velocity().x, 0.0f, 1e-3) << c.made;
        EXPECT_NEAR(body->velocity().y, c.speed, 1e-3) << c.made;
        h.stepSeconds(1.5);  // gone at its range or fuse before the next
    }
}

TEST_F(ProjectileTest, BombFuseCountsTheWallClockAcrossAPause) {
    start();
    h.setRealStep(0.01);
    engine::GameObject& bomb = h.world().instantiate(templates().bomb, {1, 0});
    engine::ObjectHandle handle = bomb.handle();
    h.stepSeconds(0.5);
    ASSERT_TRUE(handle);
    h.world().setTimeScale(0.0);
    h.stepSeconds(1.2);  // the field now reads about 700 and no physics tick looked
    // The fuse reads a millisecond field that wraps each second. After 0.5 + 1.2 s it stands near
    // 700, having passed its end and wrapped while the game was paused, so the bomb lives on.
    // Another 0.2 s brings about 900, and 0.07 s more brings about 970, where it goes off.
    EXPECT_TRUE(handle);
    h.world().setTimeScale(1.0);
    h.stepSeconds(0.2);
    EXPECT_TRUE(handle) << "the field reads about 900";
    h.stepSeconds(0.07);
    EXPECT_FALSE(handle);
    EXPECT_EQ(count("bombNo"), 1u);
    EXPECT_EQ(h.world().findAll("bombNo")[0]->tag(), game::tags::BombNoPlayer);
}

TEST_F(ProjectileTest, ShotTouchingTwoWallsIsRemovedOnceWithAnImpactAtEach) {
    // The two walls mirror each other about y = 0, the line the shot flies along, so it meets both
    // at once. At speed 7 it covers 2.8 units in 0.4 s, enough to reach them from x = 4.
    map.obstacles.push_back({game::Obstacle::Kind::Wall, "WallA", {6, 0.3f}, {1, 0.5f}, 0, ""});
    map.obstacles.push_back({game::Obstacle::Kind::Wall, "WallB", {6, -0.3f}, {1, 0.5f}, 0, ""});
    start();
    camera().pauseGame = true;
    stick("joystickTurn").setAxes({1, 0});
    engine::GameObject& shot = h.world().instantiate(templates().bullet, {4, 0});
    engine::ObjectHandle handle = shot.handle();
    h.stepSeconds(0.4);
    EXPECT_FALSE(handle);
    EXPECT_EQ(count("DanVaCham"), 2u);
}

TEST_F(ProjectileTest, EffectsTurnPlayTheirSoundAndGoAfterTheirLifetime) {
    start();
    auto t = templates();
    h.world().instantiate(t.bombNo, {0, 0});
    h.world().instantiate(t.mauVaCham, {0, 0});
    h.setRealStep(0.01);
    h.step();
    EXPECT_EQ(played("explosion"), 1);
    h.stepSeconds(0.25);
    EXPECT_EQ(count("MauVaCham"), 0u);
    EXPECT_EQ(count("BombNo"), 1u);
    // Unlike the bomb's fuse, an effect's lifetime runs on game time: 2 s at time scale 0 use up
    // none of it.
    h.world().setTimeScale(0);
    h.stepSeconds(2);
    EXPECT_EQ(count("BombNo"), 1u) << "frozen with the game";
    h.world().setTimeScale(1);
    h.stepSeconds(0.5);
    EXPECT_EQ(count("BombNo"), 0u);
}

TEST_F(ProjectileTest, SoldierWalkingIntoABlastIsHurtOncePerEntry) {
    start();
    int before = soldier().health;
    h.world().instantiate(templates().bombNo, {0.5f, 0});
    // The soldier stays in the blast over several ticks yet loses 40 once, because the damage
    // belongs to entering it and not to each tick inside.
    h.stepSeconds(0.3);
    EXPECT_EQ(soldier().health, before - 40);
}

}  // namespace
