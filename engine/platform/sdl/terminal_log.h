// What the program's terminal shows of the log: SDL's log, filtered by priority, on standard
// error.
#pragma once

#include <string>

#include "engine/core/log_priority.h"

namespace engine::sdl {

// Quiet: errors only. Plain: warnings and errors. Verbose: every line, the chatter too.
enum class Chattiness { Quiet, Plain, Verbose };

// Sets SDL's log priorities and its output: every line alone on standard error, the program's
// own after "dustfront: " (a phone's system log as SDL writes it). Call it before anything logs.
void showOnTerminal(Chattiness chattiness);
// A line of the game or the engine, shown bare when its priority passes.
void logToTerminal(LogPriority priority, const std::string& line);
// A line of the program itself (a problem with its input, a run that cannot go on).
void tellTerminal(LogPriority priority, const std::string& text);

}  // namespace engine::sdl
