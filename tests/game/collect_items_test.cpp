// Loot: its real-time pulse, its flight to the collection point, and what the point credits.
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "game/core/tags.h"
#include "game/play/collect_items.h"
#include "game/scenes/bot_templates.h"
#include "game/scenes/level_hud.h"
#include "game/scenes/physics_layers.h"
#include "level_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using game::CollectItemController;

// startWithPoint has to run before drop, byTag or collect, because it fills layers, point and
// loot. Until then these hold only their default values.
class CollectTest : public dftest::LevelTest {
protected:
    // Builds the level with its collection point; `at` is the map's point (unset: the default).
    void startWithPoint(std::optional<Vec2> at = Vec2{40, 0}) {
        // The map has to be filled in before start(), which builds the level and its collection
        // point from it.
        map.collectPoint = at;
        start();
        camera().pauseGame = true;  // the soldier stands still and holds fire
        // Taken from the same physics world the level was built in. The tests that compare a
        // collider's layer with layers.collector or layers.loot rely on this call giving the
        // numbers the level itself uses.
        layers = game::setUpLayers(engine::physics::PhysicsWorld::of(h.world()));
        // The level builds its collection point from the map.
        point.object = h.world().findWithTag(game::tags::txtDan);
        // Guards the dereference on the next line. A failed ASSERT returns from this helper only,
        // not from the test that called it.
        ASSERT_NE(point.object, nullptr);
        point.collector = point.object->get<game::CollectItemSoundController>();
        loot = game::makeLootTemplates(layers);
    }
    // The step counts toward the item's real-time waits, so a timing test has to take one step's
    // length off the time it waits afterwards.
    GameObject& drop(const engine::Template& t, Vec2 at) {
        GameObject& o = h.world().instantiate(t, at);
        h.step();  // its start runs
        return o;
    }
    // A tag that matches none of the three names gives the health box, so a misspelt tag in a case
    // table would drop hopMau instead of failing here.
    const engine::Template& byTag(const std::string& tag) {
        if (tag == game::tags::Gold) return loot.gold;
        if (tag == game::tags::HopDanAka) return loot.hopDanAka;
        if (tag == game::tags::ThungBomb) return loot.thungBomb;
        return loot.hopMau;
    }
    // The collection point meets `item` as the physics would report it.
    void collect(GameObject& item) { h.world().deliverTrigger(*point.object, item); }

    game::Layers layers{};
    game::CollectPoint point;
    game::LootTemplates loot;
};

// With no point on the map, the level puts it one unit below the player's start: a start at (7, 5)
// gives (7, 4).
TEST_F(CollectTest, CollectionPointStandsWhereTheMapSaysOrBelowTheStart) {
    map.playerStart = {7, 5};
    startWithPoint(std::nullopt);
    EXPECT_EQ(point.object->position(), (Vec2{7, 4}));
    EXPECT_TRUE(point.object->compareTag(game::tags::txtDan));
    auto* body = point.object->get<engine::physics::Body>();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->colliders().size(), 1u);
    EXPECT_TRUE(body->colliders()[0]->isTrigger());
    EXPECT_EQ(body->colliders()[0]->layer(), layers.collector);
    // The same clip name is what played("pickup") counts in the tests below.
    EXPECT_EQ(point.collector->audio->clip, "pickup");
}

// Runs the same checks on each of the four templates. They have to find the level's point as their
// target and cache their own body when they start, which is why each is read only after drop has
// stepped the world.
TEST_F(CollectTest, EveryLootTemplateCollectsItselfAndMeetsOnlyTheCollector) {
    startWithPoint({Vec2{3, 3}});
    EXPECT_EQ(point.object->position(), (Vec2{3, 3}));
    for (const engine::Template* t : {&loot.gold, &loot.hopDanAka, &loot.thungBomb, &loot.hopMau}) {
        GameObject& o = drop(*t, {-5, 0});
        auto* c = o.get<CollectItemController>();
        ASSERT_NE(c, nullptr) << t->name;
        EXPECT_EQ(c->targetObject.get(), point.object) << t->name;
        EXPECT_EQ(c->rg, o.get<engine::physics::Body>()) << t->name;
        EXPECT_FALSE(c->f);
        ASSERT_EQ(c->rg->colliders().size(), 1u);
        EXPECT_TRUE(c->rg->colliders()[0]->isTrigger()) << "walls never stop loot";
        EXPECT_EQ(c->rg->colliders()[0]->layer(), layers.loot);
    }
}

