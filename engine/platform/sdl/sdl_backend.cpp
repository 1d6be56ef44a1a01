/*
 * Turns the engine's draw calls into SDL calls: sprites and strings come as textures from two
 * caches on the same renderer, plain rectangles go straight to it. A frame runs from begin()
 * through the drawing calls, later ones landing over earlier ones, to end(), which flushes but
 * does not present. Tint and alpha stay on a cached texture after a draw, so they are set again
 * before each copy.
 */
#include "engine/platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <cmath>

#include "engine/platform/sdl/sdl_color.h"
#include "engine/platform/sdl/sprite_cache.h"
#include "engine/platform/sdl/text_cache.h"

namespace engine::sdl {

namespace {

SDL_FRect toFRect(const render::PixelRect& rect) {
    return {rect.x, rect.y, rect.w, rect.h};
}

}  // namespace

SdlBackend::SdlBackend(SDL_Renderer* renderer, const AssetPaths& assets, const LogSink& log)
    : renderer_(renderer),
      sprites_(std::make_unique<SpriteCache>(renderer, assets.art, log)),
      texts_(std::make_unique<TextCache>(renderer, assets.font, assets.fallbackFont, log)) {}

// Defined here, where both cache types are complete: the header only declares them, and a
// unique_ptr cannot delete an incomplete type.
SdlBackend::~SdlBackend() = default;

int SdlBackend::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlBackend::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void SdlBackend::begin(Color clear) {
    const SDL_Color c = toSdl(clear);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void SdlBackend::sprite(const std::string& name, const render::PixelRect& rect, float degrees,
                        Color tint, bool flipX) {
    // The negated test also turns away a NaN width or height, which fails every comparison.
    if (!(rect.w > 0 && rect.h > 0)) return;
    // The longer side picks the texture size: a 30 by 50 sprite asks for 50 and gets the 64 step,
    // scaled down when drawn.
    SDL_Texture* texture = sprites_->get(name, std::fmax(rect.w, rect.h));
    if (!texture) {
        // Missing art shows as an opaque magenta rectangle that ignores the tint and the angle.
        fill(rect, Color{1.0f, 0.0f, 1.0f, 1.0f});
        return;
    }
    const SDL_Color c = toSdl(tint);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    const SDL_FRect dst = toFRect(rect);
    // SDL turns clockwise on a y-down screen; our angles turn counter-clockwise.
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, -double(degrees), nullptr,
                      flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

void SdlBackend::fill(const render::PixelRect& rect, Color color) {
    const SDL_Color c = toSdl(color);
    // begin() leaves blending off, so without this a half-transparent colour would replace what
    // lies under it.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_FRect r = toFRect(rect);
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlBackend::text(const std::string& utf8, const render::PixelRect& rect, float pixelSize,
                      Color color, render::TextAlign align) {
    if (!std::isfinite(pixelSize)) return;
    const SDL_Color c = toSdl(color);
    const TextCache::Rendered rendered = texts_->get(utf8, int(std::lround(pixelSize)), c);
    if (!rendered.texture) return;
    const float w = float(rendered.width), h = float(rendered.height);
    // Left alignment keeps rect.x. With x 10, width 100 and text 40 wide, Center gives 40 and
    // Right gives 70; text wider than the rectangle is not clipped and sticks out.
    float x = rect.x;
    if (align == render::TextAlign::Center) x = rect.x + (rect.w - w) / 2;
    if (align == render::TextAlign::Right) x = rect.x + rect.w - w;
    // Whole pixels: glyphs drawn between pixels come out blurred.
    const SDL_FRect dst{std::round(x), std::round(rect.y + (rect.h - h) / 2), w, h};
    SDL_SetTextureAlphaMod(rendered.texture, c.a);
    SDL_RenderCopyF(renderer_, rendered.texture, nullptr, &dst);
}

render::TextSize SdlBackend::measureText(const std::string& utf8, float pixelSize) const {
    // Rounds as text() does, 17.6 to 18 in both, so that the measured size is the drawn one.
    if (!std::isfinite(pixelSize)) return {};
    const TextCache::Size size = texts_->measure(utf8, int(std::lround(pixelSize)));
    return {float(size.width), float(size.height)};
}

void SdlBackend::end() {
    // SDL batches drawing; a screenshot read straight after must see all of it.
    SDL_RenderFlush(renderer_);
}

// The next draws load everything again, and art marked missing gets another try.
void SdlBackend::clearCaches() {
    sprites_->clear();
    texts_->clear();
}

}  // namespace engine::sdl
