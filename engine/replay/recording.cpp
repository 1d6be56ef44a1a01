/*
 * Writes a recorded run as lines of JSON and reads it back. The text is a header line, then lines
 * for frames by ascending index, then an end line with the frame count. Both directions leave
 * repetition out: a frame line carries a time step only when it changed, and a frame without a
 * line is a quiet one with the step of the frame before. The small readers throw Damaged or a JSON
 * exception on bad content, and parseRecording turns these into an error text that tells the line
 * or frame. A change to a writer here needs the same change in its reader.
 */
#include "engine/replay/recording.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/platform/platform.h"

namespace engine::replay {

namespace {

using Json = nlohmann::ordered_json;

// Marks a file as a recording. headerLine writes it as the first key, and parseRecording relies on
// that place to recognize a header that is cut short.
constexpr const char* kVersionKey = "dustfrontRecording";

// A line that does not hold what it should; caught per line and reported with its number.
struct Damaged : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A number of the file as T, or Damaged: a value T cannot hold is a damaged file, never a
// conversion out of range.
template <class T>
T numberOf(const Json& v) {
    if constexpr (std::is_integral_v<T>) {
        // Asked first because is_number_integer is true for unsigned values as well. The parser
        // stores whole numbers without a minus sign as unsigned, so a seed above the int64 maximum
        // is read here without loss.
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                throw Damaged("a number out of range");
            return static_cast<T>(u);
        }
        if (v.is_number_integer()) {
            const auto i = v.get<std::int64_t>();
            // The upper bound is compared as unsigned, since the maximum of uint64 does not fit
            // into int64; the test for i > 0 keeps negative values out of that conversion. For an
            // unsigned T the lower bound is 0, so -1 is refused.
            if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                (i > 0 && static_cast<std::uint64_t>(i) >
                              static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
                throw Damaged("a number out of range");
            return static_cast<T>(i);
        }
        // Also reached by 1.0, which JSON parsing stores as a floating-point number.
        throw Damaged("a whole number was expected");
    } else {
        if (!v.is_number()) throw Damaged("a number was expected");
        const double d = v.get<double>();
        // Checked while still a double: 1e39 is finite here but beyond the largest float, and
        // narrowing it would be undefined.
        if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            throw Damaged("a number out of range");
        return static_cast<T>(d);
    }
}

// These words are part of the file format; phaseOf compares against them, so changing one makes
// existing recordings unreadable.
const char* phaseWord(input::PointerPhase phase) {
    switch (phase) {
        case input::PointerPhase::Down:
            return "down";
        case input::PointerPhase::Move:
            return "move";
        case input::PointerPhase::Up:
            return "up";
        case input::PointerPhase::Cancel:
            return "cancel";
    }
    return "down";
}

// Searches through phaseWord rather than a second table, so the two directions cannot disagree. A
// new phase has to be added to this list as well as to the switch.
std::optional<input::PointerPhase> phaseOf(const std::string& word) {
    for (auto phase : {input::PointerPhase::Down, input::PointerPhase::Move,
                       input::PointerPhase::Up, input::PointerPhase::Cancel})
        if (word == phaseWord(phase)) return phase;
    return std::nullopt;
}

const char* appWord(input::AppEvent event) {
    switch (event) {
        case input::AppEvent::FocusLost:
            return "focusLost";
        case input::AppEvent::FocusGained:
            return "focusGained";
        case input::AppEvent::Background:
            return "background";
        case input::AppEvent::Foreground:
            return "foreground";
        case input::AppEvent::QuitRequested:
            return "quitRequested";
    }
    return "focusLost";
}

// Works like phaseOf: the words come from appWord, and an event left out of this list can be
// written but not read back.
std::optional<input::AppEvent> appOf(const std::string& word) {
    for (auto event :
         {input::AppEvent::FocusLost, input::AppEvent::FocusGained, input::AppEvent::Background,
          input::AppEvent::Foreground, input::AppEvent::QuitRequested})
        if (word == appWord(event)) return event;
    return std::nullopt;
}

// Floats go out as the doubles they are exactly, so they come back bit for bit.
Json pair(Vec2 v) {
    return Json::array({static_cast<double>(v.x), static_cast<double>(v.y)});
}

Vec2 vec2Of(const Json& j) {
    if (!j.is_array() || j.size() != 2) throw Damaged("a pair of numbers was expected");
    return {numberOf<float>(j.at(0)), numberOf<float>(j.at(1))};
}

// The values have no names in the file, so their order is the format and must stay that of
// screenFrom.
Json screenJson(const ScreenGeometry& s) {
    return Json::array({s.width, s.height, s.safeX, s.safeY, s.safeWidth, s.safeHeight});
}

ScreenGeometry screenFrom(const Json& j) {
    if (!j.is_array() || j.size() != 6) throw Damaged("a screen is six integers");
    ScreenGeometry s;
    s.width = numberOf<int>(j.at(0));
    s.height = numberOf<int>(j.at(1));
    s.safeX = numberOf<int>(j.at(2));
    s.safeY = numberOf<int>(j.at(3));
    s.safeWidth = numberOf<int>(j.at(4));
    s.safeHeight = numberOf<int>(j.at(5));
    return s;
}

// No indent keeps the value on one line, and line breaks inside strings are escaped, which the
// line-by-line reader depends on. Invalid UTF-8 is replaced by U+FFFD instead of throwing, so such
// text does not come back unchanged.
std::string dumpLine(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

RecordedPoll pollFrom(const Json& j) {
    if (!j.is_array()) throw Damaged("a poll is an array of events");
    RecordedPoll poll;
    for (const auto& e : j) {
        // A screen change travels in the same array as the events. It is told apart by its key
        // before eventFromJson sees it, which would refuse it as unknown.
        if (e.is_object() && e.contains("screen")) {
            poll.screenAfter = screenFrom(e.at("screen"));
            continue;
        }
        std::optional<input::Event> event = eventFromJson(e);
        if (!event) throw Damaged("an unknown input event " + e.dump());
        poll.events.push_back(std::move(*event));
    }
    return poll;
}

// `previousDt` is the step of the frame just before, or nullopt for frame 0, which therefore has
// to state its own. A wrong type inside the lists throws and is reported by parseRecording.
RecordedFrame frameFrom(const Json& j, std::optional<double> previousDt) {
    RecordedFrame frame;
    if (j.contains("dt")) {
        frame.dt = numberOf<double>(j.at("dt"));
        if (!(frame.dt >= 0.0 && frame.dt <= kLongestFrameStep))
            throw Damaged("a time step of " + j.at("dt").dump() + " s, outside 0..10");
    } else if (previousDt)
        frame.dt = *previousDt;
    else
        throw Damaged("the first frame has no time step");
    if (j.contains("screen")) frame.screen = screenFrom(j.at("screen"));
    if (j.contains("in"))
        for (const auto& poll : j.at("in"))
            frame.polls.push_back(pollFrom(poll));
    if (j.contains("ads"))
        for (const auto& tag : j.at("ads")) {
            if (!tag.is_array() || tag.size() != 2) throw Damaged("an ad is [source, sequence]");
            frame.ads.push_back(
                ads::AdEventTag{tag.at(0).get<std::string>(), numberOf<std::uint64_t>(tag.at(1))});
        }
    // The answers keep the order in which they were asked; a replay hands them out one by one.
    if (j.contains("net"))
        for (const auto& answer : j.at("net"))
            frame.reachable.push_back(answer.get<bool>());
    return frame;
}

// Reads every key with at(), which throws when one is missing, so a header has to be complete.
// Settings and script may be absent from the run, but are then written as null rather than left
// out.
void readHeader(const Json& j, RecordingHeader& h) {
    h.seed = numberOf<std::uint64_t>(j.at("seed"));
    const std::string clock = j.at("clock").get<std::string>();
    if (!parseLocalDateTime(clock.c_str(), h.clock)) throw Damaged("a bad clock '" + clock + "'");
    h.screen = screenFrom(j.at("screen"));
    h.options = j.at("options");
    if (!h.options.is_object()) throw Damaged("the options are not an object");
    if (!j.at("settings").is_null()) h.settings = j.at("settings").get<std::string>();
    if (!j.at("script").is_null()) {
        if (!j.at("script").is_array()) throw Damaged("the script is not an array");
        h.script = j.at("script");
    }
    for (const auto& [key, value] : j.at("profile").items()) {
        if (value.is_string()) {
            h.profile[key] = value.get<std::string>();
        } else if (value.is_number_integer()) {
            // Read at full width first, so that a value beyond 32 bits gets the message that names
            // its key; only a value beyond 64 bits fails inside numberOf.
            const auto v = numberOf<std::int64_t>(value);
            if (v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max())
                throw Damaged("the profile key " + key + " is out of range");
            h.profile[key] = static_cast<std::int32_t>(v);
        } else {
            throw Damaged("the profile key " + key + " is neither an integer nor text");
        }
    }
}

}  // namespace

// The time step does not count: a quiet frame may still have a new dt. If its line were left out,
// parseRecording would give it the step of the frame before.
bool RecordedFrame::quiet() const {
    for (const RecordedPoll& poll : polls)
        if (!poll.events.empty() || poll.screenAfter) return false;
    return !screen && ads.empty() && reachable.empty();
}

ScreenGeometry screenOf(const Platform& platform) {
    ScreenGeometry s;
    s.width = platform.screenWidth();
    s.height = platform.screenHeight();
    platform.safeArea(s.safeX, s.safeY, s.safeWidth, s.safeHeight);
    return s;
}

std::string formatLocalDateTime(const LocalDateTime& t) {
    // The usual form takes 26 characters and the closing null; snprintf cuts anything longer than
    // the buffer. readHeader gives this text to parseLocalDateTime, so the format has to stay one
    // that it accepts.
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.microsecond);
    return text;
}

// The first key tells the kind of event, and eventFromJson chooses its branch by it. An event
// without a branch here would come out as an empty object, which the reader refuses.
Json eventToJson(const input::Event& event) {
    Json j = Json::object();
    if (const auto* p = std::get_if<input::PointerEvent>(&event)) {
        j["ptr"] = Json::array(
            {p->id, phaseWord(p->phase), static_cast<double>(p->x), static_cast<double>(p->y)});
    } else if (const auto* k = std::get_if<input::KeyEvent>(&event)) {
        j["key"] = k->key;
        j["down"] = k->down;
    } else if (const auto* t = std::get_if<input::TextEvent>(&event)) {
        j["text"] = t->utf8;
    } else if (const auto* a = std::get_if<input::AppEvent>(&event)) {
        j["app"] = appWord(*a);
    } else if (const auto* g = std::get_if<input::GamepadEvent>(&event)) {
        Json pad = Json::object();
        pad["connected"] = g->connected;
        pad["left"] = pair(g->leftStick);
        pad["right"] = pair(g->rightStick);
        pad["button"] = g->button;
        pad["down"] = g->buttonDown;
        j["pad"] = std::move(pad);
    } else if (const auto* r = std::get_if<input::ResizeEvent>(&event)) {
        j["resize"] = Json::array({r->width, r->height});
    }
    return j;
}

// Returns nullopt for whatever it cannot read: an unknown kind or word, a missing key, a wrong
// type or a number out of range. Exceptions of the readers end here, so a caller needs to test
// only the result.
std::optional<input::Event> eventFromJson(const Json& j) {
    if (!j.is_object() || j.size() == 0) return std::nullopt;
    try {
        if (j.contains("ptr")) {
            const auto& a = j.at("ptr");
            if (!a.is_array() || a.size() != 4) return std::nullopt;
            auto phase = phaseOf(a.at(1).get<std::string>());
            if (!phase) return std::nullopt;
            return input::PointerEvent{numberOf<int>(a.at(0)), *phase, numberOf<float>(a.at(2)),
                                       numberOf<float>(a.at(3))};
        }
        if (j.contains("key"))
            return input::KeyEvent{j.at("key").get<std::string>(), j.at("down").get<bool>()};
        if (j.contains("text")) return input::TextEvent{j.at("text").get<std::string>()};
        if (j.contains("app")) {
            auto app = appOf(j.at("app").get<std::string>());
            if (!app) return std::nullopt;
            return *app;
        }
        if (j.contains("pad")) {
            const auto& p = j.at("pad");
            input::GamepadEvent g;
            g.connected = p.at("connected").get<bool>();
            g.leftStick = vec2Of(p.at("left"));
            g.rightStick = vec2Of(p.at("right"));
            g.button = p.at("button").get<std::string>();
            g.buttonDown = p.at("down").get<bool>();
            return g;
        }
        if (j.contains("resize")) {
            const auto& r = j.at("resize");
            if (!r.is_array() || r.size() != 2) return std::nullopt;
            return input::ResizeEvent{numberOf<int>(r.at(0)), numberOf<int>(r.at(1))};
        }
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    } catch (const Damaged&) {
        return std::nullopt;
    }
    return std::nullopt;
}

std::string headerLine(const RecordingHeader& h) {
    Json j = Json::object();
    // Has to be the first key set: ordered_json writes keys in the order of insertion, and
    // parseRecording looks for this one at the very start of the text.
    j[kVersionKey] = h.version;
    j["seed"] = h.seed;
    j["clock"] = formatLocalDateTime(h.clock);
    j["screen"] = screenJson(h.screen);
    j["options"] = h.options;
    // null stands for no settings at all, which stays distinct from settings that are an empty
    // text.
    j["settings"] = h.settings ? Json(*h.settings) : Json(nullptr);
    j["script"] = h.script ? *h.script : Json(nullptr);
    Json profile = Json::object();
    // Each value is written as the type it holds, integer or text, and readHeader chooses by that
    // type. The capture `k = key` is there because a lambda could not capture a structured binding
    // directly before C++20.
    for (const auto& [key, value] : h.profile)
        std::visit([&, k = key](const auto& v) { profile[k] = v; }, value);
    j["profile"] = std::move(profile);
    return dumpLine(j);
}

// `previousDt` must be the step of frame index - 1, even if that frame got no line, because the
// reader carries the step through such frames. Pass nullopt for the first frame so that its step
// is written.
std::string frameLine(std::uint64_t index, const RecordedFrame& frame,
                      std::optional<double> previousDt) {
    Json j = Json::object();
    j["f"] = index;
    // Compared bit for bit: a step that merely prints the same is still written.
    if (!previousDt || *previousDt != frame.dt) j["dt"] = frame.dt;
    if (frame.screen) j["screen"] = screenJson(*frame.screen);
    // Drops only the empty polls at the end. With events in the second of four polls, two are
    // written: the empty first one stays, since it keeps the second in its place.
    std::size_t polls = frame.polls.size();
    while (polls > 0 && frame.polls[polls - 1].events.empty() &&
           !frame.polls[polls - 1].screenAfter)
        --polls;
    if (polls > 0) {
        Json in = Json::array();
        for (std::size_t i = 0; i < polls; ++i) {
            Json poll = Json::array();
            for (const input::Event& e : frame.polls[i].events)
                poll.push_back(eventToJson(e));
            // Goes after the events; the reader accepts it at any place in the poll.
            if (const auto& s = frame.polls[i].screenAfter)
                poll.push_back(Json{{"screen", screenJson(*s)}});
            in.push_back(std::move(poll));
        }
        j["in"] = std::move(in);
    }
    if (!frame.ads.empty()) {
        Json list = Json::array();
        for (const ads::AdEventTag& tag : frame.ads)
            list.push_back(Json::array({tag.source, tag.sequence}));
        j["ads"] = std::move(list);
    }
    if (!frame.reachable.empty()) {
        Json list = Json::array();
        for (bool answer : frame.reachable)
            list.push_back(answer);
        j["net"] = std::move(list);
    }
    return dumpLine(j);
}

// Closes the recording. The frame count is needed because quiet frames at the end may have no
// lines, and without this line parseRecording takes the run as unfinished.
std::string endLine(const RecordingEnd& end) {
    Json e = Json::object();
    e["frames"] = end.frames;
    e["hash"] = end.hash;
    e["code"] = end.exitCode;
    return dumpLine(Json{{"end", std::move(e)}});
}

// Works in two passes. The first checks the header and the order of the lines and keeps the frame
// lines as JSON; the second runs over all frame numbers up to the end line's count, filling in
// those without a line. On failure `error` begins with `name`, and no partial recording is
// returned.
std::optional<Recording> parseRecording(std::istream& in, const std::string& name,
                                        std::string& error) {
    Recording r;
    std::vector<std::pair<std::uint64_t, Json>> lines;
    bool ended = false;
    bool headed = false;
    std::string text;
    int number = 0;
    auto fail = [&](const std::string& why) {
        error = name + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, text)) {
        // Counts blank lines too, so that the number in a message is the line's place in the file.
        ++number;
        // A lone carriage return is what getline leaves of a blank line that ends in CR LF.
        if (text.empty() || text == "\r") continue;
        // With exceptions turned off, bad JSON gives a discarded value, which is tested below.
        Json j = Json::parse(text, nullptr, false);
        const std::string where = "line " + std::to_string(number);
        if (!headed) {
            headed = true;
            // Text that starts with the version key but does not parse is a damaged recording;
            // other text that does not parse was never one. The two get different messages.
            if (j.is_discarded() && text.rfind("{\"" + std::string(kVersionKey) + "\":", 0) == 0)
                return fail(where + " is damaged: not JSON");
            if (j.is_discarded() || !j.is_object() || !j.contains(kVersionKey))
                return fail("not a recording of a run (no \"" + std::string(kVersionKey) +
                            "\" on its first line)");
            if (!j.at(kVersionKey).is_number_integer())
                return fail(where + " is damaged: the version is not a number");
            try {
                r.header.version = numberOf<int>(j.at(kVersionKey));
            } catch (const std::exception&) {
                return fail(where + " is damaged: the version is out of range");
            }
            // Checked before the rest of the header, so that a recording in another format is
            // reported by its version and not as damaged.
            if (r.header.version != kRecordingVersion)
                return fail("a recording of version " + std::to_string(r.header.version) +
                            "; this program plays version " + std::to_string(kRecordingVersion));
            try {
                readHeader(j, r.header);
            } catch (const std::exception& e) {
                return fail(where + " is damaged: " + std::string(e.what()));
            }
            continue;
        }
        if (j.is_discarded() || !j.is_object()) return fail(where + " is damaged: not JSON");
        if (ended) return fail(where + " follows the end line");
        try {
            if (j.contains("end")) {
                const auto& e = j.at("end");
                r.end.frames = numberOf<std::uint64_t>(e.at("frames"));
                r.end.hash = e.at("hash").get<std::string>();
                r.end.exitCode = numberOf<int>(e.at("code"));
                ended = true;
                continue;
            }
            const auto f = numberOf<std::uint64_t>(j.at("f"));
            // Indexes must rise strictly, so a second line for frame 7 is refused like a 6 after a
            // 7. Gaps are allowed and stand for quiet frames. The second pass and the check
            // against the end rely on this order.
            if (!lines.empty() && f <= lines.back().first)
                return fail(where + " is damaged: frame " + std::to_string(f) + " out of order");
            // The index was read out before this move leaves j without its content. The frame
            // itself is decoded later, when the step before it is known.
            lines.emplace_back(f, std::move(j));
        } catch (const std::exception& e) {
            return fail(where + " is damaged: " + std::string(e.what()));
        }
    }
    if (!headed) return fail("empty, not a recording of a run");
    if (!ended) return fail("no end line: the recorded run did not finish");
    // The last line has the highest index, so checking it covers the others. Indexes start at 0: a
    // run of 3 frames ends with frame 2, and a line for frame 3 is refused.
    if (!lines.empty() && lines.back().first >= r.end.frames)
        return fail("frame " + std::to_string(lines.back().first) + " is past the end (" +
                    std::to_string(r.end.frames) + " frames)");

