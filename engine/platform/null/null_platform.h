// Headless platform: remembers what the game asked of the device instead of doing it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/platform.h"

namespace engine {

class NullPlatform final : public Platform {
public:
    struct PlayedSound {
        std::string clip;
        float volume = 1.0f;
    };

    // Where the headless program shows log lines: the same filter as a window's terminal.
    using LogEcho = std::function<void(LogPriority priority, const std::string& line)>;

    using Platform::log;
    void log(LogPriority priority, const std::string& line) override;
    bool openUrl(const std::string& url) override;
    void quit() override { quitRequested_ = true; }
    bool quitRequested() const override { return quitRequested_; }
    bool networkReachable() const override { return reachable_; }
    void playSound(const std::string& clip, float volume) override;
    void pauseSounds(bool paused) override { soundsPaused_ = paused; }
    void vibrate(int milliseconds) override;
    void playMusic(const std::string& track) override;
    void setSoundMix(const SoundMix& mix) override { soundMix_ = mix; }
    void setFullscreen(bool on) override { fullscreen_ = on; }
    void setFrameCap(int framesPerSecond) override { frameCap_ = framesPerSecond; }
    bool offersFullscreen() const override { return offersFullscreen_; }
    void pollEvents(std::vector<input::Event>& out) override;
    int screenWidth() const override { return screenWidth_; }
    int screenHeight() const override { return screenHeight_; }
    void safeArea(int& x, int& y, int& w, int& h) const override;

    void setNetworkReachable(bool reachable) { reachable_ = reachable; }
    // Off: a phone's screen, which has no fullscreen to choose (on by default, as a desktop).
    void setOffersFullscreen(bool offers) { offersFullscreen_ = offers; }
    // Also hands every log line to `echo` (the headless program shows them on its terminal;
    // tests do not).
    void setEcho(LogEcho echo) { echo_ = std::move(echo); }
    // Off: log lines, sounds and opened addresses are not kept (a long headless run would grow
    // without end); tests keep them to look at.
    void setKeepHistory(bool keep) { keepHistory_ = keep; }
    const std::vector<std::string>& logLines() const { return logLines_; }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

    // Input a test feeds in; the next pollEvents hands it out in this order.
    void pushEvent(input::Event event) { pending_.push_back(std::move(event)); }
    std::size_t pendingEvents() const { return pending_.size(); }
    // A screen of another size; the safe area becomes the whole of it until set.
    void setScreenSize(int width, int height);
    // In pixels, top-left origin, like a phone reports the part its notch leaves free.
    void setSafeArea(int x, int y, int w, int h);
    const std::vector<PlayedSound>& playedSounds() const { return playedSounds_; }
    bool soundsPaused() const { return soundsPaused_; }
    // Every vibration asked for, counted even when the history is off; their lengths are kept
    // with the history.
    std::size_t vibrationCount() const { return vibrationCount_; }
    const std::vector<int>& vibrations() const { return vibrations_; }
    // The track asked for last (empty: none), and every change of track, with the history.
    const std::string& music() const { return music_; }
    const std::vector<std::string>& musicChanges() const { return musicChanges_; }
    const SoundMix& soundMix() const { return soundMix_; }
    bool fullscreen() const { return fullscreen_; }
    // 0 until the game sets one.
    int frameCap() const { return frameCap_; }

private:
    std::vector<std::string> logLines_;
    LogEcho echo_;
    std::vector<std::string> openedUrls_;
    std::vector<input::Event> pending_;
    std::vector<PlayedSound> playedSounds_;
    std::vector<int> vibrations_;
    std::size_t vibrationCount_ = 0;
    std::string music_;
    std::vector<std::string> musicChanges_;
    SoundMix soundMix_;
    bool fullscreen_ = false;
    bool offersFullscreen_ = true;
    int frameCap_ = 0;
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
    int safeX_ = 0, safeY_ = 0, safeW_ = 1280, safeH_ = 720;
    bool reachable_ = true;
    bool quitRequested_ = false;
    bool soundsPaused_ = false;
    bool keepHistory_ = true;
};

}  // namespace engine
