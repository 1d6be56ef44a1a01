#include "engine/platform/sdl/text_cache.h"

#include <functional>

namespace engine::sdl {

namespace {

// A UI that rescales with the window asks for a new size on every resize; past this many the
// fonts are all closed and reopened as needed.
constexpr std::size_t kMaxFonts = 16;

}  // namespace

std::size_t TextCache::KeyHash::operator()(const KeyView& key) const {
    std::size_t h = std::hash<std::string_view>{}(key.text);
    const std::uint64_t extra = (std::uint64_t(std::uint32_t(key.pixelSize)) << 32) | key.rgb;
    h ^= std::hash<std::uint64_t>{}(extra) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

TextCache::TextCache(SDL_Renderer* renderer, std::filesystem::path fontFile, LogSink log,
                     std::size_t capacity)
    : renderer_(renderer),
      fontFile_(std::move(fontFile)),
      log_(std::move(log)),
      capacity_(capacity < 1 ? 1 : capacity) {
    if (!ttf_.started()) log_(std::string("SDL_ttf would not start: ") + TTF_GetError());
}

void TextCache::clear() {
    index_.clear();
    entries_.clear();
    fonts_.clear();
}

TTF_Font* TextCache::font(int pixelSize) {
    if (auto found = fonts_.find(pixelSize); found != fonts_.end()) return found->second.get();
    if (fontFailed_ || !ttf_.started()) return nullptr;
    if (fonts_.size() >= kMaxFonts) fonts_.clear();
    // TTF_OpenFont's points are at 72 dpi, so points and pixels are the same number. Through
    // SDL_RWops, which reads a phone's package as well as a folder; the font owns the file.
    FontPtr opened;
    if (SDL_RWops* file = SDL_RWFromFile(fontFile_.string().c_str(), "rb"))
        opened.reset(TTF_OpenFontRW(file, 1, pixelSize));
    if (!opened) {
        fontFailed_ = true;
        log_("font " + fontFile_.string() + " would not open (" + TTF_GetError() +
             "); text is not drawn");
        return nullptr;
    }
    return fonts_.emplace(pixelSize, std::move(opened)).first->second.get();
}

TextCache::Rendered TextCache::get(const std::string& utf8, int pixelSize, SDL_Color color) {
    if (utf8.empty() || pixelSize < 1) return {};
    const std::uint32_t rgb =
        (std::uint32_t(color.r) << 16) | (std::uint32_t(color.g) << 8) | color.b;
    if (auto found = index_.find(KeyView{utf8, pixelSize, rgb}); found != index_.end()) {
        entries_.splice(entries_.begin(), entries_, found->second);
        const Entry& entry = *found->second;
        return {entry.texture.get(), entry.width, entry.height};
    }

    TTF_Font* chosen = font(pixelSize);
    if (!chosen) return {};
    const SurfacePtr surface(
        TTF_RenderUTF8_Blended(chosen, utf8.c_str(), SDL_Color{color.r, color.g, color.b, 255}));
    if (!surface) return {};
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!texture) return {};
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);

    if (entries_.size() >= capacity_) {
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
    Key key{utf8, pixelSize, rgb};
    entries_.push_front(Entry{key, std::move(texture), surface->w, surface->h});
    index_.emplace(std::move(key), entries_.begin());
    const Entry& entry = entries_.front();
    return {entry.texture.get(), entry.width, entry.height};
}

}  // namespace engine::sdl
