// Level maps from Tiled: the shipped levels, coordinates, and every way a map can be broken.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "game/maps/level_map.h"
#include "harness.h"
#include "map_geometry.h"

namespace {

using engine::Vec2;
using game::LevelMap;
using game::Obstacle;
using game::parseLevelMap;
using Json = nlohmann::json;

// The folder is found from the path the compiler was given for this source, so the tests need the
// source tree at hand. If that path was relative, it is looked up from the directory the tests run
// in.
std::filesystem::path mapsFolder() {
    return std::filesystem::path(__FILE__).parent_path() / "../../assets/maps";
}

// A small map the loader accepts: a 20 x 10 tile field of 32 px tiles.
Json validMap() {
    // The tests edit this map by object id and by position, so ids 1 to 5 and the order of the
    // properties matter: in object 2, erasing property 0 drops `index` and erasing property 1
    // drops `bots`. The spawners stand in index order 1, 3, 2 on purpose, and object 3 lists its
    // properties the other way round, so a loader that trusts the written order is caught.
    return Json::parse(R"({
        "type": "map", "orientation": "orthogonal", "infinite": false,
        "tilewidth": 32, "tileheight": 32, "width": 20, "height": 10,
        "layers": [{"id": 1, "name": "Things", "type": "objectgroup", "objects": [
            {"id": 1, "name": "Start", "type": "player", "x": 64, "y": 256,
             "width": 0, "height": 0, "point": true},
            {"id": 2, "name": "", "type": "spawner", "x": 576, "y": 32, "width": 0, "height": 0,
             "point": true, "properties": [{"name": "index", "type": "int", "value": 1},
                                           {"name": "bots", "type": "string", "value": "4,4"}]},
            {"id": 3, "type": "spawner", "x": 608, "y": 160, "width": 0, "height": 0,
             "point": true, "properties": [{"name": "bots", "type": "string", "value": "4,1"},
                                           {"name": "index", "type": "int", "value": 3}]},
            {"id": 4, "type": "spawner", "x": 320, "y": 32, "width": 0, "height": 0,
             "point": true, "properties": [{"name": "index", "type": "int", "value": 2},
                                           {"name": "bots", "type": "string", "value": ""}]},
            {"id": 5, "name": "Crate A", "type": "crate", "x": 320, "y": 64,
             "width": 64, "height": 32, "rotation": 0}
        ]}]
    })");
}

// Reaches into the first layer only, so a test that adds layers should push them after it. The
// reference points into the map and is lost once the layer list is replaced or grows.
Json& objects(Json& map) {
    return map["layers"][0]["objects"];
}

// Finds the object by its `id`, not its place in the list, and hands back a reference for editing
// in place. Adding or erasing objects can leave that reference dangling, so fetch it again after
// such a change.
Json& object(Json& map, int id) {
    for (Json& o : objects(map))
        if (o["id"] == id) return o;
    // A wrong id in a test must stop it here; otherwise the edit would miss and the test would
    // judge an unchanged map.
    throw std::logic_error("no object " + std::to_string(id));
}

// An unknown id leaves the map as it was, without a throw. After an erase the loop steps over the
// element that moved into the gap, which does no harm as long as ids are unique.
void eraseObject(Json& map, int id) {
    Json& list = objects(map);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]["id"] == id) list.erase(i);
}

// Looks a property up by name, so edits through it do not depend on the order in the list. On an
// object without properties the lookup leaves a null `properties` behind and then throws.
Json& property(Json& o, const std::string& name) {
    for (Json& p : o["properties"])
        if (p["name"] == name) return p;
    throw std::logic_error("no property " + name);
}

// Builds an object of zero size with the point flag, in pixels with y down as Tiled writes it. The
// name is left blank, so errors about it are expected to say "object 9" with no name in brackets;
// set `name` afterwards to get one.
Json point(int id, const std::string& type, double x, double y) {
    return {{"id", id}, {"name", ""}, {"type", type}, {"x", x},
            {"y", y},   {"width", 0}, {"height", 0},  {"point", true}};
}

// For maps that must load. ASSERT macros need a function returning void, so a failed load is
// reported by the EXPECT and then thrown, which GoogleTest records as a failure that ends the
// test.
LevelMap parsed(const Json& map) {
    auto load = parseLevelMap(map.dump(), "test.json");
    EXPECT_EQ(load.error, "");
    if (!load.map) throw std::runtime_error("map did not load: " + load.error);
    return *load.map;
}

// Returns a copy, so it can be called on a temporary such as `onlyObstacle(parsed(m))`. The count
// is checked first because a stray or dropped obstacle would make the checks that follow look at
// the wrong thing.
Obstacle onlyObstacle(const LevelMap& map) {
    if (map.obstacles.size() != 1) throw std::runtime_error("expected exactly one obstacle");
    return map.obstacles[0];
}

// Compares each axis by itself, so a failure shows which one is off. The tolerance is in world
// units: with 32 px tiles, 1e-4 is about 0.003 px, enough for float rounding but not for a wrong
// pixel.
void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
}

using dftest::gap;
using dftest::inside;

// ---- the first level as shipped

class Level01Map : public ::testing::Test {
protected:
    // Runs before each test in the fixture. When the ASSERT fails, GoogleTest skips the test body,
    // so the tests may use `map` without asking whether it loaded.
    void SetUp() override {
        auto load = game::loadLevelMap(game::levelMapPath(mapsFolder(), 1));
        ASSERT_TRUE(load.map) << load.error;
        EXPECT_EQ(load.error, "");
        map = *load.map;
    }
    // The pointers lead into `map.obstacles`, so they hold only while `map` lives and its obstacle
    // list is not changed.
    std::vector<const Obstacle*> walls() const {
        std::vector<const Obstacle*> out;
        for (const Obstacle& o : map.obstacles)
            if (o.kind == Obstacle::Kind::Wall) out.push_back(&o);
        return out;
    }
    LevelMap map;
};

