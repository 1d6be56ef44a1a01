// What bots fire: straight bullets, the thrown bomb and the rocket, in a level.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "game/core/tags.h"
#include "game/enemies/bot_projectiles.h"
#include "game/scenes/enemy_templates.h"
#include "game/scenes/level_templates.h"
#include "game/scenes/physics_layers.h"
#include "level_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using Shot = engine::Template game::EnemyProjectileTemplates::*;

class BotProjectileTest : public dftest::LevelTest {
protected:
    // Built on first use, because it configures the physics world of the harness and so needs that
    // world to exist. The result is kept, so blocks and projectile templates share one set of
    // layers.
    game::Layers& layers() {
        if (!layers_) layers_ = game::setUpLayers(engine::physics::PhysicsWorld::of(h.world()));
        return *layers_;
    }
    // Also built once on first use. The projectile templates take the level templates as input,
    // and both are made from the same layers() result.
    game::EnemyProjectileTemplates& shots() {
        if (!shots_)
            shots_ =
                game::makeEnemyProjectileTemplates(layers(), game::makeLevelTemplates(layers()));
        return *shots_;
    }
    // The pointer to member picks the template. The returned reference is good only while the
    // projectile lives, so tests that wait for its end keep a handle instead.
    GameObject& fire(Shot which, Vec2 at) { return h.world().instantiate(shots().*which, at); }

    // A still object with a solid box, like the bodies and obstacles a projectile meets.
    GameObject& block(std::string_view tag, Vec2 at, Vec2 size) {
        GameObject& o = h.world().create(std::string(tag));
        o.setTag(std::string(tag));
        o.setPosition(at);
        o.add<engine::physics::Body>(engine::physics::BodyType::Static)
            .addBox(size)
            .setLayer(layers().solid);
        return o;
    }
    // The guarded objective's stand-in: found by its tag, nothing more.
    GameObject& objective(Vec2 at) {
        // It gets no body, so a projectile can aim at it but cannot collide with it.
        GameObject& o = h.world().create("BombKing");
        o.setTag(std::string(game::tags::BombKing));
        o.setPosition(at);
        return o;
    }
    void putSoldier(Vec2 p) { soldier().object().setPosition(p); }
    // start() leaves one 1/60-s frame in the physics step's accumulator; this frame tops it up to
    // a whole step, so that from here on 0.01-s frames step physics on every second frame.
    void alignPhysicsSteps() {
        h.setRealStep(engine::World::kFixedStep - 1.0 / 60.0);
        h.step();
    }
    // The object must carry a Body, since the pointer from get() is dereferenced directly.
    static Vec2 velocity(const GameObject& o) { return o.get<engine::physics::Body>()->velocity(); }

    std::optional<game::Layers> layers_;
    std::optional<game::EnemyProjectileTemplates> shots_;
};

void expectNear(Vec2 got, Vec2 want, float tolerance, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
}

// ---- Straight bullets -------------------------------------------------------------------------

struct AimCase {
    const char* name;
    // A pointer to member rather than a template, because the test parameters are built before any
    // fixture, and so before there is a world to make templates for.
    Shot shot;
    float speed;
    float objectiveDistance;
    // Which of the two targets the shot is expected to pick at this distance; the soldier is the
    // other one.
    bool atObjective;
};

class BulletAimTest : public BotProjectileTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(BulletAimTest, AimsAtACloseObjectiveElseAtTheSoldierAsTheyStoodAtCreation) {
    const AimCase& c = GetParam();
    start();
    const Vec2 from{6, 5};
    // Straight above the shot, while the soldier at the origin lies below and to the left, so the
    // two aims cannot be confused. At speed 4 the objective gives velocity (0, 4) and the soldier
    // about (-3.07, -2.56).
    const Vec2 objectiveAt = from + Vec2{0, c.objectiveDistance};
    GameObject& king = objective(objectiveAt);
    // The objective has to exist before this call, because the aim is taken when the bullet is
    // created and not when it launches.
    GameObject& bullet = fire(c.shot, from);
    // Both move off before the launch; the aim was taken already.
    putSoldier({-4, 2});
    king.setPosition({30, -30});
    h.step();

    Vec2 aim = c.atObjective ? objectiveAt : Vec2{0, 0};
    Vec2 direction = (aim - from).normalized();
    expectNear(velocity(bullet), direction * c.speed, 1e-4f, c.name);
    // Taking off 90 degrees makes rotation 0 face up: a shot straight up has an angle of 90 and so
    // expects a rotation of 0.
    double heading = engine::normalizeDegrees(engine::angleOf(direction) - 90.0);
    EXPECT_NEAR(bullet.rotation(), heading, 1e-3) << c.name << ": faces its aim at once";
}

