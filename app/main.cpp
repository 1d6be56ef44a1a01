// dustfront: the program. Picks the platform, opens the profile, runs scenes from scene 0.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>

#include "app/options.h"
#include "app/profile_command.h"
#include "engine/core/world.h"
#include "engine/platform/null/null_platform.h"
#include "engine/store/profile_store.h"
#include "game/scenes/scenes.h"

namespace {

// The per-user data folder. Phones and the windowed build ask the platform layer for it.
std::filesystem::path defaultProfilePath() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = std::filesystem::current_path();
    std::filesystem::path dir = base / "dustfront";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir / "profile.db";
}

int runHeadless(const app::Options& options, engine::ProfileStore& store,
                engine::NullPlatform& platform) {
    engine::SimulatedClock clock(options.clock ? *options.clock : engine::SystemClock().localNow());
    engine::World world(engine::WorldServices{platform, clock, store, options.seed});
    game::registerScenes(world);
    if (!world.loadScene(options.scene)) return 1;

    std::int64_t frames = -1;  // until the game quits itself
    if (options.frames) frames = *options.frames;
    if (options.seconds) frames = std::llround(*options.seconds / options.dt);
    for (std::int64_t k = 0; (frames < 0 || k < frames) && !platform.quitRequested(); ++k)
        world.frame(options.dt);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    try {
        options = app::parseOptions(argc, argv);
    } catch (const app::UsageError& e) {
        std::fprintf(stderr, "dustfront: %s\n%s", e.message.c_str(), app::usageText());
        return 2;
    }
    if (options.help) {
        std::fputs(app::usageText(), stdout);
        return 0;
    }

    try {
        engine::NullPlatform platform;
        platform.setEcho(true);
        engine::ProfileStore::Options storeOptions;
        storeOptions.log = [&](const std::string& line) { platform.log(line); };
        storeOptions.notifyPlayer = [&](const std::string& line) { platform.log(line); };
        engine::ProfileStore store(
            options.profile ? std::filesystem::path(*options.profile) : defaultProfilePath(),
            storeOptions);

        if (options.profileCommand) return app::runProfileCommand(store, *options.profileCommand);
        if (!options.headless) {
            std::fprintf(
                stderr,
                "dustfront: this build has no window yet; --headless runs the game without one\n");
            return 2;
        }
        return runHeadless(options, store, platform);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dustfront: %s\n", e.what());
        return 1;
    }
}