// Pins facts of the shipped map file, so an edit to that file in Tiled can fail this test without
// any change in the loader.
TEST_F(Level01Map, IsADesertArenaWithThreeSpawnersAndACollectPoint) {
    EXPECT_EQ(map.width, 40);
    EXPECT_EQ(map.height, 33);
    EXPECT_EQ(map.mission, "Clear the desert outpost");
    EXPECT_EQ(map.ground, "ground/desert");
    // An ASSERT, since the loop below indexes three entries and must not run on a shorter list.
    ASSERT_EQ(map.spawners.size(), 3u);
    // Relies on the loader sorting spawners, so entry 0 has index 1, entry 1 index 2 and entry 2
    // index 3, however the file orders them.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(map.spawners[i].index, i + 1);
        EXPECT_FALSE(map.spawners[i].codes.empty()) << "spawner " << i + 1;
    }
    EXPECT_FALSE(map.guardedObjective);
    EXPECT_FALSE(map.targetVehicle);
    // The distance check below dereferences the optional, so the test has to stop here when it is
    // empty.
    ASSERT_TRUE(map.collectPoint);
    EXPECT_LT(engine::distance(*map.collectPoint, map.playerStart), 6.0);
    EXPECT_GE(walls().size(), 5u) << "an outer ring and inner walls";
    EXPECT_TRUE(std::any_of(map.obstacles.begin(), map.obstacles.end(),
                            [](const Obstacle& o) { return o.kind == Obstacle::Kind::Crate; }));
}

// Only obstacles of kind Wall count towards closing the ring; a crate or building standing on the
// edge does not fill a gap.
TEST_F(Level01Map, OuterWallsCloseTheArena) {
    // Every step along a ring half a unit inside the arena's edge must be inside some wall.
    const auto ws = walls();
    // Each point needs just one wall around it, so the sides may be made of several pieces as long
    // as they meet. The message gives the point in world units, which shows where to look on the
    // map.
    for (Vec2 p : dftest::outerRing(map))
        EXPECT_TRUE(
            std::any_of(ws.begin(), ws.end(), [&](const Obstacle* o) { return inside(*o, p); }))
            << "gap in the outer wall at (" << p.x << ", " << p.y << ")";
}

// Measures the free distance from the start to each obstacle of whatever kind, and names the one
// that comes within 3 units.
TEST_F(Level01Map, TheSoldierStartsWithRoomToWalk) {
    for (const Obstacle& o : map.obstacles)
        EXPECT_GT(gap(o, map.playerStart), 3.0) << o.name;
}

// Gathers the start, the collect point and the spawners under readable labels, then puts them
// through the same checks, so a failure says which place is wrong.
TEST_F(Level01Map, PlacesLieInsideTheArenaAndOutsideObstacles) {
    std::vector<std::pair<std::string, Vec2>> places{{"start", map.playerStart},
                                                     {"collect", *map.collectPoint}};
    for (const auto& s : map.spawners)
        places.emplace_back("spawner " + std::to_string(s.index), s.position);
    const dftest::Arena arena = dftest::arenaOf(map);
    for (const auto& [what, p] : places) {
        // The places must keep more than one unit from each side of the arena, not merely lie
        // within it.
        EXPECT_GT(p.x, arena.min.x + 1) << what;
        EXPECT_LT(p.x, arena.max.x - 1) << what;
        EXPECT_LT(p.y, arena.max.y - 1) << what;
        EXPECT_GT(p.y, arena.min.y + 1) << what;
        // Inside an obstacle would already fail; asking for more than 0.5 also refuses a place
        // that only just clears its edge.
        for (const Obstacle& o : map.obstacles)
            EXPECT_GT(gap(o, p), 0.5) << what << " against " << o.name;
    }
}

// Goes through level numbers 1 to 25 and loads the files that exist, so levels may be missing from
// the sequence. EXPECT rather than ASSERT lets one run report each broken file with its own error.
TEST(ShippedMaps, EveryLevelFileLoads) {
    int found = 0;
    for (int level = 1; level <= 25; ++level) {
        const auto path = game::levelMapPath(mapsFolder(), level);
        if (!std::filesystem::exists(path)) continue;
        ++found;
        const auto load = game::loadLevelMap(path);
        EXPECT_TRUE(load.map) << load.error;
    }
    // Without this count, a wrong maps folder would skip all 25 numbers and the test would pass
    // having loaded nothing.
    EXPECT_GE(found, 1) << "no level maps under " << mapsFolder();
}

// ---- conversion from Tiled's pixels to world units

TEST(LevelMapCoordinates, RectangleGivesItsCentreWithYUp) {
    // The crate's corner is at 320,64 px and its size 64 x 32, so its centre is 352,80 px. Divided
    // by 32 and with y turned upwards that gives 11, -2.5. The start, a point, is just 64/32 = 2
    // and -256/32 = -8.
    const LevelMap map = parsed(validMap());
    const Obstacle crate = onlyObstacle(map);
    EXPECT_EQ(crate.kind, Obstacle::Kind::Crate);
    EXPECT_EQ(crate.name, "Crate A");
    expectNear(crate.center, {11, -2.5f}, "centre of 320,64 + 64x32");
    expectNear(crate.size, {2, 1}, "size");
    EXPECT_FLOAT_EQ(crate.rotation, 0);
    EXPECT_EQ(crate.sprite, "");
    expectNear(map.playerStart, {2, -8}, "point object at 64,256");
}

