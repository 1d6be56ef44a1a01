// What the world and its objects remember between questions: which behaviour or system of a kind
// there is, the list of live objects, and the version of the object tree that caches go by.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::World;

struct Base : Behaviour {};
struct Derived : Base {};
struct Other : Behaviour {};
struct Kind1 : Behaviour {};
struct Kind2 : Behaviour {};
struct Kind3 : Behaviour {};
struct Kind4 : Behaviour {};
struct Kind5 : Behaviour {};

class LookupTest : public dftest::SceneTest {
protected:
    World& w() { return h.world(); }
};

TEST_F(LookupTest, GetSeesBehavioursAttachedAfterItWasAskedAndKeepsTheFirstOfAKind) {
    GameObject& o = w().create("o");
    Other& other = o.add<Other>();
    // Asked before anything fits, so that a remembered nullptr would show up as a wrong answer
    // once Derived is attached.
    EXPECT_EQ(o.get<Base>(), nullptr);
    EXPECT_EQ(o.get<Derived>(), nullptr);
    EXPECT_EQ(o.get<Other>(), &other);

    Derived& derived = o.add<Derived>();
    EXPECT_EQ(o.get<Base>(), &derived) << "a derived behaviour is one of its base kind";
    EXPECT_EQ(o.get<Derived>(), &derived);
    // An exact Base is now there too, but the order of attaching decides, not the closeness of the
    // type. For the same reason asking for Behaviour gives Other, the first of all.
    o.add<Base>();
    EXPECT_EQ(o.get<Base>(), &derived) << "still the first one attached";
    EXPECT_EQ(o.get<const Base>(), &derived);
    EXPECT_EQ(o.get<Behaviour>(), &other);
}

TEST_F(LookupTest, GetAnswersRightForMoreKindsThanItRemembers) {
    GameObject& o = w().create("o");
    // Kind2 and Kind4 are left out, so the rounds mix answers that find something with answers
    // that find nothing.
    Kind1& k1 = o.add<Kind1>();
    Kind3& k3 = o.add<Kind3>();
    Kind5& k5 = o.add<Kind5>();
    // Asked round and round, so that every answer is forgotten and worked out again.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(o.get<Kind1>(), &k1);
        EXPECT_EQ(o.get<Kind2>(), nullptr);
        EXPECT_EQ(o.get<Kind3>(), &k3);
        EXPECT_EQ(o.get<Kind4>(), nullptr);
        EXPECT_EQ(o.get<Kind5>(), &k5);
        EXPECT_EQ(o.get<Other>(), nullptr);
    }
    // Kind4 was asked for three times in vain; attaching it has to undo that answer without
    // spoiling the one for Kind1.
    Kind4& k4 = o.add<Kind4>();
    EXPECT_EQ(o.get<Kind4>(), &k4);
    EXPECT_EQ(o.get<Kind1>(), &k1);
}

struct SystemA : engine::System {};
struct SystemB : engine::System {};
struct SystemC : SystemB {};

TEST_F(LookupTest, SystemLookupSeesSystemsAddedAfterItWasAsked) {
    EXPECT_EQ(w().system<SystemA>(), nullptr);
    EXPECT_EQ(w().system<SystemB>(), nullptr);
    // Both earlier questions were answered with nullptr. Adding a SystemC has to change the answer
    // for SystemB, its base, and leave the one for SystemA as it was.
    SystemC& c = w().addSystem(std::make_unique<SystemC>());
    EXPECT_EQ(w().system<SystemA>(), nullptr);
    EXPECT_EQ(w().system<SystemB>(), &c) << "a derived system is one of its base kind";
    SystemA& a = w().addSystem(std::make_unique<SystemA>());
    EXPECT_EQ(w().system<SystemA>(), &a);
    EXPECT_EQ(w().system<const SystemC>(), &c);
}

std::vector<std::string> namesOf(const engine::ObjectList& list) {
    std::vector<std::string> names;
    for (GameObject* o : list)
        names.push_back(o->name());
    return names;
}

