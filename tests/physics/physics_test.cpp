// Bodies, trigger contacts and box casts on Box2D, through the world's fixed steps.
#include <string>
#include <vector>

#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "harness.h"

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::Vec2;
using engine::World;
using engine::physics::Body;
using engine::physics::BodyType;
using engine::physics::CastHit;
using engine::physics::Collider;
using engine::physics::PhysicsWorld;

// Builds small scenes of walls, shots and bots in a harness world, lets fixed steps run, and
// checks positions, cast results and the trigger contacts that were heard. A recorder on an object
// stores the name of the other side at a contact and can remove either object from inside the
// callback. The fixture's helpers create an object with its body and recorder in one batch and
// hand back a reference for the test to steer. Contacts and motion need steps to show, while casts
// can also be asked between steps.
struct Contacts : Behaviour {
    std::vector<std::string> met;
    bool removeOther = false;
    bool removeSelf = false;
    void onTrigger(GameObject& other) override {
        // The name is stored before either removal, so a contact that removes an object is still
        // counted, and the stored copy outlives that object.
        met.push_back(other.name());
        if (removeOther) other.remove();
        if (removeSelf) object().remove();
    }
};

class PhysicsTest : public dftest::SceneTest {
protected:
    // With the real step equal to the fixed step, one h.step() runs one fixed step of 0.02 s,
    // which the distances expected below count on.
    PhysicsTest() { h.setRealStep(World::kFixedStep); }

    World& w() { return h.world(); }
    PhysicsWorld& physics() { return PhysicsWorld::of(w()); }

    // A solid static box, tagged like the game's obstacles.
    GameObject& wall(const char* name, Vec2 at, Vec2 size, bool trigger = false) {
        GameObject* made = nullptr;
        w().batch([&] {
            GameObject& o = w().create(name);
            o.setTag("Environment");
            o.setPosition(at);
            o.add<Body>(BodyType::Static).addBox(size, {}, trigger);
            o.add<Contacts>();
            made = &o;
        });
        return *made;
    }
    // A dynamic trigger circle moving at `velocity`, like a shot.
    GameObject& shot(const char* name, Vec2 at, Vec2 velocity, float radius = 0.1f) {
        GameObject* made = nullptr;
        w().batch([&] {
            GameObject& o = w().create(name);
            o.setPosition(at);
            Body& b = o.add<Body>(BodyType::Dynamic);
            b.addCircle(radius, {}, true);
            b.setVelocity(velocity);
            o.add<Contacts>();
            made = &o;
        });
        return *made;
    }
    static Contacts& contacts(GameObject& o) { return *o.get<Contacts>(); }
};

TEST_F(PhysicsTest, ContactReportsOncePerOverlapToBothSides) {
    GameObject& block = wall("wall", {2, 0}, {1, 1});
    GameObject& s = shot("bullet", {0, 0}, {2, 0});
    // The wall fills x 1.5 to 2.5 and the shot's radius is 0.1, so they overlap while its centre
    // goes from 1.4 to 2.6. That is about 30 steps of 0.04, yet each side must log one name.
    h.stepSeconds(1.5);  // in and through most of the wall
    EXPECT_EQ(contacts(block).met, (std::vector<std::string>{"bullet"}));
    EXPECT_EQ(contacts(s).met, (std::vector<std::string>{"wall"}));

    h.stepSeconds(1.0);  // out the far side, at x = 5
    s.get<Body>()->setVelocity({-2, 0});
    h.stepSeconds(1.5);  // and back in
    EXPECT_EQ(contacts(block).met.size(), 2u) << "a new overlap after parting reports again";
}

