#include "engine/platform/sdl/device_bridge.h"

namespace engine::sdl::device {

bool vibrate(int milliseconds) {
    (void)milliseconds;
    return false;
}

bool safeAreaInsets(int& top, int& right, int& bottom, int& left) {
    (void)top, (void)right, (void)bottom, (void)left;
    return false;
}

bool ownsTextEntry() {
    return false;
}

void showTextEntry(float x, float y, float w, float h, const std::string& text,
                   std::size_t maxLength) {
    (void)x, (void)y, (void)w, (void)h, (void)text, (void)maxLength;
}

void hideTextEntry() {}

void takeTypedInput(std::vector<input::Event>& out) {
    (void)out;
}

bool saveUserFiles() {
    return true;
}

std::unique_ptr<ProfileLocker> profileLocker() {
    return std::make_unique<FileProfileLocker>();
}

void framePresented() {}

// By value as the web build's, which keeps it.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void answerObjectQueries(ObjectQuery /*query*/) {}

}  // namespace engine::sdl::device
