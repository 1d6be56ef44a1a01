// The shipped levels 1 to 25: each map is whole and playable, the chapters look like themselves,
// the difficulty climbs, and the README's table of levels says what the maps hold.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/maps/level_map.h"
#include "game/scenes/scenes.h"
#include "harness.h"
#include "map_geometry.h"

namespace {

using engine::Vec2;
using game::LevelMap;
using game::Obstacle;

// The maps, the art and the README are all found from this source file's own path, two folders up,
// so the tests don't depend on a path being passed in.
const std::filesystem::path kSource = std::filesystem::path(__FILE__).parent_path() / "../..";
// The last level of the first chapter. The ramp test also uses it as an index: with every map
// loaded, entry 10 of the list is level 11, the first city level.
constexpr int kLastDesertLevel = 10;

// Every bot kind: its name in the README's table, its spawn code (none for the turret, which a
// map places) and how much harder it makes a level than a pistol bot does.
struct Kind {
    // Compared letter for letter with the README's cells and with the names in the tests below, so
    // a new spelling has to change in all of them.
    const char* name;
    // An empty code compares unequal to every number, so looking up a spawn code can't land on the
    // turret.
    std::optional<std::int32_t> code;
    double weight;
};
// The size must match the entries: a larger one would add zero-filled kinds with a null name.
// Codes must be unique, since the lookup returns the first match.
constexpr std::array<Kind, 7> kKinds{{
    {"pistol", 1, 1.0},
    {"captain", 4, 1.25},
    {"rifle", 2, 2.0},
    {"bomber", 3, 2.0},
    {"shield", 5, 2.5},
    {"rocket", 6, 3.0},
    {"machine gun", std::nullopt, 3.0},
}};

const Kind& kindOfCode(std::int32_t code) {
    for (const Kind& k : kKinds)
        if (k.code == code) return k;
    // An unlisted code ends the test with an exception instead of silently adding nothing to a
    // level's weight. A new bot kind therefore needs an entry in the table first.
    throw std::logic_error("no kind for spawn code " + std::to_string(code));
}

std::string fileOf(int level) {
    // The folder is left empty because only the last part of the path is kept.
    return game::levelMapPath("", level).filename().string();
}

struct Shipped {
    int level = 0;
    std::string file;
    LevelMap map;
    // Level 10 is desert and level 11 is city; there is no third chapter.
    bool desert() const { return level <= kLastDesertLevel; }
    // One entry for each bot sent, repeats kept, so the size is the level's bot count. Spawners
    // holding {1, 1} and {2} give three entries. Turrets are not in it.
    std::vector<std::int32_t> codes() const {
        std::vector<std::int32_t> all;
        for (const auto& s : map.spawners)
            all.insert(all.end(), s.codes.begin(), s.codes.end());
        return all;
    }
    std::set<std::string> kinds() const {
        std::set<std::string> names;
        for (std::int32_t c : codes())
            names.insert(kindOfCode(c).name);
        // Turrets have no spawn code, so codes() can't yield them and their kind is added by hand.
        if (!map.turrets.empty()) names.insert("machine gun");
        return names;
    }
    // The spawned bots' weight: the ramp is about the waves the spawners send.
    double waveWeight() const {
        // Codes 1, 1 and 4 give 1 + 1 + 1.25 = 3.25. The weights are exact in binary, so the ramp
        // test can compare sums strictly without a tolerance.
        double sum = 0;
        for (std::int32_t c : codes())
            sum += kindOfCode(c).weight;
        return sum;
    }
};

// Loads every level once for all the tests here; a map the game refuses fails with its message.
const std::vector<Shipped>& shipped() {
    // The list is built on the first call, so a refused map is reported in whichever test asks
    // first; later tests just see a shorter list.
    static const std::vector<Shipped> levels = [] {
        std::vector<Shipped> out;
        for (int level = 1; level <= game::kLevelCount; ++level) {
            game::MapLoad load =
                game::loadLevelMap(game::levelMapPath(kSource / "assets/maps", level));
            if (!load.map) {
                ADD_FAILURE() << load.error;
                // The other levels are still loaded and checked, but after a skipped one an
                // entry's index is no longer its level minus one. Use the level field to identify
                // a map.
                continue;
            }
            out.push_back({level, fileOf(level), std::move(*load.map)});
        }
        return out;
    }();
    return levels;
}

std::string text(Vec2 p) {
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ")";
    return s.str();
}

// "<file>: <where>: <field>: <what>", as the loader says it.
std::string fault(const Shipped& s, const std::string& where, const std::string& field,
                  const std::string& what) {
    return s.file + ": " + where + ": " + field + ": " + what;
}

std::string obstacleName(const Obstacle& o) {
    return "obstacle " + (o.name.empty() ? std::string("(no name)") : o.name);
}

// The places a level puts things, each with the room it needs around it: a spawner lets a bot
// (a 0.8 box) appear clear of walls, the objectives and turrets are bodies of their own.
struct Place {
    std::string what;
    Vec2 at;
    double room;  // the least gap to any obstacle
    bool solid;   // reached when the soldier can stand beside it
};

// Objectives the map doesn't have add no entry. The names in `what` go straight into failure
// messages.
std::vector<Place> placesOf(const LevelMap& map) {
    std::vector<Place> places;
    for (const auto& s : map.spawners)
        places.push_back({"spawner " + std::to_string(s.index), s.position, 1.0, false});
    if (map.collectPoint) places.push_back({"collect", *map.collectPoint, 0.5, false});
    if (map.guardedObjective) places.push_back({"objective", *map.guardedObjective, 1.0, true});
    if (map.targetVehicle) places.push_back({"vehicle", *map.targetVehicle, 1.5, true});
    // Turrets carry no index of their own here, so they are numbered from 1 in map order.
    for (std::size_t i = 0; i < map.turrets.size(); ++i)
        places.push_back({"turret " + std::to_string(i + 1), map.turrets[i].position, 0.6, true});
    return places;
}

// Where a bot fits, on a grid of quarter units over the map, and which of those cells the
// soldier's start reaches by walking.
class WalkGrid {
public:
    // A quarter is exact in binary, so stepping by it gathers no rounding error. A map 30 units
    // wide gets 120 columns.
    static constexpr float kCell = 0.25f;
    // For the 0.8 box that is 0.4 plus 0.05.
    static constexpr double kClearance = 0.45;  // half a bot's box and a little play

