// The program's own Box2D timer must be the one Box2D's steps use: if a change to how the
// programs are linked brought the library's back, every step would read the clock again.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace {

TEST(Box2DClock, StepsReadNoClock) {
    b2World world(b2Vec2(0.0f, 0.0f));
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    for (int i = 0; i < 500; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        const int column = i % 25;
        const int row = i / 25;
        def.position.Set(static_cast<float>(column) * 0.8f, static_cast<float>(row) * 0.8f);
        def.linearVelocity.Set(1.0f, static_cast<float>(i % 3) - 1.0f);
        world.CreateBody(&def)->CreateFixture(&box, 1.0f);
    }
    for (int i = 0; i < 20; ++i)
        world.Step(0.02f, 8, 3);
    // Half a thousand overlapping boxes take well over a microsecond, the real timer's grain.
    EXPECT_EQ(world.GetProfile().step, 0.0f);
    EXPECT_EQ(world.GetProfile().solve, 0.0f);
    EXPECT_EQ(b2Timer().GetMilliseconds(), 0.0f);
}

}  // namespace
