#include "app/run.h"

#include "app/autoplay_run.h"
#include "app/object_queries.h"
#include "app/profile_location.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/replay.h"
#include "app/text_file.h"
#include "engine/ads/simulated_networks.h"
#include "engine/core/world.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/file_asset_reader.h"
#include "engine/platform/null/null_platform.h"
#include "engine/platform/sdl/device_bridge.h"
#include "engine/platform/sdl/sdl_asset_reader.h"
#include "engine/platform/sdl/sdl_library.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/platform/terminal_log.h"
#include "engine/render/render_system.h"
#include "engine/replay/input_file.h"
#include "engine/replay/script.h"
#include "engine/replay/state_dump.h"
#include "engine/replay/trace.h"
#include "engine/store/profile_lock.h"
#include "engine/store/profile_store.h"
#include "engine/ui/ui_system.h"
#include "game/ads/ad_view_drawing.h"
#include "game/core/level_source.h"
#include "game/core/player_notices.h"
#include "game/core/player_options.h"
#include "game/core/settings.h"
#include "game/scenes/scenes.h"

namespace app {

namespace {

using engine::LogPriority;
using engine::tellTerminal;

// A desktop's files are plain files; a phone's package and a browser's preloaded files are
// open only to SDL.
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
using AssetReaderHere = engine::sdl::SdlAssetReader;
#else
using AssetReaderHere = engine::FileAssetReader;
#endif

constexpr int kWindowedPhysicsStepCap = 5;
// Headless frames are at most 10 s (--dt, a recording's steps) at a time scale of at most 1: 500
// steps. The cap only stops a damaged step from stepping forever.
constexpr int kHeadlessPhysicsStepCap = 1000;

bool writeDump(const engine::World& world, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << engine::replay::stateDump(world).dump(2, ' ', false,
                                                 nlohmann::ordered_json::error_handler_t::replace)
        << '\n';
    out.close();
    if (!out) tellTerminal(LogPriority::Error, "cannot write the state dump to " + path);
    return static_cast<bool>(out);
}

engine::sdl::Reachability reachabilityOf(const std::string& network) {
    if (network == "online") return engine::sdl::Reachability::Online;
    if (network == "offline") return engine::sdl::Reachability::Offline;
    return engine::sdl::Reachability::Auto;
}

// The system's text entry follows the focused field: the on-screen keyboard, an input method's
// box, a browser's own field over the game's.
void placeTextInput(engine::sdl::WindowPlatform& window, const engine::ui::TextField* field) {
    const auto* rect = field ? field->object().get<engine::ui::UiRect>() : nullptr;
    const engine::ui::Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) {
        window.setTextInput(field != nullptr);
        return;
    }
    window.setTextInput(canvas->toPixels(rect->rect()), field->text, field->maxLength);
}

}  // namespace

