// Text rendered by SDL_ttf into textures: fonts by pixel size, and the most recently drawn
// (text, size, colour) textures, so a static label costs one copy a frame. Letters the main
// font lacks (a name in Chinese) come from a fallback font: the text is cut into runs by the
// font that has each letter, and the runs are drawn side by side on one baseline.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

    struct Size {
        int width = 0, height = 0;
    };

    // Milliseconds; SDL's ticks unless a test gives its own.
    using Clock = std::function<std::uint64_t()>;

    // An empty fallbackFile leaves every letter to the main font. One that does not open yet (a
    // browser fetches it after the menu shows) is tried again, at most once a second, while a
    // text has letters the main font lacks; once it opens, every text is drawn again.
    TextCache(SDL_Renderer* renderer, std::filesystem::path fontFile,
              std::filesystem::path fallbackFile, LogSink log, std::size_t capacity = 256,
              Clock clock = {});

    // The texture of `utf8` at `pixelSize` in `color` (its alpha is left to the caller), or one
    // with a null texture when there is nothing to draw or no font.
    Rendered get(const std::string& utf8, int pixelSize, SDL_Color color);
    // The size get() gives the texture, without drawing it.
    Size measure(const std::string& utf8, int pixelSize);
    // How many of the text's letters neither font has (each would show as a box).
    std::size_t missingGlyphs(const std::string& utf8, int pixelSize);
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
    struct Faces {
        FontPtr main, fallback;
    };
    struct Run {
        std::string_view text;
        TTF_Font* font = nullptr;
    };

    // Both fonts at a size; null when the main font cannot open.
    const Faces* faces(int pixelSize);
    FontPtr open(const std::filesystem::path& file, int pixelSize, bool& failed);
    // The text cut where the font that has the letters changes; a letter neither has stays with
    // the main font, and notes that the fallback is wanted.
    std::vector<Run> runs(const std::string& utf8, const Faces& faces);
    SurfacePtr render(const std::string& utf8, const Faces& faces, SDL_Color color);
    void noteMissing(const Faces& faces, char32_t c);
    // Opens the fallback if it is wanted, was not there, and was last tried a second ago.
    void retryFallback();

    TtfGuard ttf_;  // first, so that the fonts close before the library stops
    SDL_Renderer* renderer_;
    std::filesystem::path fontFile_;
    std::filesystem::path fallbackFile_;
    LogSink log_;
    std::size_t capacity_;
    Clock clock_;
    bool fontFailed_ = false;
    bool fallbackFailed_ = false;
    bool fallbackWanted_ = false;  // a letter was drawn as a box while the fallback was missing
    std::uint64_t fallbackTriedAt_ = 0;
    std::map<int, Faces> fonts_;
    std::unordered_map<Key, Size, KeyHash, KeyEqual> sizes_;  // measured texts, colour 0
    std::list<Entry> entries_;                                // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash, KeyEqual> index_;
};

}  // namespace engine::sdl
