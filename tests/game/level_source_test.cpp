// A level's own map comes through the device's asset reader (a phone's package, a browser's
// preloaded files); a designer's --map file comes from the desktop's disk.
#include <fstream>
#include <map>
#include <vector>

#include "engine/replay/input_file.h"
#include "engine/ui/ui_system.h"
#include "game/core/keys.h"
#include "game/core/level_source.h"
#include "game/maps/level_map.h"
#include "game/scenes/level_scene.h"
#include "harness.h"

namespace {

// Located from the path of this source, so tests/game plus ../maps/duel.json leads to
// tests/maps/duel.json.
const std::filesystem::path kDuel =
    std::filesystem::path(__FILE__).parent_path() / "../maps/duel.json";

// Binary mode keeps the bytes as stored. A path that cannot be opened gives an empty string
// instead of an error, so the first test checks the result before relying on it.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A package of files held in memory; it notes every file asked for and the limit given.
class PackageReader final : public engine::AssetReader {
public:
    std::optional<std::string> readWhole(const std::filesystem::path& file, std::uintmax_t limit,
                                         std::string& problem) const override {
        // Noted before the lookup, so a request that fails still counts in the log.
        asked.push_back(file.string());
        limits.push_back(limit);
        // A planned problem wins over a stored file of the same path; a path in neither map falls
        // through to "cannot be opened".
        if (auto found = problems.find(file.string()); found != problems.end()) {
            problem = found->second;
            return std::nullopt;
        }
        if (auto found = files.find(file.string()); found != files.end()) return found->second;
        problem = "cannot be opened";
        return std::nullopt;
    }

    std::map<std::string, std::string> files;
    std::map<std::string, std::string> problems;
    mutable std::vector<std::string> asked;
    mutable std::vector<std::uintmax_t> limits;
};

class LevelSourceTest : public ::testing::Test {
protected:
    // Three levels, three outcomes: level 3 has a good map, level 4 a planned read failure, and
    // level 5 is left out of the package so that its file is missing.
    LevelSourceTest() {
        package.files["package/maps/level03.json"] = fileText(kDuel);
        package.problems["package/maps/level04.json"] = "cannot be read";
        source.mapsFolder = "package/maps";
        source.assets = &package;
        h.world().setService(&source);
        for (int level : {3, 4, 5})
            h.registerScene(level, [level](engine::World& w) { game::buildLevelScene(w, level); });
    }

    PackageReader package;
    game::LevelSource source;
    // Declared last and so destroyed first, while the source and package that its world points to
    // still exist.
    dftest::Harness h;
};

TEST_F(LevelSourceTest, ALevelsMapComesThroughTheReaderAndItsFailuresKeepTheirWording) {
    ASSERT_FALSE(fileText(kDuel).empty());
    const std::pair<int, std::string> cases[] = {
        {3, ""},
        {4, "package/maps/level04.json: map: file: cannot be read"},
        {5, "package/maps/level05.json: map: file: cannot be opened"},
    };
    for (const auto& [level, error] : cases) {
        SCOPED_TRACE(level);
        // The fixture serves all three cases, so the last error and the request list are emptied
        // to keep one case's result out of the next.
        source.lastError.clear();
        package.asked.clear();
        h.load(level);
        EXPECT_EQ(source.lastError, error);
        ASSERT_EQ(package.asked.size(), 1u);
        EXPECT_EQ(package.asked[0], game::levelMapPath("package/maps", level).string());
        EXPECT_EQ(package.limits.back(), engine::replay::kMostMapBytes);
    }
}

TEST_F(LevelSourceTest, ADesignersMapIsReadFromTheDiskNotThePackage) {
    source.mapOverride = kDuel;
    // The package is set to fail for level 4, so an empty error can come only from the map on
    // disk.
    h.load(4);
    EXPECT_EQ(source.lastError, "");
    // The front element is read only when the expectation fails, which is when the list has one.
    EXPECT_TRUE(package.asked.empty()) << package.asked.front();
}

// The designer's map plays in the first level scene only: the pause panel's Restart, like
// every later level scene, reads the level's own map.
TEST_F(LevelSourceTest, ARestartFromThePausePanelPlaysTheLevelsOwnMap) {
    source.mapOverride = kDuel;
    h.store().writeInt(game::keys::Level, 3);  // the level Restart starts again
    h.load(3);
    ASSERT_EQ(source.lastError, "");
    EXPECT_TRUE(package.asked.empty()) << "the first run of level 3 plays the designer's map";

    auto& ui = engine::ui::UiSystem::of(h.world());
    std::string why;
    ASSERT_TRUE(ui.click(h.resolve("PauseEvent"), why)) << why;
    ASSERT_TRUE(ui.click(h.resolve("RestartButton"), why)) << why;
    // Restart may need several frames to reach the new scene. The loop ends at the first package
    // request, or after 120 frames so that a broken restart fails below instead of hanging.
    for (int frame = 0; frame < 120 && package.asked.empty(); ++frame)
        h.step();
    EXPECT_EQ(source.lastError, "");
    EXPECT_EQ(package.asked, std::vector<std::string>{"package/maps/level03.json"});
    EXPECT_EQ(h.world().sceneNumber(), 3);
}

}  // namespace
