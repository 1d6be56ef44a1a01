// Any text as the settings file: defaults and messages, never a crash, and the values in range.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/core/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    game::LoadedSettings loaded = game::parseSettings(text, "settings.json");
    const game::Settings& s = loaded.settings;
    if (std::find(game::kFrameCaps.begin(), game::kFrameCaps.end(), s.frameCap) ==
        game::kFrameCaps.end())
        __builtin_trap();
    if (!(s.volume >= 0.0 && s.volume <= 1.0)) __builtin_trap();
    if (!(s.networkA.fill >= 0.0 && s.networkA.fill <= 1.0)) __builtin_trap();
    if (!game::acceptableStoreUrl(s.storePageUrl)) __builtin_trap();
    return 0;
}
