// dustfront: the program. Parses the command line and runs the game or a profile command.
// SDL_main.h renames main() to SDL_main where the system starts programs some other way (a
// phone's activity, WinMain): it must keep the exact form int main(int, char*[]).
#include <SDL_main.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "app/profile_command.h"
#include "app/profile_location.h"
#include "app/run.h"
#include "engine/platform/terminal_log.h"
#include "engine/store/profile_lock.h"
#include "engine/store/profile_store.h"

namespace {

using engine::LogPriority;
using engine::tellTerminal;

engine::Chattiness chattinessOf(const app::Options& o) {
    if (o.verbose) return engine::Chattiness::Verbose;
    if (o.quiet) return engine::Chattiness::Quiet;
    return engine::Chattiness::Plain;
}

int run(int argc, char** argv) {
    engine::showOnTerminal(engine::Chattiness::Plain);
    app::Options options;
    try {
        options = app::parseOptions(argc, argv);
    } catch (const app::UsageError& e) {
        // One line: the help is a word away, and a script's log keeps only what went wrong.
        tellTerminal(LogPriority::Error, e.message + "; see --help");
        return 2;
    }
    engine::showOnTerminal(chattinessOf(options));
    if (options.help) {
        std::fputs(app::helpText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s\n", app::versionText().c_str());
        return 0;
    }
    try {
        if (options.profileCommand) {
            engine::ProfileStore::Options storeOptions;
            storeOptions.log = engine::logToTerminal;
            storeOptions.notifyPlayer = [](const std::string& line) {
                engine::logToTerminal(LogPriority::Warn, line);
            };
            engine::FileProfileLocker locker;
            const std::optional<app::TakenProfile> taken =
                app::takeProfile(options.profile, locker);
            if (!taken) return 1;
            engine::ProfileStore store(taken->path, storeOptions);
            return app::runProfileCommand(store, *options.profileCommand);
        }
        return app::runGame(options);
    } catch (const std::exception& e) {
        tellTerminal(LogPriority::Error, e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    const int code = run(argc, argv);
#if defined(__EMSCRIPTEN__)
    // In a browser, main may return after the frames it waited through: only exit() then ends
    // the program and tells the page how.
    std::exit(code);
#endif
    return code;
}