    explicit WalkGrid(const LevelMap& map)
        : columns_(static_cast<int>(std::lround(static_cast<float>(map.width) / kCell))),
          rows_(static_cast<int>(std::lround(static_cast<float>(map.height) / kCell))),
          free_(static_cast<std::size_t>(columns_ * rows_), true),
          reached_(free_.size(), false) {
        // Every obstacle must be blocked before the flood, which reads the finished free cells and
        // runs only once.
        for (const Obstacle& o : map.obstacles)
            block(o);
        flood(map.playerStart);
    }

    // A point off the map counts as not reached.
    bool reached(Vec2 p) const {
        const auto c = cellOf(p);
        return c && reached_[*c];
    }
    // Some reached cell within `radius` of p.
    bool reachedNear(Vec2 p, float radius) const {
        // Steps of one cell try a square of points and the distance check drops its corners. A
        // radius of 2 gives 17 offsets each way, from -2 to 2 inclusive.
        for (float dx = -radius; dx <= radius; dx += kCell)
            for (float dy = -radius; dy <= radius; dy += kCell)
                if (std::hypot(dx, dy) <= radius && reached(p + Vec2{dx, dy})) return true;
        return false;
    }

private:
    // Rows count downwards while y grows upwards, hence the minus sign: column 0, row 0 has its
    // centre at (0.125, -0.125).
    Vec2 centre(int col, int row) const {
        return {(static_cast<float>(col) + 0.5f) * kCell,
                -(static_cast<float>(row) + 0.5f) * kCell};
    }
    std::optional<std::size_t> cellOf(Vec2 p) const {
        // Rounding down matters just outside the map: x = -0.1 gives column -1 and is refused,
        // where a plain cast would give 0. The point (1.3, -2.6) falls in column 5, row 10.
        const int col = static_cast<int>(std::floor(p.x / kCell));
        const int row = static_cast<int>(std::floor(-p.y / kCell));
        // Both bounds are checked before the index is made, since a column past the end would
        // otherwise name a cell in the next row.
        if (col < 0 || row < 0 || col >= columns_ || row >= rows_) return std::nullopt;
        return static_cast<std::size_t>(row * columns_ + col);
    }
    // Only the cells around the obstacle's box can be too close to it.
    void block(const Obstacle& o) {
        // Half the diagonal covers the box's corners however it is turned. A 3 by 4 obstacle gives
        // 2.5 + 0.45 = 2.95.
        const float reach = std::hypot(o.size.x, o.size.y) / 2 + static_cast<float>(kClearance);
        // Clamped because walls at the edge reach past the grid. With a centre at x = 10 and a
        // reach of 2.95, columns 28 to 51 are examined.
        const int c0 = std::max(0, static_cast<int>((o.center.x - reach) / kCell));
        const int c1 = std::min(columns_ - 1, static_cast<int>((o.center.x + reach) / kCell));
        // The sign of y is flipped first, so subtracting the reach gives the upper row, which has
        // the smaller number.
        const int r0 = std::max(0, static_cast<int>((-o.center.y - reach) / kCell));
        const int r1 = std::min(rows_ - 1, static_cast<int>((-o.center.y + reach) / kCell));
        // The range is only a first selection; the gap from each cell's centre decides. Cells are
        // only ever turned off, so obstacles may overlap and come in any order.
        for (int row = r0; row <= r1; ++row)
            for (int col = c0; col <= c1; ++col)
                if (dftest::gap(o, centre(col, row)) < kClearance)
                    free_[static_cast<std::size_t>(row * columns_ + col)] = false;
    }
    // Spreads from the start with a stack of cells to visit. If the start is off the map or
    // blocked, nothing is reached and every place on the map then fails its reach check.
    void flood(Vec2 start) {
        std::vector<std::size_t> open;
        if (auto c = cellOf(start); c && free_[*c]) open.push_back(*c);
        while (!open.empty()) {
            const std::size_t c = open.back();
            open.pop_back();
            // A cell can be pushed by several neighbours before it is visited, and blocked ones
            // are pushed too. Checking here handles both and guarantees that the loop ends.
            if (reached_[c] || !free_[c]) continue;
            reached_[c] = true;
            // Undoes row * columns + column, to tell which edges the cell touches.
            const int col = static_cast<int>(c) % columns_, row = static_cast<int>(c) / columns_;
            // Without the edge checks a step left from column 0 would land at the end of the row
            // above. Only the four side neighbours are joined, so a path can't slip diagonally
            // between two blocked cells.
            if (col > 0) open.push_back(c - 1);
            if (col + 1 < columns_) open.push_back(c + 1);
            // In row 0 the unsigned subtraction would wrap round to a huge index.
            if (row > 0) open.push_back(c - static_cast<std::size_t>(columns_));
            if (row + 1 < rows_) open.push_back(c + static_cast<std::size_t>(columns_));
        }
    }

