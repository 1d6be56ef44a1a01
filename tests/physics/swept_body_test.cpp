// Swept bodies: the physics world's own trigger shots meet, move and show in casts as Box2D's do.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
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
using engine::physics::PhysicsWorld;

// Every contact heard, with the step it came in.
struct Log : Behaviour {
    // Shared by the logs of one twin and used without a check, so it must be set before the first
    // contact; make does that in the batch that creates the object.
    std::vector<std::pair<std::uint64_t, std::string>>* heard = nullptr;
    void onTrigger(GameObject& other) override {
        // The listener comes first: "shot<wall" is what the shot heard. Both sides write to one
        // list, so a lost or doubled report on either side shows up.
        heard->emplace_back(PhysicsWorld::of(world()).steps(),
                            object().name() + "<" + other.name());
    }
};

// One scene built twice, its shots stepped by Box2D in one and swept by the world in the other.
class Twin {
public:
    // The flag is handed to setSwept for each shot and to nothing else, so the two twins differ in
    // that alone.
    explicit Twin(bool swept) : swept_(swept) { h.setRealStep(World::kFixedStep); }

    World& w() { return h.world(); }
    GameObject& make(const char* name, Vec2 at, const std::function<void(Body&)>& shape,
                     BodyType type) {
        GameObject* made = nullptr;
        w().batch([&] {
            GameObject& o = w().create(name);
            o.setPosition(at);
            shape(o.add<Body>(type));
            o.add<Log>().heard = &heard;
            made = &o;
        });
        return *made;
    }
    GameObject& wall(const char* name, Vec2 at, Vec2 size, bool trigger = false) {
        return make(
            name, at, [&](Body& b) { b.addBox(size, {}, trigger); }, BodyType::Static);
    }
    GameObject& shot(const char* name, Vec2 at, Vec2 velocity, float radius = 0.1f, int layer = 0) {
        return make(
            name, at,
            [&](Body& b) {
                b.addCircle(radius, {}, true).setLayer(layer);
                b.setSwept(swept_);
                b.setVelocity(velocity);
            },
            BodyType::Dynamic);
    }

    dftest::Harness h;
    std::vector<std::pair<std::uint64_t, std::string>> heard;

private:
    bool swept_;
};

struct Scene {
    const char* name;
    std::function<void(Twin&)> build;  // then `steps` times: one step and `script`
    std::function<void(Twin&, int)> script = [](Twin&, int) {};
    int steps = 60;
};