INSTANTIATE_TEST_SUITE_P(
    Distances, BulletAimTest,
    ::testing::Values(
        AimCase{"bullet 2.9", &game::EnemyProjectileTemplates::botBullet, 4, 2.9f, true},
        AimCase{"bullet 3", &game::EnemyProjectileTemplates::botBullet, 4, 3.0f, true},
        AimCase{"bullet 3.1", &game::EnemyProjectileTemplates::botBullet, 4, 3.1f, false},
        AimCase{"rifle 3.9", &game::EnemyProjectileTemplates::botAkaBullet, 5, 3.9f, true},
        AimCase{"rifle 4", &game::EnemyProjectileTemplates::botAkaBullet, 5, 4.0f, true},
        AimCase{"rifle 4.1", &game::EnemyProjectileTemplates::botAkaBullet, 5, 4.1f, false}),
    [](const ::testing::TestParamInfo<AimCase>& c) {
        // GoogleTest accepts only letters, digits and underscores in these names, and each must be
        // unique, so "bullet 2.9" becomes "bullet_2_9". The lambda takes unsigned char because
        // std::isalnum is undefined for negative values.
        std::string n = c.param.name;
        std::replace_if(
            n.begin(), n.end(), [](unsigned char ch) { return !std::isalnum(ch); }, '_');
        return n;
    });

struct RangeCase {
    const char* name;
    Shot shot;
    float speed;
    // Distance from the firing point that the bullet must have passed before it ends by itself.
    float range;
};

class BulletRangeTest : public BotProjectileTest,
                        public ::testing::WithParamInterface<RangeCase> {};

TEST_P(BulletRangeTest, FliesStraightThroughItsOldAimAndEndsPastItsRangeWithAnImpact) {
    const RangeCase& c = GetParam();
    start();
    h.setRealStep(0.02);  // one physics step a frame
    const Vec2 from{0, 5};
    // The soldier stands at the origin, straight below, so the expected velocity has no x part. He
    // is moved away before the first step, which shows that the aim dates from creation.
    GameObject& bullet = fire(c.shot, from);
    engine::ObjectHandle handle = bullet.handle();
    putSoldier({-20, -20});
    h.step();
    const Vec2 launched = velocity(bullet);
    expectNear(launched, {0, -c.speed}, 1e-4f, "at the soldier's old place");

    Vec2 lastSeen = from;
    int frames = 0;
    // The cap of 500 frames is 10 s, far more than the roughly 94 frames (7.5 / 4 / 0.02) or 100
    // frames (10 / 5 / 0.02) a flight takes. It only keeps a bullet that never ends from hanging
    // the test.
    while (handle && frames < 500) {
        // Read before the step, because the handle is empty after the step that removes the bullet
        // and its last position could not be asked for any more.
        lastSeen = handle->position();
        // Compared exactly, without a tolerance, so even a tiny correction of the course fails.
        EXPECT_EQ(velocity(*handle), launched) << "a straight bullet never steers";
        putSoldier({frames % 2 ? 15.0f : -15.0f, -20});  // somewhere new every frame
        h.step();
        ++frames;
    }
    ASSERT_FALSE(handle) << c.name;
    auto impacts = h.world().findAll("DanVaCham");
    ASSERT_EQ(impacts.size(), 1u) << c.name;
    const Vec2 at = impacts[0]->position();
    expectNear(at, lastSeen, 1e-5f, "left where the bullet was");
    // The first physics step past the range ends it.
    EXPECT_GT(engine::distance(from, at), c.range) << c.name;
    // The overshoot is at most one step of flight: 4 x 0.02 = 0.08 for the bullet, so it ends
    // between 7.5 and 7.58, and 0.1 for the rifle. The extra 1e-3 covers float rounding.
    EXPECT_LE(engine::distance(from, at), c.range + c.speed * 0.02 + 1e-3) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BulletRangeTest,
    ::testing::Values(RangeCase{"bullet", &game::EnemyProjectileTemplates::botBullet, 4, 7.5f},
                      RangeCase{"rifle", &game::EnemyProjectileTemplates::botAkaBullet, 5, 10}),
    [](const ::testing::TestParamInfo<RangeCase>& c) { return std::string(c.param.name); });