TEST_F(PhysicsTest, PositionsFlowBackAndTeleportsMoveTheBody) {
    GameObject& s = shot("bullet", {0, 0}, {7, 0});
    h.stepSeconds(1.0);
    EXPECT_NEAR(s.position().x, 7.0f, 1e-3);
    EXPECT_NEAR(s.position().y, 0.0f, 1e-6);

    s.setPosition({-20, 5});
    h.step();
    EXPECT_NEAR(s.position().x, -20.0f + 7 * 0.02f, 1e-3);
    // The cast sweeps x from -30 to -10 at y = 5, so it finds the shot only if the body itself
    // moved with the object. Casts report triggers too.
    auto hits = physics().boxCast({-30, 5}, {0.5f, 0.5f}, 0, {1, 0}, 20);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object, &s);
}

TEST_F(PhysicsTest, TimeScaleZeroStopsBodies) {
    GameObject& s = shot("bullet", {0, 0}, {7, 0});
    w().setTimeScale(0.0);
    h.stepSeconds(1.0);
    EXPECT_EQ(s.position(), (Vec2{0, 0}));
}

TEST_F(PhysicsTest, ObjectRemovedByAnEarlierContactOfTheStepGetsNoLaterOne) {
    // Both walls remove the shot on contact, and it reaches both in the same step: each wall
    // still learns of it (and can leave its mark), the removed shot hears no second wall.
    GameObject& a = wall("a", {1, 0.3f}, {0.5f, 0.5f});
    // The walls mirror each other about y = 0, with inner corners at (0.75, 0.05) and (0.75,
    // -0.05). A circle of radius 0.2 touches both at x of about 0.556, in the step that takes it
    // from 0.5 to 0.6.
    GameObject& b = wall("b", {1, -0.3f}, {0.5f, 0.5f});
    contacts(a).removeOther = contacts(b).removeOther = true;
    GameObject& s = shot("bullet", {0, 0}, {5, 0}, 0.2f);
    engine::ObjectHandle handle = s.handle();
    Contacts* shotContacts = &contacts(s);
    int heardByShot = -1;
    // The shot's Contacts goes away with the shot, so its count is copied to a local during
    // destruction. This needs the watched Contacts to be still alive when onDestroy runs.
    struct Watch : engine::Behaviour {
        Contacts* watched = nullptr;
        int* heard = nullptr;
        void onDestroy() override { *heard = static_cast<int>(watched->met.size()); }
    };
    auto& watch = s.add<Watch>();
    watch.watched = shotContacts;
    watch.heard = &heardByShot;
    h.stepSeconds(0.5);
    EXPECT_EQ(contacts(a).met.size(), 1u);
    EXPECT_EQ(contacts(b).met.size(), 1u);
    // The shot may hear its first wall before or after that wall removes it, so 0 and 1 both pass,
    // while 2 would mean a contact delivered after removal. A count of -1 would mean onDestroy
    // never ran.
    EXPECT_LE(heardByShot, 1) << "nothing reaches the shot once a wall removed it";
    EXPECT_GE(heardByShot, 0);
    EXPECT_FALSE(handle);
    EXPECT_EQ(physics().bodyCount(), 2u) << "the shot's body left the world";
}

TEST_F(PhysicsTest, HiddenObjectGetsNoContactAndLeavesTheWorldAtOnce) {
    GameObject& block = wall("wall", {2, 0}, {1, 1});
    block.hide();
    // No step runs between hiding and casting, so the body must be gone from casts as soon as hide
    // returns.
    EXPECT_TRUE(physics().boxCast({0, 0}, {0.5f, 0.5f}, 0, {1, 0}, 10).empty());
    GameObject& s = shot("bullet", {0, 0}, {4, 0});
    h.stepSeconds(1.0);
    EXPECT_TRUE(contacts(block).met.empty());
    EXPECT_TRUE(contacts(s).met.empty());
    block.show();
    s.setPosition({0, 0});
    h.stepSeconds(1.0);
    EXPECT_EQ(contacts(block).met.size(), 1u);
}

