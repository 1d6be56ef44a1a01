// Each scene asks for its music as it starts: the menu's, the chapter's in a level, and the
// menu's again at the campaign's end; going from level to level of one chapter keeps the track.
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/core/keys.h"
#include "game/core/level_source.h"
#include "game/core/profile.h"
#include "game/scenes/campaign_complete.h"
#include "game/scenes/scenes.h"
#include "harness.h"

namespace {

const std::filesystem::path kMaps =
    std::filesystem::path(__FILE__).parent_path() / "../../assets/maps";

TEST(SceneMusic, EachSceneAsksForItsTrackAndAChapterKeepsOne) {
    game::LevelSource levels;
    levels.mapsFolder = kMaps;
    dftest::Harness h;
    h.world().setService<game::LevelSource>(&levels);
    game::registerScenes(h.world());
    game::firstRun(h.store(), "Ana", 20250305);
    h.store().writeString(game::keys::tutorial, "a");

    const struct {
        int scene;
        const char* track;
    } cases[] = {{game::kMenuScene, "menu"},
                 {1, "desert"},
                 {1, "desert"},
                 {10, "desert"},
                 {11, "city"},
                 {25, "city"},
                 {game::kCampaignCompleteScene, "menu"},
                 {game::kMenuScene, "menu"}};
    for (const auto& c : cases) {
        h.load(c.scene);
        h.step();
        EXPECT_EQ(h.platform().music(), c.track) << "scene " << c.scene;
    }
    // One change at each border: the restart of level 1 and the moves within a chapter asked
    // for the track already playing.
    EXPECT_EQ(h.platform().musicChanges(),
              (std::vector<std::string>{"menu", "desert", "city", "menu"}));
}

}  // namespace
