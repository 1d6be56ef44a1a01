// The SDL platform linked into the program: nothing to load, only SDL's log to route.
#include "engine/platform/sdl/sdl_library.h"
#include "engine/platform/sdl/sdl_log.h"
#include "engine/platform/terminal_log.h"

namespace engine::sdl {

namespace {

// SDL's log keeps a pointer to it until the process ends.
constexpr TerminalHooks kTerminal{&writeTerminalLine};

}  // namespace

// Nothing is ever loaded.
void SdlLibrary::Unload::operator()(void* /*handle*/) const {}

std::unique_ptr<SdlLibrary> SdlLibrary::load(std::string& /*error*/) {
    routeSdlLog(lowestShownOnTerminal(), kTerminal);
    return std::make_unique<SdlLibrary>(Entry{&WindowPlatform::open, &OffscreenRenderer::create},
                                        Handle());
}

}  // namespace engine::sdl
