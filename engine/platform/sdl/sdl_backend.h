// The drawing backend over an SDL_Renderer, shared by the window and the offscreen renderer.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/sdl/sdl_log.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/render/backend.h"

struct SDL_Renderer;

namespace engine::sdl {

class SpriteCache;
class TextCache;

class SdlBackend final : public render::Backend {
public:
    // The renderer must outlive the backend: its textures are freed through it.
    SdlBackend(SDL_Renderer* renderer, const AssetPaths& assets, const LogSink& log);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    int width() const override;
    int height() const override;
    void begin(Color clear) override;
    void sprite(const std::string& name, const render::PixelRect& rect, float degrees, Color tint,
                bool flipX) override;
    void fill(const render::PixelRect& rect, Color color) override;
    void text(const std::string& utf8, const render::PixelRect& rect, float pixelSize, Color color,
              render::TextAlign align) override;
    // The real fonts' size of the text, as text() draws it.
    render::TextSize measureText(const std::string& utf8, float pixelSize) const override;
    void end() override;

    // Drops every texture and font; needed when the renderer lost its textures (a phone's
    // graphics context reset), and by the benchmark to time a cold frame.
    void clearCaches();

private:
    SDL_Renderer* renderer_;
    std::unique_ptr<SpriteCache> sprites_;
    std::unique_ptr<TextCache> texts_;
};

}  // namespace engine::sdl
