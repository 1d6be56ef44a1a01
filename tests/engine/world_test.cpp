// Scene objects, handles, finders, templates, starts, removal, physics schedule and scenes.
#include <string>
#include <vector>

#include "harness.h"

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::Handle;
using engine::Instance;
using engine::ObjectHandle;
using engine::Template;
using engine::Vec2;
using engine::World;

// Counts each hook call, so a test can compare how often and in which frame the world made them.
struct Counter : Behaviour {
    int starts = 0, ticks = 0, physicsTicks = 0, lateTicks = 0, enables = 0, disables = 0,
        destroys = 0;
    // Optional counter outside the behaviour, for tests that look after the behaviour itself has
    // been freed. It must stay valid until onDestroy has run.
    int* destroyedCount = nullptr;
    void start() override { ++starts; }
    void tick() override { ++ticks; }
    void physicsTick() override { ++physicsTicks; }
    void lateTick() override { ++lateTicks; }
    void onEnable() override { ++enables; }
    void onDisable() override { ++disables; }
    void onDestroy() override {
        ++destroys;
        if (destroyedCount) ++*destroyedCount;
    }
};

class WorldTest : public dftest::SceneTest {
protected:
    World& w() { return h.world(); }
};

// The new object gets the same slot index as the old one, yet the old handle stays empty. A handle
// therefore cannot rely on the index alone to tell whether its object is alive.
TEST_F(WorldTest, HandleReadsAbsentFromRemovalOnAndAfterSlotReuse) {
    GameObject& a = w().create("a");
    ObjectHandle ha = a.handle();
    ASSERT_TRUE(ha);
    a.remove();
    EXPECT_FALSE(ha) << "absent at once, before the frame frees it";
    EXPECT_EQ(w().find("a"), nullptr);
    h.step();
    GameObject& b = w().create("b");  // reuses the freed slot
    EXPECT_EQ(b.id().index, ha.id().index);
    EXPECT_FALSE(ha);
    EXPECT_EQ(b.handle().get(), &b);
}

TEST_F(WorldTest, InstanceIsEmptyAfterRemovalSceneChangeAndWorldEnd) {
    struct Solo : Behaviour {
        Instance<Solo>* slot = nullptr;
        // The slot is assigned only after add returns, so awake has to run later than that; called
        // inside add, it would dereference null.
        void awake() override { slot->claim(*this); }
    };
    Instance<Solo> instance;
    h.registerScene(1, [&](World& world) {
        world.create("first").add<Solo>().slot = &instance;
        world.create("second").add<Solo>().slot = &instance;
    });
    h.registerScene(2, [](World&) {});
    h.load(1);
    ASSERT_TRUE(instance);
    EXPECT_EQ(&instance->object(), w().find("first")) << "only the first live one claims it";

    w().find("first")->remove();
    EXPECT_FALSE(instance);

    // A second load of scene 1 builds new objects, and the emptied slot can be claimed again.
    h.load(1);
    ASSERT_TRUE(instance);
    h.load(2);
    EXPECT_FALSE(instance) << "left over from the previous scene";

    {
        // The inner harness ends with this block while the instance lives on, so the check after
        // it reads the slot once its world has been destroyed.
        dftest::Harness other;
        other.registerScene(1,
                            [&](World& world) { world.create("x").add<Solo>().slot = &instance; });
        other.load(1);
        EXPECT_TRUE(instance);
    }
    EXPECT_FALSE(instance) << "its world is gone";
}