TEST_F(BotProjectileTest, BulletsHurtTheSoldierOnceAndWallsStopThem) {
    // Centred at y = -6 and 1 high, so its upper face is at -5.5, where the impact is expected
    // below.
    map.obstacles.push_back({game::Obstacle::Kind::Wall, "Wall", {0, -6}, {8, 1}, 0, ""});
    start();
    for (Shot shot : {&game::EnemyProjectileTemplates::botBullet,
                      &game::EnemyProjectileTemplates::botAkaBullet}) {
        // The second pass needs this reset, since the first one leaves the soldier behind the
        // wall.
        putSoldier({0, 0});
        h.step();
        // Read anew in each pass, because the hit in the pass before has already cost 10.
        const int before = soldier().health;
        engine::ObjectHandle toSoldier = fire(shot, {3, 0}).handle();
        // Three units take 0.75 s at speed 4 and 0.6 s at speed 5, so either shot has arrived by
        // then.
        h.stepSeconds(1.0);
        EXPECT_FALSE(toSoldier);
        EXPECT_EQ(soldier().health, before - 10);

        // At the soldier behind the wall, well inside the bullet's range.
        putSoldier({0, -10});
        h.step();
        engine::ObjectHandle toWall = fire(shot, {0, -2}).handle();
        // Stepping stops on the very frame the bullet goes, so that its short-lived impact is
        // still there to be found. The wall's face is 3.5 units away, under a second of flight,
        // and the cap is 2 s of 1/60-s frames.
        for (int frame = 0; toWall && frame < 120; ++frame)
            h.step();
        EXPECT_FALSE(toWall);
        auto impacts = h.world().findAll("DanVaCham");
        ASSERT_EQ(impacts.size(), 1u) << "left by the wall";
        EXPECT_NEAR(impacts[0]->position().y, -5.5f, 0.2f);
        EXPECT_EQ(soldier().health, before - 10) << "stopped by the wall before it";
        h.stepSeconds(0.5);  // the impact fades
    }
}

// ---- Thrown bomb ------------------------------------------------------------------------------

TEST_F(BotProjectileTest, BombIsThrownAtTheSoldierGiveOrTakeTwoUnitsOnEachAxis) {
    start();
    // From far off along one axis, the throw's line crosses the soldier's place at the offset
    // drawn for the other axis (scaled by at most 100 / 98).
    struct Side {
        Vec2 from;
        bool alongX;
    };
    // Each side reveals the offset on one axis only, since the offset along the line of flight
    // hardly changes the direction. Both are needed to cover x and y.
    for (Side side : {Side{{100, 0}, true}, Side{{0, 100}, false}}) {
        std::vector<engine::ObjectHandle> bombs;
        bombs.reserve(40);
        // Forty throws make it very likely that the outer quarter of the range is hit on both
        // ends, which the last two checks ask for.
        for (int i = 0; i < 40; ++i)
            bombs.push_back(fire(&game::EnemyProjectileTemplates::bomb, side.from).handle());
        h.step();
        std::vector<float> crossings;
        crossings.reserve(bombs.size());
        for (const auto& b : bombs) {
            ASSERT_TRUE(b);
            Vec2 v = velocity(*b);
            EXPECT_NEAR(v.length(), 6.0, 1e-4);
            // Time until the bomb's line, extended past its fuse, reaches the soldier's axis. From
            // (100, 0) with v.x near -6 that is about 16.7 s, and v.y times it is the height of
            // the crossing.
            float t = side.alongX ? -side.from.x / v.x : -side.from.y / v.y;
            crossings.push_back(side.alongX ? v.y * t : v.x * t);
        }
        auto [lo, hi] = std::minmax_element(crossings.begin(), crossings.end());
        // The crossing is dy x 100 / (100 - dx) for an aim at (dx, dy). The worst case, dx = 2 and
        // dy = 2, gives 200 / 98, about 2.04.
        EXPECT_GE(*lo, -2.0f * 100 / 98 - 1e-3f);
        EXPECT_LE(*hi, 2.0f * 100 / 98 + 1e-3f);
        EXPECT_LT(*lo, -1.5f) << "the whole range is drawn from";
        EXPECT_GT(*hi, 1.5f) << "the whole range is drawn from";
        h.stepSeconds(1.2);  // all gone off
    }
}