    // Declaration order matters: members are initialised in this order, and the sizes of the two
    // vectors come from the counts before them.
    int columns_, rows_;
    // Both are indexed by row * columns_ + column, and a reached cell is always a free one.
    std::vector<bool> free_, reached_;
};

TEST(ShippedLevels, EveryLevelOfTheCampaignHasAMapTheGameAccepts) {
    // Refused maps are left out of the list, so one bad map is enough to make the count fall
    // short.
    EXPECT_EQ(shipped().size(), static_cast<std::size_t>(game::kLevelCount));
}

// The loader's bounds leave room to grow: a level twice as big in every way still loads.
TEST(ShippedLevels, EveryLevelKeepsWellInsideTheMapLimits) {
    using Limits = game::MapLimits;
    for (const Shipped& s : shipped()) {
        const LevelMap& m = s.map;
        EXPECT_LE(2 * std::max(m.width, m.height), Limits::kMaxTiles) << s.file;
        // The 1 stands for the soldier's start, which every map has; the optional objectives count
        // only when present.
        const std::size_t objects = m.obstacles.size() + m.spawners.size() + m.turrets.size() + 1 +
                                    (m.guardedObjective ? 1 : 0) + (m.targetVehicle ? 1 : 0) +
                                    (m.collectPoint ? 1 : 0);
        EXPECT_LE(2 * objects, static_cast<std::size_t>(Limits::kMaxObjects)) << s.file;
        for (const Obstacle& o : m.obstacles) {
            // For the lower limit the factor goes on the limit, not on the size: an obstacle must
            // still be allowed at half its thickness.
            EXPECT_GE(std::min(o.size.x, o.size.y), 2 * Limits::kMinObstacle)
                << s.file << " " << o.name;
            EXPECT_LE(2 * std::max(o.size.x, o.size.y), Limits::kMaxObstacle)
                << s.file << " " << o.name;
        }
    }
}

TEST(ShippedLevels, EachChapterHasItsOwnGroundAndArt) {
    for (const Shipped& s : shipped()) {
        const char* ground = s.desert() ? "ground/desert" : "ground/city";
        EXPECT_EQ(s.map.ground, ground)
            << fault(s, "map property ground", "value", "wrong chapter");
        for (const Obstacle& o : s.map.obstacles) {
            // A search pinned to position 0 is a test for the prefix. An empty sprite counts as
            // not city art, so it passes in the desert and fails in the city.
            const bool cityArt = o.sprite.rfind("world/city-", 0) == 0;
            EXPECT_EQ(cityArt, !s.desert()) << fault(
                s, obstacleName(o), "sprite",
                "\"" + o.sprite + "\" is not " + (s.desert() ? "desert" : "city") + " art");
            // An obstacle without a sprite names no file to look for.
            if (!o.sprite.empty()) {
                EXPECT_TRUE(
                    std::filesystem::is_regular_file(kSource / "assets/art" / (o.sprite + ".svg")))
                    << fault(s, obstacleName(o), "sprite", "no art named \"" + o.sprite + "\"");
            }
        }
    }
}

TEST(ShippedLevels, EveryLevelHasItsOwnMissionAndLayout) {
    std::map<std::string, int> missions;
    for (const Shipped& s : shipped()) {
        EXPECT_FALSE(s.map.mission.empty()) << fault(s, "map property mission", "value", "empty");
        // Inserting doesn't replace an existing entry, so on a repeat `first` still points to the
        // earliest level with that mission, which the message names.
        const auto [first, fresh] = missions.emplace(s.map.mission, s.level);
        EXPECT_TRUE(fresh) << fault(s, "map property mission", "value",
                                    "the same as level " + std::to_string(first->second) + "'s");
    }
    // Obstacles are compared pair by pair in map order, with 0.01 of tolerance. The same obstacles
    // listed in another order count as a different layout.
    auto sameLayout = [](const LevelMap& a, const LevelMap& b) {
        if (a.width != b.width || a.height != b.height) return false;
        if (a.obstacles.size() != b.obstacles.size()) return false;
        for (std::size_t i = 0; i < a.obstacles.size(); ++i)
            if (engine::distance(a.obstacles[i].center, b.obstacles[i].center) > 0.01f ||
                engine::distance(a.obstacles[i].size, b.obstacles[i].size) > 0.01f)
                return false;
        return true;
    };
    const auto& all = shipped();
    // Starting j after i compares each pair once and never a map with itself.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(sameLayout(all[i].map, all[j].map))
                << fault(all[j], "map", "layers", "the same layout as " + all[i].file);
}

TEST(ShippedLevels, OuterWallsCloseEveryArena) {
    // Every step along a ring half a unit inside the map's edge lies inside some obstacle.
    for (const Shipped& s : shipped()) {
        const std::vector<Vec2> ring = dftest::outerRing(s.map);
        for (Vec2 p : ring) {
            const bool closed =
                std::any_of(s.map.obstacles.begin(), s.map.obstacles.end(),
                            [&](const Obstacle& o) { return dftest::inside(o, p); });
            if (!closed) {
                ADD_FAILURE() << fault(s, "map", "walls", "a gap in the outer ring at " + text(p));
                // One gap usually covers many points of the ring, so only its first point is
                // reported; the next level is still checked.
                break;
            }
        }
    }
}

TEST(ShippedLevels, TheSoldierStartsWithRoomAndEverythingIsWithinReach) {
    for (const Shipped& s : shipped()) {
        for (const Obstacle& o : s.map.obstacles)
            EXPECT_GT(dftest::gap(o, s.map.playerStart), 3.0)
                << fault(s, "player", "position",
                         "within 3 units of " + obstacleName(o) + " at " + text(o.center));
        // Must stop the test here, because the next check dereferences the collection point.
        ASSERT_TRUE(s.map.collectPoint) << fault(s, "map", "collect", "no collection point");
        EXPECT_LT(engine::distance(*s.map.collectPoint, s.map.playerStart), 6.0f)
            << fault(s, "collect", "position", "far from the soldier's start");
        EXPECT_FALSE(s.map.guardedObjective && s.map.targetVehicle)
            << fault(s, "map", "objective", "both a guarded objective and a target vehicle");

        // Built once for each level and shared by all its places, since the flood covers the whole
        // map.
        const WalkGrid grid(s.map);
        const dftest::Arena arena = dftest::arenaOf(s.map);
        for (const Place& p : placesOf(s.map)) {
            // The place must lie more than 1.5 units inside the arena on every side. y grows
            // upwards, so max.y is the top edge.
            const bool inArena = p.at.x > arena.min.x + 1.5f && p.at.x < arena.max.x - 1.5f &&
                                 p.at.y < arena.max.y - 1.5f && p.at.y > arena.min.y + 1.5f;
            EXPECT_TRUE(inArena) << fault(s, p.what, "position",
                                          text(p.at) + " is outside the arena");
            for (const Obstacle& o : s.map.obstacles)
                EXPECT_GT(dftest::gap(o, p.at), p.room)
                    << fault(s, p.what, "position", "too close to " + obstacleName(o));
            // A solid body need only have a reached cell within 2 units, close enough to stand
            // beside it. A spawner or the collection point must itself lie in a reached cell.
            const bool reached = p.solid ? grid.reachedNear(p.at, 2.0f) : grid.reached(p.at);
            EXPECT_TRUE(reached) << fault(s, p.what, "position",
                                          text(p.at) + " cannot be walked to from the start");
        }
    }
}

TEST(ShippedLevels, EverySpawnerSendsBotsAndEveryKindAppears) {
    std::set<std::string> seen;
    struct ChapterHas {
        bool guarded = false, vehicle = false, turret = false;
    };
    // Index 0 is the desert and 1 the city. The flags gather over all levels, so one level with
    // the feature is enough for its chapter.
    std::array<ChapterHas, 2> chapters{};
    for (const Shipped& s : shipped()) {
        for (const auto& sp : s.map.spawners)
            EXPECT_FALSE(sp.codes.empty())
                << fault(s, "spawner " + std::to_string(sp.index), "bots", "sends nothing");
        const auto kinds = s.kinds();
        seen.insert(kinds.begin(), kinds.end());
        ChapterHas& c = chapters[s.desert() ? 0 : 1];
        // Asks whether the map has the objective, not where it is; an optional needs the explicit
        // conversion here.
        c.guarded |= bool(s.map.guardedObjective);
        c.vehicle |= bool(s.map.targetVehicle);
        c.turret |= !s.map.turrets.empty();
    }
    for (const Kind& k : kKinds)
        EXPECT_TRUE(seen.count(k.name)) << "no level has a " << k.name << " bot";
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        EXPECT_TRUE(chapters[i].guarded) << "chapter " << i + 1 << " has no guarded objective";
        EXPECT_TRUE(chapters[i].vehicle) << "chapter " << i + 1 << " has no target vehicle";
        EXPECT_TRUE(chapters[i].turret) << "chapter " << i + 1 << " has no machine-gun turret";
    }
}

