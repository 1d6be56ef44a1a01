// The terminal log of a phone, which has no terminal: SDL's log, which writes to the system's
// log, filtered by priority.
#include <SDL_log.h>

#include "engine/platform/terminal_log.h"

namespace engine {

namespace {

static_assert(static_cast<int>(LogPriority::Verbose) == SDL_LOG_PRIORITY_VERBOSE);
static_assert(static_cast<int>(LogPriority::Critical) == SDL_LOG_PRIORITY_CRITICAL);

// The program's own lines; the game's go under the first category SDL leaves to applications.
constexpr int kProgram = SDL_LOG_CATEGORY_APPLICATION;
constexpr int kGame = SDL_LOG_CATEGORY_CUSTOM;

SDL_LogPriority lowestFor(Chattiness chattiness) {
    switch (chattiness) {
        case Chattiness::Quiet:
            return SDL_LOG_PRIORITY_ERROR;
        case Chattiness::Verbose:
            return SDL_LOG_PRIORITY_VERBOSE;
        case Chattiness::Plain:
            break;
    }
    return SDL_LOG_PRIORITY_WARN;
}

}  // namespace

void showOnTerminal(Chattiness chattiness) {
    SDL_LogSetAllPriority(lowestFor(chattiness));
}

void logToTerminal(LogPriority priority, const std::string& line) {
    SDL_LogMessage(kGame, static_cast<SDL_LogPriority>(priority), "%s", line.c_str());
}

void tellTerminal(LogPriority priority, const std::string& text) {
    SDL_LogMessage(kProgram, static_cast<SDL_LogPriority>(priority), "%s", text.c_str());
}

LogPriority lowestShownOnTerminal() {
    return static_cast<LogPriority>(SDL_LogGetPriority(kGame));
}

void writeTerminalLine(bool program, const char* message) {
    SDL_LogMessage(program ? kProgram : kGame, SDL_LOG_PRIORITY_CRITICAL, "%s", message);
}

}  // namespace engine
