/*
 * Writes a run to a recording file, or plays one back and compares how it ends. The calls have an
 * order: open settles the mode and options, platform wraps the device, noteScript comes before
 * begin, then frameStep and frameDone enclose each frame, and finish closes the run. A recording
 * is text lines: a header, the frames that carry news, and an end with frame count, state hash and
 * exit code. A replay parses all of that up front, rebuilds the run's options and files in a
 * scratch folder, and takes its time steps and ad deliveries from the recording.
 */
#include "app/replay.h"

#include <stdlib.h>

#include <cstdio>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "app/text_file.h"
#include "engine/core/world.h"
#include "engine/platform/terminal_log.h"
#include "engine/replay/input_file.h"
#include "engine/replay/state_dump.h"
#include "engine/store/profile_store.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;
using engine::LogPriority;
using engine::tellTerminal;

// A fresh folder of the replay's own, so that no profile of the player's is ever opened.
bool makeScratchFolder(std::filesystem::path& out) {
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) return false;
    std::string pattern = (temp / "dustfront-replay-XXXXXX").string();
    // mkdtemp replaces the six X's in the buffer itself, so the pattern must be writable and holds
    // the real folder name afterwards. The output is set only on success, which keeps the
    // destructor from removing anything else.
    if (!::mkdtemp(pattern.data())) return false;
    out = pattern;
    return true;
}

bool fillProfile(const std::filesystem::path& path,
                 const std::map<std::string, engine::StoreValue, std::less<>>& values,
                 std::string& error) {
    // Both callbacks overwrite the caller's error, so it ends up with the last line the store
    // said. Success is judged by whether a save is still pending after the writes, and the store
    // is closed again on return.
    engine::ProfileStore::Options quiet;
    quiet.log = [&error](engine::LogPriority, const std::string& line) { error = line; };
    quiet.notifyPlayer = [&error](const std::string& line) { error = line; };
    engine::ProfileStore store(path, quiet);
    for (const auto& [key, value] : values) {
        if (const auto* i = std::get_if<std::int32_t>(&value))
            store.writeInt(key, *i);
        else
            store.writeString(key, std::get<std::string>(value));
    }
    return !store.savePending();
}

}  // namespace

Json shapingOptions(const Options& o) {
    Json j = Json::object();
    j["headless"] = o.headless;
    j["scene"] = o.scene;
    if (o.map) {
        std::error_code ec;
        // The map path is made absolute so that a replay started from another working folder still
        // names the same file; if that fails, the path is kept as given.
        const std::filesystem::path absolute = std::filesystem::absolute(*o.map, ec);
        j["map"] = ec ? *o.map : absolute.string();
    } else {
        j["map"] = nullptr;
    }
    // Unset options are written as null, not left out, because applyShapingOptions looks up each
    // key with at(), which throws on a missing one.
    j["size"] = o.size ? Json::array({o.size->first, o.size->second}) : Json(nullptr);
    j["dt"] = o.dt;
    j["frames"] = o.frames ? Json(*o.frames) : Json(nullptr);
    j["seconds"] = o.seconds ? Json(*o.seconds) : Json(nullptr);
    j["autoplay"] = o.autoplay;
    j["campaign"] = o.campaign;
    return j;
}

namespace {

// A whole number of the recorded options as T; one T cannot hold is refused, never wrapped.
template <class T>
T wholeNumber(const Json& j, const char* name) {
    // The JSON library counts an unsigned number as an integer too, so the unsigned case is tested
    // first; otherwise a value above the int64 range would wrap before the comparison. For int,
    // 3000000000 exceeds 2147483647 and is refused, and 2.0 is refused as not whole because it is
    // stored as a float.
    bool fits = false;
    if (j.is_number_unsigned())
        fits = j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    else if (j.is_number_integer())
        fits = j.get<std::int64_t>() >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
               j.get<std::int64_t>() <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
    else
        throw std::runtime_error(std::string(name) + " is not a whole number");
    if (!fits) throw std::runtime_error(std::string(name) + " " + j.dump() + " is out of range");
    return static_cast<T>(j.get<std::int64_t>());
}

}  // namespace

// Throws on a missing key or a wrong type, and may then leave the target half changed, so
// openReplay fills a local Options. Optional fields are reset first, so that a null clears
// whatever the target held.
void applyShapingOptions(const Json& j, Options& into) {
    into.headless = j.at("headless").get<bool>();
    into.scene = wholeNumber<int>(j.at("scene"), "scene");
    into.sceneGiven = true;
    into.map.reset();
    if (!j.at("map").is_null()) into.map = j.at("map").get<std::string>();
    into.size.reset();
    if (const Json& size = j.at("size"); !size.is_null()) {
        if (!size.is_array() || size.size() != 2)
            throw std::runtime_error("size is not [width, height]");
        into.size =
            std::pair{wholeNumber<int>(size.at(0), "size"), wholeNumber<int>(size.at(1), "size")};
    }
    into.dt = j.at("dt").get<double>();
    into.frames.reset();
    if (!j.at("frames").is_null())
        into.frames = wholeNumber<std::int64_t>(j.at("frames"), "frames");
    into.seconds.reset();
    if (!j.at("seconds").is_null()) into.seconds = j.at("seconds").get<double>();
    into.autoplay = j.at("autoplay").get<bool>();
    into.campaign = j.at("campaign").get<bool>();
}