TEST(ShippedLevels, TheFirstLevelsSendAFewWeakBots) {
    const std::set<std::string> weak{"pistol", "captain", "rifle"};
    for (const Shipped& s : shipped()) {
        // Levels are listed in rising order, so nothing after this one can be an early level.
        if (s.level > 3) break;
        EXPECT_LE(s.codes().size(), 8u) << fault(s, "map", "spawner", "too many bots to start");
        // The kinds include turrets, which the bot count above does not, so a machine gun in these
        // levels fails here.
        for (const std::string& k : s.kinds())
            EXPECT_TRUE(weak.count(k)) << fault(s, "map", "spawner", "a " + k + " bot this early");
    }
}

TEST(ShippedLevels, DifficultyClimbsLevelByLevelAndTheCityStartsHarder) {
    const auto& all = shipped();
    for (std::size_t i = 1; i < all.size(); ++i) {
        const Shipped& before = all[i - 1];
        const Shipped& s = all[i];
        // The count may stay level but the weight below must rise: replacing one pistol bot by a
        // rifle bot keeps the count and adds 1 to the weight.
        EXPECT_GE(s.codes().size(), before.codes().size())
            << fault(s, "map", "spawner", "fewer bots than " + before.file);
        EXPECT_GT(s.waveWeight(), before.waveWeight())
            << fault(s, "map", "spawner", "waves no harder than " + before.file + "'s");
    }
    // Needs at least 11 levels, or the two lookups that follow would read past the end.
    ASSERT_GE(all.size(), std::size_t(kLastDesertLevel + 1));
    const Shipped& desertEnd = all[kLastDesertLevel - 1];
    const Shipped& cityStart = all[kLastDesertLevel];
    EXPECT_GT(cityStart.codes().size(), desertEnd.codes().size());
    EXPECT_GE(cityStart.map.turrets.size(), desertEnd.map.turrets.size());
    // Chapter 2 leaves the weakest kind behind.
    EXPECT_FALSE(cityStart.kinds().count("pistol")) << cityStart.file;
}

