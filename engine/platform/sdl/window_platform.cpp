#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/sdl/device_bridge.h"
#include "engine/platform/sdl/event_mapper.h"
#include "engine/platform/sdl/libraries.h"
#include "engine/platform/sdl/music_player.h"
#include "engine/platform/sdl/sdl_backend.h"
#include "engine/platform/sdl/sdl_handles.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/platform/sdl/sound_bank.h"

namespace engine::sdl {

namespace {

constexpr const char* kNoDisplay = "no display found; --headless runs without one";
constexpr double kLongestFrame = 0.25;  // a hitch must not become one giant simulation step
constexpr std::size_t kKeptLogLines = 1000;
constexpr Uint64 kReachabilityMs = 1000;
// A phone's game fills the screen, immersive (no status or navigation bar), whatever the
// settings say: a window there would be the whole screen with bars over the game.
#if defined(__ANDROID__) || defined(__IPHONEOS__)
constexpr bool kPhone = true;
#else
constexpr bool kPhone = false;
#endif
// A page's fullscreen is the browser's to give, on a gesture of the player's.
#if defined(__EMSCRIPTEN__)
constexpr bool kPage = true;
#else
constexpr bool kPage = false;
#endif
constexpr float kHapticStrength = 0.75f;

// The device's own vibrator. On a desktop SDL's haptic devices are the pads, which rumble
// through their controllers already, so only a phone looks for one; SDL's Android backend
// names the phone's vibrator after the system's service.
HapticPtr openDeviceHaptic() {
    if (!kPhone) return nullptr;
    const int count = SDL_NumHaptics();
    int chosen = -1;
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_HapticName(i);
        if (chosen < 0 || (name && std::strstr(name, "VIBRATOR"))) chosen = i;
    }
    if (chosen < 0) return nullptr;
    HapticPtr haptic(SDL_HapticOpen(chosen));
    if (haptic && SDL_HapticRumbleInit(haptic.get()) != 0) haptic.reset();
    return haptic;
}

// SDL falls back to its offscreen or dummy driver when there is no screen; a window there is
// invisible, so only an explicit SDL_VIDEODRIVER may choose them.
bool hasRealDisplay() {
    if (SDL_GetNumVideoDisplays() < 1) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const bool headless = std::strcmp(driver, "offscreen") == 0 ||
                          std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "evdev") == 0;
    if (!headless) return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && std::strstr(asked, driver);
}

class SdlWindowPlatform final : public WindowPlatform {
public:
    explicit SdlWindowPlatform(const WindowConfig& config) : config_(config) {
        if (config_.assets.art.empty()) config_.assets = findAssets();
        if (config_.frameCap < 0) config_.frameCap = kDisplayFrameRate;
        // Until the game sets a mix, the settings' volume and mute are the effects'.
        mix_.effects = config_.volume;
        mix_.muted = config_.muted;
    }

    bool start(std::string& error);

    using Platform::log;
    void log(LogPriority priority, const std::string& line) override;
    bool openUrl(const std::string& url) override;
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }
    bool networkReachable() const override;
    void playSound(const std::string& clip, float volume) override;
    void pauseSounds(bool paused) override {
        if (sounds_) sounds_->pause(paused);
        if (music_) music_->pause(paused);
    }
    void playMusic(const std::string& track) override {
        if (music_) music_->play(track);
    }
    void setSoundMix(const SoundMix& mix) override {
        mix_ = mix;
        applySoundMix();
    }
    void vibrate(int milliseconds) override;
    void setFullscreen(bool on) override;
    void setFrameCap(int framesPerSecond) override;
    bool offersFullscreen() const override { return !kPhone && !kPage; }
    void pollEvents(std::vector<input::Event>& out) override;
    int screenWidth() const override { return backend_->width(); }
    int screenHeight() const override { return backend_->height(); }
    // SDL 2.26 cannot ask for a notch or rounded corners, so the desktop gets the whole screen;
    // the phone build is to read the inset from the Android activity's window insets, which
    // are not passed down yet (docs/android.md).
    void safeArea(int& x, int& y, int& w, int& h) const override {
        x = 0, y = 0, w = screenWidth(), h = screenHeight();
        int top = 0, right = 0, bottom = 0, left = 0;
        if (!device::safeAreaInsets(top, right, bottom, left)) return;
        // Insets are in the page's drawing pixels, which are the window's here.
        x = std::clamp(left, 0, w / 2);
        y = std::clamp(top, 0, h / 2);
        w = std::max(1, w - x - std::clamp(right, 0, w / 2));
        h = std::max(1, h - y - std::clamp(bottom, 0, h / 2));
    }

    render::Backend& backend() override { return *backend_; }
    double present() override;
    int frameRate() const override { return frameRate_; }
    bool savePng(const std::filesystem::path& path, std::string& error) override;
    void setTextInput(bool on) override;
    void setTextInput(const render::PixelRect& field, const std::string& text,
                      std::size_t maxLength) override;
    const std::vector<std::string>& logLines() const override { return logLines_; }

