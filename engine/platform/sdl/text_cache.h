// Text rendered by SDL_ttf into textures: fonts by pixel size, and the most recently drawn
// (text, size, colour) textures, so a static label costs one copy a frame.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/platform/sdl/libraries.h"
#include "engine/platform/sdl/sdl_handles.h"
#include "engine/platform/sdl/sdl_log.h"

namespace engine::sdl {

class TextCache {
public:
    struct Rendered {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };

    TextCache(SDL_Renderer* renderer, std::filesystem::path fontFile, LogSink log,
              std::size_t capacity = 256);

    // The texture of `utf8` at `pixelSize` in `color` (its alpha is left to the caller), or one
    // with a null texture when there is nothing to draw or no font.
    Rendered get(const std::string& utf8, int pixelSize, SDL_Color color);
    void clear();
    std::size_t size() const { return entries_.size(); }

private:
    struct Key {
        std::string text;
        int pixelSize = 0;
        std::uint32_t rgb = 0;
    };
    // A key to look up with, without copying the text: every label is looked up every frame.
    struct KeyView {
        std::string_view text;
        int pixelSize = 0;
        std::uint32_t rgb = 0;
    };
    static KeyView view(const Key& key) { return {key.text, key.pixelSize, key.rgb}; }
    static KeyView view(const KeyView& key) { return key; }
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const Key& key) const { return (*this)(view(key)); }
        std::size_t operator()(const KeyView& key) const;
    };
    struct KeyEqual {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            const KeyView x = view(a), y = view(b);
            return x.text == y.text && x.pixelSize == y.pixelSize && x.rgb == y.rgb;
        }
    };
    struct Entry {
        Key key;
        TexturePtr texture;
        int width = 0, height = 0;
    };
    struct FontClose {
        void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
    };
    using FontPtr = std::unique_ptr<TTF_Font, FontClose>;

    TTF_Font* font(int pixelSize);

    TtfGuard ttf_;  // first, so that the fonts close before the library stops
    SDL_Renderer* renderer_;
    std::filesystem::path fontFile_;
    LogSink log_;
    std::size_t capacity_;
    bool fontFailed_ = false;
    std::map<int, FontPtr> fonts_;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash, KeyEqual> index_;
};

}  // namespace engine::sdl
