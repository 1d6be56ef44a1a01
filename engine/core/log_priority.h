// How much a log line matters, from chatter to a failure; the values are SDL's log priorities.
#pragma once

namespace engine {

// The terminal shows Warn and up unless told otherwise; the trace keeps every line.
enum class LogPriority { Verbose = 1, Debug, Info, Warn, Error, Critical };

// The word a trace writes for it: "verbose", "debug", "info", "warn", "error", "critical".
constexpr const char* priorityName(LogPriority priority) {
    switch (priority) {
        case LogPriority::Verbose:
            return "verbose";
        case LogPriority::Debug:
            return "debug";
        case LogPriority::Info:
            return "info";
        case LogPriority::Warn:
            return "warn";
        case LogPriority::Error:
            return "error";
        case LogPriority::Critical:
            return "critical";
    }
    return "info";
}

}  // namespace engine