private:
    void applySoundMix();
    void refreshSizes();
    void refreshFrameRate();
    void toggleFullscreen();
    void waitUntil(Uint64 counter) const;

    WindowConfig config_;
    // Declared in the order they start; they stop in reverse (textures before their renderer).
    SubsystemGuard video_;
    SubsystemGuard pads_;
    SubsystemGuard audio_;
    SubsystemGuard haptics_;
    WindowPtr window_;
    RendererPtr renderer_;
    std::unique_ptr<SdlBackend> backend_;
    std::unique_ptr<SoundBank> sounds_;  // null without an audio device, as is music_
    std::unique_ptr<MusicPlayer> music_;
    SoundMix mix_;
    std::map<SDL_JoystickID, ControllerPtr> controllers_;
    HapticPtr haptic_;  // closed before its subsystem stops
    EventMapper mapper_;
    std::vector<std::string> logLines_;
    bool quit_ = false;
    Uint64 lastPresent_ = 0;
    int frameRate_ = kFallbackFrameRate;
    bool vsync_ = false;  // the renderer's present waits for the display
    mutable bool reachable_ = false;
    mutable Uint64 reachableCheckedAt_ = 0;
    mutable bool reachableChecked_ = false;
};

bool SdlWindowPlatform::start(std::string& error) {
    // What the desktop's sound mixer and task list call the game; set before SDL starts.
    SDL_SetHint(SDL_HINT_APP_NAME, "Dustfront");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Dustfront");
    // The game is played with two thumbs on a phone held sideways.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    // Android's back button comes to the game as a key (Escape: back out of a panel, pause)
    // instead of closing the activity; set before the video starts, ahead of the first key.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (!video_.start(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) {
        log(LogPriority::Warn, std::string("SDL video: ") + SDL_GetError());
        error = kNoDisplay;
        return false;
    }
    if (!hasRealDisplay()) {
        error = kNoDisplay;
        return false;
    }
    if (!pads_.start(SDL_INIT_GAMECONTROLLER)) log(std::string("no gamepads: ") + SDL_GetError());
    if (!audio_.start(SDL_INIT_AUDIO))
        log(LogPriority::Warn, std::string("no sound: ") + SDL_GetError());
    if (kPhone && haptics_.start(SDL_INIT_HAPTIC)) haptic_ = openDeviceHaptic();

    Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config_.fullscreen || kPhone) windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_.reset(SDL_CreateWindow("Dustfront", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(1, config_.width), std::max(1, config_.height),
                                   windowFlags));
    if (!window_) {
        error = std::string("the window would not open: ") + SDL_GetError();
        return false;
    }
    if (!kPhone && !kPage) {
        // A phone's launcher and a browser's tab show the app's own icon.
        const SurfacePtr icon(IMG_Load(config_.assets.icon.string().c_str()));
        if (icon)
            SDL_SetWindowIcon(window_.get(), icon.get());
        else
            log("no window icon: " + std::string(IMG_GetError()));
    }
    const Uint32 vsync = config_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | vsync));
    if (!renderer_) {
        // No GPU driver (a virtual machine, the dummy driver): slower, but the game runs.
        log(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, vsync));
    }
    if (!renderer_) {
        error = std::string("no renderer: ") + SDL_GetError();
        return false;
    }
    backend_ = std::make_unique<SdlBackend>(
        renderer_.get(), config_.assets,
        [this](const std::string& line) { log(LogPriority::Warn, line); });
    if (audio_.started()) {
        sounds_ = std::make_unique<SoundBank>(
            config_.assets.sounds,
            [this](const std::string& line) { log(LogPriority::Warn, line); });
        if (sounds_->open()) {
            music_ = std::make_unique<MusicPlayer>(
                config_.assets.music,
                [this](const std::string& line) { log(LogPriority::Warn, line); });
        }
        applySoundMix();
    }
    SDL_RendererInfo info;
    vsync_ = SDL_GetRendererInfo(renderer_.get(), &info) == 0 &&
             (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // SDL starts text input with the video; it stays off until a text field asks for it.
    SDL_StopTextInput();
    refreshSizes();
    refreshFrameRate();
    return true;
}

