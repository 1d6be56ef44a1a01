// The module's side of the SDL platform: the one function a desktop program looks up in it.
#include <string_view>
#include <type_traits>

#include "engine/platform/sdl/sdl_entry.h"
#include "engine/platform/sdl/sdl_log.h"
#include "engine/platform/sdl/sdl_platform.h"

extern "C" __attribute__((visibility("default"))) bool dustfront_sdl_platform(
    int version, const char* gameVersion, engine::LogPriority lowestShown,
    const engine::sdl::TerminalHooks* terminal, engine::sdl::Entry* entry) {
    using namespace engine::sdl;
    if (version != kEntryVersion || !gameVersion ||
        std::string_view(gameVersion) != DUSTFRONT_VERSION || !terminal || !entry)
        return false;
    routeSdlLog(lowestShown, *terminal);
    entry->openWindow = &WindowPlatform::open;
    entry->createOffscreen = &OffscreenRenderer::create;
    return true;
}

static_assert(std::is_same_v<decltype(&dustfront_sdl_platform), engine::sdl::EntryFunction>);