TEST_F(BotProjectileTest, BombLandsNearWhereTheSoldierStoodAndGoesOffAsBombNo) {
    start();
    h.setRealStep(0.02);
    // From a fuse's flight away (47 steps of 6 x 0.02), so it ends near the aim point.
    const Vec2 from{47 * 6 * 0.02f, 0};
    std::vector<engine::ObjectHandle> bombs;
    bombs.reserve(10);
    for (int i = 0; i < 10; ++i)
        bombs.push_back(fire(&game::EnemyProjectileTemplates::bomb, from).handle());
    h.step();
    putSoldier({-20, 20});  // out of the way after the throw
    // Long enough for the fuse to run out, yet short enough that the blasts have not gone before
    // they are counted.
    h.stepSeconds(1.1);
    for (const auto& b : bombs)
        EXPECT_FALSE(b);
    auto blasts = h.world().findAll("BombNo");
    ASSERT_EQ(blasts.size(), bombs.size());
    float spread = 0;
    for (GameObject* blast : blasts) {
        EXPECT_EQ(blast->tag(), game::tags::BombNo);
        // Offsets of 2 on both axes put the aim at most 2 x sqrt(2), about 2.83, away. The bomb
        // flies its 5.64 units whatever the aim: aimed at (2, 2) it ends near (0.70, 2.72), about
        // 2.80 from the soldier's old place.
        EXPECT_LE(engine::distance(blast->position(), {0, 0}), 2 * std::sqrt(2.0) + 0.05);
        spread = std::max(
            spread, static_cast<float>(engine::distance(blast->position(), blasts[0]->position())));
    }
    EXPECT_GT(spread, 0.5f) << "scattered, not all on one spot";
}

TEST_F(BotProjectileTest, BombFuseReadsOnlyTheMillisecondField) {
    start();
    alignPhysicsSteps();
    h.setRealStep(0.01);  // a physics step every other frame, at fuse readings 10, 30, ...
    engine::ObjectHandle bomb = fire(&game::EnemyProjectileTemplates::bomb, {5, 5}).handle();
    // Physics steps fall on even frames here: reading 10 in frame 2, 950 in frame 96 and 970 in
    // frame 98. So 97 frames include the reading of 950 and stop just short of the next one.
    h.step(97);
    ASSERT_TRUE(bomb) << "the step reading exactly 950 does not set it off";
    // Frame 97 has no physics step, and the bomb goes off in the next one, so this is the place
    // where the blast must appear.
    Vec2 last = bomb->position();
    h.step();
    EXPECT_FALSE(bomb) << "the step reading 970 does";
    auto blasts = h.world().findAll("BombNo");
    ASSERT_EQ(blasts.size(), 1u);
    expectNear(blasts[0]->position(), last, 1e-4f, "where it lay");

    // No physics step inside the window: the field wraps and the fuse waits a second more.
    engine::ObjectHandle late = fire(&game::EnemyProjectileTemplates::bomb, {5, 5}).handle();
    h.step(90);
    // At time scale 0 no physics step runs, while the clock the fuse reads goes on.
    h.world().setTimeScale(0);
    h.step(20);  // readings 910 .. 1100 pass unseen
    h.world().setTimeScale(1);
    // 90 + 20 + 80 frames make 1.9 s, so the millisecond field is back near 900 and the bomb is
    // still waiting. Ten more frames carry it through the window, this time with physics running.
    h.step(80);
    EXPECT_TRUE(late) << "reading about 900";
    h.step(10);
    EXPECT_FALSE(late);
}

// ---- Rocket -----------------------------------------------------------------------------------

