// The built-in player's map of the ground: ways round walls, none through them, and which shots
// a wall stops.
#include <limits>

#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "game/autoplay/nav_grid.h"
#include "harness.h"

namespace {

using engine::Vec2;
using engine::physics::Body;
using engine::physics::BodyType;
using game::autoplay::NavGrid;

class NavGridTest : public dftest::SceneTest {
protected:
    // The position is the box's centre and the size its full width and height, so {10, 0} with
    // {20, 1} covers x from 0 to 20 and y from -0.5 to 0.5.
    void wall(Vec2 at, Vec2 size) {
        auto& o = h.world().create("wall");
        o.setPosition(at);
        o.add<Body>(BodyType::Static).addBox(size);
    }
    // A 20 x 20 room with walls all round.
    void room() {
        // The walls are centred on the room's edges and 1 thick, so the open floor runs from 0.5
        // to 19.5 on both axes.
        wall({10, 0}, {20, 1});
        wall({10, 20}, {20, 1});
        wall({0, 10}, {1, 20});
        wall({20, 10}, {1, 20});
    }
    NavGrid grid;
};

TEST_F(NavGridTest, GoesRoundAWallAndNeverThroughIt) {
    room();
    wall({10, 8}, {1, 16});  // from the bottom wall up to y = 16: the way is over its top
    h.step();
    grid.build(h.world(), 0.45f);
    ASSERT_TRUE(grid.built());
    // Both ends are at y = 5, where the inner wall fills x from 9.5 to 10.5, so a straight way
    // would go through it.
    const std::vector<Vec2> way = grid.path({5, 5}, {15, 5});
    ASSERT_FALSE(way.empty());
    float highest = 0;
    for (Vec2 p : way) {
        EXPECT_TRUE(grid.walkable(p));
        highest = std::max(highest, p.y);
    }
    EXPECT_GT(highest, 16.0f) << "over the end of the wall";
    EXPECT_FALSE(NavGrid::clearShot(h.world(), {5, 5}, {15, 5}, 0.2f, nullptr));
    // At y = 18 the shot passes above the inner wall's top at 16 and below the room's wall at
    // 19.5.
    EXPECT_TRUE(NavGrid::clearShot(h.world(), {5, 18}, {15, 18}, 0.2f, nullptr));
}

TEST_F(NavGridTest, AClosedBoxIsApproachedAsNearAsTheWallsLet) {
    room();
    // Four overlapping walls close off the space from x = 12 to 16 and y = 14.3 to 17.7.
    wall({14, 14}, {5, 0.6f});
    wall({14, 18}, {5, 0.6f});
    wall({11.7f, 16}, {0.6f, 4.6f});
    wall({16.3f, 16}, {0.6f, 4.6f});
    h.step();
    grid.build(h.world(), 0.45f);
    // The middle of the box is free ground although nothing can get in, so the goal is a good cell
    // that the search cannot reach, not a blocked one.
    EXPECT_TRUE(grid.walkable({14, 16}));
    EXPECT_FALSE(grid.walkable({14, 14})) << "a wall's own cells";
    const std::vector<Vec2> way = grid.path({4, 4}, {14, 16});
    ASSERT_FALSE(way.empty());
    const Vec2 end = way.back();
    EXPECT_FALSE(end.x > 12.2f && end.x < 15.8f && end.y > 14.4f && end.y < 17.6f)
        << "never inside the box";
    EXPECT_LT(engine::distance(end, {14, 16}), 4.0) << "but up against it";
    // This goal lies inside the corner walls, which reach to 0.5. With 0.45 of clearance, a
    // walkable centre is at least about 1.06 away from it, hence the limit of 1.5.
    const std::vector<Vec2> toCorner = grid.path({4, 4}, {0.2f, 0.2f});
    ASSERT_FALSE(toCorner.empty());
    EXPECT_LT(engine::distance(toCorner.back(), {0.2f, 0.2f}), 1.5) << "into the room's corner";
}

TEST_F(NavGridTest, PositionsFarOffTheGridOrNotNumbersStayOffIt) {
    room();
    h.step();
    grid.build(h.world(), 0.45f);
    // Neither a float this large nor a NaN has a value as an int, so the grid has to deal with
    // them before it turns a position into a cell index.
    const float far = std::numeric_limits<float>::max();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Vec2 p : {Vec2{far, 5}, Vec2{-far, 5}, Vec2{5, far}, Vec2{5, -far}, Vec2{nan, nan}})
        EXPECT_FALSE(grid.walkable(p)) << p.x << ", " << p.y;
    // From far away, the way starts at the nearest cell the grid has.
    const std::vector<Vec2> back = grid.path({far, -far}, {5, 5});
    ASSERT_FALSE(back.empty());
    for (Vec2 p : back)
        EXPECT_TRUE(grid.walkable(p));
    const std::vector<Vec2> out = grid.path({5, 5}, {-far, far});
    ASSERT_FALSE(out.empty());
    // The goal is off the grid in both directions, yet the way must still end on ground that can
    // be walked.
    EXPECT_TRUE(grid.walkable(out.back()));
}

TEST_F(NavGridTest, SolidsTooFarApartForAGridLeaveItUnbuilt) {
    wall({0, 0}, {1, 1});
    // Ten million units apart on both axes: a grid covering both walls would span about 1e14
    // square units.
    wall({1e7f, 1e7f}, {1, 1});
    h.step();
    grid.build(h.world(), 0.45f);
    EXPECT_FALSE(grid.built());
    // A search on an unbuilt grid answers with an empty path, so callers can ask without checking
    // built() first.
    EXPECT_TRUE(grid.path({0, 2}, {5, 5}).empty());
}

}  // namespace
