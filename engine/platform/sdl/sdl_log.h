// Where the platform layer's diagnostics go: the window platform keeps them, the offscreen
// renderer shows them on the terminal; both as warnings.
#pragma once

#include <functional>
#include <string>

namespace engine::sdl {

using LogSink = std::function<void(const std::string& line)>;

// A warning on the terminal.
void logToSdl(const std::string& line);

}  // namespace engine::sdl