// Within a step the world's own sweep reports in an order of its own; everything else, the step
// of every contact and where every shot ends, is Box2D's.
TEST(SweptBody, MeetsAndMovesAsABox2DTriggerWould) {
    const std::vector<Scene> scenes{
        {"through a wall and out",
         [](Twin& t) {
             t.wall("wall", {2, 0}, {1, 1});
             t.shot("shot", {0, 0}, {2, 0});
         }},
        {"into a moving box, a trigger wall and a solid one in one step",
         [](Twin& t) {
             t.wall("a", {1, 0.25f}, {0.4f, 0.4f}, true);
             t.wall("b", {1, -0.25f}, {0.4f, 0.4f});
             t.make(
                 "bot", {3, 0},
                 [](Body& b) {
                     b.addBox({0.8f, 0.8f}).body().setVelocity({-1, 0});
                 },
                 BodyType::Dynamic);
             // The gap of 2.5 to the bot's face closes at 7 + 1 = 8 units/s, so they touch after
             // 0.3125 s. The shot has by then reached both walls in a single step, from x = 0.70
             // to 0.84.
             t.shot("shot", {0, 0}, {7, 0});
         }},
        {"teleported in and out, the wall hidden and shown",
         [](Twin& t) {
             t.wall("wall", {5, 5}, {1, 1});
             t.shot("shot", {0, 0}, {0.5f, 0});
             t.shot("mine", {-5, -5}, {});
             t.make(
                 "bot", {10, -5},
                 [](Body& b) {
                     b.addBox({0.8f, 0.8f});
                 },
                 BodyType::Dynamic);
         },
         [](Twin& t, int step) {
             // Looked up and dereferenced in each step, so find has to return hidden objects too:
             // the wall is hidden from step 25 to 30 and the shot from 40 to 45.
             GameObject& shot = *t.w().find("shot");
             GameObject& wall = *t.w().find("wall");
             // A cast between steps looks at the bodies where the step left them.
             PhysicsWorld::of(t.w()).boxCast({0, 0}, {1, 1}, 0, {1, 0}, 1);
             if (step == 15) t.w().find("bot")->setPosition({-5, -5});
             // The later made of two swept bodies put onto the other, which looks after them.
             if (step == 35) t.w().find("mine")->setPosition(shot.position());
             // After step 20 the shot drifts at most 0.39 units in the 39 steps left and its
             // centre stays inside the wall, so later contacts between the two come from hiding
             // and showing, not from motion.
             if (step == 5 || step == 20) shot.setPosition({5, 5});
             if (step == 10) shot.setPosition({0, 0});
             if (step == 25) wall.hide();
             if (step == 30) wall.show();
             if (step == 40) shot.hide();
             if (step == 45) shot.show();
         }},
        {"fast enough to jump a thin trigger, and faster than Box2D lets it",
         [](Twin& t) {
             t.wall("thin", {10.03f, 0}, {0.05f, 2}, true);
             // One step goes from x = 6 to 12 and jumps the wall at 10.005 to 10.055, so only a
             // check along the path can find it.
             t.shot("gem", {0, 0}, {300, 0});
             // Meets nothing at y = 3; its part is in the compared positions, where the sweep has
             // to hold to the same speed limit as Box2D.
             t.shot("streak", {0, 3}, {900, 0});
             t.shot("mote", {10, -3}, {}, 0.05f);
             t.make(
                 "loot", {0, -3},
                 [](Body& b) {
                     b.addCircle(0.1f).body().setVelocity({300, 0});
                 },
                 BodyType::Dynamic);
         }},
        {"shots of layers that meet, and of ones that do not",
         [](Twin& t) {
             auto& physics = PhysicsWorld::of(t.w());
             physics.setLayersMeet(2, 2, false);
             // 2 apart with radii of 0.3 and closing at 2 units/s, these touch after 0.7 s, within
             // the 1.2 s that 60 steps take.
             t.shot("left", {0, 0}, {1, 0}, 0.3f, 1);
             t.shot("right", {2, 0}, {-1, 0}, 0.3f, 1);
             t.shot("up", {1, -2}, {0, 1}, 0.3f, 2);
             t.shot("down", {1, 2}, {0, -1}, 0.3f, 2);
         }},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        Twin box2d(false), swept(true);
        std::vector<std::vector<Vec2>> places[2];
        for (Twin* t : {&box2d, &swept}) {
            scene.build(*t);
            for (int i = 0; i < scene.steps; ++i) {
                t->h.step();
                scene.script(*t, i);
                std::vector<Vec2> at;
                for (GameObject* o : t->w().objects())
                    at.push_back(o->position());
                // The comparison serves as the index: 0 for Box2D's run, 1 for the swept one.
                places[t == &swept].push_back(at);
            }
            // Pairs sort by step and then by text, which drops the order within a step but keeps
            // the step of each contact.
            std::sort(t->heard.begin(), t->heard.end());
        }
        // Two empty logs would be equal too and prove nothing.
        EXPECT_FALSE(box2d.heard.empty());
        EXPECT_EQ(swept.heard, box2d.heard);
        EXPECT_EQ(places[1], places[0]);
    }
}

TEST(SweptBody, CastsSeeItWhereItStandsAndNotWhileHidden) {
    Twin t(true);
    GameObject& shot = t.shot("shot", {0, 0}, {5, 0});
    t.h.step(10);
    PhysicsWorld& physics = PhysicsWorld::of(t.w());
    auto hits = physics.boxCast({-5, 0}, {0.5f, 0.5f}, 0, {1, 0}, 10);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object, &shot);
    EXPECT_NEAR(hits[0].distance, 5 + 1.0f - 0.25f - 0.1f, 1e-3);
    // Ten steps at 5 units/s put the shot at x = 1, first touched after 5.65 units, so a cast of 4
    // falls short.
    EXPECT_TRUE(physics.boxCast({-5, 0}, {0.5f, 0.5f}, 0, {1, 0}, 4).empty());
    // A cast over too many cells for the grids takes Box2D's own tree, which knows no swept
    // body.
    EXPECT_EQ(physics.boxCast({0, 0}, {200, 200}, 0, {1, 0}, 1).size(), 1u);
    shot.hide();
    EXPECT_TRUE(physics.boxCast({-5, 0}, {0.5f, 0.5f}, 0, {1, 0}, 10).empty());
}

TEST(SweptBody, ASolidColliderTakesItBackIntoBox2D) {
    Twin t(true);
    GameObject& shot = t.shot("shot", {0, 0}, {5, 0});
    Body& body = *shot.get<Body>();
    EXPECT_TRUE(body.swept());
    t.wall("wall", {3, 0}, {1, 4});
    body.addBox({0.2f, 0.2f});
    // No step has run since the box was added, so the switch must happen within addBox.
    EXPECT_FALSE(body.swept());
    EXPECT_EQ(body.velocity(), (Vec2{5, 0})) << "it keeps going";
    // Unhindered, the shot would reach x = 5; the box's half width of 0.1 against the face at 2.5
    // holds it near 2.4.
    t.h.stepSeconds(1.0);
    EXPECT_LT(shot.position().x, 2.5f) << "and the wall stops it";
}

}  // namespace