TEST_F(LookupTest, ObjectListShowsTheLiveObjectsInCreationOrderAsTheyAreNow) {
    EXPECT_TRUE(w().objects().empty());
    GameObject& a = w().create("a");
    GameObject& b = w().create("b");
    GameObject& c = w().create("c");
    // This is a view of the world's objects and not a copy: taken while all three are alive, it
    // shows two as soon as "a" is removed, though "a" is freed only in a later frame.
    const engine::ObjectList list = w().objects();
    a.remove();
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"b", "c"})) << "removed at once";
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front(), &b);

    // One made while the list is walked is reached as well.
    std::vector<std::string> walked;
    for (GameObject* o : w().objects()) {
        walked.push_back(o->name());
        // The new object is made at the last step of the walk, where an end fixed beforehand would
        // already have been reached.
        if (o == &c) w().create("d");
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"b", "c", "d"}));

    h.step();  // frees "a"
    b.remove();
    EXPECT_EQ(namesOf(w().objects()), (std::vector<std::string>{"c", "d"}));
    // Removes the object the walk stands on, which must not make it skip the next one: one left
    // over would fail the check for an empty list.
    for (GameObject* o : w().objects())
        o->remove();
    EXPECT_TRUE(w().objects().empty());
    EXPECT_EQ(w().objects().size(), 0u);
}

// A scene with a parent and a child under it, and a loose object.
struct Tree {
    GameObject* parent;
    GameObject* child;
    GameObject* loose;
};

// One row of the table below: what is done to the tree and whether the version has to move. The
// name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct StructureCase {
    std::string name;
    std::function<void(World&, const Tree&)> change;
    bool changesStructure;
};

class StructureVersion : public ::testing::TestWithParam<StructureCase> {};

TEST_P(StructureVersion, MovesWithTheTreeAndOnlyWithIt) {
    dftest::Harness h;
    World& world = h.world();
    Tree tree;
    tree.parent = &world.create("parent");
    tree.child = &world.create("child", tree.parent);
    tree.loose = &world.create("loose");
    tree.loose->add<Other>();
    // One frame runs first, so that the work of a first frame is not taken for an effect of the
    // change.
    h.step();
    const std::uint64_t before = world.structureVersion();
    GetParam().change(world, tree);
    // The version is compared for being different and not for an amount, so a change may move it
    // more than once. One check covers both kinds of case.
    EXPECT_EQ(world.structureVersion() != before, GetParam().changesStructure);
}

// Calls that set what is already so, such as showing a shown object or giving it the parent it
// has, count as no change.
INSTANTIATE_TEST_SUITE_P(
    Changes, StructureVersion,
    ::testing::Values(
        StructureCase{"Create", [](World& w, const Tree&) { w.create("new"); }, true},
        StructureCase{"Remove", [](World&, const Tree& tree) { tree.loose->remove(); }, true},
        StructureCase{"Hide", [](World&, const Tree& tree) { tree.child->hide(); }, true},
        StructureCase{"HideParent", [](World&, const Tree& tree) { tree.parent->hide(); }, true},
        StructureCase{"Reparent",
                      [](World&, const Tree& tree) { tree.loose->setParent(tree.parent); }, true},
        StructureCase{"Unparent", [](World&, const Tree& tree) { tree.child->setParent(nullptr); },
                      true},
        StructureCase{"AttachBehaviour", [](World&, const Tree& tree) { tree.child->add<Base>(); },
                      true},
        StructureCase{"FreeTheRemoved",
                      [](World& w, const Tree& tree) {
                          // Removing marks the object and the next frame frees it, and each has to
                          // move the version. Otherwise a cache filled between the two would still
                          // count as current after the object is gone.
                          tree.loose->remove();
                          const std::uint64_t marked = w.structureVersion();
                          w.frame(1.0 / 60);
                          EXPECT_NE(w.structureVersion(), marked);
                      },
                      true},
        StructureCase{"Move",
                      [](World&, const Tree& tree) {
                          tree.parent->setPosition({3, 4});
                      },
                      false},
        StructureCase{"Turn", [](World&, const Tree& tree) { tree.child->setRotation(90); }, false},
        StructureCase{"Rename", [](World&, const Tree& tree) { tree.loose->setName("other"); },
                      false},
        StructureCase{"Retag", [](World&, const Tree& tree) { tree.loose->setTag("tag"); }, false},
        StructureCase{"ShowTheShown", [](World&, const Tree& tree) { tree.child->show(); }, false},
        StructureCase{"SameParent",
                      [](World&, const Tree& tree) { tree.child->setParent(tree.parent); }, false},
        StructureCase{"Lookups",
                      [](World& w, const Tree& tree) {
                          (void)tree.loose->get<Other>();
                          (void)w.find("child");
                          (void)w.objects().size();
                      },
                      false},
        StructureCase{"QuietFrame", [](World& w, const Tree&) { w.frame(1.0 / 60); }, false}),
    [](const ::testing::TestParamInfo<StructureCase>& param) { return param.param.name; });

}  // namespace
