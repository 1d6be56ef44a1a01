// A map with one bot of every kind: the spawners send all six, the turret stands where placed.
#include "game/core/level_source.h"
#include "game/enemies/bots.h"
#include "game/scenes/level_scene.h"
#include "harness.h"

namespace {

TEST(Roster, EveryKindTakesTheFieldFromTheMap) {
    dftest::Harness h;
    game::LevelSource source;
    source.mapOverride = std::filesystem::path(__FILE__).parent_path() / "../maps/roster.json";
    h.world().setService(&source);
    h.store().writeInt("uHealth", 1000000);  // outlives the crossfire
    h.registerScene(1, [](engine::World& w) { game::buildLevelScene(w, 1); });
    h.load(1);
    ASSERT_EQ(source.lastError, "");
    h.setRealStep(0.05);
    EXPECT_EQ(h.world().findAll("BotSungMay").size(), 1u) << "placed by the map";
    h.stepSeconds(20.5);
    for (const char* kind :
         {"BotSungLuc", "BotAka", "BotBomb", "BotDaiUy", "BotKhien", "BotRocket"})
        EXPECT_EQ(h.world().findAll(kind).size(), 1u) << kind;
    EXPECT_EQ(h.world().countWithTag("botAI"), 7u);
}

}  // namespace
