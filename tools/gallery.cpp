/*
 * Turns a command line into checked options and then into one PNG per level. parseArguments
 * refuses malformed input, so draw starts from sizes and level ranges already known to be in
 * bounds. draw finds the assets, creates one offscreen renderer and passes it to drawLevel for
 * each level in turn. drawLevel builds a fresh world, runs a single frame, adds the spawn markers,
 * reframes the camera and saves the picture. The first failure ends the run with a message in
 * `error`.
 */
#include "tools/gallery.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/core/clock.h"
#include "engine/core/world.h"
#include "engine/platform/null/null_platform.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/store/profile_store.h"
#include "game/core/keys.h"
#include "game/core/level_source.h"
#include "game/core/profile.h"
#include "game/maps/level_map.h"
#include "game/scenes/draw_layers.h"
#include "game/scenes/scenes.h"

namespace gallery {

namespace {

// Accepts the text only if all of it is one int: "12" gives 12, while "12a", an empty text and a
// value too large for int give none.
std::optional<int> number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Two numbers joined by `separator`, e.g. "640x360" or "4-9".
std::optional<std::pair<int, int>> pair(std::string_view text, char separator) {
    // Splits at the first separator, so "-4-9" leaves an empty left half and is refused.
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    const auto a = number(text.substr(0, at));
    const auto b = number(text.substr(at + 1));
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
}

// The art of the bot that a spawn code names.
const char* botArt(std::int32_t code) {
    switch (code) {
        case 1:
            return "bot/pistol";
        case 2:
            return "bot/rifle";
        case 3:
            return "bot/bomber";
        case 5:
            return "bot/shield";
        case 6:
            return "bot/rocket";
        // Any code not listed, 4 included, gets the captain's art.
        default:
            return "bot/captain";
    }
}

void markSpawnPoints(engine::World& world, const game::LevelMap& map) {
    for (const game::SpawnPoint& s : map.spawners) {
        engine::GameObject& marker = world.create("Gallery spawn " + std::to_string(s.index));
        marker.setPosition(s.position);
        game::draw::addSprite(marker, "ui/spawn-point", {2.2f, 2.2f}, game::draw::kEffect);
        // A spawner without codes keeps its bare marker; front() needs a non-empty list.
        if (!s.codes.empty())
            game::draw::addSprite(marker, botArt(s.codes.front()), {1.1f, 1.1f}, game::draw::kBot);
    }
}

// The whole map on screen: the camera at its centre, tall enough for its height and, at this
// picture's shape, for its width.
void frameWholeMap(engine::World& world, const game::LevelMap& map, int width, int height) {
    // The map spans x from 0 to w and y from 0 down to -h, hence the negative y of its centre.
    const float w = static_cast<float>(map.width), h = static_cast<float>(map.height);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    for (engine::GameObject* o : world.objects()) {
        auto* camera = o->get<engine::render::Camera>();
        if (!camera) continue;
        o->setPosition({w / 2, -h / 2});
        // A 40 x 20 map at 640x360 has an aspect of 16/9, so its width needs a height of 40 /
        // (16/9) = 22.5; that exceeds 20 and wins.
        camera->viewHeight = std::max(h, w / aspect);
    }
}

bool drawLevel(int level, const Options& o, const std::filesystem::path& mapsFolder,
               engine::sdl::OffscreenRenderer& renderer, std::filesystem::path& file,
               std::string& error) {
    // This copy of the map supplies the spawn points and dimensions; the scene gets its level
    // through LevelSource, from the same folder.
    const game::MapLoad loaded = game::loadLevelMap(game::levelMapPath(mapsFolder, level));
    if (!loaded.map) {
        error = loaded.error;
        return false;
    }

    engine::NullPlatform platform;
    platform.setScreenSize(o.width, o.height);
    // A fixed day feeds both the clock and the profile, so the picture does not depend on when the
    // tool runs.
    const engine::LocalDateTime day{2025, 3, 5, 12, 0, 0, 0};
    engine::SimulatedClock clock(day);
    engine::ProfileStore store(":memory:");
    game::firstRun(store, "Gallery", game::dayNumber(day));
    store.writeInt(game::keys::Level, level);
    store.writeString(game::keys::tutorial, "a");

    engine::World world(engine::WorldServices{platform, clock, store, 1});
    game::LevelSource levels;
    levels.mapsFolder = mapsFolder;
    world.setService<game::LevelSource>(&levels);
    game::registerScenes(world);
    // Either sign of failure counts: a false return, or a message left in lastError.
    if (!world.loadScene(level) || !levels.lastError.empty()) {
        error = "level " + std::to_string(level) + ": " + levels.lastError;
        return false;
    }
    // One frame, so that every object has started and stands where the level begins.
    world.frame(1.0 / 60.0);

    // Hidden only after the frame, once the scene's objects have started; a scene without a
    // "Canvas" is drawn as it is.
    if (engine::GameObject* canvas = world.find("Canvas")) canvas->hide();
    markSpawnPoints(world, *loaded.map);
    frameWholeMap(world, *loaded.map, o.width, o.height);

    auto& render = engine::render::RenderSystem::of(world);
    // The renderer is shared by all levels while this world lasts for one call, so the backend is
    // attached just for the draw.
    render.setBackend(&renderer.backend());
    render.draw(world);
    render.setBackend(nullptr);

    char name[32];
    // Pads to two digits: level 3 becomes level03.png.
    std::snprintf(name, sizeof name, "level%02d.png", level);
    file = o.out / name;
    std::string why;
    if (!renderer.savePng(file, why)) {
        error = "cannot write " + file.string() + ": " + why;
        return false;
    }
    return true;
}

}  // namespace

std::optional<Options> parseArguments(const std::vector<std::string>& args) {
    Options o;
    // The default range follows the game's level count, not the number written in the struct.
    o.last = game::kLevelCount;
    bool haveOut = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // An option that comes last without its value matches no branch below and ends in the
        // refusal.
        const bool hasValue = i + 1 < args.size();
        if (a == "--size" && hasValue) {
            const auto size = pair(args[++i], 'x');
            // The lower bound also keeps the height above zero, which frameWholeMap divides by.
            if (!size || size->first < 16 || size->second < 16) return std::nullopt;
            o.width = size->first;
            o.height = size->second;
        } else if (a == "--levels" && hasValue) {
            const auto range = pair(args[++i], '-');
            if (!range || range->first < 1 || range->second > game::kLevelCount ||
                range->first > range->second)
                return std::nullopt;
            o.first = range->first;
            o.last = range->second;
        } else if (a == "--maps" && hasValue) {
            o.maps = std::filesystem::path(args[++i]);
        } else if (!a.empty() && a[0] != '-' && !haveOut) {
            o.out = std::filesystem::path(a);
            haveOut = true;
        } else {
            // Unknown options, empty arguments and a second output folder all end here.
            return std::nullopt;
        }
    }
    if (!haveOut) return std::nullopt;
    return o;
}

bool draw(const Options& options, std::vector<std::filesystem::path>& written, std::string& error) {
    engine::sdl::AssetPaths assets;
    try {
        // Needed even when --maps is given, because the renderer takes its assets from here;
        // --maps replaces the maps folder alone.
        assets = engine::sdl::findAssets();
    } catch (const std::runtime_error& e) {
        error = e.what();
        return false;
    }
    const std::filesystem::path maps = options.maps ? *options.maps : assets.maps;
    std::error_code ec;
    std::filesystem::create_directories(options.out, ec);
    auto renderer =
        engine::sdl::OffscreenRenderer::create(options.width, options.height, assets, error);
    if (!renderer) return false;
    for (int level = options.first; level <= options.last; ++level) {
        std::filesystem::path file;
        // `written` keeps the files finished before a failure, so the caller can still list them.
        if (!drawLevel(level, options, maps, *renderer, file, error)) return false;
        written.push_back(file);
    }
    return true;
}

}  // namespace gallery