TEST(LevelMapCoordinates, ZeroSizeObjectsUseTheirCorner) {
    Json m = validMap();
    Json turret = point(9, "turret", 96, 32);
    // Without the point flag the object is a plain rectangle of no size. It must still load as a
    // place, at 96/32 = 3 and -32/32 = -1.
    turret.erase("point");
    objects(m).push_back(turret);
    const LevelMap map = parsed(m);
    ASSERT_EQ(map.turrets.size(), 1u);
    expectNear(map.turrets[0].position, {3, -1}, "turret");
}

TEST(LevelMapCoordinates, RotationTurnsTheCentreAboutTheTopLeftCorner) {
    struct Case {
        double clockwise;
        Vec2 center;
    };
    // A 64 x 32 px wall with its corner at (64, 32): the centre offset (32, 16) px turns with it.
    const double s = std::sqrt(0.5);
    // Expected centres, worked out in pixels with y down. Clockwise by 90 the offset (32, 16)
    // becomes (-16, 32), so the centre is (48, 64) px, or (1.5, -2) in world units. By 45 it
    // becomes (16s, 48s), which is where the last row's formula comes from.
    const Case cases[] = {
        {0, {3, -1.5f}},
        {90, {1.5f, -2}},
        {180, {1, -0.5f}},
        {-90, {2.5f, 0}},
        {45, {float((64 + 16 * s) / 32), float(-(32 + 48 * s) / 32)}},
    };
    for (const Case& c : cases) {
        Json m = validMap();
        // `update` overwrites only the keys given, so the wall keeps the crate's 64 x 32 px size.
        object(m, 5).update({{"type", "wall"}, {"x", 64}, {"y", 32}, {"rotation", c.clockwise}});
        const Obstacle wall = onlyObstacle(parsed(m));
        const std::string what = "rotation " + std::to_string(c.clockwise);
        expectNear(wall.center, c.center, what);
        expectNear(wall.size, {2, 1}, what);
        // Turning y upwards also flips the sense of rotation: 90 degrees clockwise in Tiled
        // becomes -90 here. The size stays 2 x 1, because the turn is carried by `rotation` and
        // not folded into the extents.
        EXPECT_FLOAT_EQ(wall.rotation, float(-c.clockwise)) << what;
    }
}

// Unequal tile sizes show up a loader that divides both axes by the same one. The centre is (32 +
// 8)/16 = 2.5 across and (16 + 12)/8 = 3.5 down, and the size 16/16 by 24/8.
TEST(LevelMapCoordinates, EachAxisUsesItsOwnTileSize) {
    Json m = validMap();
    m["tilewidth"] = 16;
    m["tileheight"] = 8;
    // The same pixels reach twice and four times as far: the map grows to hold them.
    m["width"] = 40;
    // With 8 px tiles the start lies 256/8 = 32 tiles down. A map still 10 tiles high would refuse
    // it, since places may lie at most 16 tiles past the edge, that is 26 down.
    m["height"] = 40;
    object(m, 5).update({{"x", 32}, {"y", 16}, {"width", 16}, {"height", 24}});
    const LevelMap map = parsed(m);
    expectNear(onlyObstacle(map).center, {2.5f, -3.5f}, "centre");
    expectNear(onlyObstacle(map).size, {1, 3}, "size");
    expectNear(map.playerStart, {4, -32}, "start");
}

TEST(LevelMapCoordinates, TileObjectsHangFromTheirBottomLeftCorner) {
    Json m = validMap();
    // A `gid` marks a tile object, whose y is its bottom edge. With y at 64 and a height of 32 the
    // centre is at 48 px, or -1.5; read as a rectangle it would land at -2.5.
    object(m, 5).update({{"gid", 7}, {"x", 64}, {"y", 64}, {"width", 32}, {"height", 32}});
    expectNear(onlyObstacle(parsed(m)).center, {2.5f, -1.5f}, "tile crate");
}

// The outer group moves x by 32 px and the inner layer moves y by 64 px, so losing either offset
// shows on its own axis. The turret itself sits at 0,0 and must end up at 1, -2.
TEST(LevelMapCoordinates, LayerOffsetsAddUpThroughGroups) {
    Json m = validMap();
    Json inner = {{"id", 3},
                  {"name", "Guns"},
                  {"type", "objectgroup"},
                  {"offsety", 64},
                  {"objects", Json::array({point(9, "turret", 0, 0)})}};
    m["layers"].push_back({{"id", 2},
                           {"name", "Group"},
                           {"type", "group"},
                           {"offsetx", 32},
                           {"layers", Json::array({inner})}});
    const LevelMap map = parsed(m);
    ASSERT_EQ(map.turrets.size(), 1u);
    expectNear(map.turrets[0].position, {1, -2}, "turret in a moved group");
}

// ---- what each object and property becomes

TEST(LevelMapContent, SpawnersComeInIndexOrderWithTheirCodes) {
    Json m = validMap();
    // Spaces around the codes must be dropped, and the codes must stay in the order written:
    // spawners are sorted by index, the codes within one are not.
    property(object(m, 3), "bots")["value"] = " 6, 5 ,1,2,3,4 ";
    const LevelMap map = parsed(m);
    ASSERT_EQ(map.spawners.size(), 3u);
    EXPECT_EQ(map.spawners[0].index, 1);
    EXPECT_EQ(map.spawners[0].codes, (std::vector<std::int32_t>{4, 4}));
    expectNear(map.spawners[0].position, {18, -1}, "spawner 1");
    // This spawner comes last in the file yet second here, and it is kept although it has no
    // codes.
    EXPECT_EQ(map.spawners[1].index, 2);
    EXPECT_TRUE(map.spawners[1].codes.empty());
    EXPECT_EQ(map.spawners[2].index, 3);
    EXPECT_EQ(map.spawners[2].codes, (std::vector<std::int32_t>{6, 5, 1, 2, 3, 4}));
    expectNear(map.spawners[2].position, {19, -5}, "spawner 3");
}