TEST_F(PhysicsTest, OneShotEnteringTwoTriggersInOneStepHearsFromBoth) {
    GameObject& a = wall("a", {1, 0.25f}, {0.4f, 0.4f}, true);
    GameObject& b = wall("b", {1, -0.25f}, {0.4f, 0.4f}, true);
    GameObject& s = shot("bullet", {0, 0}, {7, 0}, 0.1f);
    h.stepSeconds(0.5);
    EXPECT_EQ(contacts(a).met.size(), 1u);
    EXPECT_EQ(contacts(b).met.size(), 1u);
    EXPECT_EQ(contacts(s).met.size(), 2u);
}

// At 300 units/s a step is 6 units, so the gem stands at x = 6 and then 12, while the collector
// fills at most 9.93 to 10.13. At 150 units/s it stands at 9 and then 12. Checking overlaps only
// where steps end would miss each case.
TEST_F(PhysicsTest, FastBodyCrossingAThinTriggerIsReported) {
    struct Case {
        float speed;
        float width;
    };
    for (Case c : {Case{300, 0.2f}, Case{300, 0.05f}, Case{150, 0.2f}}) {
        dftest::Harness hh;
        hh.setRealStep(World::kFixedStep);
        World& world = hh.world();
        GameObject* collector = nullptr;
        GameObject* loot = nullptr;
        world.batch([&] {
            collector = &world.create("collector");
            collector->setPosition({10.03f, 0});
            collector->add<Body>(BodyType::Static).addBox({c.width, 2}, {}, true);
            collector->add<Contacts>();
            loot = &world.create("gem");
            Body& b = loot->add<Body>(BodyType::Dynamic);
            b.addCircle(0.1f);
            b.setVelocity({c.speed, 0});
            loot->add<Contacts>();
        });
        hh.stepSeconds(0.2);
        EXPECT_GT(loot->position().x, 20.0f) << "it flew at full speed, past the collector";
        EXPECT_EQ(collector->get<Contacts>()->met.size(), 1u)
            << c.speed << " units/s through " << c.width;
        EXPECT_EQ(loot->get<Contacts>()->met.size(), 1u);
    }
}

TEST_F(PhysicsTest, TriggerOnlyBodiesMeetWhateverTheirType) {
    // An explosion placed as a static trigger reaches a static target and kinematic loot.
    GameObject& target = wall("target", {0, 0}, {1, 1}, true);
    GameObject* loot = nullptr;
    w().batch([&] {
        loot = &w().create("loot");
        loot->setPosition({0.2f, 0});
        loot->add<Body>(BodyType::Kinematic).addCircle(0.2f, {}, true);
        loot->add<Contacts>();
    });
    GameObject& blast = wall("blast", {0.5f, 0}, {1, 1}, true);
    h.stepSeconds(0.1);
    EXPECT_EQ(contacts(blast).met, (std::vector<std::string>{"target", "loot"}));
    EXPECT_EQ(contacts(target).met.size(), 2u);
    EXPECT_EQ(contacts(*loot).met.size(), 2u);
}

TEST_F(PhysicsTest, SwitchingToTriggerLetsTheBodyPassWithoutLeavingTheWorld) {
    wall("wall", {2, 0}, {1, 4});
    GameObject* bot = nullptr;
    Collider* box = nullptr;
    w().batch([&] {
        bot = &w().create("bot");
        Body& b = bot->add<Body>(BodyType::Dynamic);
        box = &b.addBox({0.8f, 0.8f});
        bot->add<Contacts>();
    });
    bot->get<Body>()->setVelocity({2, 0});
    h.stepSeconds(1.5);
    EXPECT_LT(bot->position().x, 1.2f) << "a solid box is stopped by the wall";
    EXPECT_TRUE(contacts(*bot).met.empty()) << "solid against solid is no trigger contact";

    // The wall it already touches counts as met; the next one is a new overlap.
    wall("second", {5, 0}, {1, 4});
    box->setTrigger(true);
    // The wall took the bot's speed, so it is given again; 2 s at 2 units/s lead from 1.1 to 5.1,
    // inside the second wall's 4.5 to 5.5.
    bot->get<Body>()->setVelocity({2, 0});
    h.stepSeconds(2.0);
    EXPECT_NEAR(bot->position().x, 5.1f, 0.1f) << "through the first wall, into the second";
    EXPECT_EQ(contacts(*bot).met, (std::vector<std::string>{"second"}));
    auto hits = physics().boxCast(bot->position(), {0.1f, 0.1f}, 0, {1, 0}, 0);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].object, bot) << "still in the world, for casts too";
}

