// The SDL platform, for a window or a drawn screenshot: linked into the program (the browser, a
// phone, the tests and tools), or on the desktop a module the program loads the first time it
// needs one, so that a headless run starts without SDL and its libraries.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/data_folders.h"
#include "engine/platform/sdl/sdl_entry.h"
#include "engine/platform/sdl/sdl_platform.h"

namespace engine::sdl {

// The module's file name, in the program's folder (a build tree) or the install's.
inline constexpr const char* kModuleFile = "dustfront-sdl.so";

// The files the module may be, given installedModuleLayout(), in the order they are looked at:
// <program>/dustfront-sdl.so (a build tree), <program>/<layout.fromProgram>/dustfront-sdl.so
// (an install, moved as a whole or not), then the one in layout.prefixData. Each once,
// normalised.
std::vector<std::filesystem::path> moduleCandidates(const std::filesystem::path& programFolder,
                                                    const InstalledLayout& layout);

class SdlLibrary {
public:
    struct Unload {
        void operator()(void* handle) const;
    };
    using Handle = std::unique_ptr<void, Unload>;

    // Routes SDL's log to the terminal, as it shows now. Null, and why in `error`, when the
    // module is in none of its folders or will not load.
    static std::unique_ptr<SdlLibrary> load(std::string& error);

    SdlLibrary(const Entry& entry, Handle handle) : entry_(entry), handle_(std::move(handle)) {}

    // What WindowPlatform::open and OffscreenRenderer::create do. The library must outlive what
    // they make.
    std::unique_ptr<WindowPlatform> openWindow(const WindowConfig& config,
                                               std::string& error) const {
        return entry_.openWindow(config, error);
    }
    std::unique_ptr<OffscreenRenderer> createOffscreen(int width, int height,
                                                       const AssetPaths& assets,
                                                       std::string& error) const {
        return entry_.createOffscreen(width, height, assets, error);
    }

private:
    Entry entry_;
    Handle handle_;
};

}  // namespace engine::sdl
