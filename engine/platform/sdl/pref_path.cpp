// The per-user folder where SDL alone knows it: a phone's internal storage, a browser's
// persisted folder. The desktop finds it without SDL (engine/platform/data_folders.cpp).
#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <memory>
#include <system_error>

#include "engine/platform/data_folders.h"

namespace engine {

namespace {

struct SdlFree {
    void operator()(char* text) const { SDL_free(text); }
};
using SdlString = std::unique_ptr<char, SdlFree>;

}  // namespace

std::filesystem::path userDataFolder(std::string& error) {
    // One level, the game's own: builds before this one kept it in "dustfront/dustfront".
    SdlString pref{SDL_GetPrefPath("", "dustfront")};
    if (!pref) {
        error = std::string("there is no per-user folder for the profile (") + SDL_GetError() + ")";
        return {};
    }
    std::filesystem::path folder = pref.get();
    // SDL creates the folder, but it may have been removed since.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the profile's folder " + folder.string() + ": " + ec.message();
        return {};
    }
    return folder;
}

}  // namespace engine
