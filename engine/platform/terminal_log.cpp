#include "engine/platform/terminal_log.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// The terminal is the process's, and lines reach it from every thread: what it shows is process
// state, as SDL's log priorities were before this log stopped going through SDL.
std::atomic<LogPriority>& lowestShown() {
    static std::atomic<LogPriority> shown{LogPriority::Warn};
    return shown;
}

LogPriority lowestFor(Chattiness chattiness) {
    switch (chattiness) {
        case Chattiness::Quiet:
            return LogPriority::Error;
        case Chattiness::Verbose:
            return LogPriority::Verbose;
        case Chattiness::Plain:
            break;
    }
    return LogPriority::Warn;
}

void show(bool program, LogPriority priority, const std::string& line) {
    if (priority < lowestShown().load(std::memory_order_relaxed)) return;
    // As SDL's log did: the text up to its first NUL, less one final "\n" or "\r\n".
    std::size_t length = std::strlen(line.c_str());
    if (length > 0 && line[length - 1] == '\n') {
        --length;
        if (length > 0 && line[length - 1] == '\r') --length;
    }
    writeTerminalLine(program, line.substr(0, length).c_str());
}

}  // namespace

void showOnTerminal(Chattiness chattiness) {
    lowestShown().store(lowestFor(chattiness), std::memory_order_relaxed);
}

void logToTerminal(LogPriority priority, const std::string& line) {
    show(false, priority, line);
}

void tellTerminal(LogPriority priority, const std::string& text) {
    show(true, priority, text);
}

LogPriority lowestShownOnTerminal() {
    return lowestShown().load(std::memory_order_relaxed);
}

void writeTerminalLine(bool program, const char* message) {
    // One write a line, so that lines from two threads do not mix.
    std::string line = program ? "dustfront: " : "";
    line += message;
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

}  // namespace engine