// ---- the README's table of levels

struct Row {
    int level = 0;
    std::string chapter, objective;
    std::set<std::string> kinds;
    int bots = -1, turrets = -1;
};

// A blank string has no first character to cut from, so it returns early; passing npos to substr
// would throw.
std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The line must start with a bar, which is dropped so that no empty cell comes first. The closing
// bar adds no cell either: "| 1 | Desert |" gives "1" and "Desert".
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line.substr(1));
    std::string cell;
    while (std::getline(in, cell, '|'))
        out.push_back(trim(cell));
    return out;
}

// The rows of the table under "## Levels", by level.
std::map<int, Row> readmeRows() {
    // If the file can't be opened the loop reads nothing, and the test fails on the number of
    // rows.
    std::ifstream in(kSource / "README.md");
    std::map<int, Row> rows;
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        // Any other second-level heading ends the section. A "###" heading doesn't match the
        // prefix, so tables below one are still read.
        if (line.rfind("## ", 0) == 0) inSection = line == "## Levels";
        if (!inSection || line.empty() || line[0] != '|') continue;
        const auto c = cells(line);
        // The table's header and its dashed line have no digit in front and are skipped. The cast
        // is needed because isdigit is undefined for negative characters.
        if (c.size() < 6 || c[0].empty() || !std::isdigit(static_cast<unsigned char>(c[0][0])))
            continue;
        Row r;
        r.level = std::stoi(c[0]);
        r.chapter = c[1];
        // Split at commas into a set, so the README may list the kinds in any order.
        std::stringstream kinds(c[2]);
        for (std::string k; std::getline(kinds, k, ',');)
            r.kinds.insert(trim(k));
        // This cell and the next must begin with a number, even for none; on other text stoi
        // throws and the test ends.
        r.bots = std::stoi(c[3]);
        r.turrets = std::stoi(c[4]);
        r.objective = c[5];
        // A repeated level replaces the earlier row, so the size of the result counts distinct
        // levels, not lines.
        rows[r.level] = r;
    }
    return rows;
}

