/*
 * Turns a Tiled JSON map into a LevelMap, or into one message saying what is wrong and where. The
 * loaders read the file and pass its text to parseLevelMap, which parses the JSON and gives it to
 * a MapReader. The reader takes the header first, because tile sizes and map bounds are needed to
 * place objects, then the map properties, then the layers and their objects, and last checks what
 * only the whole map can show. A broken rule throws a Fault from whatever depth, and parseLevelMap
 * turns it into the error text.
 */
#include "game/maps/level_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <limits>
#include <numbers>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/platform/file_asset_reader.h"
#include "engine/render/art_name.h"
#include "engine/replay/input_file.h"

namespace game {

namespace {

using Json = nlohmann::json;
using engine::Vec2;

// The first fault ends the read: a scene must never start from half a map.
struct Fault {
    // The finished message, with file, place and field already in it as MapReader's fail builds
    // it.
    std::string text;
};

std::string inQuotes(const std::string& s) {
    return "\"" + s + "\"";
}

// A number as a message shows it: 2.5, 40, 1e+38.
std::string shown(double d) {
    std::ostringstream out;
    // Six significant digits, so 0.1234567 is shown as 0.123457.
    out << std::setprecision(6) << d;
    return out.str();
}

// A number that still means something once it is narrowed to the game's floats.
std::optional<double> finiteNumber(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    // A value such as 1e300 is finite as a double but does not fit a float, so the float's limit
    // decides.
    if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return d;
}

// The spawn codes a spawner creates, e.g. "4,4,6"; spaces around a code are forgiven because
// designers type these by hand in Tiled's property box.
std::vector<std::int32_t> parseCodes(const std::string& text, std::string& whyNot) {
    std::vector<std::int32_t> codes;
    // A blank list is valid and gives no codes. An empty result therefore does not mean failure;
    // callers must look at whyNot.
    if (text.find_first_not_of(" \t") == std::string::npos) return codes;
    std::size_t start = 0;
    // Takes one piece between commas per round: "4, 4,6" gives "4", " 4" and "6", and after
    // trimming the codes 4, 4 and 6. "4,,6" stops at code 2, which is empty.
    for (int item = 1;; ++item) {
        const std::size_t comma = text.find(',', start);
        std::string code =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t first = code.find_first_not_of(" \t");
        const std::size_t last = code.find_last_not_of(" \t");
        // A piece of nothing but blanks has no first character to cut from, so it becomes empty
        // and is refused below.
        code = first == std::string::npos ? "" : code.substr(first, last - first + 1);
        if (code.empty()) {
            whyNot = "code " + std::to_string(item) + " is empty; write codes like \"4,4,6\"";
            return {};
        }
        const bool digits = code.find_first_not_of("0123456789") == std::string::npos;
        // The piece is known not to be empty here, so code[0] exists. "12" is all digits but too
        // long, and "7" is out of range.
        if (!digits || code.size() > 1 || code[0] < '1' || code[0] > '6') {
            whyNot = "code " + std::to_string(item) + " (" + inQuotes(code) +
                     ") is not a spawn code from 1 to 6";
            return {};
        }
        codes.push_back(code[0] - '0');
        if (comma == std::string::npos) return codes;
        // After a trailing comma, start equals the text's length, which find and substr still
        // accept; the next piece is then empty and "4," is refused.
        start = comma + 1;
    }
}

constexpr const char* kTypeList =
    "wall, crate, building, player, spawner, objective, vehicle, collect, turret";
// Must hold the same names as kTypeList, which is only the text for messages. A name added here
// also needs its own branch in readObjects, where the last else takes whatever is left as a
// turret.
constexpr std::array<std::string_view, 9> kKnownTypes{
    "wall", "crate", "building", "player", "spawner", "objective", "vehicle", "collect", "turret"};

// Good for one map only: the object count and the seen flags are not reset, and read moves the
// finished map out.
class MapReader {
public:
    explicit MapReader(std::string fileName) : file_(std::move(fileName)) {}

