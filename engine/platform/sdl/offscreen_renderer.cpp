/*
 * Draws frames without a window and saves them as PNG files. create() builds a surface, then a
 * software renderer that draws into it, and hands both to an object whose backend draws through
 * that renderer. What the backend draws thus ends up in the surface, which savePng() writes out.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <string>

#include "engine/platform/sdl/sdl_backend.h"
#include "engine/platform/sdl/sdl_handles.h"
#include "engine/platform/sdl/sdl_platform.h"

namespace engine::sdl {

namespace {

class SoftwareOffscreen final : public OffscreenRenderer {
public:
    SoftwareOffscreen(SurfacePtr surface, RendererPtr renderer, const AssetPaths& assets)
        : surface_(std::move(surface)),
          renderer_(std::move(renderer)),
          backend_(renderer_.get(), assets, logToSdl) {}

    render::Backend& backend() override { return backend_; }

    bool savePng(const std::filesystem::path& path, std::string& error) override {
        // SDL may still hold queued drawing commands; the surface is read directly below, so they
        // must be carried out first.
        SDL_RenderFlush(renderer_.get());
        if (IMG_SavePNG(surface_.get(), path.string().c_str()) != 0) {
            error = SDL_GetError();
            return false;
        }
        return true;
    }

private:
    // In this order so that the textures go before the renderer, and it before its surface.
    SurfacePtr surface_;
    // Also initialised before the backend, whose constructor takes the raw pointer from it.
    RendererPtr renderer_;
    SdlBackend backend_;
};

}  // namespace

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::create(int width, int height,
                                                             const AssetPaths& assets,
                                                             std::string& error) {
    if (width < 1 || height < 1) {
        error = "an offscreen frame needs a positive size, not " + std::to_string(width) + "x" +
                std::to_string(height);
        return nullptr;
    }
    // The software renderer draws into a plain surface: no video subsystem, no display.
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        error = std::string("no offscreen surface: ") + SDL_GetError();
        return nullptr;
    }
    // The renderer only borrows the surface, so the surface must outlive it; if this fails, the
    // local handle frees the surface on return.
    RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) {
        error = std::string("no software renderer: ") + SDL_GetError();
        return nullptr;
    }
    return std::make_unique<SoftwareOffscreen>(std::move(surface), std::move(renderer), assets);
}

}  // namespace engine::sdl
