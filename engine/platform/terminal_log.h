// What the program's terminal shows of the log: lines filtered by priority, each alone on
// standard error (on a phone, in the system's log).
#pragma once

#include <string>

#include "engine/core/log_priority.h"

namespace engine {

// Quiet: errors only. Plain: warnings and errors. Verbose: every line, the chatter too.
enum class Chattiness { Quiet, Plain, Verbose };

// Sets what the terminal shows; call it before anything logs. Lines go out as SDL's log wrote
// them: the program's own after "dustfront: ", one final line break (or CR LF) dropped and one
// added.
void showOnTerminal(Chattiness chattiness);
// A line of the game or the engine, shown bare when its priority passes.
void logToTerminal(LogPriority priority, const std::string& line);
// A line of the program itself (a problem with its input, a run that cannot go on).
void tellTerminal(LogPriority priority, const std::string& text);

// For a log kept elsewhere (SDL's own) to show as this one does: the lowest priority shown, and
// a line written as it is, whatever its priority.
LogPriority lowestShownOnTerminal();
void writeTerminalLine(bool program, const char* message);

}  // namespace engine