    LevelMap read(const Json& doc) {
        if (!doc.is_object()) fail("map", "JSON", "must be an object (a Tiled map)");
        readHeader(doc);
        readMapProperties(doc);
        // On a const Json, operator[] with a missing key is undefined behaviour, so contains has
        // to be asked first.
        const Json* layers = doc.contains("layers") ? &doc["layers"] : nullptr;
        if (!layers || !layers->is_array()) fail("map", "layers", "must be an array of layers");
        readLayers(*layers, Vec2d{}, 0);
        checkWholeMap();
        // Spawners arrive in file order. The checks have made sure there is exactly one each of 1,
        // 2 and 3, so after sorting, index 1 is element 0.
        std::sort(map_.spawners.begin(), map_.spawners.end(),
                  [](const SpawnPoint& a, const SpawnPoint& b) { return a.index < b.index; });
        // A member is not moved out by a plain return, so without std::move the whole map would be
        // copied.
        return std::move(map_);
    }

private:
    // Pixel positions stay in double until they become world units.
    struct Vec2d {
        double x = 0, y = 0;
    };

    // 1000 bots at one every 10 seconds come to 10,000 seconds, a little under three hours.
    static constexpr std::size_t kMaxSpawnList = 1000;

    // Being noreturn, it lets callers go on after a failed check without an else. A message reads
    // like "level01.json: map: width: must be a positive whole number".
    [[noreturn]] void fail(const std::string& where, const std::string& field,
                           const std::string& what) const {
        throw Fault{file_ + ": " + where + ": " + field + ": " + what};
    }

    int positiveInt(const Json& doc, const char* key) const {
        if (!doc.contains(key)) fail("map", key, "missing; must be a positive whole number");
        const Json& v = doc[key];
        // The range is tested as a double because get<int> would quietly cut a larger integer
        // down. A value written 2.0 is refused as well, since the parser stores it as a
        // floating-point number.
        if (!v.is_number_integer() || v.get<double>() < 1 ||
            v.get<double>() > double(std::numeric_limits<int>::max()))
            fail("map", key, "must be a positive whole number");
        return v.get<int>();
    }

    void readHeader(const Json& doc) {
        // A tileset or a template saved as JSON would otherwise read as an empty map.
        if (doc.contains("type") && doc["type"] != "map")
            fail("map", "type", "must be \"map\" (is this a Tiled map file?)");
        if (!doc.contains("orientation") || doc["orientation"] != "orthogonal")
            fail("map", "orientation", "must be \"orthogonal\"");
        // Both tile sizes are at least 1 after this, so the divisions in place can never be by
        // zero.
        tileWidth_ = positiveInt(doc, "tilewidth");
        tileHeight_ = positiveInt(doc, "tileheight");
        map_.width = positiveInt(doc, "width");
        map_.height = positiveInt(doc, "height");
        // Larger than any level a phone screen can follow; most likely a slip of the keyboard.
        for (const char* key : {"width", "height"})
            if (doc[key].get<int>() > MapLimits::kMaxTiles)
                fail("map", key,
                     "at most " + std::to_string(MapLimits::kMaxTiles) + " tiles, not " +
                         std::to_string(doc[key].get<int>()));
        // Sizes are divided by the tile size, so a huge tile makes hair-thin walls.
        for (const char* key : {"tilewidth", "tileheight"})
            if (doc[key].get<int>() > MapLimits::kMaxTilePixels)
                fail("map", key,
                     "at most " + std::to_string(MapLimits::kMaxTilePixels) + " pixels, not " +
                         std::to_string(doc[key].get<int>()));
    }

    // Tiled's properties: an array of {name, type, value}.
    struct Property {
        std::string type;  // empty when the file does not say
        // Points into the parsed document, which must outlive the property; null means the file
        // gave no value.
        const Json* value = nullptr;
    };
    using Properties = std::vector<std::pair<std::string, Property>>;

    // Keeps the order of the file and any repeated names. A missing list is the same as an empty
    // one.
    Properties properties(const Json& owner, const std::string& where) const {
        Properties out;
        if (!owner.contains("properties")) return out;
        const Json& list = owner["properties"];
        if (!list.is_array()) fail(where, "properties", "must be an array of properties");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& p = list[i];
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
                fail(where, "properties",
                     "property " + std::to_string(i + 1) + " must be an object with a name");
            Property prop;
            if (p.contains("type")) {
                if (!p["type"].is_string())
                    fail(where, "properties",
                         "the type of " + inQuotes(p["name"].get<std::string>()) +
                             " must be a string");
                prop.type = p["type"].get<std::string>();
            }
            // A missing value is no fault yet: valueOf complains only when the property is really
            // used, so properties this reader does not know may lack one.
            if (p.contains("value")) prop.value = &p["value"];
            out.emplace_back(p["name"].get<std::string>(), prop);
        }
        return out;
    }