TEST_F(WorldTest, FindByTagSeesActiveLiveObjectsInCreationOrder) {
    GameObject& a = w().create("a");
    GameObject& b = w().create("b");
    GameObject& c = w().create("c");
    // Tags are set in the order c, a, b, so a finder that listed objects in tagging order would
    // fail the check below.
    c.setTag("botAI");
    a.setTag("botAI");
    b.setTag("botAI");
    EXPECT_EQ(w().findWithTag("botAI"), &a);
    EXPECT_EQ(w().findAllWithTag("botAI"), (std::vector<GameObject*>{&a, &b, &c}));

    a.hide();
    b.remove();
    // With a hidden and b removed, c is the only match left, although b has not been freed yet.
    EXPECT_EQ(w().findWithTag("botAI"), &c);
    EXPECT_EQ(w().countWithTag("botAI"), 1u);
    c.setTag("other");
    EXPECT_EQ(w().findWithTag("botAI"), nullptr);
    a.show();
    // Showing a brings it back because its tag was kept while hidden; b stays out for good.
    EXPECT_EQ(w().findAllWithTag("botAI"), (std::vector<GameObject*>{&a}));

    // A hidden parent hides its children from the finders too.
    GameObject& parent = w().create("parent");
    GameObject& child = w().create("child", &parent);
    child.setTag("kid");
    parent.hide();
    // The child's own flag is still set; only the state combined with its parent's is off, and the
    // finders go by that one.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(w().findWithTag("kid"), nullptr);
}

TEST_F(WorldTest, TemplateCopyHasNoRotationAndItsFieldsBeforeAwake) {
    struct Shot : Behaviour {
        float speed = 0;
        // Starts at -1, which is neither the default speed nor the 7 set by the template, so the
        // check can tell a missing awake from one that ran too early.
        float speedSeenInAwake = -1;
        void awake() override { speedSeenInAwake = speed; }
    };
    Template shot{"bullet", [](GameObject& root) {
                      root.setTag("Bullet");
                      // The copy is expected to drop this rotation.
                      root.setRotation(45.0f);
                      root.add<Shot>().speed = 7.0f;
                      root.world().create("trail", &root).setLocalPosition({-0.5f, 0});
                  }};
    GameObject& copy = w().instantiate(shot, {1, 2});
    EXPECT_EQ(copy.name(), "bullet");
    EXPECT_TRUE(copy.isTemplateCopy());
    EXPECT_EQ(copy.rotation(), 0.0f);
    EXPECT_EQ(copy.position(), (Vec2{1, 2}));
    EXPECT_EQ(copy.get<Shot>()->speedSeenInAwake, 7.0f);
    ASSERT_NE(copy.child("trail"), nullptr);
    // The trail sits at (1 - 0.5, 2). Had the 45 degrees been kept, its offset would have been
    // turned and it would be near (0.65, 1.65).
    EXPECT_TRUE(engine::samePosition(copy.child("trail")->position(), {0.5f, 2}));
    EXPECT_EQ(w().findWithTag("Bullet"), &copy);
}

TEST_F(WorldTest, ChildTransformFollowsParent) {
    GameObject& parent = w().create("p");
    GameObject& child = w().create("c", &parent);
    child.setLocalPosition({1, 0});
    parent.setLocalPosition({5, 5});
    parent.setRotation(90.0f);
    parent.setLocalScale({2, 2});
    // The local (1, 0) is scaled to (2, 0), turned 90 degrees to (0, 2), then moved by (5, 5) to
    // (5, 7).
    EXPECT_TRUE(engine::samePosition(child.position(), {5, 7}));
    child.setPosition({3, 5});
    // The inverse path: (3, 5) lies (-2, 0) from the parent, turning back gives (0, 2), and
    // dividing by the scale gives (0, 1).
    EXPECT_TRUE(engine::samePosition(child.localPosition(), {0, 1}));
    EXPECT_FALSE(parent.setParent(&child)) << "a cycle is refused";
}

// Three hidden frames bring neither start nor tick. The first visible frame brings both, and start
// does not come again on the next one.
TEST_F(WorldTest, StartWaitsForActiveObjectAndPrecedesFirstTick) {
    GameObject& o = w().create("o");
    Counter& c = o.add<Counter>();
    o.hide();
    h.step(3);
    EXPECT_EQ(c.starts, 0);
    EXPECT_EQ(c.ticks, 0);
    o.show();
    h.step();
    EXPECT_EQ(c.starts, 1);
    EXPECT_EQ(c.ticks, 1);
    h.step();
    EXPECT_EQ(c.starts, 1);
    EXPECT_EQ(c.ticks, 2);
    EXPECT_EQ(c.lateTicks, 2);
}