TEST(ReadmeLevels, TheTableSaysWhatEachMapHolds) {
    const auto rows = readmeRows();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(game::kLevelCount))
        << "README.md: ## Levels: one row a level, 1 to " << game::kLevelCount;
    for (const Shipped& s : shipped()) {
        const auto found = rows.find(s.level);
        // Ends the test before the missing row is dereferenced.
        ASSERT_NE(found, rows.end()) << "README.md: ## Levels: no row for level " << s.level;
        const Row& r = found->second;
        const std::string where = "README.md: level " + std::to_string(s.level) + ": ";
        EXPECT_EQ(r.chapter, s.desert() ? "Desert" : "City") << where << "chapter";
        // The sets must be equal, so a kind the README adds fails just like one it leaves out.
        EXPECT_EQ(r.kinds, s.kinds()) << where << "kinds differ from " << s.file;
        EXPECT_EQ(r.bots, static_cast<int>(s.codes().size())) << where << "bots, " << s.file;
        EXPECT_EQ(r.turrets, static_cast<int>(s.map.turrets.size()))
            << where << "turrets, " << s.file;
        // A map with neither objective is a "clear" level. The order of the two questions would
        // matter only for a map with both, which the reach test rules out.
        const char* objective = s.map.guardedObjective ? "guard"
                                : s.map.targetVehicle  ? "vehicle"
                                                       : "clear";
        EXPECT_EQ(r.objective, objective) << where << "objective, " << s.file;
    }
}

}  // namespace
