// Sprite textures rasterised from the SVG art, one per (name, size step).
#pragma once

#include <SDL.h>

#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/platform/sdl/sdl_handles.h"
#include "engine/platform/sdl/sdl_log.h"

namespace engine::sdl {

class SpriteCache {
public:
    SpriteCache(SDL_Renderer* renderer, std::filesystem::path artFolder, LogSink log);

    // `name` rasterised for a sprite `pixels` across (its longer side), or nullptr when the art
    // is missing or broken, which is logged the first time only.
    SDL_Texture* get(const std::string& name, float pixels);
    void clear() { art_.clear(); }

    // The rasterised size for a sprite `pixels` across: the next of 16, 24, 32, 48, 64, 96...
    // (at most 2048). Steps keep a sprite that grows or shrinks from filling the cache, and are
    // never more than 1.5 times too big, which scales down without visible loss.
    static int sizeStep(float pixels);

private:
    struct Art {
        bool missing = false;
        std::vector<std::pair<int, TexturePtr>> steps;
    };
    TexturePtr rasterise(const std::string& name, int step);

    SDL_Renderer* renderer_;
    std::filesystem::path artFolder_;
    LogSink log_;
    std::unordered_map<std::string, Art> art_;
};

}  // namespace engine::sdl
