// The soldier: move shaping, aiming, cadences, ammunition, switching, hits and death.
#include <cmath>

#include "engine/physics/body.h"
#include "game/core/tags.h"
#include "game/play/weapon_buttons.h"
#include "level_fixture.h"

namespace {

using engine::Vec2;
using game::PlayerMainController;

// Drives the soldier through a running level and compares what comes out: shots by object name,
// sounds, labels, health and animations. A test first writes the profile or the map and then calls
// start(), since the level is built from them. After that it sets a stick or a button, moves time
// on with h.step() or h.stepSeconds(), and looks at the scene. Most firing tests move the last
// shot into the past with lastShotAgo() instead of playing out the wait. Hits are handed over
// through deliverTrigger, so they need no physics step.
class SoldierTest : public dftest::LevelTest {};

// An axis weaker than 0.15 is multiplied by five and a stronger one is left alone, so the result
// jumps down at the limit: 0.149 gives 0.745 but 0.15 gives 0.15.
TEST(SoldierRules, MoveAxisShapingAndAimDeadZone) {
    struct Case {
        float in, out;
    };
    for (Case c : {Case{0.1f, 0.5f}, Case{0.15f, 0.15f}, Case{-0.15f, -0.15f}, Case{0.149f, 0.745f},
                   Case{-0.1f, -0.5f}, Case{1, 1}, Case{0, 0}})
        EXPECT_FLOAT_EQ(PlayerMainController::shapeAxis(c.in), c.out) << c.in;
    EXPECT_FALSE(PlayerMainController::insideDeadZone({0.35f, 0})) << "exactly 0.35 aims";
    EXPECT_FALSE(PlayerMainController::insideDeadZone({0, -0.35f}));
    // This push is about 0.495 long and still counts as inside, because the dead zone compares
    // each axis with 0.35 by itself and not the length of the vector.
    EXPECT_TRUE(PlayerMainController::insideDeadZone({0.3499f, -0.3499f}));
}

TEST_F(SoldierTest, StartReadsTheProfile) {
    h.store().writeInt(game::keys::uAka2, 21);
    start(12);
    EXPECT_EQ(soldier().health, 300);
    EXPECT_EQ(soldier().satthuongAka, 21) << "second chapter damage from level 11 on";
    EXPECT_EQ(soldier().satthuongBomb, 40);
    EXPECT_EQ(soldier().numBulletAka, 500.0f);
    EXPECT_EQ(soldier().flagVuKhi, game::Weapon::Pistol);
    // With the pistol in hand the label shows "#" and not a count, although the 500 rifle rounds
    // are already loaded.
    EXPECT_EQ(h.find("showDan")->get<engine::ui::Label>()->text, "#");
}

TEST_F(SoldierTest, MovesAtShapedSpeedPerAxis) {
    start();
    // Shaping turns 0.1 into 0.5 and leaves 0.15 as it is; at 3.2 units a second that makes 1.6
    // and 0.48, so the weaker push moves him farther.
    stick("joystickRun").setAxes({0.1f, 0.15f});
    h.stepSeconds(1.0);
    Vec2 p = soldier().object().position();
    EXPECT_NEAR(p.x, 1.6f, 0.06f);
    EXPECT_NEAR(p.y, 0.48f, 0.03f);
}

TEST_F(SoldierTest, FirstShotWaitsForTheIntervalThenKeepsTheCadence) {
    start();
    stick("joystickTurn").setAxes({1, 0});
    // Frames of 10 ms are fine enough to put 0.49 s and 0.52 s on either side of the pistol's 500
    // ms.
    h.setRealStep(0.01);
    h.stepSeconds(0.49);
    EXPECT_EQ(count("bullet"), 0u);
    h.stepSeconds(0.03);
    EXPECT_EQ(count("bullet"), 1u);
    EXPECT_EQ(played("pistol"), 1);
}

// The weapon in hand, the seconds since its last shot, and whether a held stick must fire it in
// the next frame.
struct CadenceCase {
    game::Weapon weapon;
    double since;
    bool fires;
};

class CadenceTest : public dftest::LevelTest, public ::testing::WithParamInterface<CadenceCase> {};

TEST_P(CadenceTest, ComparesTheWrappingMillisecondField) {
    const CadenceCase& c = GetParam();
    start();
    // A one-millisecond frame adds next to nothing to the wait being tested; a longer one could
    // carry 0.749 s past the 750 ms of the bombs.
    h.setRealStep(0.001);
    soldier().flagVuKhi = c.weapon;
    stick("joystickTurn").setAxes({1, 0});
    lastShotAgo(c.since);
    h.step();
    // Adding up all three kinds means that a case expecting none also fails if some other weapon
    // fires.
    std::size_t made = count("bullet") + count("bulletAka") + count("bomb");
    EXPECT_EQ(made, c.fires ? 1u : 0u)
        << "weapon " << static_cast<int>(c.weapon) << " after " << c.since << " s";
}

// After 1.2 s the field reads 200: the pistol (500) waits, the rifle (100) fires.
INSTANTIATE_TEST_SUITE_P(Weapons, CadenceTest,
                         ::testing::Values(CadenceCase{game::Weapon::Pistol, 1.2, false},
                                           CadenceCase{game::Weapon::Pistol, 1.501, true},
                                           CadenceCase{game::Weapon::Rifle, 1.2, true},
                                           CadenceCase{game::Weapon::Rifle, 1.05, false},
                                           CadenceCase{game::Weapon::Rifle, 1.101, true},
                                           CadenceCase{game::Weapon::Bombs, 0.749, false},
                                           CadenceCase{game::Weapon::Bombs, 0.76, true}));

TEST_F(SoldierTest, EmptyRifleClicksAtItsCadenceAndMakesNothing) {
    h.store().writeInt(game::keys::BulletAka, 0);
    start();
    // The press only marks the button; the weapon changes in the following step, so the checks
    // come after it.
    game::JoyBtAkaController::instance->onPointerDown();
    h.step();
    EXPECT_EQ(soldier().flagVuKhi, game::Weapon::Rifle);
    EXPECT_EQ(h.find("showDan")->get<engine::ui::Label>()->text, "0");
    EXPECT_EQ(h.find("handleTurn")->get<engine::ui::Image>()->sprite, "ui/handle-rifle");
    stick("joystickTurn").setAxes({0, 1});
    h.setRealStep(0.01);
    h.stepSeconds(0.55);
    EXPECT_EQ(count("bulletAka"), 0u);
    // At 100 ms a click, 0.55 s holds about five; asking for four leaves room for waits that end
    // between two frames.
    EXPECT_GE(played("empty"), 4);
    EXPECT_EQ(h.find("showDan")->get<engine::ui::Label>()->text, "0");
}

// The signed difference of two angles in degrees, in -180..180.
double angleGap(double a, double b) {
    // Plain subtraction would call 350 and 10 degrees 340 apart; the remainder gives -20, so equal
    // directions written a full turn apart compare as equal.
    return std::remainder(a - b, 360.0);
}

// Where the soldier starts and how the aiming stick is held, in world units and stick axes.
struct AimCase {
    Vec2 soldierAt;
    Vec2 stick;
};

class AimTest : public dftest::LevelTest, public ::testing::WithParamInterface<AimCase> {
protected:
    // Fires the selected weapon once and returns what left: its velocity after its first tick.
    Vec2 fireOnce(const char* made) {
        // 800 ms is past both the pistol's 500 and the bombs' 750, and short of the full second at
        // which the millisecond field starts again from 0.
        lastShotAgo(0.8);
        h.step(3);
        auto shots = h.world().findAll(made);
        EXPECT_EQ(shots.size(), 1u) << made;
        return shots.empty() ? Vec2{} : shots.back()->get<engine::physics::Body>()->velocity();
    }
};

// Wherever the soldier stands, what it fires leaves along the stick and it faces that way.
TEST_P(AimTest, ShotsBombsAndFacingFollowTheStickAnywhere) {
    const AimCase& c = GetParam();
    map.playerStart = c.soldierAt;
    start();
    const double stickAngle = engine::angleOf(c.stick);
    stick("joystickTurn").setAxes(c.stick);

    const Vec2 shot = fireOnce("bullet");
    EXPECT_NEAR(angleGap(engine::angleOf(shot), stickAngle), 0.0, 0.5);
    // The speed is the same for every push in the list, from 0.35 to full length, so the stick
    // gives the direction only.
    EXPECT_NEAR(shot.length(), 7.0, 1e-3);

    soldier().flagVuKhi = game::Weapon::Bombs;
    const Vec2 bomb = fireOnce("bomb");
    EXPECT_NEAR(angleGap(engine::angleOf(bomb), stickAngle), 0.0, 0.5);
    EXPECT_NEAR(bomb.length(), 5.0, 1e-3);

    // The art faces up at rotation 0; a second of aiming has long finished the turn.
    h.stepSeconds(1.0);
    EXPECT_NEAR(angleGap(soldier().object().rotation(), stickAngle + 90.0), 0.0, 0.5);
}

// Positions far from the origin matter: if the stick were taken as a point in the world, (1, 0)
// would look right from (0, 0) but point down and left from (50, 50). The last case sits exactly
// on the dead zone's limit and must still aim.
INSTANTIATE_TEST_SUITE_P(
    NearAndFarFromTheOrigin, AimTest,
    ::testing::Values(AimCase{{0, 0}, {1, 0}}, AimCase{{4, 3}, {0, -1}}, AimCase{{50, 50}, {1, 0}},
                      AimCase{{50, 50}, {-0.6f, 0.8f}}, AimCase{{55, 8}, {0.5f, 0.5f}},
                      AimCase{{8, 52}, {-0.36f, -0.9f}}, AimCase{{30, 30}, {0.35f, 0.0f}}));

TEST_F(SoldierTest, RifleInTheSecondChapter) {
    start(11);
    game::JoyBtAkaController::instance->onPointerDown();
    h.step();
    EXPECT_TRUE(soldier().anim->currentStateIs("PlayAka2DungAnim"));
    EXPECT_EQ(soldier().interval(), 80);
    stick("joystickTurn").setAxes({1, 0});
    // 90 ms is enough for this chapter's 80 but not for the first chapter's 100, so a shot here
    // proves that the shorter interval is in use.
    lastShotAgo(0.09);
    h.step();
    EXPECT_EQ(count("bulletAka2"), 1u);
    EXPECT_EQ(h.find("showDan")->get<engine::ui::Label>()->text, "499");
}

TEST_F(SoldierTest, LaterButtonOfTheSameFrameWins) {
    start();
    // The bombs are pressed first and still win, so the order of the presses does not decide; the
    // pistol's press is used up in the same step.
    game::JoyBtBombController::instance->onPointerDown();
    game::JoyBtSungLucController::instance->onPointerDown();
    h.step();
    EXPECT_EQ(soldier().flagVuKhi, game::Weapon::Bombs);
    EXPECT_FALSE(game::JoyBtSungLucController::instance->Press);
}

TEST_F(SoldierTest, TwoHitsInOneStepEachCountAndTheSoldierDiesOnce) {
    start();
    soldier().health = 40;
    auto& w = h.world();
    engine::GameObject& bullet = w.create("botShot");
    bullet.setTag(std::string(game::tags::BotBullet));
    engine::GameObject& rocket = w.create("rocket");
    rocket.setTag(std::string(game::tags::Rocket));
    // Both contacts arrive with no step between them and together take 50: 40 becomes -10. Health
    // is not held at 0, and the later blast takes it on to -50.
    w.deliverTrigger(soldier().object(), bullet);
    w.deliverTrigger(soldier().object(), rocket);
    EXPECT_EQ(soldier().health, -10);
    EXPECT_TRUE(soldier().flagDie);
    EXPECT_TRUE(bullet.removed());
    EXPECT_FALSE(rocket.removed()) << "a rocket removes itself";
    engine::GameObject& blast = w.create("blast");
    blast.setTag(std::string(game::tags::BombNo));
    w.deliverTrigger(soldier().object(), blast);
    EXPECT_EQ(soldier().health, -50);
    // The blast struck a soldier already down: it lowered his health but did not start a second
    // death.
    EXPECT_EQ(played("death"), 1);
    h.step();
    EXPECT_TRUE(soldier().anim->currentStateIs("PlayerDieAnimation"));
    EXPECT_EQ(count("MauVaCham"), 1u);
}

}  // namespace
