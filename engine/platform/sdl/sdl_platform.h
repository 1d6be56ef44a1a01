// The SDL2 platform: a window with its renderer, touch/mouse/keyboard/gamepad input, sound,
// web addresses and reachability, and the offscreen renderer. Together with the program's entry
// point, the only place that includes SDL.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/data_folders.h"
#include "engine/platform/frame_rate.h"
#include "engine/platform/platform.h"
#include "engine/render/backend.h"

namespace engine::sdl {

// The data folders, found without SDL, under the names the SDL platform has always used.
using engine::assetFolderCandidates;
using engine::AssetPaths;
using engine::findAssets;
using engine::InstalledLayout;
using engine::olderUserDataFolder;
using engine::stagedAssetFolder;
using engine::stagedOrSystemFont;
using engine::userDataFolder;

enum class Reachability { Auto, Online, Offline };

struct WindowConfig {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    int frameCap = 60;  // frames a second; kDisplayFrameRate: the display's own rate
    bool vsync = true;
    float volume = 1.0f;  // 0..1
    bool muted = false;
    Reachability network = Reachability::Auto;
    AssetPaths assets;  // left empty, open() uses findAssets()
};

// A platform with a real window. F11 toggles fullscreen.
class WindowPlatform : public Platform {
public:
    // nullptr and `error` set when there is no display (or SDL cannot start).
    static std::unique_ptr<WindowPlatform> open(const WindowConfig& config, std::string& error);
    ~WindowPlatform() override = default;

    virtual render::Backend& backend() = 0;
    // Shows the drawn frame, waits out the frame cap, and returns the real seconds since the
    // previous call (what the next frame should simulate).
    virtual double present() = 0;
    // The frames a second present() paces to: the cap, or the rate of the display the window
    // is on (60 when it reports none), looked at again when the window moves to another one.
    virtual int frameRate() const = 0;
    // Saves the frame drawn so far; call it before present(), which hands the buffer back.
    virtual bool savePng(const std::filesystem::path& path, std::string& error) = 0;
    // Typed text (TextEvent) arrives only while this is on; on a phone it also shows the
    // on-screen keyboard, so turn it on while a text field has the focus and off after.
    virtual void setTextInput(bool on) = 0;
    // The same, with where the focused field is (window pixels), what it holds and how many code
    // points it takes: the system's text entry (an input method's box, a browser's field over
    // the game's) sits over it.
    virtual void setTextInput(const render::PixelRect& field, const std::string& text,
                              std::size_t maxLength) {
        (void)field, (void)text, (void)maxLength;
        setTextInput(true);
    }
    // The lines given to log(), oldest first (the recent ones: at most a thousand are kept).
    virtual const std::vector<std::string>& logLines() const = 0;
};

// Draws into memory with SDL's software renderer: screenshots without a display.
class OffscreenRenderer {
public:
    static std::unique_ptr<OffscreenRenderer> create(int width, int height,
                                                     const AssetPaths& assets, std::string& error);
    virtual ~OffscreenRenderer() = default;
    virtual render::Backend& backend() = 0;
    virtual bool savePng(const std::filesystem::path& path, std::string& error) = 0;
};

// Whether a non-loopback network interface is up.
bool anyNetworkInterfaceUp();

}  // namespace engine::sdl
