// A level's layout, read from a map made in the Tiled editor (JSON): obstacles, the soldier's
// start, the spawn points and their lists, objectives, turrets and the camera's far corner.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/asset_reader.h"

namespace game {

// Places are in world units: one map tile is one unit, y points up, positions are centres.
struct Obstacle {
    enum class Kind { Wall, Crate, Building };
    Kind kind = Kind::Wall;
    std::string name;
    engine::Vec2 center;
    engine::Vec2 size{1, 1};
    float rotation = 0.0f;  // degrees, counter-clockwise
    std::string sprite;     // art name; empty for the kind's own art
};

struct SpawnPoint {
    int index = 1;  // 1, 2 or 3: which spawner class drives it
    engine::Vec2 position;
    std::vector<std::int32_t> codes;  // spawn codes 1..6, in creation order
};

struct Turret {
    engine::Vec2 position;
};

struct LevelMap {
    std::filesystem::path file;
    int width = 0, height = 0;  // in tiles (units)
    engine::Vec2 cameraFarCorner{11, 8};
    engine::Vec2 playerStart;
    std::vector<Obstacle> obstacles;
    std::vector<SpawnPoint> spawners;  // exactly three, in index order 1, 2, 3 (lists may be empty)
    std::optional<engine::Vec2> guardedObjective;  // BombKing
    std::optional<engine::Vec2> targetVehicle;     // XeCar
    std::optional<engine::Vec2> collectPoint;      // where loot flies
    std::vector<Turret> turrets;
    std::string mission;  // the level's mission text, shown at its start
    std::string ground;   // ground art name
};

// What a map may hold. Every bound is far above the shipped levels (60 x 45 tiles of 32 px,
// obstacles 1 to 60 units, groups one deep, 61 objects) and keeps what the game derives from a
// map small: the walkable area and the built-in player's grid (half-unit cells over the map),
// a wall's repeated art (its length over its thickness) and the layer reader's own stack.
struct MapLimits {
    static constexpr int kMaxTiles = 128;        // width and height, in tiles
    static constexpr int kMaxTilePixels = 1024;  // tilewidth and tileheight
    static constexpr int kMaxGroupDepth = 16;    // group layers inside group layers
    static constexpr int kMaxObjects = 1024;     // objects on all layers together
    static constexpr double kMinObstacle = 0.1;  // an obstacle's width and height, in units
    static constexpr double kMaxObstacle = kMaxTiles;
    static constexpr double kMargin = 16;  // how far outside the map an object may lie, in units
};

struct MapLoad {
    std::optional<LevelMap> map;  // set only when the whole file was read and checked
    // "<file>: <object or property>: <field>: <what is wrong>" when not.
    std::string error;
};

// Through `reader` (the device's asset files), at most engine::replay::kMostMapBytes; the one
// without a reader reads the desktop's files.
MapLoad loadLevelMap(const std::filesystem::path& file, const engine::AssetReader& reader);
MapLoad loadLevelMap(const std::filesystem::path& file);
MapLoad parseLevelMap(const std::string& json, const std::filesystem::path& file);

// assets/maps/levelNN.json for level n (1..25), from the asset folder the program uses.
std::filesystem::path levelMapPath(const std::filesystem::path& mapsFolder, int level);

}  // namespace game