TEST_F(WorldTest, ObjectCreatedDuringTicksStartsAndTicksNextFrame) {
    struct Spawner : Behaviour {
        Counter* spawned = nullptr;
        void tick() override {
            // The check keeps this to one object, since tick runs again in the second frame.
            if (!spawned) spawned = &world().create("spawned").add<Counter>();
        }
    };
    Spawner& s = w().create("spawner").add<Spawner>();
    h.step();
    ASSERT_NE(s.spawned, nullptr);
    EXPECT_EQ(s.spawned->ticks, 0);
    EXPECT_EQ(s.spawned->lateTicks, 0) << "not started, so no late tick either";
    h.step();
    EXPECT_EQ(s.spawned->starts, 1);
    EXPECT_EQ(s.spawned->ticks, 1);
}

TEST_F(WorldTest, RemovalDisablesAtOnceAndDestroysAtFrameEnd) {
    int destroyed = 0;
    struct Remover : Behaviour {
        GameObject* target = nullptr;
        void tick() override {
            if (target) target->remove();
            // Cleared because the target is freed at the end of this frame, and the next tick
            // would otherwise use a dangling pointer.
            target = nullptr;
        }
    };
    GameObject& victim = w().create("victim");
    Counter& c = victim.add<Counter>();
    c.destroyedCount = &destroyed;
    w().create("child", &victim).add<Counter>().destroyedCount = &destroyed;
    // Created after the victim, so the victim ticks before it is removed in this frame.
    w().create("remover").add<Remover>().target = &victim;
    h.step();
    EXPECT_EQ(destroyed, 2) << "object and child are freed at the end of the frame";
    EXPECT_EQ(w().find("child"), nullptr);
    // Only the remover is left.
    EXPECT_EQ(w().objects().size(), 1u);
}

TEST_F(WorldTest, EnableAndDisableFollowTheHierarchy) {
    GameObject& parent = w().create("p");
    GameObject& child = w().create("c", &parent);
    Counter& c = child.add<Counter>();
    h.step();
    EXPECT_EQ(c.enables, 1);
    parent.hide();
    EXPECT_EQ(c.disables, 1);
    child.hide();
    parent.show();
    // An object is enabled only when its own flag and its parent's are both on, so showing the
    // parent alone changes nothing here.
    EXPECT_EQ(c.enables, 1) << "child's own flag still hides it";
    child.show();
    EXPECT_EQ(c.enables, 2);
}

TEST_F(WorldTest, PhysicsTicksFollowScaledTime) {
    struct Case {
        double timeScale;
        // Zero means no cap, as the row with a single one-second frame shows: all 50 steps run in
        // it.
        int maxSteps;
        double frameDt;
        int frames;
        int expectedTicks;
    };
    const Case cases[] = {
        {1.0, 0, 1.0 / 60, 60, 50},  // one second: 50 fixed steps of 0.02
        {0.5, 0, 1.0 / 60, 60, 25}, {0.0, 0, 1.0 / 60, 60, 0},  // frozen
        {1.0, 0, 1.0, 1, 50},                                   // headless catches up every step
        {1.0, 3, 1.0, 1, 3},                                    // windowed play caps a hitch
        {1.0, 3, 1.0, 2, 6},  // and does not owe the dropped steps later
    };
    for (const Case& k : cases) {
        // Each row gets a fresh harness, so time left over from one row cannot add a step to the
        // next.
        dftest::Harness hh;
        Counter& c = hh.world().create("o").add<Counter>();
        hh.world().setTimeScale(k.timeScale);
        hh.world().setMaxPhysicsStepsPerFrame(k.maxSteps);
        hh.setRealStep(k.frameDt);
        hh.step(k.frames);
        EXPECT_EQ(c.physicsTicks, k.expectedTicks)
            << "scale " << k.timeScale << " cap " << k.maxSteps << " dt " << k.frameDt;
        EXPECT_EQ(c.ticks, k.frames) << "frame ticks go on at any time scale";
    }
}