    // The first of several properties with the same name wins. The pointer leads into props, so
    // props must stay alive while it is used.
    static const Property* find(const Properties& props, const std::string& name) {
        for (const auto& [n, p] : props)
            if (n == name) return &p;
        return nullptr;
    }

    // Map properties are named as their own place; object properties as a field of the object.
    struct PropertyPlace {
        std::string where;
        std::string typeField;
        std::string valueField;
    };
    // Gives messages such as "map property x: value: has no value".
    static PropertyPlace mapPlace(const std::string& name) {
        return {"map property " + name, "type", "value"};
    }
    // The property's name serves as the field for both kinds of fault, as in "object 12: index:
    // has no value".
    static PropertyPlace objectPlace(const std::string& where, const std::string& name) {
        return {where, name, name};
    }

    const Json& valueOf(const Property& p, const PropertyPlace& place) const {
        if (!p.value) fail(place.where, place.valueField, "has no value");
        return *p.value;
    }

    double floatProperty(const Property& p, const PropertyPlace& place) const {
        // An int property is accepted because a whole number is a valid float. With no type in the
        // file, the value alone decides.
        if (!p.type.empty() && p.type != "float" && p.type != "int")
            fail(place.where, place.typeField,
                 "must be a float or int property, not " + inQuotes(p.type));
        const auto d = finiteNumber(valueOf(p, place));
        if (!d) fail(place.where, place.valueField, "must be a finite number");
        return *d;
    }

    int intProperty(const Property& p, const PropertyPlace& place) const {
        if (!p.type.empty() && p.type != "int")
            fail(place.where, place.typeField, "must be an int property, not " + inQuotes(p.type));
        const Json& v = valueOf(p, place);
        // The limit of 1e9 lies below the largest 32-bit int, 2,147,483,647, so the conversion
        // below cannot overflow.
        if (!v.is_number_integer() || std::abs(v.get<double>()) > 1e9)
            fail(place.where, place.valueField, "must be a whole number");
        return v.get<int>();
    }

    std::string stringProperty(const Property& p, const PropertyPlace& place) const {
        if (!p.type.empty() && p.type != "string")
            fail(place.where, place.typeField,
                 "must be a string property, not " + inQuotes(p.type));
        const Json& v = valueOf(p, place);
        if (!v.is_string()) fail(place.where, place.valueField, "must be a string");
        return v.get<std::string>();
    }

    // All four properties are optional; one that is absent leaves the default of LevelMap. The
    // casts to float cannot overflow, because floatProperty has already refused larger numbers.
    void readMapProperties(const Json& doc) {
        const Properties props = properties(doc, "map");
        if (const Property* p = find(props, "x"))
            map_.cameraFarCorner.x = static_cast<float>(floatProperty(*p, mapPlace("x")));
        if (const Property* p = find(props, "y"))
            map_.cameraFarCorner.y = static_cast<float>(floatProperty(*p, mapPlace("y")));
        if (const Property* p = find(props, "mission"))
            map_.mission = stringProperty(*p, mapPlace("mission"));
        if (const Property* p = find(props, "ground")) {
            map_.ground = stringProperty(*p, mapPlace("ground"));
            checkArtName(map_.ground, "map property ground", "value");
        }
    }

    // Called before the layer is known to be an object. contains answers false for other JSON
    // values, so such a layer is named by its place, "layer #1" for the first.
    std::string layerName(const Json& layer, std::size_t position) const {
        std::string where = "layer ";
        if (layer.contains("id") && layer["id"].is_number_integer())
            where += std::to_string(layer["id"].get<std::int64_t>());
        else
            where += "#" + std::to_string(position + 1);
        if (layer.contains("name") && layer["name"].is_string() &&
            !layer["name"].get<std::string>().empty())
            where += " (" + layer["name"].get<std::string>() + ")";
        return where;
    }

    // A missing key counts as 0, so a caller that requires the key must check for it beforehand,
    // as place does for x and y.
    double optionalNumber(const Json& o, const char* key, const std::string& where) const {
        if (!o.contains(key)) return 0;
        const auto d = finiteNumber(o[key]);
        if (!d) fail(where, key, "must be a finite number");
        return *d;
    }