    // A day of frames at 120 a second; more is a damaged number, not a run to play back.
    constexpr std::uint64_t kMostFrames = 24ull * 3600 * 120;
    // Comes before the reserve below, so that a damaged count cannot ask for a huge amount of
    // memory. The limit is 86400 seconds times 120, or 10368000 frames.
    if (r.end.frames > kMostFrames)
        return fail("the end line's frame count " + std::to_string(r.end.frames) +
                    " is more than this program plays back");
    r.frames.reserve(static_cast<std::size_t>(r.end.frames));
    std::optional<double> dt;
    auto next = lines.begin();
    // With lines for frames 0 and 3 and a count of 5, frames 1 and 2 repeat the step of frame 0,
    // and frame 4 that of frame 3. Afterwards r.frames holds one entry per frame, so its index is
    // the frame number.
    for (std::uint64_t k = 0; k < r.end.frames; ++k) {
        if (next != lines.end() && next->first == k) {
            try {
                r.frames.push_back(frameFrom(next->second, dt));
            } catch (const std::exception& e) {
                return fail("frame " + std::to_string(k) + " is damaged: " + e.what());
            }
            ++next;
        } else if (dt) {
            RecordedFrame quiet;
            quiet.dt = *dt;
            r.frames.push_back(std::move(quiet));
        } else {
            // Only frame 0 can get here, because dt is set after each frame that was added.
            return fail("frame 0 is missing");
        }
        // Taken from the finished frame, whether its step was read or carried over.
        dt = r.frames.back().dt;
    }
    return r;
}

}  // namespace engine::replay