TEST_F(WorldTest, TimeScaleRejectsAbsurdValues) {
    w().setTimeScale(-1.0);
    EXPECT_EQ(w().timeScale(), 0.0);
    w().setTimeScale(std::nan(""));
    EXPECT_EQ(w().timeScale(), 0.0);
    w().setTimeScale(2.0);
    h.setRealStep(0.1);
    h.step();
    // The 0.1 s real step counts double in game time, while real time ignores the scale.
    EXPECT_DOUBLE_EQ(w().gameTime(), 0.2);
    EXPECT_DOUBLE_EQ(w().realTime(), 0.1);
}

TEST_F(WorldTest, TriggerReachesBothSidesButNotRemovedOrHidden) {
    struct Toucher : Behaviour {
        std::vector<std::string> met;
        bool removeOther = false;
        void onTrigger(GameObject& other) override {
            met.push_back(other.name());
            if (removeOther) other.remove();
        }
    };
    GameObject& a = w().create("a");
    GameObject& b = w().create("b");
    GameObject& c = w().create("c");
    Toucher& ta = a.add<Toucher>();
    Toucher& tb = b.add<Toucher>();
    Toucher& tc = c.add<Toucher>();
    // One frame passes first so that all three behaviours have started before any contact is
    // delivered.
    h.step();
    w().deliverTrigger(a, b);
    EXPECT_EQ(ta.met, (std::vector<std::string>{"b"}));
    EXPECT_EQ(tb.met, (std::vector<std::string>{"a"}));

    ta.removeOther = true;  // a removes c on contact: c hears nothing
    w().deliverTrigger(a, c);
    // This holds only if a is told first and c is checked again before its own call, since c was
    // still live when delivery began.
    EXPECT_TRUE(tc.met.empty());
    b.hide();
    w().deliverTrigger(a, b);
    // The one entry is from the first contact; the hidden b got no second one.
    EXPECT_EQ(tb.met.size(), 1u);
}

// A plain TEST lets the harness be a local declared after the counter. A fixture's harness would
// outlive any local of the test body, and its teardown would write through a dead pointer.
TEST(SceneLoad, EndsEveryBehaviourAndRefusesAnUnknownScene) {
    int destroyed = 0;  // outlives the harness below, whose teardown destroys the last scene
    dftest::Harness h;
    World& world = h.world();
    h.registerScene(
        0, [&](World& scene) { scene.create("menu").add<Counter>().destroyedCount = &destroyed; });
    h.registerScene(
        1, [&](World& scene) { scene.create("level").add<Counter>().destroyedCount = &destroyed; });
    h.load(0);
    ObjectHandle menu = world.find("menu")->handle();
    // A refused request returns false, logs why and leaves the current scene running, so the menu
    // handle still holds after the next frame.
    EXPECT_FALSE(world.requestScene(99));
    EXPECT_EQ(h.platform().logLines().back(), "scene 99 does not exist; staying in scene 0");
    h.step();
    EXPECT_EQ(world.sceneNumber(), 0);
    EXPECT_TRUE(menu);

    ASSERT_TRUE(world.requestScene(1));
    EXPECT_TRUE(menu) << "the load waits for the end of the frame";
    h.step();
    EXPECT_EQ(world.sceneNumber(), 1);
    EXPECT_FALSE(menu);
    // Only the menu has been destroyed so far; the level's behaviour adds its own count when the
    // harness ends.
    EXPECT_EQ(destroyed, 1);
    EXPECT_NE(world.find("level"), nullptr);
}

}  // namespace