void SdlWindowPlatform::log(LogPriority priority, const std::string& line) {
    logThroughSdl(priority, line);
    if (logLines_.size() >= kKeptLogLines)
        logLines_.erase(logLines_.begin(), logLines_.begin() + kKeptLogLines / 2);
    logLines_.push_back(line);
}

bool SdlWindowPlatform::openUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    log(LogPriority::Warn, "could not open " + url + ": " + SDL_GetError());
    return false;
}

bool SdlWindowPlatform::networkReachable() const {
    switch (config_.network) {
        case Reachability::Online:
            return true;
        case Reachability::Offline:
            return false;
        case Reachability::Auto:
            break;
    }
    // Scanning interfaces every frame would be wasteful; once a second is fresh enough.
    const Uint64 now = SDL_GetTicks64();
    if (!reachableChecked_ || now - reachableCheckedAt_ >= kReachabilityMs) {
        reachable_ = anyNetworkInterfaceUp();
        reachableCheckedAt_ = now;
        reachableChecked_ = true;
    }
    return reachable_;
}

void SdlWindowPlatform::playSound(const std::string& clip, float volume) {
    // A clip started while muted or at no volume would stay silent to its end.
    if (mix_.muted || !(mix_.effects > 0.0f) || !sounds_) return;
    sounds_->play(clip, std::clamp(volume, 0.0f, 1.0f));
}

void SdlWindowPlatform::applySoundMix() {
    // Muted, the music goes on silently, so that it is where it would be when the sound returns.
    if (sounds_) sounds_->setVolume(mix_.muted ? 0.0f : mix_.effects);
    if (music_) music_->setVolume(mix_.muted ? 0.0f : mix_.music);
}

void SdlWindowPlatform::vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    if (!device::vibrate(milliseconds) && haptic_)
        SDL_HapticRumblePlay(haptic_.get(), kHapticStrength, static_cast<Uint32>(milliseconds));
    // Every open pad: the player may hold any of them. A pad without motors says so and is
    // left alone.
    for (auto& [id, pad] : controllers_)
        SDL_GameControllerRumble(pad.get(), 0xC000, 0xFFFF, static_cast<Uint32>(milliseconds));
}

void SdlWindowPlatform::pollEvents(std::vector<input::Event>& out) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_KEYDOWN:
                if (event.key.keysym.scancode == SDL_SCANCODE_F11) {
                    if (!event.key.repeat) toggleFullscreen();
                    continue;
                }
                break;
            case SDL_KEYUP:
                if (event.key.keysym.scancode == SDL_SCANCODE_F11) continue;
                break;
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
                    refreshSizes();
                    refreshFrameRate();
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // A phone that dropped its graphics context dropped our textures with it.
                backend_->clearCaches();
                break;
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
                    const SDL_JoystickID id =
                        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                    controllers_[id] = ControllerPtr(pad);
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                controllers_.erase(event.cdevice.which);
                break;
            default:
                break;
        }
        if (auto mapped = mapper_.map(event)) out.push_back(std::move(*mapped));
    }
    device::takeTypedInput(out);
}

