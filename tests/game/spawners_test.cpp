// The three spawn points: one bot every ten seconds of game time from each list, then done.
#include <string>
#include <vector>

#include "game/core/tags.h"
#include "game/enemies/spawners.h"
#include "harness.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using game::CreateBot1Controller;
using game::CreateBot2Controller;
using game::CreateBot3Controller;

// Which spawner class, and its done flag by the name the victory test reads.
template <class S, bool S::*Flag>
struct Kind {
    using Spawner = S;
    // The flag has a different name in one of the three classes, so it comes in as a member
    // pointer; the reference lets the scene set it as well as read it.
    static bool& done(S& s) { return s.*Flag; }
};

// Stand-ins for the six bots, named after the fields that hold them.
engine::Template standIn(const char* name) {
    // The name shows afterwards which field a bot was made from, and the tag is what bots()
    // searches for.
    return engine::Template{name, [](GameObject& o) { o.setTag(std::string(game::tags::botAI)); }};
}

// Builds the scene for one spawner class; K supplies the class and its flag, so the same tests run
// for each of the three.
template <class K>
class SpawnerTest : public ::testing::Test {
protected:
    using Spawner = typename K::Spawner;
    // Away from the origin, so that a bot left at the default position would be noticed.
    static constexpr Vec2 kAt{7, -3};

    // A scene holding one spawner with `codes`; one frame in, it has started.
    Spawner& start(std::vector<std::int32_t> codes, int spawners = 1) {
        h.setRealStep(0.25);  // exact in binary, so ten seconds are exactly forty frames
        h.registerScene(1, [codes, spawners](engine::World& w) {
            for (int i = 0; i < spawners; ++i) {
                GameObject& o = w.create("Spawn" + std::to_string(i));
                // Spawners beyond the first stand one unit apart, at x 7, 8 and so on.
                o.setPosition(kAt + Vec2{static_cast<float>(i), 0});
                auto& s = o.add<Spawner>();
                s.BotDaiUy = standIn("BotDaiUy");
                s.BotAka = standIn("BotAka");
                s.BotBomb = standIn("BotBomb");
                s.BotSungLuc = standIn("BotSungLuc");
                s.BotKhien = standIn("BotKhien");
                s.BotRocket = standIn("BotRocket");
                s.arrayCreateBot = codes;
                // Starting from true makes a later false meaningful: it can only come from the
                // spawner's own start.
                K::done(s) = true;  // start clears it
            }
        });
        h.load(1);
        h.step();
        // The clock of the tests begins after the frame in which the spawner started, so since()
        // counts from the same moment as its first ten seconds.
        started = h.world().gameTime();
        return *Spawner::instance;
    }
    // Measured in game time, so it stands still while the time scale is 0.
    double since() { return h.world().gameTime() - started; }
    std::vector<GameObject*> bots() { return h.world().findAllWithTag(game::tags::botAI); }

    dftest::Harness h;
    double started = 0;
};

using Kinds = ::testing::Types<Kind<CreateBot1Controller, &CreateBot1Controller::createdBotFlag>,
                               Kind<CreateBot2Controller, &CreateBot2Controller::createdBotFlag2>,
                               Kind<CreateBot3Controller, &CreateBot3Controller::createdBotFlag>>;
TYPED_TEST_SUITE(SpawnerTest, Kinds);

// The repeated 4 must give two bots, and the flag must turn true together with the third and not
// one interval later.
TYPED_TEST(SpawnerTest, OneBotEveryTenSecondsAndDoneWithTheLast) {
    auto& spawner = this->start({4, 4, 6});
    EXPECT_FALSE(TypeParam::done(spawner));
    struct Seen {
        double at;
        std::string name;
        Vec2 where;
        bool done;
    };
    std::vector<Seen> seen;
    double doneAt = -1;
    // Runs for twice the 30 s that the list needs, so a spawner that went on past its end would be
    // caught by the count.
    while (this->since() < 60) {
        std::size_t before = this->bots().size();
        this->h.step();
        auto now = this->bots();
        // New bots are expected at the end of the list: whatever lies from the old size onwards
        // appeared in this frame, and the flag is read before another frame can change it.
        for (std::size_t i = before; i < now.size(); ++i)
            seen.push_back(
                {this->since(), now[i]->name(), now[i]->position(), TypeParam::done(spawner)});
        if (doneAt < 0 && TypeParam::done(spawner)) doneAt = this->since();
    }
    const Seen want[] = {{10, "BotDaiUy", this->kAt, false},
                         {20, "BotDaiUy", this->kAt, false},
                         {30, "BotRocket", this->kAt, true}};
    ASSERT_EQ(seen.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Such a tight tolerance is possible because forty frames of 0.25 s add up to 10 with no
        // rounding.
        EXPECT_NEAR(seen[i].at, want[i].at, 1e-9) << i;
        EXPECT_EQ(seen[i].name, want[i].name) << i;
        EXPECT_EQ(seen[i].where, want[i].where) << i;
        EXPECT_EQ(seen[i].done, want[i].done) << i << ": done in the frame of the last bot";
    }
    EXPECT_NEAR(doneAt, 30, 1e-9);
}

