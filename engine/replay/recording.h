// Recorded runs of the program: how the run began and what it learnt from the device, frame by
// frame (time steps, input, ad deliveries, reachability), so that it can be played again without
// the device and end in the same state. Stored as JSON lines, see README.md.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ads/ad_event_queue.h"
#include "engine/core/clock.h"
#include "engine/input/events.h"
#include "engine/store/profile_store.h"

namespace engine {
class Platform;
}

namespace engine::replay {

// The version this program writes and plays; a file of any other is refused by number.
inline constexpr int kRecordingVersion = 2;

// The longest real time step of a frame, in seconds: --dt's largest, far above a window's (its
// frames are cut to 0.25 s). A recording with a longer one is damaged.
inline constexpr double kLongestFrameStep = 10.0;

// The drawing area and its safe area, as the platform answers them.
struct ScreenGeometry {
    int width = 0, height = 0;
    int safeX = 0, safeY = 0, safeWidth = 0, safeHeight = 0;

    friend bool operator==(const ScreenGeometry&, const ScreenGeometry&) = default;
};
ScreenGeometry screenOf(const Platform& platform);

// One pollEvents call: what it handed out, and the screen after it when the call changed it.
struct RecordedPoll {
    std::vector<input::Event> events;
    std::optional<ScreenGeometry> screenAfter;
};

struct RecordedFrame {
    double dt = 0.0;
    // At the frame's start, when it differs from the screen last written down.
    std::optional<ScreenGeometry> screen;
    std::vector<RecordedPoll> polls;
    // What the frame's ad drain delivered, in order.
    std::vector<ads::AdEventTag> ads;
    // Every networkReachable() answer, in order (answers before the first frame count in it).
    std::vector<bool> reachable;

    // Nothing but the time step (and polls that handed out nothing): such frames take no line
    // of their own.
    bool quiet() const;
};

// How the run began. `options` and `settings` are the program's own and opaque here.
struct RecordingHeader {
    int version = kRecordingVersion;
    std::uint64_t seed = 1;
    LocalDateTime clock;  // the wall clock at the start
    ScreenGeometry screen;
    std::map<std::string, StoreValue, std::less<>> profile;
    nlohmann::ordered_json options = nlohmann::ordered_json::object();
    std::optional<std::string> settings;           // the settings file's text; none: no file
    std::optional<nlohmann::ordered_json> script;  // the script's entries as a JSON array
};

struct RecordingEnd {
    std::uint64_t frames = 0;  // world frames run, held ones included
    std::string hash;          // the state dump's hash after the last frame
    int exitCode = 0;
};

struct Recording {
    RecordingHeader header;
    std::vector<RecordedFrame> frames;
    RecordingEnd end;
};

// The lines of a recording, each without its newline. A frame line carries "f" (its index from
// 0) and only what the frame had: "dt" when it differs from the frame before, "screen", "in"
// (the polls, trailing empty ones left out), "ads" and "net". Frames with no line repeat the
// time step before them and had nothing else.
std::string headerLine(const RecordingHeader& header);
std::string frameLine(std::uint64_t index, const RecordedFrame& frame,
                      std::optional<double> previousDt);
std::string endLine(const RecordingEnd& end);

// Reads a whole recording. On failure, nullopt and `error` naming `name` and what is wrong: not
// a recording, another version, a damaged line (by number), no end line.
std::optional<Recording> parseRecording(std::istream& in, const std::string& name,
                                        std::string& error);

nlohmann::ordered_json eventToJson(const input::Event& event);
// nullopt when the JSON is not an event this program writes.
std::optional<input::Event> eventFromJson(const nlohmann::ordered_json& json);

std::string formatLocalDateTime(const LocalDateTime& t);

}  // namespace engine::replay
