/*
 * Turns strings into textures, keeping three caches: open fonts by pixel size, measured sizes, and
 * finished textures in a list that an index points into. A draw or a measure first gives a missing
 * fallback font its chance to load, then looks in its cache, and only on a miss fetches the fonts,
 * cuts the text into runs and draws or sizes them. That order matters, because a fallback that
 * loads empties all three caches, and with them any font pointer or list position already in hand.
 * A returned texture still belongs to the cache, so it lasts only until its entry is evicted or
 * the caches are cleared.
 */
#include "engine/platform/sdl/text_cache.h"

#include <algorithm>
#include <functional>

#include "engine/core/utf8.h"

namespace engine::sdl {

namespace {

// A UI that rescales with the window asks for a new size on every resize; past this many the
// fonts are all closed and reopened as needed.
constexpr std::size_t kMaxFonts = 16;
// Every label is measured every frame; past this many texts the measures start again.
constexpr std::size_t kMaxSizes = 2048;
constexpr std::uint64_t kRetryFallbackMs = 1000;

// A null font provides nothing, so callers can pass an absent fallback without checking.
bool provides(TTF_Font* font, char32_t c) {
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)) != 0;
}

}  // namespace

std::size_t TextCache::KeyHash::operator()(const KeyView& key) const {
    std::size_t h = std::hash<std::string_view>{}(key.text);
    // Size goes in the high half and colour in the low, so neither overwrites the other: size 16
    // in 0xFF0000 packs to 0x1000FF0000.
    const std::uint64_t extra = (std::uint64_t(std::uint32_t(key.pixelSize)) << 32) | key.rgb;
    h ^= std::hash<std::uint64_t>{}(extra) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

// Capacity is raised to at least 1, because get() evicts from the back of the list once the count
// reaches capacity, and at 0 that list could be empty.
TextCache::TextCache(SDL_Renderer* renderer, std::filesystem::path fontFile,
                     std::filesystem::path fallbackFile, LogSink log, std::size_t capacity,
                     Clock clock)
    : renderer_(renderer),
      fontFile_(std::move(fontFile)),
      fallbackFile_(std::move(fallbackFile)),
      log_(std::move(log)),
      capacity_(capacity < 1 ? 1 : capacity),
      clock_(clock ? std::move(clock) : Clock([] { return std::uint64_t(SDL_GetTicks64()); })) {
    if (!ttf_.started()) log_(std::string("SDL_ttf would not start: ") + TTF_GetError());
}

// The failure flags stay as they are: a main font that would not open is not tried again after a
// clear.
void TextCache::clear() {
    index_.clear();
    entries_.clear();
    sizes_.clear();
    fonts_.clear();
}

TextCache::FontPtr TextCache::open(const std::filesystem::path& file, int pixelSize, bool& failed) {
    // TTF_OpenFont's points are at 72 dpi, so points and pixels are the same number. Through
    // SDL_RWops, which reads a phone's package as well as a folder; the font owns the file.
    FontPtr opened;
    if (SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb"))
        opened.reset(TTF_OpenFontRW(rw, 1, pixelSize));
    // Said once: a fallback that is not there yet is tried again quietly.
    if (!opened && !failed)
        log_("font " + file.string() + " would not open (" + TTF_GetError() + ")");
    // The flag is the caller's, one for each font file, and is only ever set here; retryFallback()
    // lowers the fallback's after a success.
    if (!opened) failed = true;
    return opened;
}

const TextCache::Faces* TextCache::faces(int pixelSize) {
    // Sizes already open are served even after another size has failed, since this comes before
    // the failure check.
    if (auto found = fonts_.find(pixelSize); found != fonts_.end()) return &found->second;
    if (fontFailed_ || !ttf_.started()) return nullptr;
    // Textures and measures do not need their font any more, so only the fonts go. Pointers from
    // earlier calls die here, so a result must be used before the next call.
    if (fonts_.size() >= kMaxFonts) fonts_.clear();
    Faces made;
    made.main = open(fontFile_, pixelSize, fontFailed_);
    if (!made.main) {
        log_("text is not drawn");
        return nullptr;
    }
    if (!fallbackFailed_ && !fallbackFile_.empty()) {
        made.fallback = open(fallbackFile_, pixelSize, fallbackFailed_);
        // Starts the wait for the next try; this size is kept without a fallback until
        // retryFallback() clears it.
        if (!made.fallback) fallbackTriedAt_ = clock_();
    }
    return &fonts_.emplace(pixelSize, std::move(made)).first->second;
}

void TextCache::noteMissing(const Faces& faces, char32_t c) {
    // With no fallback file configured the failed flag is never raised, so nothing is ever wanted
    // or retried.
    if (fallbackFailed_ && !provides(faces.main.get(), c)) fallbackWanted_ = true;
}

void TextCache::retryFallback() {
    if (!fallbackWanted_) return;
    const std::uint64_t now = clock_();
    // A failure at 5000 ms is left alone through 5999 and tried again at 6000.
    if (now - fallbackTriedAt_ < kRetryFallbackMs) return;
    fallbackTriedAt_ = now;
    // Any size shows whether the file opens; the faces open it again at their own sizes.
    if (!open(fallbackFile_, 12, fallbackFailed_)) return;
    fallbackFailed_ = false;
    fallbackWanted_ = false;
    clear();  // the texts drawn with boxes, and their measures, go
}

// The runs are views into the caller's string, which must outlive them. With only the middle
// letter missing from the main font, "Ab中c" gives bytes 0-1 in main, 2-4 in fallback and 5 in
// main.
std::vector<TextCache::Run> TextCache::runs(const std::string& utf8, const Faces& faces) {
    std::vector<Run> out;
    std::size_t start = 0;
    TTF_Font* current = nullptr;
    for (std::size_t i = 0; i < utf8.size(); i += engine::utf8::sequenceLength(utf8, i)) {
        const char32_t c = engine::utf8::decode(utf8, i);
        TTF_Font* font = faces.main.get();
        if (!provides(font, c) && provides(faces.fallback.get(), c)) font = faces.fallback.get();
        noteMissing(faces, c);
        // The second test keeps the first letter, where no font is current yet, from pushing an
        // empty run.
        if (font != current && i > start) {
            out.push_back({std::string_view(utf8).substr(start, i - start), current});
            start = i;
        }
        current = font;
    }
    if (start < utf8.size()) out.push_back({std::string_view(utf8).substr(start), current});
    return out;
}

SurfacePtr TextCache::render(const std::string& utf8, const Faces& faces, SDL_Color color) {
    const SDL_Color opaque{color.r, color.g, color.b, 255};
    const std::vector<Run> parts = runs(utf8, faces);
    // Text wholly in the main font needs no joining, so it skips the extra surface and copies.
    if (parts.size() == 1 && parts.front().font == faces.main.get())
        return SurfacePtr(TTF_RenderUTF8_Blended(faces.main.get(), utf8.c_str(), opaque));

    // Each run drawn alone, then laid side by side with their baselines on one line.
    std::vector<SurfacePtr> drawn;
    int width = 0, ascent = 0, below = 0;
    for (const Run& run : parts) {
        // A view has no terminating null, so each run is copied into a string before SDL_ttf reads
        // it.
        SurfacePtr s(TTF_RenderUTF8_Blended(run.font, std::string(run.text).c_str(), opaque));
        if (!s) return nullptr;
        width += s->w;
        ascent = std::max(ascent, TTF_FontAscent(run.font));
        // Height is the tallest ascent plus the deepest remainder, which may come from different
        // fonts. Ascents 20 and 24 with heights 25 and 30 give 24 + 6 = 30, and the first run is
        // placed 4 pixels down.
        below = std::max(below, s->h - TTF_FontAscent(run.font));
        drawn.push_back(std::move(s));
    }
    SurfacePtr out(
        SDL_CreateRGBSurfaceWithFormat(0, width, ascent + below, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    int x = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        SDL_Surface* s = drawn[i].get();
        // Copied as they are, coverage in alpha: the runs do not overlap.
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        SDL_Rect at{x, ascent - TTF_FontAscent(parts[i].font), s->w, s->h};
        SDL_BlitSurface(s, nullptr, out.get(), &at);
        x += s->w;
    }
    return out;
}

TextCache::Size TextCache::measure(const std::string& utf8, int pixelSize) {
    if (utf8.empty() || pixelSize < 1) return {};
    retryFallback();
    if (auto found = sizes_.find(KeyView{utf8, pixelSize, 0}); found != sizes_.end())
        return found->second;
    const Faces* chosen = faces(pixelSize);
    // Returned without being stored, so a size of zero for want of a font is never remembered as a
    // measure.
    if (!chosen) return {};
    Size size;
    // The same sums as in render(), so that layout and texture agree.
    int ascent = 0, below = 0;
    for (const Run& run : runs(utf8, *chosen)) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(run.font, std::string(run.text).c_str(), &w, &h) != 0) continue;
        size.width += w;
        ascent = std::max(ascent, TTF_FontAscent(run.font));
        below = std::max(below, h - TTF_FontAscent(run.font));
    }
    size.height = ascent + below;
    if (sizes_.size() >= kMaxSizes) sizes_.clear();
    sizes_.emplace(Key{utf8, pixelSize, 0}, size);
    return size;
}

// Counts occurrences, not distinct letters, and without a main font every letter counts as
// missing. Asking also marks the fallback as wanted, just as drawing does.
std::size_t TextCache::missingGlyphs(const std::string& utf8, int pixelSize) {
    retryFallback();
    const Faces* chosen = faces(pixelSize);
    std::size_t missing = 0;
    for (std::size_t i = 0; i < utf8.size(); i += engine::utf8::sequenceLength(utf8, i)) {
        const char32_t c = engine::utf8::decode(utf8, i);
        if (chosen) noteMissing(*chosen, c);
        if (!chosen || (!provides(chosen->main.get(), c) && !provides(chosen->fallback.get(), c)))
            ++missing;
    }
    return missing;
}

TextCache::Rendered TextCache::get(const std::string& utf8, int pixelSize, SDL_Color color) {
    if (utf8.empty() || pixelSize < 1) return {};
    // Alpha stays out of the key and render() draws opaque, so one texture serves a label at every
    // step of a fade.
    const std::uint32_t rgb =
        (std::uint32_t(color.r) << 16) | (std::uint32_t(color.g) << 8) | color.b;
    retryFallback();
    if (auto found = index_.find(KeyView{utf8, pixelSize, rgb}); found != index_.end()) {
        // Splicing relinks the node without moving the entry, so the iterator held in the index
        // stays valid.
        entries_.splice(entries_.begin(), entries_, found->second);
        const Entry& entry = *found->second;
        return {entry.texture.get(), entry.width, entry.height};
    }

    const Faces* chosen = faces(pixelSize);
    if (!chosen) return {};
    const SurfacePtr surface = render(utf8, *chosen, color);
    if (!surface) return {};
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!texture) return {};
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);

    if (entries_.size() >= capacity_) {
        // The index goes first, because the key it is erased by lives in the entry about to be
        // popped.
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
    Key key{utf8, pixelSize, rgb};
    // Pushed before indexing, since the index stores the new front's iterator; the key is kept in
    // both so that eviction can find its way back.
    entries_.push_front(Entry{key, std::move(texture), surface->w, surface->h});
    index_.emplace(std::move(key), entries_.begin());
    const Entry& entry = entries_.front();
    return {entry.texture.get(), entry.width, entry.height};
}

}  // namespace engine::sdl