// Six codes at ten seconds each fill the 60 s exactly, and the names come back in the order of the
// codes: 1 is BotSungLuc, 4 is BotDaiUy, 6 is BotRocket.
TYPED_TEST(SpawnerTest, EachCodeNamesItsTemplate) {
    auto& spawner = this->start({1, 2, 3, 4, 5, 6});
    this->h.stepSeconds(60);
    std::vector<std::string> names;
    for (GameObject* o : this->bots())
        names.push_back(o->name());
    EXPECT_EQ(names, (std::vector<std::string>{"BotSungLuc", "BotAka", "BotBomb", "BotDaiUy",
                                               "BotKhien", "BotRocket"}));
    EXPECT_TRUE(TypeParam::done(spawner));
}

// With nothing to create, the flag cleared by start must be true again within the first frame.
TYPED_TEST(SpawnerTest, EmptyListIsDoneAtOnce) {
    auto& spawner = this->start({});
    EXPECT_TRUE(TypeParam::done(spawner));
    this->h.stepSeconds(30);
    EXPECT_TRUE(this->bots().empty());
}

TYPED_TEST(SpawnerTest, FrozenGameTimeHoldsTheWave) {
    auto& spawner = this->start({2});
    // 39 frames, one short of the first bot. The frozen minute must add nothing to the wait, so a
    // single frame of 0.25 s after it completes the ten seconds.
    this->h.stepSeconds(9.75);
    this->h.world().setTimeScale(0);
    this->h.stepSeconds(60);
    EXPECT_TRUE(this->bots().empty());
    EXPECT_FALSE(TypeParam::done(spawner));
    this->h.world().setTimeScale(1);
    this->h.step();
    ASSERT_EQ(this->bots().size(), 1u);
    EXPECT_EQ(this->bots()[0]->name(), "BotAka");
    EXPECT_TRUE(TypeParam::done(spawner));
}

TYPED_TEST(SpawnerTest, CodeOutsideTheTableIsUsedUpWithALogLine) {
    // 7 and 0 lie just outside the valid codes 1 to 6, one on each side. Each takes up its ten
    // seconds and leaves a log line with the class name and the code, so the 5 still comes at 30
    // s.
    auto& spawner = this->start({7, 0, 5});
    const std::string name(TestFixture::Spawner::kName);
    this->h.stepSeconds(20);
    EXPECT_TRUE(this->bots().empty());
    const auto& log = this->h.platform().logLines();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find(name), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("7"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find(name), std::string::npos) << log[1];
    // The space before the digit keeps a 0 inside a larger number from matching.
    EXPECT_NE(log[1].find(" 0"), std::string::npos) << log[1];
    EXPECT_FALSE(TypeParam::done(spawner));
    this->h.stepSeconds(10);
    ASSERT_EQ(this->bots().size(), 1u) << "the wave keeps its rhythm";
    EXPECT_EQ(this->bots()[0]->name(), "BotKhien");
    EXPECT_TRUE(TypeParam::done(spawner));
}

TYPED_TEST(SpawnerTest, FirstSpawnerOfItsClassIsTheInstanceAndEachRunsItsOwnList) {
    // Both have a list of one bot; a list or timer shared between them would give fewer than two
    // after ten seconds.
    auto& spawner = this->start({4}, 2);
    EXPECT_EQ(spawner.object().name(), "Spawn0");
    this->h.stepSeconds(10);
    EXPECT_EQ(this->bots().size(), 2u) << "side by side, each on its own clock";
}

TEST(Spawners, EachClassHasItsOwnInstance) {
    dftest::Harness h;
    // The spawners are given no list, so all three must be done after the first frame, and none
    // may take the instance of another class.
    h.registerScene(1, [](engine::World& w) {
        w.create("One").add<CreateBot1Controller>();
        w.create("Two").add<CreateBot2Controller>();
        w.create("Three").add<CreateBot3Controller>();
    });
    h.load(1);
    h.step();
    ASSERT_TRUE(CreateBot1Controller::instance);
    ASSERT_TRUE(CreateBot2Controller::instance);
    ASSERT_TRUE(CreateBot3Controller::instance);
    EXPECT_EQ(CreateBot1Controller::instance->object().name(), "One");
    EXPECT_EQ(CreateBot2Controller::instance->object().name(), "Two");
    EXPECT_EQ(CreateBot3Controller::instance->object().name(), "Three");
    EXPECT_TRUE(CreateBot1Controller::instance->createdBotFlag);
    EXPECT_TRUE(CreateBot2Controller::instance->createdBotFlag2);
    EXPECT_TRUE(CreateBot3Controller::instance->createdBotFlag);
}

}  // namespace