// What an item should look like at one moment: its scale on both axes and whether its flight flag
// f is set.
struct PulseCase {
    double after;  // real seconds since the item started
    float scale;
    bool flying;
};

class LootTimingTest : public CollectTest,
                       public ::testing::WithParamInterface<std::tuple<double, PulseCase>> {};

// The waits are on real time: the pause panel (time scale 0) does not hold them up.
TEST_P(LootTimingTest, PulsesAndShrinksOnRealTime) {
    const auto [timeScale, c] = GetParam();
    startWithPoint();
    // A 0.01 s step is fine enough for cases that sit only 0.05 s before or after a change. It is
    // set before the drop, so the drop's own step has this length too.
    h.setRealStep(0.01);
    GameObject& item = drop(loot.gold, {-20, 0});
    // Set after the drop, so the item starts in running time and only its waits fall into the
    // pause.
    h.world().setTimeScale(timeScale);
    // The drop already used one 0.01 s step: for the 1.95 s case, 1.94 s remain to be stepped.
    h.stepSeconds(c.after - 0.01);
    EXPECT_NEAR(item.localScale().x, c.scale, 1e-5) << c.after << " s at scale " << timeScale;
    EXPECT_NEAR(item.localScale().y, c.scale, 1e-5);
    EXPECT_EQ(item.get<CollectItemController>()->f, c.flying);
    if (timeScale == 0.0) {
        // At 2.55 s the flight flag is already set, yet the item stays where it was dropped,
        // because its body moves only when scaled time does.
        EXPECT_EQ(item.position(), (Vec2{-20, 0})) << "no physics while paused";
    }
}

// The cases sit on both sides of the two changes: to 1.2 at about 2 s, then to 0.6 with the flight
// starting at about 2.5 s. Combine runs each of the four at time scale 1 and at 0, eight tests in
// all.
INSTANTIATE_TEST_SUITE_P(Pauses, LootTimingTest,
                         ::testing::Combine(::testing::Values(1.0, 0.0),
                                            ::testing::Values(PulseCase{1.95, 1.0f, false},
                                                              PulseCase{2.05, 1.2f, false},
                                                              PulseCase{2.45, 1.2f, false},
                                                              PulseCase{2.55, 0.6f, true})));

TEST_F(CollectTest, PausedLootWaitsThenFliesAtFullSpeedWhenPhysicsRunsAgain) {
    startWithPoint(Vec2{0, 40});
    GameObject& item = drop(loot.hopMau, {30, 0});
    h.world().setTimeScale(0);
    // Longer than the 2.5 s of real-time waiting, so the item is already due to fly when the pause
    // ends.
    h.stepSeconds(3.0);
    EXPECT_EQ(item.position(), (Vec2{30, 0}));
    h.world().setTimeScale(1);
    h.step(2);
    Vec2 v = item.get<engine::physics::Body>()->velocity();
    // From (30, 0) to (0, 40) the distance is 50, so the direction is (-0.6, 0.8) and the velocity
    // about (-180, 240). The flight is straight, so the direction measured from the item's present
    // position is still the same.
    Vec2 towards = (Vec2{0, 40} - item.position()).normalized();
    EXPECT_NEAR(v.length(), 300.0f, 1e-2);
    EXPECT_NEAR(v.normalized().x, towards.x, 1e-2);
    EXPECT_NEAR(v.normalized().y, towards.y, 1e-2);
    EXPECT_NE(item.position(), (Vec2{30, 0}));
}

// The amounts are changes to the soldier's values, not totals. Each case leaves the other three at
// zero, so a credit to the wrong counter fails too.
struct CreditCase {
    const char* tag;
    float gold, ammo, bombs;
    std::int32_t health;
};

class CreditTest : public CollectTest, public ::testing::WithParamInterface<CreditCase> {};

