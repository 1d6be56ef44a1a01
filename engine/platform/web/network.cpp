// Reachability in a browser: the page's own online flag, in place of the interface list a
// browser does not show.
#include <emscripten.h>

#include "engine/platform/sdl/sdl_platform.h"

namespace engine::sdl {

namespace {

// clang-format off
EM_JS(int, browserOnline, (), {
    return typeof navigator == 'undefined' || navigator.onLine ? 1 : 0;
});
// clang-format on

}  // namespace

bool anyNetworkInterfaceUp() {
    return browserOnline() != 0;
}

}  // namespace engine::sdl
