// A wall's art: pieces along its length about as long as it is thick, and never so many that a
// hair-thin wall fills the level with objects.
#include "level_fixture.h"

namespace {

class ObstacleArt : public dftest::LevelTest {
protected:
    void wall(const std::string& name, engine::Vec2 center, engine::Vec2 size) {
        game::Obstacle o;
        o.name = name;
        o.center = center;
        o.size = size;
        map.obstacles.push_back(o);
    }
    std::size_t pieces(const char* name) { return h.find(name)->children().size(); }
};

TEST_F(ObstacleArt, AWallRepeatsItsArtUpToAHundredAndTwentyEightPieces) {
    wall("Plain", {10, -20}, {10, 1});
    wall("Upright", {40, -30}, {1, 6});
    wall("Hair", {30, -40}, {50, 0.1f});
    start();
    EXPECT_EQ(pieces("Plain"), 10u);
    EXPECT_EQ(pieces("Upright"), 6u);
    EXPECT_EQ(pieces("Hair"), 128u) << "500 pieces as thick as it is would be 500 objects";
}

}  // namespace