TEST_P(CreditTest, CreditsTheSoldierByTheItemsTagAndRemovesTheItem) {
    const CreditCase& c = GetParam();
    startWithPoint();
    // Leaves room below the stored maximum, so the health box's full 50 shows and the cap plays no
    // part here.
    soldier().health = 100;
    const float gold = soldier().goldCollect, ammo = soldier().numBulletAka,
                bombs = soldier().numBomb;
    const std::string ammoText = h.find("showDan")->get<engine::ui::Label>()->text;
    GameObject& item = drop(byTag(c.tag), {-20, 0});
    // The contact is delivered by hand while the item still lies at x = -20 and the point at x =
    // 40, so the credit is tested without the wait and the flight.
    collect(item);
    EXPECT_FLOAT_EQ(soldier().goldCollect, gold + c.gold) << c.tag;
    EXPECT_FLOAT_EQ(soldier().numBulletAka, ammo + c.ammo) << c.tag;
    EXPECT_FLOAT_EQ(soldier().numBomb, bombs + c.bombs) << c.tag;
    EXPECT_EQ(soldier().health, 100 + c.health) << c.tag;
    EXPECT_TRUE(item.removed()) << "the item removes itself at the same contact";
    EXPECT_EQ(played("pickup"), 1);
    // Gives the frame ticks a chance to rewrite the label before it is compared with the text
    // saved earlier.
    h.step();
    EXPECT_EQ(h.find("showDan")->get<engine::ui::Label>()->text, ammoText)
        << "the ammunition label waits for the next switch or shot";
}

INSTANTIATE_TEST_SUITE_P(Tags, CreditTest,
                         ::testing::Values(CreditCase{"Gold", 30, 0, 0, 0},
                                           CreditCase{"HopDanAka", 0, 50, 0, 0},
                                           CreditCase{"ThungBomb", 0, 0, 20, 0},
                                           CreditCase{"HopMau", 0, 0, 0, 50}));

TEST_F(CollectTest, OtherTagsAreNeitherCreditedNorHeard) {
    startWithPoint();
    const float gold = soldier().goldCollect;
    // The last of the three is an empty tag, so an untagged object is covered as well.
    for (std::string_view tag : {game::tags::Bullet, game::tags::PlayerTag, std::string_view{}}) {
        GameObject& o = h.world().create("stranger");
        o.setTag(std::string(tag));
        collect(o);
        EXPECT_FALSE(o.removed());
    }
    EXPECT_EQ(soldier().goldCollect, gold);
    EXPECT_EQ(soldier().health, 300);
    EXPECT_EQ(played("pickup"), 0);
}

TEST_F(CollectTest, WithoutASoldierThePickupIsHeardAndNothingBreaks) {
    startWithPoint();
    soldier().object().remove();
    // The removal has to be carried through before the pickup; the ASSERT below confirms that the
    // shared soldier handle has become empty.
    h.step();
    ASSERT_FALSE(game::PlayerMainController::instance);
    GameObject& item = drop(loot.gold, {-20, 0});
    collect(item);
    EXPECT_EQ(played("pickup"), 1);
    EXPECT_TRUE(item.removed());
}

struct HealthCase {
    std::int32_t health, cap, after;
};

class HealthBoxTest : public CollectTest, public ::testing::WithParamInterface<HealthCase> {};

// The expected value is health plus 50, cut off at the cap: 280 becomes 300 under a cap of 300 but
// 330 under 400, and -30 becomes 20.
TEST_P(HealthBoxTest, RaisesHealthByFiftyUpToTheStoredMaximum) {
    const HealthCase& c = GetParam();
    startWithPoint();
    // Read at the pickup, not at the level's start.
    h.store().writeInt(game::keys::uHealth, c.cap);
    soldier().health = c.health;
    collect(drop(loot.hopMau, {-20, 0}));
    EXPECT_EQ(soldier().health, c.after) << c.health << " of " << c.cap;
}

// With a cap this high, adding 50 to kMax - 10 or to kMax would overflow 32 bits. Both cases must
// end at kMax and not wrap round to a negative number.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Caps, HealthBoxTest,
    ::testing::Values(HealthCase{280, 300, 300}, HealthCase{200, 300, 250},
                      HealthCase{100, 300, 150}, HealthCase{250, 300, 300},
                      HealthCase{280, 400, 330},  // an upgrade bought since the level began
                      HealthCase{0, 300, 50}, HealthCase{-30, 300, 20},
                      HealthCase{kMax - 10, kMax, kMax}, HealthCase{kMax, kMax, kMax}));