    // Group layers nest; a layer's offset (Tiled's Offset tool) moves everything in it.
    // `depth` counts the groups around these layers.
    void readLayers(const Json& layers, Vec2d offset, int depth) {
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const Json& layer = layers[i];
            const std::string where = layerName(layer, i);
            if (!layer.is_object()) fail(where, "layer", "must be an object");
            if (!layer.contains("type") || !layer["type"].is_string())
                fail(where, "type", "must be a string");
            const std::string type = layer["type"].get<std::string>();
            // Layers of other kinds, such as tile layers, hold no objects and are skipped, though
            // they too must name their type.
            if (type != "objectgroup" && type != "group") continue;
            // Offsets add up on the way down: a group moved by 32 pixels around a layer moved by
            // 16 shifts that layer's objects by 48.
            const Vec2d here{offset.x + optionalNumber(layer, "offsetx", where),
                             offset.y + optionalNumber(layer, "offsety", where)};
            const char* key = type == "group" ? "layers" : "objects";
            if (!layer.contains(key) || !layer[key].is_array())
                fail(where, key, "must be an array");
            if (type == "group") {
                // Each group is a call deeper: a file of groups in groups must not use up the
                // stack.
                if (depth + 1 > MapLimits::kMaxGroupDepth)
                    fail(where, "layers",
                         "group layers nest at most " + std::to_string(MapLimits::kMaxGroupDepth) +
                             " deep");
                readLayers(layer[key], here, depth + 1);
            } else
                readObjects(layer[key], where, here);
        }
    }

    // Builds the place used in messages, "object 12 (gate)" for example, and falls back on layer
    // and position when there is no id. It also proves that a given name is a string, which
    // readObstacle relies on.
    std::string objectName(const Json& o, const std::string& layerWhere,
                           std::size_t position) const {
        std::string name;
        if (o.contains("name")) {
            if (!o["name"].is_string())
                fail(layerWhere + " object " + std::to_string(position + 1), "name",
                     "must be a string");
            name = o["name"].get<std::string>();
        }
        std::string where;
        if (!o.contains("id")) {
            where = layerWhere + " object " + std::to_string(position + 1);
        } else if (o["id"].is_number_integer()) {
            where = "object " + std::to_string(o["id"].get<std::int64_t>());
        } else {
            fail(layerWhere + " object " + std::to_string(position + 1), "id",
                 "must be a whole number");
        }
        if (!name.empty()) where += " (" + name + ")";
        return where;
    }

    std::string objectType(const Json& o, const std::string& where) const {
        // Older Tiled writes "type", Tiled 1.9 writes "class"; either may be present and empty.
        std::string type, cls;
        if (o.contains("type")) {
            if (!o["type"].is_string()) fail(where, "type", "must be a string");
            type = o["type"].get<std::string>();
        }
        if (o.contains("class")) {
            if (!o["class"].is_string()) fail(where, "class", "must be a string");
            cls = o["class"].get<std::string>();
        }
        // Two different names are refused rather than one being preferred; if they agree, or one
        // is empty, the other one counts.
        if (!type.empty() && !cls.empty() && type != cls)
            fail(where, "type", "is " + inQuotes(type) + " but its class is " + inQuotes(cls));
        std::string kind = type.empty() ? cls : type;
        if (kind.empty()) fail(where, "type", std::string("missing; must be one of ") + kTypeList);
        return kind;
    }

    // Centre and size are in tiles, which serve as world units, with y pointing up.
    struct Placed {
        Vec2 center;
        Vec2 size;
        float rotation = 0;  // the game's: counter-clockwise
    };

    void checkArtName(const std::string& name, const std::string& where,
                      const std::string& field) const {
        // Empty names the kind's own art; anything else must be a picture in the art folder.
        if (name.empty()) return;
        // An empty answer means the name is fine; otherwise the answer is the second half of the
        // sentence.
        if (const std::string problem = engine::render::artNameProblem(name); !problem.empty())
            fail(where, field, "art name " + inQuotes(name) + " " + problem);
    }

    // A size in tiles, between the least and the greatest an obstacle may have.
    void checkObstacleSize(double tiles, const char* field, const std::string& where) const {
        if (tiles < MapLimits::kMinObstacle)
            fail(where, field,
                 "is " + shown(tiles) + " tiles; an obstacle is at least " +
                     shown(MapLimits::kMinObstacle) + " tiles");
        if (tiles > MapLimits::kMaxObstacle)
            fail(where, field,
                 "is " + shown(tiles) + " tiles; an obstacle is at most " +
                     shown(MapLimits::kMaxObstacle) + " tiles");
    }

