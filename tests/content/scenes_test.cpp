// Every scene of the game, built the way the program builds it, starts and runs for a while
// headless: the menu, each level from its shipped map, and the campaign's end.
#include <string>

#include "engine/core/world.h"
#include "game/core/keys.h"
#include "game/core/level_source.h"
#include "game/core/profile.h"
#include "game/core/tags.h"
#include "game/maps/level_map.h"
#include "game/scenes/campaign_complete.h"
#include "game/scenes/scenes.h"
#include "harness.h"

namespace {

const std::filesystem::path kMaps =
    std::filesystem::path(__FILE__).parent_path() / "../../assets/maps";
constexpr std::int32_t kToday = 20250305;  // the harness's clock
// Past the first bot of each spawner (10 s), so the waves have begun.
constexpr double kRunSeconds = 12.0;

class EveryScene : public ::testing::TestWithParam<int> {
protected:
    EveryScene() {
        levels.mapsFolder = kMaps;
        h.world().setService<game::LevelSource>(&levels);
        game::registerScenes(h.world());
        h.setRealStep(1.0 / 30.0);
        engine::ProfileStore& store = h.store();
        game::firstRun(store, "Ana", kToday);
        store.writeInt(game::keys::Level, GetParam());
        // Seen, or the first level would wait on its tutorial.
        store.writeString(game::keys::tutorial, "a");
    }

    game::LevelSource levels;
    dftest::Harness h;
};

TEST_P(EveryScene, StartsAndRunsWithoutError) {
    const int scene = GetParam();
    h.load(scene);
    h.stepSeconds(kRunSeconds);
    EXPECT_EQ(levels.lastError, "");
    EXPECT_EQ(h.world().sceneNumber(), scene);
    EXPECT_EQ(h.world().pendingScene(), -1) << "the scene asked to leave by itself";
    EXPECT_GT(h.world().frameCount(), 0u);
    if (scene < 1 || scene > game::kLevelCount) return;

    // The waves have begun, and no bot has been pushed out of the arena.
    const game::MapLoad load = game::loadLevelMap(game::levelMapPath(kMaps, scene));
    ASSERT_TRUE(load.map) << load.error;
    const game::LevelMap& map = *load.map;
    const auto bots = h.world().findAllWithTag(game::tags::botAI);
    EXPECT_GE(bots.size(), map.spawners.size() + map.turrets.size())
        << "one bot from each spawner and every turret";
    for (const engine::GameObject* bot : bots) {
        const engine::Vec2 p = bot->position();
        EXPECT_TRUE(p.x > 1 && p.x < float(map.width - 1) && p.y < -1 &&
                    p.y > -float(map.height - 1))
            << bot->name() << " at (" << p.x << ", " << p.y << ") is outside the arena";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, EveryScene,
                         ::testing::Range(game::kMenuScene, game::kCampaignCompleteScene + 1),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return "Scene" + std::to_string(param.param);
                         });

}  // namespace
