// The services of the device the game runs on: log, web addresses, quitting, reachability,
// sound and vibration.
#pragma once

#include <string>
#include <vector>

#include "engine/core/log_priority.h"
#include "engine/input/events.h"

namespace engine {

// How loud the music and the sound effects play, 0..1 each; muted silences both.
struct SoundMix {
    float music = 1.0f;
    float effects = 1.0f;
    bool muted = false;
    friend bool operator==(const SoundMix&, const SoundMix&) = default;
};

// A part of the screen in pixels, top-left origin.
struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class Platform {
public:
    virtual ~Platform() = default;
    // One plain diagnostic line; where it shows depends on its priority.
    virtual void log(LogPriority priority, const std::string& line) = 0;
    void log(const std::string& line) { log(LogPriority::Info, line); }
    // Opens a web address in the device's browser or store; false when it could not.
    virtual bool openUrl(const std::string& url) = 0;
    // Asks the application to close after the current frame.
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
    // Whether some network is reachable now.
    virtual bool networkReachable() const = 0;
    // Plays a sound clip once, at 0..1 of the player's volume setting.
    virtual void playSound(const std::string& clip, float volume) { (void)clip, (void)volume; }
    // Holds every sound while the game is in the background, and lets them go on after.
    virtual void pauseSounds(bool paused) { (void)paused; }
    // Loops one music track (an Ogg Vorbis file under assets/music, without the extension) until
    // another is asked for: the track already playing goes on without a break, and an empty name
    // stops the music.
    virtual void playMusic(const std::string& track) { (void)track; }
    // Applies at once, to what is playing too.
    virtual void setSoundMix(const SoundMix& mix) { (void)mix; }
    // The desktop window: fullscreen or not, and the most frames a second it draws (one of the
    // game's frame caps; kDisplayFrameRate for the display's own rate). A phone ignores both.
    virtual void setFullscreen(bool on) { (void)on; }
    // Whether setFullscreen does anything here: a desktop window's choice, not a phone's or a
    // page's.
    virtual bool offersFullscreen() const { return false; }
    virtual void setFrameCap(int framesPerSecond) { (void)framesPerSecond; }
    // A short buzz of the device (a phone's motor, a gamepad's rumble); nothing where there is
    // none.
    virtual void vibrate(int milliseconds) { (void)milliseconds; }
    // Moves the input gathered since the last call into `out`, oldest first.
    virtual void pollEvents(std::vector<input::Event>& out) { (void)out; }
    // The drawing area in pixels, and the part of it no notch or rounded corner covers.
    virtual int screenWidth() const { return 1280; }
    virtual int screenHeight() const { return 720; }
    virtual void safeArea(int& x, int& y, int& w, int& h) const {
        x = 0, y = 0, w = screenWidth(), h = screenHeight();
    }
    ScreenRect safeRect() const {
        ScreenRect r;
        safeArea(r.x, r.y, r.w, r.h);
        return r;
    }
};

}  // namespace engine