    // From `low` to `high` (tiles from the map's left or top edge) must lie on the map of
    // `tiles`, give or take the margin.
    void checkOnMap(double low, double high, int tiles, const char* field,
                    const std::string& where) const {
        const double margin = MapLimits::kMargin;
        // Both ends must lie within the margin, so an obstacle partly on the map is still refused
        // if one end sticks out too far.
        if (low >= -margin && high <= tiles + margin) return;
        const char* across = std::string_view(field) == "x" ? "across" : "down";
        // Low and high are equal for objects without a reach, such as the player's start, which
        // lie at one spot rather than reach somewhere.
        const char* verb = low == high ? "lies " : "reaches ";
        fail(where, field,
             verb + shown(low < -margin ? low : high) + " tiles " + across +
                 ", off the map (0 to " + std::to_string(tiles) + ", with " + shown(margin) +
                 " to spare)");
    }

    // Obstacles need a real area; other objects are places and may be points.
    Placed place(const Json& o, const std::string& where, Vec2d offset, bool obstacle) const {
        for (const char* key : {"x", "y"})
            if (!o.contains(key)) fail(where, key, "missing; must be a number");
        // The layer's offset moves the position only; it has no part in the size.
        const double x = optionalNumber(o, "x", where) + offset.x;
        const double y = optionalNumber(o, "y", where) + offset.y;
        bool point = false;
        if (o.contains("point")) {
            if (!o["point"].is_boolean()) fail(where, "point", "must be true or false");
            point = o["point"].get<bool>();
        }
        // The game's colliders are boxes; a round or drawn wall would block somewhere else.
        if (obstacle)
            for (const char* shape : {"point", "ellipse", "polygon", "polyline", "text"})
                if (o.contains(shape) && o[shape] != false)
                    fail(where, "shape",
                         "an obstacle must be a plain rectangle, not a " + std::string(shape) +
                             " object");
        const double w = optionalNumber(o, "width", where);
        const double h = optionalNumber(o, "height", where);
        const char* whyNot = obstacle ? "must be a positive number" : "must not be negative";
        // A missing width reads as 0, which an obstacle may not have but any other object may.
        if (obstacle ? !(w > 0) : w < 0) fail(where, "width", whyNot);
        if (obstacle ? !(h > 0) : h < 0) fail(where, "height", whyNot);
        const double clockwise = optionalNumber(o, "rotation", where);
        // Tile objects hang from their bottom-left corner, every other shape from its top-left.
        const bool tileObject = o.contains("gid");
        if (tileObject && !o["gid"].is_number_unsigned())
            fail(where, "gid", "must be a whole number");

        // In tiles, and still in double: a number past a float's range must not be narrowed.
        const Vec2d size{w / tileWidth_, h / tileHeight_};
        if (obstacle) {
            checkObstacleSize(size.x, "width", where);
            checkObstacleSize(size.y, "height", where);
        }

        Placed out;
        Vec2d c{x, y};
        const double r = clockwise * std::numbers::pi / 180.0;
        // A point or an object without size already has its centre at x and y, so there is nothing
        // to shift.
        if (!point && (w != 0 || h != 0)) {
            // The offset from the anchoring corner to the middle. A 64 by 32 rectangle at (100,
            // 200) has its centre at (132, 216); a tile object of that size has it at (132, 184),
            // since it extends upwards from its corner.
            const Vec2d half{w / 2, tileObject ? -h / 2 : h / 2};
            // Tiled turns clockwise on a y-down screen, which is this matrix in pixel space.
            c.x += half.x * std::cos(r) - half.y * std::sin(r);
            // Rotation is about the corner, so it moves the centre too: the same rectangle turned
            // by 90 degrees has its centre at (84, 232).
            c.y += half.x * std::sin(r) + half.y * std::cos(r);
        }
        const Vec2d centre{c.x / tileWidth_, c.y / tileHeight_};
        // The grids of the walkable area and the built-in player cover every obstacle, so an
        // obstacle far off the map would make them huge; a place off the map is a slip too.
        Vec2d reach{0, 0};
        if (obstacle) {
            // Half the width and height of the upright box around the turned obstacle. A wall of 4
            // by 1 tiles turned by 90 degrees reaches 0.5 across and 2 down.
            reach.x = (std::abs(size.x * std::cos(r)) + std::abs(size.y * std::sin(r))) / 2;
            reach.y = (std::abs(size.x * std::sin(r)) + std::abs(size.y * std::cos(r))) / 2;
        }
        // These checks come before the casts below, so only a position near the map is ever
        // narrowed to float.
        checkOnMap(centre.x - reach.x, centre.x + reach.x, map_.width, "x", where);
        checkOnMap(centre.y - reach.y, centre.y + reach.y, map_.height, "y", where);
        // Rows count downwards in the file but world y grows upwards, so a centre 3 tiles down
        // gets y = -3.
        out.center = {static_cast<float>(centre.x), static_cast<float>(-centre.y)};
        out.size = {static_cast<float>(size.x), static_cast<float>(size.y)};
        // Subtracting from 0.0 instead of negating keeps an unturned object at plain 0 rather than
        // -0.
        out.rotation = static_cast<float>(0.0 - clockwise);
        return out;
    }