TEST_F(BotProjectileTest, RocketWaitsSteersFourTimesAtTheMovingSoldierThenCoasts) {
    start();
    h.setRealStep(0.01);
    const Vec2 from{0, 8};
    engine::ObjectHandle handle = fire(&game::EnemyProjectileTemplates::rocket, from).handle();
    // All of them lie well below the rocket's start and differ in direction, so each steering
    // gives a new velocity. That matters because steerings are recognised by a change of velocity.
    const Vec2 spots[] = {{-3, 0}, {3, -1}, {0, -2}, {-2, 1}, {2, 0}, {4, -2}};

    struct Steering {
        int frame;
        Vec2 velocity, soldier, rocket;
    };
    std::vector<Steering> steerings;
    Vec2 seen;
    // With at most 22 frames between steerings, the fourth comes by frame 1 + 4 x 22 = 89. The
    // rest of the 300 frames would show a fifth one as a further change.
    for (int frame = 1; frame <= 300 && handle; ++frame) {
        // Somewhere new every 0.1 s; once it coasts, far off its line.
        if (frame % 10 == 0)
            putSoldier(frame < 90 ? spots[(frame / 10) % 6]
                                  : Vec2{frame % 20 ? 20.0f : -20.0f, 20});
        h.step();
        if (!handle) break;
        if (frame < 20) expectNear(handle->position(), from, 1e-5f, "still before it steers");
        Vec2 v = velocity(*handle);
        // A rocket still waiting has zero velocity, equal to the initial value of seen, so nothing
        // is recorded until it first steers.
        if (!(v == seen))
            steerings.push_back({frame, v, soldier().object().position(), handle->position()});
        seen = v;
    }
    ASSERT_TRUE(handle);
    ASSERT_EQ(steerings.size(), 4u);
    int previous = 1;  // the frame of its start
    for (const Steering& s : steerings) {
        const std::string at = "frame " + std::to_string(s.frame);
        // 20 to 22 frames of 0.01 s: a wait of 0.2 s, with up to two frames of slack.
        EXPECT_GE(s.frame - previous, 20) << at;
        EXPECT_LE(s.frame - previous, 22) << at;
        previous = s.frame;
        expectNear(s.velocity, (s.soldier - s.rocket).normalized() * 4.5f, 1e-3f, at);
    }
    EXPECT_FALSE(steerings[0].velocity == steerings[1].velocity) << "a new aim each time";
}

struct ContactCase {
    const char* tag;
    bool explodes;
};

class RocketContactTest : public BotProjectileTest,
                          public ::testing::WithParamInterface<ContactCase> {};

TEST_P(RocketContactTest, GoesOffOnlyOnTheSoldierOrAnObstacle) {
    const ContactCase& c = GetParam();
    start();
    h.setRealStep(0.01);
    const bool soldierItself = std::string(c.tag) == game::tags::PlayerTag;
    // Spans y 2.75 to 3.25, across the rocket's way down to the soldier.
    if (!soldierItself) block(c.tag, {0, 3}, {4, 0.5f});
    engine::ObjectHandle rocket = fire(&game::EnemyProjectileTemplates::rocket, {0, 6}).handle();
    // The soldier waits below the block; the rocket flies straight down at it.
    while (rocket && rocket->position().y > (soldierItself ? -1.0f : 2.0f) &&
           h.world().frameCount() < 1000)
        h.step();
    // The loop above ended because the rocket went off, or passed its mark, or the world reached
    // 1000 frames. For a block the mark is y = 2, below its lower face but still clear of the
    // soldier, so a rocket alive there went through.
    if (c.explodes) {
        EXPECT_FALSE(rocket) << c.tag;
        auto blasts = h.world().findAll("RocketNo");
        ASSERT_EQ(blasts.size(), 1u) << c.tag;
        EXPECT_NEAR(blasts[0]->position().x, 0.0f, 1e-3) << c.tag;
        // The blast must be on the near side: about at the block's upper face at 3.25, or above
        // the soldier's centre, not somewhere inside the target.
        EXPECT_GT(blasts[0]->position().y, soldierItself ? 0.2f : 3.2f) << c.tag;
    } else {
        EXPECT_TRUE(rocket) << c.tag << ": passes through";
        EXPECT_EQ(count("RocketNo"), 0u) << c.tag;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tags, RocketContactTest,
    ::testing::Values(ContactCase{"PlayerTag", true}, ContactCase{"Environment", true},
                      ContactCase{"botAI", false}, ContactCase{"BombKing", false}),
    [](const ::testing::TestParamInfo<ContactCase>& c) { return std::string(c.param.tag); });

TEST_F(BotProjectileTest, RocketThatMissesFliesOn) {
    start();
    h.setRealStep(0.02);
    engine::ObjectHandle rocket = fire(&game::EnemyProjectileTemplates::rocket, {0, 6}).handle();
    // Steerings come about every 0.2 s, so this covers those near 0.2 and 0.4 s; the next second
    // covers the remaining two.
    h.stepSeconds(0.5);  // two steerings down at the soldier
    putSoldier({-25, 0});
    h.stepSeconds(1.0);  // two more, now sideways
    const Vec2 v = velocity(*rocket);
    putSoldier({25, 25});
    // Six seconds at 4.5 units/s are 27 units, enough to get more than 25 away from the start.
    h.stepSeconds(6.0);
    ASSERT_TRUE(rocket);
    EXPECT_EQ(velocity(*rocket), v);
    EXPECT_GT(engine::distance(rocket->position(), {0, 6}), 25.0) << "no range of its own";
}

}  // namespace