// Runs the same object through the three obstacle types to show that `sprite` is read for each of
// them.
TEST(LevelMapContent, ObstacleKindsAndSprites) {
    struct Case {
        const char* type;
        Obstacle::Kind kind;
    };
    const Case cases[] = {{"wall", Obstacle::Kind::Wall},
                          {"crate", Obstacle::Kind::Crate},
                          {"building", Obstacle::Kind::Building}};
    for (const Case& c : cases) {
        Json m = validMap();
        object(m, 5)["type"] = c.type;
        // Replaces the whole property list. `note` is a property the loader does not know, and it
        // must be passed over rather than refused.
        object(m, 5)["properties"] = {
            {{"name", "sprite"}, {"type", "string"}, {"value", "props/barrel"}},
            {{"name", "note"}, {"type", "int"}, {"value", 3}}};
        const Obstacle o = onlyObstacle(parsed(m));
        EXPECT_EQ(o.kind, c.kind) << c.type;
        EXPECT_EQ(o.sprite, "props/barrel") << c.type;
    }
}

TEST(LevelMapContent, NewerTiledsClassNamesTheTypeToo) {
    Json m = validMap();
    // The old key has to go first: with `type` still "crate" beside `class` "wall" the loader
    // refuses the object, as the error table further down expects.
    object(m, 5).erase("type");
    object(m, 5)["class"] = "wall";
    object(m, 1)["type"] = "";
    object(m, 1)["class"] = "player";
    const LevelMap map = parsed(m);
    EXPECT_EQ(onlyObstacle(map).kind, Obstacle::Kind::Wall);
    expectNear(map.playerStart, {2, -8}, "start");
}

TEST(LevelMapContent, OptionalPlacesAndTurrets) {
    Json m = validMap();
    // The base map has none of these places, so the checks after the edit cannot pass on something
    // that was there from the start.
    EXPECT_FALSE(parsed(m).guardedObjective);
    EXPECT_FALSE(parsed(m).targetVehicle);
    EXPECT_FALSE(parsed(m).collectPoint);
    EXPECT_TRUE(parsed(m).turrets.empty());
    // Each place gets its own coordinates, so two places swapped by the loader would fail the
    // position checks.
    objects(m).push_back(point(10, "objective", 32, 64));
    objects(m).push_back(point(11, "vehicle", 64, 96));
    objects(m).push_back(point(12, "collect", 96, 128));
    objects(m).push_back(point(13, "turret", 128, 160));
    objects(m).push_back(point(14, "turret", 160, 192));
    const LevelMap map = parsed(m);
    // Stops before the dereferences below if one of the three optionals is empty.
    ASSERT_TRUE(map.guardedObjective && map.targetVehicle && map.collectPoint);
    expectNear(*map.guardedObjective, {1, -2}, "objective");
    expectNear(*map.targetVehicle, {2, -3}, "vehicle");
    expectNear(*map.collectPoint, {3, -4}, "collect");
    ASSERT_EQ(map.turrets.size(), 2u);
    // Turrets carry no index, so they are expected in file order: the second is object 14, at
    // 160/32 = 5 and -192/32 = -6.
    expectNear(map.turrets[1].position, {5, -6}, "second turret");
}

// Loads the map once without properties for the defaults and once with them for the values read.
TEST(LevelMapContent, MapPropertiesAndTheirDefaults) {
    Json m = validMap();
    const LevelMap plain = parsed(m);
    expectNear(plain.cameraFarCorner, {11, 8}, "default far corner");
    EXPECT_EQ(plain.mission, "");
    EXPECT_EQ(plain.ground, "");
    EXPECT_EQ(plain.file, "test.json");
    // `x` and `y` are world units already, so unlike object coordinates they are neither divided
    // by the tile size nor flipped: 20 stays 20 and -3.5 stays -3.5. One is typed int and the
    // other float, and both must be accepted. `author` is unknown and ignored.
    m["properties"] = {{{"name", "x"}, {"type", "int"}, {"value", 20}},
                       {{"name", "y"}, {"type", "float"}, {"value", -3.5}},
                       {{"name", "mission"}, {"type", "string"}, {"value", "Hold on"}},
                       {{"name", "ground"}, {"type", "string"}, {"value", "ground/snow"}},
                       {{"name", "author"}, {"type", "string"}, {"value", "someone"}}};
    const LevelMap map = parsed(m);
    expectNear(map.cameraFarCorner, {20, -3.5f}, "far corner");
    EXPECT_EQ(map.mission, "Hold on");
    EXPECT_EQ(map.ground, "ground/snow");
}

TEST(LevelMapContent, TileAndImageLayersAreIgnored) {
    Json m = validMap();
    // The tile data is empty although the layer claims 20 x 10, so this loads only if the loader
    // leaves tile layers unread.
    m["layers"].push_back({{"id", 2},
                           {"name", "Sand"},
                           {"type", "tilelayer"},
                           {"width", 20},
                           {"height", 10},
                           {"data", Json::array()}});
    m["layers"].push_back({{"id", 3}, {"name", "Sky"}, {"type", "imagelayer"}});
    EXPECT_EQ(parsed(m).obstacles.size(), 1u);
}

// ---- broken maps

