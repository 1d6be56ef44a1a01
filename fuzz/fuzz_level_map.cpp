// Any text as a level map: a clear refusal or a map, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/scenes/level_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    game::MapLoad loaded = game::parseLevelMap(text, "fuzz.json");
    // A refusal always says why.
    if (!loaded.map && loaded.error.empty()) __builtin_trap();
    return 0;
}
