// The window's side of the device bridge on a desktop (and a phone): no buzz, no insets, and
// SDL's own text input.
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

void framePresented() {}

}  // namespace engine::sdl::device
