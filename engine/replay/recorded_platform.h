// The device as a recorded run sees it: watched while recording, and played back from the
// recording in a replay.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/replay/recording.h"

namespace engine::replay {

// Passes everything to the device and writes down what the game learnt from it: each poll's
// events, each reachability answer, the screen when it changes, and (told by the ad queue) each
// ad event delivered. Answers asked before the first frame are kept with it.
class RecordingPlatform final : public Platform {
public:
    explicit RecordingPlatform(Platform& device) : device_(device), known_(screenOf(device)) {}

    using Platform::log;
    void log(LogPriority priority, const std::string& line) override {
        device_.log(priority, line);
    }
    bool openUrl(const std::string& url) override { return device_.openUrl(url); }
    void quit() override { device_.quit(); }
    bool quitRequested() const override { return device_.quitRequested(); }
    bool networkReachable() const override;
    void playSound(const std::string& clip, float volume) override {
        device_.playSound(clip, volume);
    }
    void pauseSounds(bool paused) override { device_.pauseSounds(paused); }
    void playMusic(const std::string& track) override { device_.playMusic(track); }
    void setSoundMix(const SoundMix& mix) override { device_.setSoundMix(mix); }
    void vibrate(int milliseconds) override { device_.vibrate(milliseconds); }
    void setFullscreen(bool on) override { device_.setFullscreen(on); }
    void setFrameCap(int framesPerSecond) override { device_.setFrameCap(framesPerSecond); }
    bool offersFullscreen() const override { return device_.offersFullscreen(); }
    void pollEvents(std::vector<input::Event>& out) override;
    int screenWidth() const override { return device_.screenWidth(); }
    int screenHeight() const override { return device_.screenHeight(); }
    void safeArea(int& x, int& y, int& w, int& h) const override { device_.safeArea(x, y, w, h); }

    // The screen as it was when this platform was made.
    ScreenGeometry startScreen() const { return start_; }
    // Starts the record of a frame of `dt` seconds.
    void beginFrame(double dt);
    void deliveredAd(const ads::AdEventTag& tag) { frame_.ads.push_back(tag); }
    // Hands over the frame's record; the next one starts empty.
    RecordedFrame takeFrame();

private:
    Platform& device_;
    ScreenGeometry known_;
    ScreenGeometry start_ = known_;
    // networkReachable() is a question, but its answer is a fact of the run.
    mutable RecordedFrame frame_;
};

// The recorded run's device: events, reachability and screen come from the recording, frame by
// frame; log lines, sounds, music, vibrations, web addresses and quitting go to `sink` (a headless
// platform). Whatever the game asks beyond what was recorded is a divergence: the first is kept,
// with its frame, and the recorded answers run out in a safe way (no events, unreachable).
class ReplayPlatform final : public Platform {
public:
    ReplayPlatform(Platform& sink, const Recording& recording);

    using Platform::log;
    void log(LogPriority priority, const std::string& line) override { sink_.log(priority, line); }
    bool openUrl(const std::string& url) override { return sink_.openUrl(url); }
    void quit() override { sink_.quit(); }
    bool quitRequested() const override { return sink_.quitRequested(); }
    bool networkReachable() const override;
    void playSound(const std::string& clip, float volume) override {
        sink_.playSound(clip, volume);
    }
    void pauseSounds(bool paused) override { sink_.pauseSounds(paused); }
    void playMusic(const std::string& track) override { sink_.playMusic(track); }
    void setSoundMix(const SoundMix& mix) override { sink_.setSoundMix(mix); }
    void vibrate(int milliseconds) override { sink_.vibrate(milliseconds); }
    void setFullscreen(bool on) override { sink_.setFullscreen(on); }
    void setFrameCap(int framesPerSecond) override { sink_.setFrameCap(framesPerSecond); }
    bool offersFullscreen() const override { return sink_.offersFullscreen(); }
    void pollEvents(std::vector<input::Event>& out) override;
    int screenWidth() const override { return screen_.width; }
    int screenHeight() const override { return screen_.height; }
    void safeArea(int& x, int& y, int& w, int& h) const override;

    // The recorded time step of the current frame, whose screen now applies.
    double beginFrame();
    // The ad events the current frame's drain is to deliver; empty after the first call.
    std::vector<ads::AdEventTag> takeAds();
    void adMissing(const ads::AdEventTag& tag);
    // Checks that the frame took all its record has, and moves on to the next.
    void endFrame();

    std::size_t frame() const { return frame_; }
    // "" while the replay follows the recording; else the first difference, with its frame.
    const std::string& divergence() const { return divergence_; }

private:
    const RecordedFrame* current() const;
    void diverge(const std::string& what) const;

    Platform& sink_;
    const Recording& recording_;
    ScreenGeometry screen_;
    std::size_t frame_ = 0;
    std::size_t poll_ = 0;
    mutable std::size_t answer_ = 0;
    bool adsTaken_ = false;
    mutable std::string divergence_;
};

}  // namespace engine::replay