TEST(LevelMapErrors, EachFaultNamesTheFileThePlaceAndTheField) {
    struct Case {
        const char* fault;
        // A plain function pointer, so the lambdas in the table cannot capture; whatever an edit
        // needs has to be built inside it.
        void (*edit)(Json&);
        const char* where;
        const char* field;
        const char* detail = "";  // something the message must also say
    };
    // Some rows break more than one rule, and so fix which fault is reported. Giving object 3 the
    // index 1 also leaves index 3 without a spawner, but the error must name object 3 and not the
    // gap. Where two objects clash, the later one in the file is blamed. Property faults on an
    // object use the property's name as the field.
    const Case cases[] = {
        {"missing player", [](Json& m) { eraseObject(m, 1); }, "map", "player"},
        {"two players",
         [](Json& m) {
             // The second player gets a name so that the row also checks how the place is written,
             // as id and then name in brackets.
             Json second = point(9, "player", 32, 32);
             second["name"] = "Start 2";
             objects(m).push_back(second);
         },
         "object 9 (Start 2)", "type"},
        {"spawner index 4", [](Json& m) { property(object(m, 3), "index")["value"] = 4; },
         "object 3", "index"},
        {"spawner index 0", [](Json& m) { property(object(m, 3), "index")["value"] = 0; },
         "object 3", "index"},
        {"spawner 2 missing", [](Json& m) { eraseObject(m, 4); }, "map", "spawner", "index 2"},
        {"two spawners 1", [](Json& m) { property(object(m, 3), "index")["value"] = 1; },
         "object 3", "index"},
        {"spawn code 7", [](Json& m) { property(object(m, 2), "bots")["value"] = "4,7"; },
         "object 2", "bots", "\"7\""},
        {"spawn code 0", [](Json& m) { property(object(m, 2), "bots")["value"] = "0"; }, "object 2",
         "bots"},
        {"spawn code 44", [](Json& m) { property(object(m, 2), "bots")["value"] = "44"; },
         "object 2", "bots"},
        {"empty code", [](Json& m) { property(object(m, 2), "bots")["value"] = "4,,6"; },
         "object 2", "bots", "code 2"},
        {"trailing comma", [](Json& m) { property(object(m, 2), "bots")["value"] = "4,"; },
         "object 2", "bots"},
        {"code not a number", [](Json& m) { property(object(m, 2), "bots")["value"] = "4;6"; },
         "object 2", "bots"},
        {"bots not a string",
         [](Json& m) {
             // Here the declared type is wrong; the next row keeps the type "string" and puts a
             // number in the value. Both must be caught, so the loader cannot go by the declared
             // type alone.
             property(object(m, 2), "bots") = {{"name", "bots"}, {"type", "int"}, {"value", 4}};
         },
         "object 2", "bots"},
        {"bots typed string but holding a number",
         [](Json& m) { property(object(m, 2), "bots")["value"] = 4; }, "object 2", "bots"},
        {"bots missing", [](Json& m) { object(m, 2)["properties"].erase(1); }, "object 2", "bots"},
        {"a list of a thousand and one bots",
         [](Json& m) {
             std::string list = "4";
             // One code to begin with and 1000 more make 1001. Each is a valid code, so only the
             // length of the list can be at fault.
             for (int i = 0; i < 1000; ++i)
                 list += ",4";
             property(object(m, 2), "bots")["value"] = list;
         },
         "object 2", "bots"},
        {"a map a million tiles wide", [](Json& m) { m["width"] = 1000000; }, "map", "width"},
        {"index missing", [](Json& m) { object(m, 2)["properties"].erase(0); }, "object 2",
         "index"},
        {"index a float",
         [](Json& m) {
             // The value is a whole number, yet the property must be refused because it is
             // declared a float.
             property(object(m, 2), "index") = {
                 {"name", "index"}, {"type", "float"}, {"value", 1.0}};
         },
         "object 2", "index"},
        {"unknown type", [](Json& m) { object(m, 5)["type"] = "wal"; }, "object 5 (Crate A)",
         "type", "\"wal\""},
        {"no type", [](Json& m) { object(m, 5).erase("type"); }, "object 5 (Crate A)", "type"},
        {"type and class disagree", [](Json& m) { object(m, 5)["class"] = "wall"; },
         "object 5 (Crate A)", "type"},
        {"negative width", [](Json& m) { object(m, 5)["width"] = -32; }, "object 5 (Crate A)",
         "width"},
        {"zero height", [](Json& m) { object(m, 5)["height"] = 0; }, "object 5 (Crate A)",
         "height"},
        {"unnamed object",
         [](Json& m) {
             // Having no name is not a fault, so the width is broken as well to provoke an error.
             // The place must then read "object 5" alone, with no brackets.
             object(m, 5).erase("name");
             object(m, 5)["width"] = 0;
         },
         "object 5", "width"},
        {"x a string", [](Json& m) { object(m, 5)["x"] = "320"; }, "object 5 (Crate A)", "x"},
        {"y missing", [](Json& m) { object(m, 5).erase("y"); }, "object 5 (Crate A)", "y"},
        {"rotation not a number", [](Json& m) { object(m, 5)["rotation"] = true; },
         "object 5 (Crate A)", "rotation"},
        {"ellipse wall", [](Json& m) { object(m, 5)["ellipse"] = true; }, "object 5 (Crate A)",
         "shape"},
        {"point crate", [](Json& m) { object(m, 5)["point"] = true; }, "object 5 (Crate A)",
         "shape"},
        {"polygon wall",
         [](Json& m) {
             // The size is zero too, which a wall may not have either. The expected field is the
             // shape, so that check has to come before the size checks, or the message would point
             // at the width.
             object(m, 5).update({{"type", "wall"},
                                  {"width", 0},
                                  {"height", 0},
                                  {"polygon", {{{"x", 0}, {"y", 0}}, {{"x", 32}, {"y", 0}}}}});
         },
         "object 5 (Crate A)", "shape"},
        {"sprite not a string",
         [](Json& m) {
             object(m, 5)["properties"] = {{{"name", "sprite"}, {"type", "int"}, {"value", 2}}};
         },
         "object 5 (Crate A)", "sprite"},
        {"template", [](Json& m) { object(m, 5)["template"] = "crate.tx"; }, "object 5 (Crate A)",
         "template"},
        {"second objective",
         [](Json& m) {
             // The base map has no objective, so two are added; the first is fine and the error
             // belongs to object 10.
             objects(m).push_back(point(9, "objective", 32, 32));
             objects(m).push_back(point(10, "objective", 64, 32));
         },
         "object 10", "type"},
        {"second vehicle",
         [](Json& m) {
             objects(m).push_back(point(9, "vehicle", 32, 32));
             objects(m).push_back(point(10, "vehicle", 64, 32));
         },
         "object 10", "type"},
        {"second collect point",
         [](Json& m) {
             objects(m).push_back(point(9, "collect", 32, 32));
             objects(m).push_back(point(10, "collect", 64, 32));
         },
         "object 10", "type"},
        {"map property x of type string",
         [](Json& m) {
             // For map properties the property is the place and the field says which part is
             // wrong: the declared type here, the value in the next row.
             m["properties"] = {{{"name", "x"}, {"type", "string"}, {"value", "11"}}};
         },
         "map property x", "type"},
        {"map property y typed float but holding text",
         [](Json& m) {
             m["properties"] = {{{"name", "y"}, {"type", "float"}, {"value", "8"}}};
         },
         "map property y", "value"},
        {"mission not a string",
         [](Json& m) {
             m["properties"] = {{{"name", "mission"}, {"type", "int"}, {"value", 1}}};
         },
         "map property mission", "type"},
        {"ground with no value",
         [](Json& m) {
             m["properties"] = {{{"name", "ground"}, {"type", "string"}}};
         },
         "map property ground", "value"},
        {"properties not an array", [](Json& m) { m["properties"] = Json::object(); }, "map",
         "properties"},
        {"tile layer only",
         [](Json& m) {
             // Replacing the layers removes the player and the spawners together. The missing
             // player has to be reported first.
             m["layers"] = {
                 {{"id", 1}, {"name", "Sand"}, {"type", "tilelayer"}, {"data", Json::array()}}};
         },
         "map", "player"},
        {"isometric", [](Json& m) { m["orientation"] = "isometric"; }, "map", "orientation"},
        {"tileset file", [](Json& m) { m["type"] = "tileset"; }, "map", "type"},
        {"zero tile width", [](Json& m) { m["tilewidth"] = 0; }, "map", "tilewidth"},
        {"fractional tile height", [](Json& m) { m["tileheight"] = 32.5; }, "map", "tileheight"},
        {"width missing", [](Json& m) { m.erase("width"); }, "map", "width"},
        {"height as text", [](Json& m) { m["height"] = "10"; }, "map", "height"},
        {"layers missing", [](Json& m) { m.erase("layers"); }, "map", "layers"},
        {"objects not an array", [](Json& m) { m["layers"][0]["objects"] = 3; }, "layer 1 (Things)",
         "objects"},
        {"layer offset as text", [](Json& m) { m["layers"][0]["offsetx"] = "8"; },
         "layer 1 (Things)", "offsetx"},
    };
    // Each row edits a fresh map, so faults cannot pile up from one row to the next.
    for (const Case& c : cases) {
        Json m = validMap();
        c.edit(m);
        const auto load = parseLevelMap(m.dump(), "broken.json");
        EXPECT_FALSE(load.map) << c.fault;
        const std::string head = std::string("broken.json: ") + c.where + ": " + c.field + ": ";
        // `rfind` with position 0 can match only at the very start, so this tests for a prefix
        // without searching the rest of the message.
        EXPECT_EQ(load.error.rfind(head, 0), 0u)
            << c.fault << "\n  got: " << load.error << "\n  want it to start: " << head;
        // The prefix alone is not enough: some text must follow it to explain the fault.
        EXPECT_GT(load.error.size(), head.size()) << c.fault << ": says what is wrong";
        EXPECT_NE(load.error.find(c.detail), std::string::npos) << c.fault << ": " << load.error;
    }
}

