/*
 * Keeps textures made from SVG files, grouped by sprite name and then by rounded size. get()
 * rounds the wanted size with sizeStep(), looks for that texture, and calls rasterise() only when
 * there is none. A failure is remembered for the whole name until clear(), so a broken sprite
 * costs one attempt and one log line rather than one a frame.
 */
#include "engine/platform/sdl/sprite_cache.h"

#include <SDL_image.h>

#include <cmath>

#include "engine/render/art_name.h"

namespace engine::sdl {

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::filesystem::path artFolder, LogSink log)
    : renderer_(renderer), artFolder_(std::move(artFolder)), log_(std::move(log)) {}

int SpriteCache::sizeStep(float pixels) {
    constexpr int kLargest = 2048;
    const float wanted = std::isfinite(pixels) ? std::ceil(pixels) : float(kLargest);
    // Tries each power of two, then one and a half times it: 70 is too big for 64 and takes 96,
    // while 1600 passes 1536 and ends at 2048. Zero and negative sizes get 16.
    for (int power = 16; power < kLargest; power *= 2) {
        if (wanted <= float(power)) return power;
        const int halfAgain = power + power / 2;  // exact: power is a power of two
        if (wanted <= float(halfAgain)) return halfAgain;
    }
    return kLargest;
}

SDL_Texture* SpriteCache::get(const std::string& name, float pixels) {
    auto found = art_.find(name);
    if (found == art_.end()) found = art_.emplace(name, Art{}).first;
    Art& art = found->second;
    if (art.missing) return nullptr;

    const int step = sizeStep(pixels);
    // There are only 15 possible steps, so a linear search is enough.
    for (const auto& [size, texture] : art.steps)
        if (size == step) return texture.get();

    TexturePtr texture = rasterise(name, step);
    if (!texture) {
        art.missing = true;
        return nullptr;
    }
    // Read before the move empties `texture`. The cache keeps ownership, so the caller's pointer
    // lasts until clear() or the cache's end.
    SDL_Texture* raw = texture.get();
    art.steps.emplace_back(step, std::move(texture));
    return raw;
}

TexturePtr SpriteCache::rasterise(const std::string& name, int step) {
    // Names come from level maps, which anyone can write: no name may reach a file elsewhere.
    if (const std::string problem = render::artNameProblem(name); !problem.empty()) {
        log_("sprite '" + name + "' refused: the name " + problem + "; drawing a placeholder");
        return nullptr;
    }
    const std::filesystem::path svg = artFolder_ / (name + ".svg");
    if (!render::staysInside(artFolder_, svg)) {
        log_("sprite '" + name + "' refused: it leads outside the art folder (" + svg.string() +
             "); drawing a placeholder");
        return nullptr;
    }
    // Through SDL_RWops rather than std::ifstream so that a phone reads the APK's assets.
    const std::string path = svg.string();
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        log_("sprite '" + name + "' not found (" + path + "); drawing a placeholder");
        return nullptr;
    }
    const SurfacePtr surface(IMG_LoadSizedSVG_RW(file, step, step));
    // The SVG loader leaves the stream open, so it is closed here, before the check, for success
    // and failure alike.
    SDL_RWclose(file);
    if (!surface) {
        log_("sprite '" + name + "' is not a usable SVG (" + SDL_GetError() +
             "); drawing a placeholder");
        return nullptr;
    }
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!texture) {
        log_("sprite '" + name + "' has no texture (" + SDL_GetError() + ")");
        return nullptr;
    }
    // Blending lets the scene show through the transparent parts; linear filtering smooths the
    // scaling from the step to the drawn size.
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    return texture;
}

}  // namespace engine::sdl