    void readObjects(const Json& objects, const std::string& layerWhere, Vec2d offset) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const Json& o = objects[i];
            // Every object costs the level's start some work; thousands are a generated file.
            if (++objectCount_ > MapLimits::kMaxObjects)
                fail(layerWhere, "objects",
                     "more than " + std::to_string(MapLimits::kMaxObjects) + " objects in the map");
            if (!o.is_object())
                fail(layerWhere + " object " + std::to_string(i + 1), "object",
                     "must be an object");
            const std::string where = objectName(o, layerWhere, i);
            // A template keeps the object's type and size in another file this reader never sees.
            if (o.contains("template"))
                fail(where, "template",
                     "templates are not read; detach the object from its template in Tiled");
            const std::string type = objectType(o, where);
            if (std::find(kKnownTypes.begin(), kKnownTypes.end(), type) == kKnownTypes.end())
                // A typo must not quietly drop a wall from the level.
                fail(where, "type",
                     "unknown type " + inQuotes(type) + "; must be one of " + kTypeList);
            const bool obstacle = type == "wall" || type == "crate" || type == "building";
            // Runs for each type, so a spawner or a vehicle off the map is refused just as a wall
            // is.
            const Placed at = place(o, where, offset, obstacle);
            const Properties props = properties(o, where);
            if (obstacle) {
                readObstacle(o, where, type, at, props);
            } else if (type == "player") {
                if (playerSeen_) fail(where, "type", "a second player; a map has exactly one");
                playerSeen_ = true;
                map_.playerStart = at.center;
            } else if (type == "spawner") {
                readSpawner(where, at, props);
            } else if (type == "objective") {
                single(map_.guardedObjective, at, where, type);
            } else if (type == "vehicle") {
                single(map_.targetVehicle, at, where, type);
            } else if (type == "collect") {
                single(map_.collectPoint, at, where, type);
            } else {
                // Only "turret" can arrive here, because the type was checked against kKnownTypes
                // and the others have branches above.
                map_.turrets.push_back({at.center});
            }
        }
    }

    void readObstacle(const Json& o, const std::string& where, const std::string& type,
                      const Placed& at, const Properties& props) {
        Obstacle ob;
        ob.kind = type == "wall"    ? Obstacle::Kind::Wall
                  : type == "crate" ? Obstacle::Kind::Crate
                                    : Obstacle::Kind::Building;
        // No type check is needed, since objectName has already refused a name that is not a
        // string.
        if (o.contains("name")) ob.name = o["name"].get<std::string>();
        ob.center = at.center;
        ob.size = at.size;
        ob.rotation = at.rotation;
        if (const Property* p = find(props, "sprite")) {
            ob.sprite = stringProperty(*p, objectPlace(where, "sprite"));
            checkArtName(ob.sprite, where, "sprite");
        }
        map_.obstacles.push_back(std::move(ob));
    }

    void readSpawner(const std::string& where, const Placed& at, const Properties& props) {
        // Both are required: a misspelt "bots" must not leave a spawner that makes nothing.
        const Property* index = find(props, "index");
        if (!index) fail(where, "index", "missing; a spawner needs an int property 1, 2 or 3");
        const Property* bots = find(props, "bots");
        if (!bots)
            fail(where, "bots",
                 "missing; a spawner needs a string property of spawn codes, e.g. \"4,4,6\"");
        SpawnPoint sp;
        sp.index = intProperty(*index, objectPlace(where, "index"));
        // Must come before the flag lookup: index - 1 is used to address an array of three.
        if (sp.index < 1 || sp.index > 3) fail(where, "index", "must be 1, 2 or 3");
        if (spawnerSeen_[sp.index - 1])
            fail(where, "index",
                 "a second spawner with index " + std::to_string(sp.index) +
                     "; each of 1, 2 and 3 appears once");
        spawnerSeen_[sp.index - 1] = true;
        std::string whyNot;
        sp.codes = parseCodes(stringProperty(*bots, objectPlace(where, "bots")), whyNot);
        // whyNot is the only sign of failure, as an empty code list is allowed: a spawner with a
        // blank "bots" string passes and makes nothing.
        if (!whyNot.empty()) fail(where, "bots", whyNot);
        // One bot every 10 seconds: this many is already hours of play from one spawn point.
        if (sp.codes.size() > kMaxSpawnList)
            fail(where, "bots",
                 "at most " + std::to_string(kMaxSpawnList) + " bots, not " +
                     std::to_string(sp.codes.size()));
        sp.position = at.center;
        map_.spawners.push_back(std::move(sp));
    }

    // The slot doubles as the record of having seen one, so no separate flag is needed.
    void single(std::optional<Vec2>& slot, const Placed& at, const std::string& where,
                const std::string& type) const {
        if (slot) fail(where, "type", "a second " + type + "; a map has at most one");
        slot = at.center;
    }

    // Can only run once the layers have been read to the end, since the player or a spawner may
    // sit in the last group. The first thing missing is the one reported.
    void checkWholeMap() const {
        if (!playerSeen_) fail("map", "player", "no player object; a map has exactly one");
        for (int i = 0; i < 3; ++i)
            if (!spawnerSeen_[i])
                fail("map", "spawner",
                     "no spawner with index " + std::to_string(i + 1) +
                         "; a level can only be cleared when spawners 1, 2 and 3 all exist");
    }

    std::string file_;
    // The 1s are placeholders until readHeader sets the real sizes, which it does before any
    // object is placed.
    int tileWidth_ = 1, tileHeight_ = 1;
    LevelMap map_;
    bool playerSeen_ = false;
    // Counts over all layers and groups together, so splitting objects among layers does not get
    // past the limit.
    int objectCount_ = 0;
    // Element i stands for the spawner with index i + 1.
    std::array<bool, 3> spawnerSeen_{};
};

}  // namespace

