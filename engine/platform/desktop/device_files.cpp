// The program's side of the device bridge on a desktop (and a phone): the file system already
// keeps the player's files safe, and no tool asks about the scene.
#include "engine/platform/sdl/device_bridge.h"

namespace engine::sdl::device {

bool saveUserFiles() {
    return true;
}

std::unique_ptr<ProfileLocker> profileLocker() {
    return std::make_unique<FileProfileLocker>();
}

// By value as the web build's, which keeps it.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void answerObjectQueries(ObjectQuery /*query*/) {}

}  // namespace engine::sdl::device