// ---- bounds: what a hostile or mistyped map cannot make the game do

// `depth` group layers, each inside the one before, around an empty object layer.
Json nestedGroups(int depth) {
    // Wraps from the inside out, counting down, so the outermost group is number 1 with id 101 and
    // the innermost has the highest number. With a depth of 17 the group one too deep is therefore
    // "Group 17", id 117.
    Json layer = {
        {"id", 100}, {"name", "Inner"}, {"type", "objectgroup"}, {"objects", Json::array()}};
    for (int d = depth; d >= 1; --d)
        layer = {{"id", 100 + d},
                 {"name", "Group " + std::to_string(d)},
                 {"type", "group"},
                 {"layers", Json::array({layer})}};
    return layer;
}

// Replaces all the properties of object 5, so a sprite set earlier does not linger.
void setSprite(Json& m, const std::string& name) {
    object(m, 5)["properties"] = {{{"name", "sprite"}, {"type", "string"}, {"value", name}}};
}

// The counterpart of the next test: values exactly on a limit must load there, and values just
// past it must fail in the other table. Move a limit and both tables need changing.
TEST(LevelMapBounds, MapsAtTheEdgeOfEveryBoundLoad) {
    struct Case {
        const char* edge;
        void (*edit)(Json&);
    };
    // With 32 px tiles, 3.2 px is 0.1 tiles, x = -512 is 16 tiles left of the map, and y = 832 is
    // 26 tiles down, which is 16 below a map 10 high.
    const Case cases[] = {
        {"groups 16 deep", [](Json& m) { m["layers"].push_back(nestedGroups(16)); }},
        {"a crate 0.1 tiles thick", [](Json& m) { object(m, 5)["height"] = 3.2; }},
        {"a wall 128 tiles long on a map 128 wide",
         [](Json& m) {
             // The map has to be widened along with the wall: 4096 px is 128 tiles, which would
             // run far past the margin of a map 20 wide.
             m["width"] = 128;
             object(m, 5).update({{"type", "wall"}, {"x", 0}, {"y", 0}, {"width", 4096}});
         }},
        {"tiles of 1024 px",
         [](Json& m) {
             m["tilewidth"] = 1024;
             // The crate must grow with the tiles; its usual 64 px would be only 0.0625 tiles wide
             // and fall under the lower limit of 0.1.
             object(m, 5)["width"] = 1024;
         }},
        {"a start 16 tiles left of the map", [](Json& m) { object(m, 1)["x"] = -512; }},
        {"a start 16 tiles below the map", [](Json& m) { object(m, 1)["y"] = 832; }},
        {"1024 objects",
         [](Json& m) {
             // Ids 6 to 1024 add 1019 turrets to the 5 objects already there, which makes exactly
             // 1024.
             for (int id = 6; id <= 1024; ++id)
                 objects(m).push_back(point(id, "turret", 32, 32));
         }},
        {"art in folders", [](Json& m) { setSprite(m, "world/city-wall_2.v1"); }},
    };
    for (const Case& c : cases) {
        Json m = validMap();
        c.edit(m);
        const auto load = parseLevelMap(m.dump(), "edge.json");
        EXPECT_TRUE(load.map) << c.edge << ": " << load.error;
    }
}