// Walls share one Box2D body, their shapes placed where their objects stand: a turned wall
// blocks as turned, a moved one where it now stands and not where it stood, and a wall whose only
// collider becomes a trigger lets bodies through and reports them.
TEST_F(PhysicsTest, WallsBlockWhereTheyStandTurnedMovedOrSwitched) {
    auto bot = [&](Vec2 at, Vec2 velocity) {
        GameObject* made = nullptr;
        w().batch([&] {
            made = &w().create("bot");
            made->setPosition(at);
            made->add<Body>(BodyType::Dynamic).addBox({0.8f, 0.8f});
            made->get<Body>()->setVelocity(velocity);
        });
        return made;
    };
    GameObject& turned = wall("turned", {3, 0}, {4, 1});
    turned.setRotation(90.0f);  // now 1 wide and 4 high, across the bot's way
    // The bot covers y 1.1 to 1.9. Unturned, the wall would reach only to y = 0.5 and let it by,
    // so stopping at 2.5 - 0.4 = 2.1 proves that the turn reached the shape.
    GameObject* first = bot({0, 1.5f}, {2, 0});
    h.stepSeconds(2.0);
    EXPECT_NEAR(first->position().x, 2.1f, 0.1f) << "stopped by the turned wall's face";

    GameObject& moved = wall("moved", {0, -10}, {1, 4});
    GameObject* second = bot({-3, -10}, {2, 0});
    // At its old place the wall's face at -0.5 would stop the bot at -0.9; at the new one the face
    // at 2.5 stops it at 2.1.
    moved.setPosition({3, -10});
    h.stepSeconds(3.0);
    EXPECT_NEAR(second->position().x, 2.1f, 0.1f) << "stopped where the wall stands now";
    EXPECT_EQ(moved.get<Body>()->velocity(), (Vec2{0, 0}));

    GameObject& gate = wall("gate", {3, -20}, {1, 4});
    gate.get<Body>()->colliders().front()->setTrigger(true);
    GameObject* third = bot({0, -20}, {2, 0});
    h.stepSeconds(3.0);
    EXPECT_GT(third->position().x, 5.0f) << "through the gate once it is a trigger";
    EXPECT_EQ(contacts(gate).met, (std::vector<std::string>{"bot"}));
    // The bot is near x = 6 and clear of the gate when it turns solid, so it comes back onto the
    // far face: 3.5 + 0.4 = 3.9.
    gate.get<Body>()->colliders().front()->setTrigger(false);
    third->get<Body>()->setVelocity({-2, 0});
    h.stepSeconds(3.0);
    EXPECT_NEAR(third->position().x, 3.9f, 0.1f) << "solid again, from the other side";
}

TEST_F(PhysicsTest, LayersThatDoNotMeetReportNothing) {
    int shots = physics().layer("shots");
    int walls = physics().layer("walls");
    ASSERT_NE(shots, walls);
    physics().setLayersMeet(shots, shots, false);
    GameObject& a = shot("a", {0, 0}, {1, 0}, 0.3f);
    GameObject& b = shot("b", {0.2f, 0}, {0, 0}, 0.3f);
    // The circles overlap from the start, 0.2 apart with radii of 0.3, so the layers are set
    // before the first step can pair them.
    for (GameObject* o : {&a, &b})
        o->get<Body>()->colliders()[0]->setLayer(shots);
    GameObject& block = wall("wall", {1.5f, 0}, {0.5f, 0.5f});
    block.get<Body>()->colliders()[0]->setLayer(walls);
    h.stepSeconds(1.5);
    EXPECT_TRUE(contacts(b).met.empty());
    EXPECT_EQ(contacts(a).met, (std::vector<std::string>{"wall"}));
}