TEST_F(CollectTest, HealthBoxAfterDeathRaisesHealthButTheSoldierStaysDead) {
    startWithPoint();
    soldier().health = -20;
    soldier().flagDie = true;
    collect(drop(loot.hopMau, {-20, 0}));
    EXPECT_EQ(soldier().health, 30);
    // Health of 30 is above zero again, but the pickup must not clear the death flag.
    EXPECT_TRUE(soldier().flagDie);
}

TEST_F(CollectTest, TwoItemsArrivingInOnePhysicsStepAreEachCreditedOnce) {
    startWithPoint(Vec2{0, 0});
    soldier().object().setPosition({0, 30});
    const float gold = soldier().goldCollect;
    h.setRealStep(0.02);
    // Dropped by one death: same frame, same distance, so they arrive in the same step.
    GameObject& a = h.world().instantiate(loot.gold, {-9.1f, 0.3f});
    GameObject& b = h.world().instantiate(loot.gold, {-9.1f, -0.3f});
    // The handles turn false once their objects are gone, so the loop tests them and never touches
    // a or b again.
    engine::ObjectHandle ha = a.handle(), hb = b.handle();
    int frames = 0;
    // 400 frames of 0.02 s are 8 s, well beyond the 2.5 s wait and the short flight. The limit
    // stops the loop if an item never arrives.
    while ((ha || hb) && frames < 400) {
        h.step();
        ++frames;
        EXPECT_EQ(static_cast<bool>(ha), static_cast<bool>(hb)) << "frame " << frames;
    }
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hb);
    // Another second of stepping would reveal a late second credit; the total must stay at two
    // items of 30.
    h.stepSeconds(1.0);
    EXPECT_FLOAT_EQ(soldier().goldCollect, gold + 60);
    EXPECT_EQ(played("pickup"), 2);
}

struct ApproachCase {
    Vec2 from;  // relative to the collection point
};

class NoTunnelTest : public CollectTest, public ::testing::WithParamInterface<ApproachCase> {};

// At 300 units/s an item covers 6 units a step, thirty times the collector's width: without the
// sweep most of these starts would step clean over it.
TEST_P(NoTunnelTest, LootAtFullSpeedIsCaughtOnItsFirstCrossing) {
    const Vec2 from = GetParam().from;
    const Vec2 at{0, 0};
    startWithPoint(at);
    soldier().object().setPosition({0, 40});
    const float gold = soldier().goldCollect;
    h.setRealStep(0.02);
    GameObject& item = drop(loot.gold, at + from);
    engine::ObjectHandle handle = item.handle();
    const Vec2 towards = (at - from).normalized();
    // The sign of travel along the main axis. Multiplied by it, a position is negative before the
    // collector and positive beyond it, whichever side the item came from: a start at x = 7.77
    // gives a side of about -1.
    const float side = std::abs(towards.x) > std::abs(towards.y) ? towards.x : towards.y;
    int frames = 0;
    while (handle && frames < 400) {
        h.step();
        ++frames;
        // The item may have been collected during this step, and the handle must not be
        // dereferenced after that.
        if (!handle) break;
        // Still alive at the end of a frame: it must not have passed the collector.
        const Vec2 p = handle->position();
        const float along = std::abs(towards.x) > std::abs(towards.y) ? p.x : p.y;
        // From x = -3 a 6-unit step without the sweep would end at x = 3, giving 3 here, far over
        // the limit. The 0.35 allows only a slight overlap with the collector.
        EXPECT_LT(along * side, 0.35f) << "passed through at frame " << frames;
    }
    EXPECT_FALSE(handle);
    EXPECT_FLOAT_EQ(soldier().goldCollect, gold + 30);
}

// None of these distances is a multiple of 6, so whole steps would not end on the point: from
// -10.37 they give -4.37 and then 1.63. Two starts are also slightly off the axis.
INSTANTIATE_TEST_SUITE_P(Starts, NoTunnelTest,
                         ::testing::Values(ApproachCase{{-10.37f, 0}}, ApproachCase{{-13.1f, 0}},
                                           ApproachCase{{7.77f, 0.2f}}, ApproachCase{{-3.0f, 0}},
                                           ApproachCase{{-25.5f, 0.9f}}));

}  // namespace
