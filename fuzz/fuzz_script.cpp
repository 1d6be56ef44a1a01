// Any text as an input script: entries or an error naming the entry, never a crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/replay/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::replay::ParsedScript parsed = engine::replay::parseScript(text);
    if (!parsed.error.empty()) return 0;
    double last = 0.0;
    for (const auto& e : parsed.entries) {
        // Times never go back, and axes stay on the stick.
        if (!(e.t >= last) || !std::isfinite(e.t)) __builtin_trap();
        last = e.t;
        if (std::abs(e.axes.x) > 1.0f || std::abs(e.axes.y) > 1.0f) __builtin_trap();
    }
    return 0;
}