TEST(LevelMapBounds, MapsPastABoundAreRefusedNamingTheField) {
    struct Case {
        const char* fault;
        void (*edit)(Json&);
        const char* where;
        const char* field;
        const char* detail = "";
    };
    // Most rows sit a small step past a limit: 3.1 px is about 0.097 tiles, 513 px is just over 16
    // tiles, and 833 px just over 26. Values near the float's limit are there as well, since they
    // must be refused by name and not turn into infinity on the way to world units.
    const Case cases[] = {
        {"groups 17 deep", [](Json& m) { m["layers"].push_back(nestedGroups(17)); },
         "layer 117 (Group 17)", "layers", "16"},
        {"a crate under 0.1 tiles thick", [](Json& m) { object(m, 5)["height"] = 3.1; },
         "object 5 (Crate A)", "height", "at least"},
        {"a wall 0.0001 px thick",
         [](Json& m) {
             object(m, 5).update({{"type", "wall"}, {"height", 0.0001}});
         },
         "object 5 (Crate A)", "height", "at least"},
        {"a wall 0.00001 px thick",
         [](Json& m) {
             object(m, 5).update({{"type", "wall"}, {"height", 0.00001}});
         },
         "object 5 (Crate A)", "height"},
        {"a wall longer than the largest map",
         [](Json& m) {
             // 4128 px is 129 tiles, one too many. On a map 128 wide the wall still lies within
             // the 16-tile margin, so its length is the only fault left to report.
             m["width"] = 128;
             object(m, 5).update({{"type", "wall"}, {"x", 0}, {"y", 0}, {"width", 4128}});
         },
         "object 5 (Crate A)", "width", "at most"},
        {"a tile 2147483647 px wide", [](Json& m) { m["tilewidth"] = 2147483647; }, "map",
         "tilewidth"},
        {"a tile 1025 px high", [](Json& m) { m["tileheight"] = 1025; }, "map", "tileheight"},
        {"a map 129 tiles wide", [](Json& m) { m["width"] = 129; }, "map", "width"},
        {"a map 129 tiles high", [](Json& m) { m["height"] = 129; }, "map", "height"},
        {"a start at the float's limit", [](Json& m) { object(m, 1)["x"] = 3.4e38; },
         "object 1 (Start)", "x"},
        {"a start just past the left margin", [](Json& m) { object(m, 1)["x"] = -513; },
         "object 1 (Start)", "x", "off the map"},
        {"a start just past the bottom margin", [](Json& m) { object(m, 1)["y"] = 833; },
         "object 1 (Start)", "y", "off the map"},
        {"a spawner far above the map", [](Json& m) { object(m, 2)["y"] = -3.4e38; }, "object 2",
         "y"},
        {"offsets of nested groups adding up past the float's limit",
         [](Json& m) {
             // A copy, because the layer list it comes from is replaced below. Each offset still
             // fits in a float, but the two add up to 6.8e38, which does not. The start is the
             // first object in the layer, so it is the one named.
             Json things = m["layers"][0];
             things["offsetx"] = 3.4e38;
             m["layers"] = {{{"id", 7},
                             {"type", "group"},
                             {"offsetx", 3.4e38},
                             {"layers", Json::array({things})}}};
         },
         "object 1 (Start)", "x"},
        {"a long wall turned to hang off the map's bottom",
         [](Json& m) {
             // The wall is 40 tiles long. Turned by 90 degrees its centre lies 20 tiles down,
             // inside the limit of 26, but its far end reaches 40. So the bound must be tested on
             // the turned extent, not on the centre.
             object(m, 5).update(
                 {{"type", "wall"}, {"x", 0}, {"y", 0}, {"width", 1280}, {"rotation", 90}});
         },
         "object 5 (Crate A)", "y"},
        {"1025 objects",
         [](Json& m) {
             // One more id than in the edge test gives 1025 objects. The fault belongs to the
             // layer whose list goes past the limit, not to an object.
             for (int id = 6; id <= 1025; ++id)
                 objects(m).push_back(point(id, "turret", 32, 32));
         },
         "layer 1 (Things)", "objects", "1024"},
        {"art up out of the art folder", [](Json& m) { setSprite(m, "../../../etc/passwd"); },
         "object 5 (Crate A)", "sprite", "\"../../../etc/passwd\""},
        {"art climbing out from inside a folder", [](Json& m) { setSprite(m, "world/../../x"); },
         "object 5 (Crate A)", "sprite", ".."},
        {"art at an absolute path", [](Json& m) { setSprite(m, "/tmp/art"); }, "object 5 (Crate A)",
         "sprite", "absolute"},
        {"art with backslashes", [](Json& m) { setSprite(m, "world\\wall"); }, "object 5 (Crate A)",
         "sprite", "\\"},
        {"art on a drive", [](Json& m) { setSprite(m, "C:world/wall"); }, "object 5 (Crate A)",
         "sprite"},
        {"ground out of the art folder",
         [](Json& m) {
             // The ground art obeys the same path rules as an object's sprite, but the error names
             // the map property and its value.
             m["properties"] = {{{"name", "ground"}, {"type", "string"}, {"value", "../../x"}}};
         },
         "map property ground", "value", "\"../../x\""},
    };
    for (const Case& c : cases) {
        Json m = validMap();
        c.edit(m);
        const auto load = parseLevelMap(m.dump(), "bounds.json");
        EXPECT_FALSE(load.map) << c.fault;
        const std::string head = std::string("bounds.json: ") + c.where + ": " + c.field + ": ";
        EXPECT_EQ(load.error.rfind(head, 0), 0u)
            << c.fault << "\n  got: " << load.error << "\n  want it to start: " << head;
        // Beyond the prefix, this checks that the message gives the limit or quotes the refused
        // text, so an author can tell what to change.
        EXPECT_NE(load.error.find(c.detail), std::string::npos) << c.fault << ": " << load.error;
    }
}