RunCapture::RunCapture(const Options& given) : options_(given) {}

// The scratch path is empty unless openReplay made the folder, also when a later step of it
// failed. In runGame the capture is declared before the store and the world, so they are gone by
// the time their files and platform go.
RunCapture::~RunCapture() {
    if (scratch_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(scratch_, ec);
}

// A replay wins when both options are given. The object lives on the heap and cannot be copied, so
// the callbacks that begin hands out can keep its address.
std::unique_ptr<RunCapture> RunCapture::open(const Options& given, std::string& error) {
    auto capture = std::make_unique<RunCapture>(given);
    if (given.replay) {
        if (!capture->openReplay(given, error)) return nullptr;
    } else if (given.record) {
        capture->mode_ = Mode::Record;
        capture->file_ = *given.record;
        // Opening empties an existing file at once, so the caller must have made sure of the
        // profile before this.
        capture->out_.open(capture->file_, std::ios::binary | std::ios::trunc);
        if (!capture->out_) {
            error = "cannot write the recording to " + capture->file_;
            return nullptr;
        }
    }
    return capture;
}

bool RunCapture::openReplay(const Options& given, std::string& error) {
    mode_ = Mode::Replay;
    file_ = *given.replay;
    if (auto problem =
            inputProblem("--replay", "recording", file_, engine::replay::kMostRecordingBytes)) {
        error = *problem;
        return false;
    }
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        error = "--replay " + file_ + ": cannot read the recording";
        return false;
    }
    std::optional<engine::replay::Recording> read =
        engine::replay::parseRecording(in, file_, error);
    if (!read) return false;
    recording_ = std::move(*read);
    const engine::replay::RecordingHeader& header = recording_.header;

    // The recorded options pass the command line's checks, and its map is an input as --map's.
    Options o;
    // Damaged means a key is missing or has the wrong form; refused means the values are readable
    // but fail the command line's own checks.
    try {
        applyShapingOptions(header.options, o);
        checkShapingOptions(o);
    } catch (const std::exception& e) {
        error = file_ + ": the recorded options are damaged: " + e.what();
        return false;
    } catch (const UsageError& e) {
        error = file_ + ": the recorded options are refused: " + e.message;
        return false;
    }
    if (o.map)
        if (auto problem =
                inputProblem("the recorded map", "map", *o.map, engine::replay::kMostMapBytes)) {
            error = file_ + ": " + *problem;
            return false;
        }
    if (header.settings && header.settings->size() > engine::replay::kMostSettingsBytes) {
        error = file_ + ": the recorded settings are larger than " +
                std::to_string(engine::replay::kMostSettingsBytes) + " bytes";
        return false;
    }
    o.seed = header.seed;
    o.clock = header.clock;
    // The count comes from the recording's end, and seconds is cleared because runGame lets it
    // override frames. A run recorded with 10 seconds at a dt of 0.016 would ask for 625 frames,
    // but if it quit after 200, the replay must stop at 200.
    o.frames = static_cast<std::int64_t>(recording_.end.frames);
    o.seconds.reset();
    o.replay = given.replay;
    o.dumpState = given.dumpState;
    o.trace = given.trace;
    o.screenshot = given.screenshot;

    if (!makeScratchFolder(scratch_)) {
        error = "no scratch folder for the replay's profile";
        return false;
    }
    o.profile = (scratch_ / "profile.db").string();
    if (!fillProfile(*o.profile, header.profile, error)) {
        error = "cannot fill the replay's scratch profile: " + error;
        return false;
    }
    // No settings recorded: the recorded run had no file, and this one has none either.
    o.settings = (scratch_ / "settings.json").string();
    if (header.settings && !writeTextFile(*o.settings, *header.settings)) {
        error = "cannot write the replay's settings to " + *o.settings;
        return false;
    }
    if (header.script) {
        // The script is kept as parsed JSON, so the limit is measured on the text written out
        // here, whose spacing may differ from the original file's.
        const std::string script = header.script->dump();
        if (script.size() > engine::replay::kMostScriptBytes) {
            error = file_ + ": the recorded script is larger than " +
                    std::to_string(engine::replay::kMostScriptBytes) + " bytes";
            return false;
        }
        o.script = (scratch_ / "script.json").string();
        if (!writeTextFile(*o.script, script)) {
            error = "cannot write the replay's script to " + *o.script;
            return false;
        }
    }
    // Assigned last, so options() never shows a half-built set; a failure before this leaves the
    // given options in place.
    options_ = std::move(o);
    return true;
}

// The wrapper lives inside this object, so the returned reference is good only as long as the
// capture is. Call it once and before begin: a second call would destroy the wrapper in use, and
// the later methods dereference it unchecked.
engine::Platform& RunCapture::platform(engine::Platform& device) {
    switch (mode_) {
        case Mode::Record:
            return recorder_.emplace(device);
        case Mode::Replay:
            return player_.emplace(device, recording_);
        case Mode::PassThrough:
            break;
    }
    return device;
}

