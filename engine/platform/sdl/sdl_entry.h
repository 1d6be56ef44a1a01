// The SDL platform's way in, for a program that loads it at run time: what it hands the
// platform (its terminal) and what it gets back (the window and the offscreen renderer). Plain
// types only, so that the program itself needs no SDL.
#pragma once

#include <memory>
#include <string>

#include "engine/core/log_priority.h"

namespace engine {
struct AssetPaths;
}

namespace engine::sdl {

class WindowPlatform;
class OffscreenRenderer;
struct WindowConfig;

struct TerminalHooks {
    // Writes one line on the program's terminal, whatever its priority; `program` for the
    // program's own lines.
    void (*writeLine)(bool program, const char* message);
};

struct Entry {
    std::unique_ptr<WindowPlatform> (*openWindow)(const WindowConfig& config, std::string& error);
    std::unique_ptr<OffscreenRenderer> (*createOffscreen)(int width, int height,
                                                          const AssetPaths& assets,
                                                          std::string& error);
};

// The one symbol the module exports: kEntryName. Fills `entry` and routes SDL's log to
// `terminal`; false when the module is not of this program's `version` and game version (the
// project's, as --version says it): a module of another release may hand over other classes.
using EntryFunction = bool (*)(int version, const char* gameVersion, LogPriority lowestShown,
                               const TerminalHooks* terminal, Entry* entry);
inline constexpr const char* kEntryName = "dustfront_sdl_platform";
// Bumped whenever the entry function's arguments change.
inline constexpr int kEntryVersion = 1;

}  // namespace engine::sdl
