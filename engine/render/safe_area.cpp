/*
 * Chooses between the platform's safe rectangle and the full area by comparing width and height
 * alone.
 */
#include "engine/render/safe_area.h"

namespace engine::render {

ScreenRect safeAreaFor(const Platform& platform, int width, int height) {
    if (platform.screenWidth() == width && platform.screenHeight() == height)
        return platform.safeRect();
    return {0, 0, width, height};
}

}  // namespace engine::render
