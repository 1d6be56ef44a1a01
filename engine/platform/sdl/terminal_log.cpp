#include "engine/platform/sdl/terminal_log.h"

#include <SDL_log.h>
#include <SDL_platform.h>

#include <cstdio>

namespace engine::sdl {

namespace {

static_assert(static_cast<int>(LogPriority::Verbose) == SDL_LOG_PRIORITY_VERBOSE);
static_assert(static_cast<int>(LogPriority::Debug) == SDL_LOG_PRIORITY_DEBUG);
static_assert(static_cast<int>(LogPriority::Info) == SDL_LOG_PRIORITY_INFO);
static_assert(static_cast<int>(LogPriority::Warn) == SDL_LOG_PRIORITY_WARN);
static_assert(static_cast<int>(LogPriority::Error) == SDL_LOG_PRIORITY_ERROR);
static_assert(static_cast<int>(LogPriority::Critical) == SDL_LOG_PRIORITY_CRITICAL);

// The program's own lines; the game's go under the first category SDL leaves to applications.
constexpr int kProgram = SDL_LOG_CATEGORY_APPLICATION;
constexpr int kGame = SDL_LOG_CATEGORY_CUSTOM;

#if !defined(__ANDROID__) && !defined(__IPHONEOS__)
void writeLine(void* /*unused*/, int category, SDL_LogPriority /*priority*/, const char* message) {
    // One write a line, so that lines from two threads do not mix.
    std::string line = category == kProgram ? "dustfront: " : "";
    line += message;
    line += '\n';
    std::fputs(line.c_str(), stderr);
}
#endif

SDL_LogPriority lowestShown(Chattiness chattiness) {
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
    SDL_LogSetAllPriority(lowestShown(chattiness));
#if !defined(__ANDROID__) && !defined(__IPHONEOS__)
    // A phone has no terminal: its system log keeps SDL's own output there.
    SDL_LogSetOutputFunction(writeLine, nullptr);
#endif
}

void logToTerminal(LogPriority priority, const std::string& line) {
    SDL_LogMessage(kGame, static_cast<SDL_LogPriority>(priority), "%s", line.c_str());
}

void tellTerminal(LogPriority priority, const std::string& text) {
    SDL_LogMessage(kProgram, static_cast<SDL_LogPriority>(priority), "%s", text.c_str());
}

}  // namespace engine::sdl
