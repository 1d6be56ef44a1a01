/*
 * Feeds the game's lines into SDL's log and, except on phones, passes that log on to the program's
 * terminal. A line from logToSdl() goes through logThroughSdl(); SDL drops it when it is below the
 * priority set by routeSdlLog(), and otherwise calls forward().
 */
#include "engine/platform/sdl/sdl_log.h"

#include <SDL_log.h>

namespace engine::sdl {

namespace {

// The casts below carry the bare number across, so a renumbered priority must stop the build here.
static_assert(static_cast<int>(LogPriority::Verbose) == SDL_LOG_PRIORITY_VERBOSE);
static_assert(static_cast<int>(LogPriority::Debug) == SDL_LOG_PRIORITY_DEBUG);
static_assert(static_cast<int>(LogPriority::Info) == SDL_LOG_PRIORITY_INFO);
static_assert(static_cast<int>(LogPriority::Warn) == SDL_LOG_PRIORITY_WARN);
static_assert(static_cast<int>(LogPriority::Error) == SDL_LOG_PRIORITY_ERROR);
static_assert(static_cast<int>(LogPriority::Critical) == SDL_LOG_PRIORITY_CRITICAL);

#if !defined(__ANDROID__) && !defined(__IPHONEOS__)
// `terminal` is the pointer routeSdlLog() registered. Lines outside the application category,
// SDL's own included, are passed with `program` false.
void forward(void* terminal, int category, SDL_LogPriority /*priority*/, const char* message) {
    static_cast<const TerminalHooks*>(terminal)->writeLine(category == SDL_LOG_CATEGORY_APPLICATION,
                                                           message);
}
#endif

}  // namespace

void logThroughSdl(LogPriority priority, const std::string& line) {
    // The game's lines go under the first category SDL leaves to applications.
    SDL_LogMessage(SDL_LOG_CATEGORY_CUSTOM, static_cast<SDL_LogPriority>(priority), "%s",
                   line.c_str());
}

void logToSdl(const std::string& line) {
    logThroughSdl(LogPriority::Warn, line);
}

void routeSdlLog(LogPriority lowest, const TerminalHooks& terminal) {
#if !defined(__ANDROID__) && !defined(__IPHONEOS__)
    SDL_LogSetAllPriority(static_cast<SDL_LogPriority>(lowest));
    // The hooks are only read.
    SDL_LogSetOutputFunction(forward, const_cast<TerminalHooks*>(&terminal));
#else
    (void)lowest, (void)terminal;
#endif
}

}  // namespace engine::sdl
