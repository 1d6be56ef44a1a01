// --record and --replay: what they add to a run of the program. Recording writes down how the
// run began and what it learnt from the device, frame by frame; a replay plays that back
// headless on a scratch copy of the recorded profile and checks that it ends in the same state.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "engine/ads/simulated_networks.h"
#include "engine/replay/recorded_platform.h"
#include "engine/replay/recording.h"

namespace engine {
class World;
}

namespace app {

class RunCapture {
public:
    // Without --record or --replay everything passes through untouched. For --replay, reads the
    // recording and fills a scratch profile with its keys; nullptr and `error` (naming the file)
    // when it cannot be played.
    static std::unique_ptr<RunCapture> open(const Options& given, std::string& error);
    explicit RunCapture(const Options& given);
    ~RunCapture();
    RunCapture(const RunCapture&) = delete;
    RunCapture& operator=(const RunCapture&) = delete;

    // The options the run goes by: the given ones, or for a replay the recorded run's, with the
    // scratch profile, settings and script, the recorded number of frames, and the given
    // outputs (dump, trace, screenshot). A replay never opens a window, whatever it recorded.
    const Options& options() const { return options_; }
    bool recording() const { return mode_ == Mode::Record; }
    bool replaying() const { return mode_ == Mode::Replay; }

    // The platform the world is to use: the device itself, watched, or the recording.
    engine::Platform& platform(engine::Platform& device);
    // The script's text, as the run read it (kept in the recording).
    void noteScript(const std::string& text);
    // Before the first scene loads. Recording: writes the header; false (and a message on
    // standard error) when the file cannot be written. Replay: the ad drains follow the
    // recording from here on.
    bool begin(engine::World& world, const engine::ads::SimulatedAds& ads,
               const std::filesystem::path& settingsPath, const engine::LocalDateTime& start);
    // Before each frame: its real time step, which a replay takes from the recording.
    double frameStep(double dt);
    // After each frame: a recording writes its line.
    void frameDone();
    // After the last frame, given the run's exit code so far. Recording: writes the end with the
    // state's hash. Replay: says on standard error whether the state matches the recorded one,
    // and returns 1 when it does not.
    int finish(const engine::World& world, int code);

private:
    enum class Mode { PassThrough, Record, Replay };
    bool openReplay(const Options& given, std::string& error);

    Mode mode_ = Mode::PassThrough;
    Options options_;
    std::string file_;  // the recording's path
    std::uint64_t frames_ = 0;

    // Recording.
    std::optional<engine::replay::RecordingPlatform> recorder_;
    std::optional<std::string> script_;
    std::ofstream out_;
    std::optional<double> lastDt_;

    // Replay.
    std::filesystem::path scratch_;
    engine::replay::Recording recording_;
    std::optional<engine::replay::ReplayPlatform> player_;
};

// The options that shape a run, as a recording keeps them, and back onto `into`.
nlohmann::ordered_json shapingOptions(const Options& o);
void applyShapingOptions(const nlohmann::ordered_json& j, Options& into);

}  // namespace app
