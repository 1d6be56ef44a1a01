// Where the platform layer's diagnostics go: the window platform keeps them, the offscreen
// renderer hands them to SDL_Log.
#pragma once

#include <functional>
#include <string>

namespace engine::sdl {

using LogSink = std::function<void(const std::string& line)>;

void logToSdl(const std::string& line);

}  // namespace engine::sdl
