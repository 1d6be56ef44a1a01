// Any text as a level map: a clear refusal or a map, never a crash; and a map that loads gives a
// walkable area quickly and in little memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/maps/level_map.h"
#include "game/scenes/walkable_area.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    game::MapLoad loaded = game::parseLevelMap(text, "fuzz.json");
    // A refusal always says why.
    if (!loaded.map && loaded.error.empty()) __builtin_trap();
    if (loaded.map) (void)game::walkableArea(*loaded.map);
    return 0;
}