TEST(LevelMapBounds, GroupsThirtyThousandDeepAreRefusedNotFollowed) {
    // As deep as the file that overflowed the reader's stack, written straight into the text.
    constexpr int kDepth = 30000;
    const std::string map = validMap().dump();
    // The library writes keys in alphabetical order, so only plain values such as the tile sizes
    // come after "layers". The last bracket in the text is therefore the end of the layer list.
    const std::size_t layersEnd = map.rfind(']');  // no array follows "layers" in the dump
    std::string text = map.substr(0, layersEnd) + ",";
    // Opens all the groups first and closes them in the next loop, so each lies inside the one
    // before. They have neither id nor name, which is why the expected message refers to a layer
    // by "#".
    for (int d = 0; d < kDepth; ++d)
        text += R"({"type":"group","layers":[)";
    for (int d = 0; d < kDepth; ++d)
        text += "]}";
    text += map.substr(layersEnd);
    const auto load = parseLevelMap(text, "deep.json");
    EXPECT_FALSE(load.map);
    EXPECT_EQ(load.error.rfind("deep.json: layer #1: layers: group layers nest at most 16 deep", 0),
              0u)
        << load.error;
}

TEST(LevelMapErrors, TextThatIsNotAJsonMap) {
    // The samples fail in different ways: cut short, not JSON at all, valid JSON whose top level
    // is a list, and a number too large for a double. The loader must turn each into the same kind
    // of error and not let the parser's exception out.
    const char* texts[] = {"", "{\"type\": \"map\",", "not json", "[1, 2]", "{\"x\": 1e999}"};
    for (const char* text : texts) {
        const auto load = parseLevelMap(text, "broken.json");
        EXPECT_FALSE(load.map) << text;
        EXPECT_EQ(load.error.rfind("broken.json: map: JSON: ", 0), 0u) << load.error;
    }
}

// ---- files on disk

TEST(LevelMapFiles, ErrorsCarryThePathAsGiven) {
    dftest::TempDir dir;
    const auto path = dir / "level07.json";
    {
        Json m = validMap();
        object(m, 5)["width"] = -1;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is read back.
        std::ofstream(path) << m.dump();
    }
    const auto load = game::loadLevelMap(path);
    EXPECT_FALSE(load.map);
    // The loader must put the full path it was given in front of the message, not just the file
    // name.
    EXPECT_EQ(load.error.rfind(path.string() + ": object 5 (Crate A): width: ", 0), 0u)
        << load.error;

    const auto missing = game::loadLevelMap(dir / "level08.json");
    EXPECT_FALSE(missing.map);
    // Only the path prefix is fixed for a file that does not exist; the wording after it is left
    // open.
    EXPECT_EQ(missing.error.rfind((dir / "level08.json").string() + ": ", 0), 0u) << missing.error;
}

TEST(LevelMapFiles, AGoodFileRemembersWhereItCameFrom) {
    dftest::TempDir dir;
    const auto path = dir / "level02.json";
    std::ofstream(path) << validMap().dump();
    const auto load = game::loadLevelMap(path);
    ASSERT_TRUE(load.map) << load.error;
    // The map keeps the whole path, just as `parseLevelMap` keeps the name passed to it.
    EXPECT_EQ(load.map->file, path);
    EXPECT_EQ(load.error, "");
}

// Covers the change from one digit to two, where 9 needs a leading zero and 10 does not. The
// results are compared as paths, so the expected value is joined the platform's way.
TEST(LevelMapFiles, LevelPathsHaveTwoDigits) {
    const std::pair<int, const char*> cases[] = {
        {1, "level01.json"}, {9, "level09.json"}, {10, "level10.json"}, {25, "level25.json"}};
    for (const auto& [level, name] : cases)
        EXPECT_EQ(game::levelMapPath("maps", level), std::filesystem::path("maps") / name);
}

}  // namespace