void SdlWindowPlatform::refreshSizes() {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_.get(), &ww, &wh);
    SDL_GetRendererOutputSize(renderer_.get(), &pw, &ph);
    mapper_.setSizes(ww, wh, pw, ph);
}

void SdlWindowPlatform::refreshFrameRate() {
    int displayRate = 0;
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_.get());
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0)
        displayRate = mode.refresh_rate;
    frameRate_ = frameRateFor(config_.frameCap, displayRate);
}

void SdlWindowPlatform::toggleFullscreen() {
    setFullscreen(!(SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP));
}

void SdlWindowPlatform::setFullscreen(bool on) {
    if (kPhone) return;  // always full screen there
    const bool full = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (full == on) return;
    if (SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log(LogPriority::Warn, std::string("fullscreen: ") + SDL_GetError());
}

void SdlWindowPlatform::setFrameCap(int framesPerSecond) {
    config_.frameCap = framesPerSecond < 0 ? kDisplayFrameRate : framesPerSecond;
    refreshFrameRate();
}

void SdlWindowPlatform::waitUntil(Uint64 counter) const {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    for (Uint64 now = SDL_GetPerformanceCounter(); now < counter;
         now = SDL_GetPerformanceCounter()) {
        // Sleep whole milliseconds while at least one is left, and wait out the rest with short
        // naps: SDL_Delay may oversleep by a millisecond or more.
        const Uint64 ms = (counter - now) * 1000 / frequency;
        SDL_Delay(ms > 1 ? Uint32(ms - 1) : 0);
    }
}

double SdlWindowPlatform::present() {
    SDL_RenderPresent(renderer_.get());
    device::framePresented();
    if (music_) music_->update(SDL_GetTicks64());
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 period = frequency / Uint64(frameRate_);
    // With vertical sync the present has already waited for the display: waiting out the whole
    // period after it would land just past the next refresh and halve the rate, so the wait
    // stops a quarter of a frame short and leaves the last stretch to the display.
    const Uint64 wait = vsync_ ? period - period / 4 : period;
    if (lastPresent_ != 0) waitUntil(lastPresent_ + wait);
    const Uint64 now = SDL_GetPerformanceCounter();
    const double seconds =
        lastPresent_ == 0 ? 1.0 / frameRate_ : double(now - lastPresent_) / double(frequency);
    lastPresent_ = now;
    return std::min(seconds, kLongestFrame);
}

bool SdlWindowPlatform::savePng(const std::filesystem::path& path, std::string& error) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    const SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface ||
        SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                             surface->pitch) != 0 ||
        IMG_SavePNG(surface.get(), path.string().c_str()) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

void SdlWindowPlatform::setTextInput(bool on) {
    if (!on && device::ownsTextEntry()) device::hideTextEntry();
    if (on == bool(SDL_IsTextInputActive())) return;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void SdlWindowPlatform::setTextInput(const render::PixelRect& field, const std::string& text,
                                     std::size_t maxLength) {
    if (device::ownsTextEntry()) {
        // The device's field takes the typing and hands it over in pollEvents.
        if (SDL_IsTextInputActive()) SDL_StopTextInput();
        device::showTextEntry(field.x, field.y, field.w, field.h, text, maxLength);
        return;
    }
    SDL_Rect where{static_cast<int>(field.x), static_cast<int>(field.y), static_cast<int>(field.w),
                   static_cast<int>(field.h)};
    SDL_SetTextInputRect(&where);
    setTextInput(true);
}

}  // namespace

std::unique_ptr<WindowPlatform> WindowPlatform::open(const WindowConfig& config,
                                                     std::string& error) {
    auto platform = std::make_unique<SdlWindowPlatform>(config);
    if (!platform->start(error)) return nullptr;
    return platform;
}

}  // namespace engine::sdl
