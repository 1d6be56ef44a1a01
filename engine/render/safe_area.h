// The part of a drawing area that no notch or rounded corner covers.
#pragma once

#include "engine/platform/platform.h"

namespace engine::render {

// The platform's safe area when the drawing area is its screen; the whole area when it is of
// another size (a screenshot drawn offscreen has no notch).
ScreenRect safeAreaFor(const Platform& platform, int width, int height);

}  // namespace engine::render