TEST_F(PhysicsTest, BoxCastReturnsEveryHitNearestFirst) {
    GameObject& near = wall("near", {5, 0}, {1, 1});
    GameObject& far = wall("far", {8, 0}, {1, 1});
    GameObject& sensor = wall("sensor", {3, 0}, {0.2f, 0.2f}, true);
    GameObject& high = wall("high", {6, 1.5f}, {0.5f, 0.5f});
    struct Case {
        const char* what;
        Vec2 origin;
        Vec2 size;
        float angle;
        Vec2 dir;
        float length;
        std::vector<GameObject*> expected;
        // Zero means the distance is not compared.
        float firstDistance;
    };
    // Distances run from the origin to where the box first touches: the sensor's face at 2.9 less
    // the half width of 0.25 gives 2.65, which a length of 2.5 misses. Turned by 90 degrees, the
    // tall box reaches 2 ahead and touches at 0.9. The upward cast has a direction of length 2 yet
    // expects 1.25 - 0.165 + 3 = 4.085, so the direction's length must not scale the distance.
    const Case cases[] = {
        {"in front, every hit", {0, 0}, {0.5f, 0.5f}, 0, {1, 0}, 10, {&sensor, &near, &far}, 2.65f},
        {"behind", {0, 0}, {0.5f, 0.5f}, 0, {-1, 0}, 10, {}, 0},
        {"beyond the length", {0, 0}, {0.5f, 0.5f}, 0, {1, 0}, 2.5f, {}, 0},
        {"starting inside", {5, 0}, {0.5f, 0.5f}, 0, {1, 0}, 1, {&near}, 0},
        {"tall box reaches up",
         {0, 0},
         {0.2f, 4},
         0,
         {1, 0},
         10,
         {&sensor, &near, &high, &far},
         2.8f},
        {"same box turned flat", {0, 0}, {0.2f, 4}, 90, {1, 0}, 10, {&sensor, &near, &far}, 0.9f},
        {"upwards, past the near wall", {6, -3}, {0.33f, 0.33f}, 0, {0, 2}, 5, {&high}, 4.085f},
    };
    for (const Case& c : cases) {
        std::vector<CastHit> hits = physics().boxCast(c.origin, c.size, c.angle, c.dir, c.length);
        std::vector<GameObject*> got;
        got.reserve(hits.size());
        for (const CastHit& hit : hits)
            got.push_back(hit.object);
        EXPECT_EQ(got, c.expected) << c.what;
        if (!hits.empty() && c.firstDistance > 0) {
            EXPECT_NEAR(hits[0].distance, c.firstDistance, 0.05f) << c.what;
        }
        for (const CastHit& hit : hits)
            EXPECT_EQ(hit.object->tag(), "Environment");
    }
}

TEST_F(PhysicsTest, AbsurdSizesAndVelocitiesDoNotReachBox2D) {
    GameObject* o = nullptr;
    w().batch([&] {
        o = &w().create("odd");
        Body& b = o->add<Body>(BodyType::Dynamic);
        b.addBox({0, -1});
        b.addCircle(std::nanf(""));
        b.setVelocity({std::nanf(""), 1});
    });
    h.step(3);
    EXPECT_TRUE(std::isfinite(o->position().x));
    // One NaN component discards the velocity whole: the valid y of 1 is not kept either.
    EXPECT_EQ(o->get<Body>()->velocity(), (Vec2{0, 0}));
    EXPECT_TRUE(physics().boxCast({0, 0}, {std::nanf(""), 1}, 0, {1, 0}, 1).empty());
}

}  // namespace