// Works on the text alone; file is not opened here but only names the map in messages and is
// stored in the result.
MapLoad parseLevelMap(const std::string& json, const std::filesystem::path& file) {
    MapLoad out;
    const std::string name = file.string();
    Json doc;
    try {
        doc = Json::parse(json);
    } catch (const Json::exception& e) {
        std::string what = e.what();
        // Keep nlohmann's line and column but not its exception label.
        if (const auto close = what.find("] "); what.rfind("[json.", 0) == 0 && close != what.npos)
            what = what.substr(close + 2);
        out.error = name + ": map: JSON: not valid JSON: " + what;
        return out;
    }
    try {
        // The map reaches out.map only after read has returned, so a Fault leaves it empty and
        // sets just the error.
        LevelMap map = MapReader(name).read(doc);
        map.file = file;
        out.map = std::move(map);
    } catch (const Fault& f) {
        out.error = f.text;
    }
    return out;
}

MapLoad loadLevelMap(const std::filesystem::path& file, const engine::AssetReader& reader) {
    std::string problem;
    // kMostMapBytes limits how much is read; when nothing comes back, problem holds the reason for
    // the message below.
    const std::optional<std::string> text =
        reader.readWhole(file, engine::replay::kMostMapBytes, problem);
    if (!text) return {std::nullopt, file.string() + ": map: file: " + problem};
    return parseLevelMap(*text, file);
}

MapLoad loadLevelMap(const std::filesystem::path& file) {
    // The temporary reader lives until the call has returned, so passing it by reference is
    // enough.
    return loadLevelMap(file, engine::FileAssetReader());
}

std::filesystem::path levelMapPath(const std::filesystem::path& mapsFolder, int level) {
    std::ostringstream name;
    // Level 3 gives level03.json and level 12 gives level12.json. Two is a minimum, so level 100
    // keeps its three digits, and setw affects only the number, not the ".json" after it.
    name << "level" << std::setw(2) << std::setfill('0') << level << ".json";
    return mapsFolder / name.str();
}

}  // namespace game