void RunCapture::noteScript(const std::string& text) {
    if (recording()) script_ = text;
}

bool RunCapture::begin(engine::World& world, const engine::ads::SimulatedAds& ads,
                       const std::filesystem::path& settingsPath,
                       const engine::LocalDateTime& start) {
    if (replaying()) {
        engine::ads::AdDeliveryPlan plan;
        plan.next = [this] { return player_->takeAds(); };
        // Reports come from the networks' worker threads, whose timing differs from run to run, so
        // the plan has a way to wait for both. The struct is captured by copy because the
        // parameter may be gone when this is called.
        plan.awaitReports = [ads] {
            ads.networkA.waitForWorker();
            ads.networkB.waitForWorker();
        };
        plan.missing = [this](const engine::ads::AdEventTag& tag) { player_->adMissing(tag); };
        ads.queue.inbox()->setDeliveryPlan(std::move(plan));
        return true;
    }
    if (!recording()) return true;

    engine::replay::RecordingHeader header;
    header.seed = world.seed();
    header.clock = start;
    header.screen = recorder_->startScreen();
    // The entries are taken before the first scene can change them, since a replay fills its
    // scratch profile from exactly these.
    header.profile = world.store().entries();
    header.options = shapingOptions(options_);
    std::error_code ec;
    std::string problem;
    if (std::filesystem::exists(settingsPath, ec))
        header.settings = engine::replay::readInputFile(
            settingsPath, engine::replay::kMostSettingsBytes, problem);
    // The run has parsed the script already.
    if (script_) header.script = Json::parse(*script_, nullptr, false);
    ads.queue.inbox()->setDeliveryObserver(
        [this](const engine::ads::AdEventTag& tag) { recorder_->deliveredAd(tag); });
    out_ << engine::replay::headerLine(header) << '\n';
    if (!out_) {
        tellTerminal(LogPriority::Error, "cannot write the recording to " + file_);
        return false;
    }
    return true;
}

double RunCapture::frameStep(double dt) {
    if (recording()) recorder_->beginFrame(dt);
    // The step passed in is ignored here; the recorded one drives the world, so real time has no
    // part in a replay.
    if (replaying()) return player_->beginFrame();
    return dt;
}

void RunCapture::frameDone() {
    if (replaying()) player_->endFrame();
    if (recording()) {
        engine::replay::RecordedFrame frame = recorder_->takeFrame();
        // A frame with no news and an unchanged step gets no line. With a steady 0.016, frame 0 is
        // written because no step is known yet, quiet frames 1 and 2 are skipped, and input in
        // frame 3 writes a line numbered 3. The steps are compared exactly, since a tiny
        // difference could change the final state.
        if (!frame.quiet() || !lastDt_ || *lastDt_ != frame.dt)
            out_ << engine::replay::frameLine(frames_, frame, lastDt_) << '\n';
        lastDt_ = frame.dt;
    }
    // Held frames count here too, though a window leaves them out of its own limit. A replay has
    // no window and counts each pass, so the totals agree.
    ++frames_;
}

int RunCapture::finish(const engine::World& world, int code) {
    if (mode_ == Mode::PassThrough) return code;
    const std::string hash = engine::replay::stateDump(world)["hash"].get<std::string>();
    if (recording()) {
        out_ << engine::replay::endLine(engine::replay::RecordingEnd{frames_, hash, code}) << '\n';
        out_.close();
        // Closing flushes what is buffered, and a stream's failure state stays set, so a frame
        // line that failed earlier is also caught here. A nonzero exit code is kept rather than
        // replaced by 1.
        if (!out_) {
            tellTerminal(LogPriority::Error, "cannot write the recording to " + file_);
            return code == 0 ? 1 : code;
        }
        return code;
    }

    const engine::replay::RecordingEnd& recorded = recording_.end;
    const std::string& divergence = player_->divergence();
    // Success means agreement, not that the run itself went well: a run recorded with exit code 1
    // and replayed with 1 returns 0 if hash and divergence agree as well.
    if (hash == recorded.hash && code == recorded.exitCode && divergence.empty()) {
        // Contract: the verdicts below are the README's, and tests/runs looks for them.
        std::fprintf(stderr,
                     "dustfront: replay of %s: the state matches the recording (hash %s after "
                     "%llu frames)\n",
                     file_.c_str(), hash.c_str(), static_cast<unsigned long long>(frames_));
        return 0;
    }
    // Both hashes are named even when they are equal, as the mismatch may lie in the exit code or
    // in a divergence along the way.
    std::string why = "recorded hash " + recorded.hash + ", replayed " + hash;
    if (!divergence.empty()) why += "; the replay left the recording at " + divergence;
    if (code != recorded.exitCode)
        why += "; the recorded run ended with exit code " + std::to_string(recorded.exitCode) +
               ", the replay with " + std::to_string(code);
    tellTerminal(LogPriority::Error,
                 "replay of " + file_ + ": the state does not match the recording: " + why);
    return 1;
}

}  // namespace app