int runGame(const Options& given) {
    // Without its data the game cannot draw or load a level: it stops before touching a file.
    const engine::AssetPaths assets = engine::findAssets();
    // Held until the store has closed. The player's profile is taken before anything is written
    // (a recording starts empty), so a refused game leaves every file as it was.
    const std::unique_ptr<engine::ProfileLocker> locker = engine::sdl::device::profileLocker();
    std::optional<TakenProfile> taken;
    auto take = [&](const Options& with) {
        taken = takeProfile(with.profile, *locker);
        return taken.has_value();
    };
    if (!given.replay && !take(given)) return 1;

    // --record watches the run; --replay runs the recorded one on a scratch profile instead.
    std::string captureError;
    std::unique_ptr<RunCapture> capture = RunCapture::open(given, captureError);
    if (!capture) {
        tellTerminal(LogPriority::Error, captureError);
        return 1;
    }
    const Options& o = capture->options();
    if (given.replay && !take(o)) return 1;
    const std::filesystem::path profile = taken->path;
    const std::filesystem::path settingsPath =
        o.settings ? std::filesystem::path(*o.settings) : profile.parent_path() / "settings.json";
    // Named inputs are checked before anything runs; a settings file that is absent is no file.
    std::optional<std::string> inputError;
    std::error_code ec;
    if (o.map) inputError = inputProblem("--map", "map", *o.map, engine::replay::kMostMapBytes);
    if (!inputError && o.settings &&
        std::filesystem::symlink_status(settingsPath, ec).type() !=
            std::filesystem::file_type::not_found)
        inputError = inputProblem("--settings", "settings", settingsPath,
                                  engine::replay::kMostSettingsBytes);
    if (inputError) {
        tellTerminal(LogPriority::Error, *inputError);
        return 1;
    }
    game::LoadedSettings loaded = game::loadSettings(settingsPath);
    for (const std::string& m : loaded.messages)
        tellTerminal(LogPriority::Warn, m);
    game::Settings& settings = loaded.settings;
    const int width = o.size ? o.size->first : 1280;
    const int height = o.size ? o.size->second : 720;

    // The platform: a window, or the headless stand-in. SDL, which draws the window (and a
    // screenshot), outlives both.
    std::unique_ptr<engine::sdl::SdlLibrary> sdl;
    std::unique_ptr<engine::sdl::WindowPlatform> window;
    engine::NullPlatform headless;
    engine::Platform* platform = &headless;
    if (o.headless || capture->replaying()) {
        headless.setEcho(engine::logToTerminal);
        headless.setKeepHistory(false);
        headless.setScreenSize(width, height);
    } else {
        engine::sdl::WindowConfig config;
        config.width = width;
        config.height = height;
        config.frameCap = settings.frameCap;
        config.fullscreen = settings.fullscreen;
        config.volume = static_cast<float>(settings.volume);
        config.muted = settings.muted;
        config.network = reachabilityOf(settings.network);
        config.assets = assets;
        std::string error;
        sdl = engine::sdl::SdlLibrary::load(error);
        if (!sdl) {
            tellTerminal(LogPriority::Error, error);
            return 1;
        }
        window = sdl->openWindow(config, error);
        if (!window) {
            tellTerminal(LogPriority::Error, error);
            return 2;
        }
        platform = window.get();
    }
    if (o.headless) headless.setNetworkReachable(settings.network != "offline");
    platform = &capture->platform(*platform);

    // Lines from the store reach the world's log (and so the trace) once the world exists.
    engine::World* worldForLog = nullptr;
    auto log = [&](LogPriority priority, const std::string& line) {
        if (worldForLog)
            worldForLog->log(priority, line);
        else
            platform->log(priority, line);
    };
    // What the store says to the player also goes on screen, on the scene's note.
    game::PlayerNotices notices;
    engine::ProfileStore::Options storeOptions;
    storeOptions.log = log;
    storeOptions.notifyPlayer = [&](const std::string& line) {
        log(LogPriority::Warn, line);
        notices.push(line);
    };
    bool toldStorageFailure = false;
    storeOptions.afterCommit = [&] {
        if (engine::sdl::device::saveUserFiles()) {
            toldStorageFailure = false;
            return;
        }
        log(LogPriority::Warn, "profile store: the device's storage did not take the last save");
        if (!toldStorageFailure) notices.push("Progress could not be saved on this device.");
        toldStorageFailure = true;
    };
    engine::ProfileStore store(profile, storeOptions);

    engine::LocalDateTime start = o.clock ? *o.clock : engine::SystemClock().localNow();
    engine::SimulatedClock simulated(start);
    engine::SystemClock system;
    // Headless, or a window with a given start time or recorded: clocks move with the frames'
    // real time.
    engine::Clock& clock = (o.headless || o.clock || capture->recording())
                               ? static_cast<engine::Clock&>(simulated)
                               : system;

    engine::World world(engine::WorldServices{*platform, clock, store, o.seed});
    worldForLog = &world;
    world.setService<game::Settings>(&settings);
    // The player's options over the settings file's, before the first frame.
    std::vector<std::string> optionProblems;
    game::applyOptions(*platform, game::readOptions(store, settings, &optionProblems));
    for (const std::string& m : optionProblems)
        tellTerminal(LogPriority::Warn, m);
    world.setService<game::PlayerNotices>(&notices);
    game::LevelSource levels;
    const AssetReaderHere assetReader;
    levels.mapsFolder = assets.maps;
    levels.assets = &assetReader;
    if (o.map) levels.mapOverride = std::filesystem::path(*o.map);
    world.setService<game::LevelSource>(&levels);
    world.setMaxPhysicsStepsPerFrame(o.headless ? kHeadlessPhysicsStepCap
                                                : kWindowedPhysicsStepCap);

    // Input first, so that a script acts after the platform's events of the same frame.
    engine::ui::UiSystem& ui = engine::ui::UiSystem::of(world);
    engine::replay::ScriptRunner* script = nullptr;
    if (o.script) {
        std::string error;
        const std::optional<std::string> text =
            readInput("--script", "script", *o.script, engine::replay::kMostScriptBytes, error);
        if (!text) {
            tellTerminal(LogPriority::Error, error);
            return 1;
        }
        engine::replay::ParsedScript parsed = engine::replay::parseScript(*text);
        if (!parsed.error.empty()) {
            tellTerminal(LogPriority::Error, parsed.error);
            return 1;
        }
        capture->noteScript(*text);
        script = &world.addSystem(
            std::make_unique<engine::replay::ScriptRunner>(std::move(parsed.entries)));
    }
    AutoplayRun autoplay(world, o);
    engine::render::RenderSystem& render = engine::render::RenderSystem::of(world);
    if (window) render.setBackend(&window->backend());

    // The built-in ad networks, as the settings file has them behave; their view holds the
    // game while it is on screen and is drawn over everything.
    const engine::ads::SimulatedAds ads =
        engine::ads::addSimulatedAds(world, settings.networkA, settings.networkB);
    render.setOverlay(game::drawAdView);

    std::ofstream traceFile;
    std::optional<engine::replay::TraceWriter> trace;
    if (o.trace) {
        traceFile.open(*o.trace, std::ios::binary | std::ios::trunc);
        if (!traceFile) {
            tellTerminal(LogPriority::Error, "cannot write the trace to " + *o.trace);
            return 1;
        }
        trace.emplace(world, traceFile);
    }

    game::registerScenes(world);
    // Taken back before the world goes.
    struct QueryGuard {
        ~QueryGuard() { engine::sdl::device::answerObjectQueries(nullptr); }
    } queryGuard;
    engine::sdl::device::answerObjectQueries(
        [&world](const std::string& question, const std::string& name) {
            return answerObjectQuery(world, question, name);
        });
    int code = 0;
    if (!capture->begin(world, ads, settingsPath, start)) return 1;
    if (!world.loadScene(o.scene)) {
        tellTerminal(LogPriority::Error, "there is no scene " + std::to_string(o.scene));
        code = 1;
    }
    // Headless, a level that cannot be built ends the run; in a window the menu says why.
    auto levelFailed = [&] {
        if (!o.headless || levels.lastError.empty()) return false;
        tellTerminal(LogPriority::Error, levels.lastError);
        return true;
    };
    if (code == 0 && levelFailed()) code = 1;
    if (code == 0)
        if (const std::optional<std::string> why = autoplay.startProblem(o.scene)) {
            tellTerminal(LogPriority::Error, *why);
            code = 1;
        }

    std::int64_t frames = -1;  // until the game quits itself
    if (o.frames) frames = *o.frames;
    if (o.seconds) frames = std::llround(*o.seconds / o.dt);
    double dt = o.headless ? o.dt
                           : 1.0 / (window ? window->frameRate()
                                           : engine::frameRateFor(settings.frameCap, 0));
    for (std::int64_t k = 0; code == 0 && (frames < 0 || k < frames) && !platform->quitRequested();
         ++k) {
        // In the background, or with an ad on screen, the frame is held: only the platform's
        // events and real time go on. A window does not count those frames against --frames.
        dt = capture->frameStep(dt);
        world.frame(dt);
        capture->frameDone();
        if (window && world.held()) --k;
        // The on-screen keyboard (or desktop text input) follows the focused field.
        if (window) placeTextInput(*window, ui.focusedField());
        if (levelFailed()) code = 1;
        if (autoplay.finished()) {
            if (code == 0) code = autoplay.code();
            if (o.headless) break;
        }
        if (code == 0 && script && script->failed()) {
            tellTerminal(LogPriority::Error, script->error());
            code = 1;
        }
        if (window) dt = window->present();
    }

    code = capture->finish(world, code);

    if (o.screenshot) {
        std::string error;
        bool saved = false;
        if (window) {
            render.draw(world);
            saved = window->savePng(*o.screenshot, error);
        } else {
            sdl = engine::sdl::SdlLibrary::load(error);
            if (auto offscreen =
                    sdl ? sdl->createOffscreen(width, height, assets, error) : nullptr) {
                render.setBackend(&offscreen->backend());
                render.draw(world);
                render.setBackend(nullptr);
                saved = offscreen->savePng(*o.screenshot, error);
            }
        }
        if (!saved) {
            tellTerminal(LogPriority::Error,
                         "cannot write the screenshot " + *o.screenshot + ": " + error);
            if (code == 0) code = 1;
        }
    }
    if (o.dumpState && !writeDump(world, *o.dumpState) && code == 0) code = 1;
    trace.reset();
    return code;
}

}  // namespace app
