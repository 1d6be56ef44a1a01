// The SDL2 platform: a window with its renderer, touch/mouse/keyboard/gamepad input, sound,
// web addresses, reachability and the per-user data folder. The only place besides main() that
// includes SDL.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/frame_rate.h"
#include "engine/platform/platform.h"
#include "engine/render/backend.h"

namespace engine::sdl {

// Where the game's files are: art (SVG), level maps, sounds (WAV) and the fonts. Every one is
// opened through SDL_RWFromFile, so they may lie in a phone's package.
struct AssetPaths {
    std::filesystem::path art;     // <name>.svg
    std::filesystem::path maps;    // levelNN.json
    std::filesystem::path sounds;  // <name>.wav
    std::filesystem::path font;    // a TTF file (DejaVu Sans)
    std::filesystem::path music;   // <track>.ogg
    // For the letters `font` lacks (Chinese, Japanese, Korean): WenQuanYi Micro Hei; empty for
    // none.
    std::filesystem::path fallbackFont;
    std::filesystem::path icon;  // the window's icon, a PNG
};
// Where an install puts the staged folder, as CMake's install rules were given it.
struct InstalledLayout {
    // The data folder relative to the folder the program is installed in (say
    // ../share/games/dustfront); empty where nothing is installed.
    std::filesystem::path fromProgram;
    // The install prefix's data folder, for a program copied away from its install.
    std::filesystem::path prefixData;
};
// The staged assets folder (the build's dustfront_assets), looked for in the folders of
// assetFolderCandidates() from the program's own folder (SDL's base path) and the layout CMake
// installs. The fonts come from Debian's fonts-dejavu-core and fonts-wqy-microhei when the
// folder lacks them (an install leaves them out). On Android, the package's assets. Throws
// std::runtime_error naming every folder looked in when none holds the assets.
AssetPaths findAssets();
// The folders the assets may be in, in the order they are looked in: <program>/assets and
// <program>/../assets (a build tree), <program>/<layout.fromProgram> (an install that moved as a
// whole), then layout.prefixData. Each once, normalised.
std::vector<std::filesystem::path> assetFolderCandidates(const std::filesystem::path& programFolder,
                                                         const InstalledLayout& layout);
// The first of `candidates` that holds staged assets (its art and maps folders); empty when none
// does.
std::filesystem::path stagedAssetFolder(const std::vector<std::filesystem::path>& candidates);
// The staged font file, else the system's copy when there is one, else the staged path still: a
// browser writes the fallback font there after the menu shows.
std::filesystem::path stagedOrSystemFont(const std::filesystem::path& staged,
                                         const std::filesystem::path& system);
// The per-user folder for the profile and settings (SDL_GetPrefPath), created when missing.
// Empty, and why in `error`, when the system has none (no HOME on Linux) or it cannot be made.
std::filesystem::path userDataFolder(std::string& error);
// Where builds before this one kept the profile, given the current folder.
std::filesystem::path olderUserDataFolder(const std::filesystem::path& current);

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
