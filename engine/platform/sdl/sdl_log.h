// Where the platform layer's diagnostics go: the window platform keeps them, the offscreen
// renderer shows them on the terminal; both as warnings. SDL's own log reaches the program's
// terminal once routed there.
#pragma once

#include <functional>
#include <string>

#include "engine/platform/sdl/sdl_entry.h"

namespace engine::sdl {

using LogSink = std::function<void(const std::string& line)>;

// A line of the game on the terminal, through SDL's log: as logToTerminal shows it, once
// routeSdlLog has routed SDL's log there.
void logThroughSdl(LogPriority priority, const std::string& line);
// A warning, so.
void logToSdl(const std::string& line);

// From now on SDL's log (its own lines and logToSdl's) shows as the terminal's does: lines
// below `lowest` dropped, the program's category after "dustfront: ". `terminal` must outlive
// SDL's use of it. Does nothing on a phone, whose SDL log is the terminal log itself.
void routeSdlLog(LogPriority lowest, const TerminalHooks& terminal);

}  // namespace engine::sdl
