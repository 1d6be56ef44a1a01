// Pacing: on every shipped level a soldier who stands still at his start sees the first bot come
// into sight (on a 16:9 screen, not under the chapter banner) within 20 s, for seeds 1 to 3; the
// README's table of levels says when.
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "../game/level_fixture.h"
#include "../ui/recording_backend.h"
#include "engine/render/render_system.h"
#include "engine/ui/widgets.h"
#include "game/core/keys.h"
#include "game/core/tags.h"
#include "game/maps/level_map.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/scenes.h"
#include "harness.h"

namespace {

const std::filesystem::path kSource = std::filesystem::path(__FILE__).parent_path() / "../..";
constexpr double kLongest = 20.0;
// The play is random, so one run could be lucky; the slowest of these seeds is the one held
// against the README.
constexpr std::uint64_t kSeeds[] = {1, 2, 3};

// Seconds of play until a bot is in sight, or nothing within `limit`.
std::optional<double> firstContact(const game::LevelMap& map, int level, std::uint64_t seed,
                                   double limit) {
    // Each call plays a new world from its own seed, so the result depends only on the map, level,
    // seed and limit.
    dftest::Harness::Options options;
    options.seed = seed;
    dftest::Harness h(options);
    dftest::fillFirstRunProfile(h.store());
    // The profile is filled before the level loads, so that the scene is built and started with
    // these values already in the store.
    h.store().writeInt(game::keys::Level, level);
    h.store().writeString(game::keys::tutorial, "a");
    h.registerScene(level, [&](engine::World& w) { game::buildLevel(w, map, level); });
    h.load(level);
    uitest::RecordingBackend screen(1920, 1080);
    auto& render = engine::render::RenderSystem::of(h.world());
    render.setBackend(&screen);
    // The limit is turned into a whole number of steps. Rounding, not truncating, keeps a quotient
    // that falls just under a whole number from losing a frame.
    const int frames = static_cast<int>(std::lround(limit / h.realStep()));
    const auto& canvas = *h.world().find("Canvas")->get<engine::ui::Canvas>();
    const engine::GameObject& banner = *h.world().find("chapterObj");
    for (int frame = 1; frame <= frames; ++frame) {
        h.step();
        // Both rectangles are read again after each step, so the test follows the layout as it
        // stands in that frame.
        const engine::ui::Rect screenRect = canvas.fullRect();
        const engine::ui::Rect bannerRect = banner.get<engine::ui::UiRect>()->rect();
        for (const engine::GameObject* bot : h.world().findAllWithTag(game::tags::botAI)) {
            const auto pixel = render.worldToScreen(h.world(), bot->position());
            // A position that has no place on the screen cannot be in sight.
            if (!pixel) continue;
            // Seen: on the screen and not under the chapter banner while it is up.
            const engine::Vec2 at = canvas.toCanvas(pixel->x, pixel->y);
            const bool underBanner = banner.activeInHierarchy() && bannerRect.contains(at);
            // Frames count from 1 and the step comes first, so a bot visible after the very first
            // step gives one step's time, not zero.
            if (screenRect.contains(at) && !underBanner) return frame * h.realStep();
        }
    }
    return std::nullopt;
}

// The README's "First contact" column, by level.
std::map<int, std::string> readmeFirstContact() {
    std::ifstream in(kSource / "README.md");
    std::string line;
    bool inLevels = false;
    int column = -1;
    std::map<int, std::string> out;
    while (std::getline(in, line)) {
        // Any other second-level heading ends the section. A "### " line does not match the
        // prefix, so subsections stay inside it.
        if (line.rfind("## ", 0) == 0) inLevels = line == "## Levels";
        if (!inLevels || line.empty() || line[0] != '|') continue;
        std::vector<std::string> cells;
        // Dropping the leading bar makes the first column cell 0: "| 3 | 4.2 |" splits into "3"
        // and "4.2", and the closing bar adds no cell of its own.
        std::stringstream s(line.substr(1));
        std::string cell;
        while (std::getline(s, cell, '|')) {
            const auto b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
            cells.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
        }
        // Until the wanted heading is found, each row is taken as a possible header and gives no
        // data. Finding the column by its title lets other columns be added or moved.
        if (column < 0) {
            for (std::size_t i = 0; i < cells.size(); ++i)
                if (cells[i] == "First contact (s)") column = static_cast<int>(i);
            continue;
        }
        // This skips the dashed line under the header. An empty first cell is skipped too, since
        // reading a std::string at its length gives a null character, which is no digit.
        if (cells.empty() || !std::isdigit(static_cast<unsigned char>(cells[0][0]))) continue;
        if (static_cast<std::size_t>(column) < cells.size())
            out[std::stoi(cells[0])] = cells[static_cast<std::size_t>(column)];
    }
    return out;
}

TEST(ShippedLevels, TheFirstBotComesIntoViewWithinTwentySecondsAndTheReadmeSaysWhen) {
    const auto readme = readmeFirstContact();
    for (int level = 1; level <= game::kLevelCount; ++level) {
        game::MapLoad load = game::loadLevelMap(game::levelMapPath(kSource / "assets/maps", level));
        ASSERT_TRUE(load.map) << load.error;
        // The slowest seed counts: sightings at 3.1, 7.4 and 5.0 s give 7.4. A seed with no
        // sighting fails the test by itself and leaves this value alone.
        double latest = 0;
        for (std::uint64_t seed : kSeeds) {
            const auto t = firstContact(*load.map, level, seed, kLongest);
            EXPECT_TRUE(t) << "level " << level << ", seed " << seed << ": no bot in view within "
                           << kLongest << " s";
            if (t) latest = std::max(latest, *t);
        }
        // The times are compared as text with one decimal, so the README must write 6.0 and not 6.
        std::ostringstream shown;
        shown.setf(std::ios::fixed);
        shown.precision(1);
        shown << latest;
        const auto row = readme.find(level);
        if (row == readme.end()) {
            // The measured time goes into the message, ready to be put in the table, and the loop
            // carries on so that one run reports all the missing levels.
            ADD_FAILURE() << "README.md: ## Levels: no \"First contact (s)\" for level " << level
                          << " (measured " << shown.str() << ")";
            continue;
        }
        EXPECT_EQ(row->second, shown.str()) << "README.md: level " << level << ": first contact";
    }
}

}  // namespace
