// A busy frame on SDL's software renderer at 1280x720: 1000 sprites and 50 labels. Software is
// the slowest path the game can take (no GPU), so it bounds what a frame costs.
// Cold: every texture is rasterised or rendered again (the first frame of a scene). Warm: the
// caches hold everything (every later frame).
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/sdl/sdl_backend.h"
#include "engine/platform/sdl/sdl_platform.h"

namespace {

using engine::Color;
using engine::render::PixelRect;
using engine::render::TextAlign;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSprites = 1000;
constexpr int kLabels = 50;

const std::array<const char*, 5> kArt = {"demo/crate", "demo/soldier", "demo/button",
                                         "ui/stick-base", "ui/stick-knob"};

// Holds the arguments of one backend sprite call. They are built before the timed loop, so
// formatting names and computing positions stay out of the measurement.
struct SpriteCall {
    std::string name;
    PixelRect rect;
    float degrees;
    Color tint;
    bool flipX;
};

struct TextCall {
    std::string text;
    PixelRect rect;
    float size;
    TextAlign align;
};

// A spread of sizes (so several size steps per sprite), turns and tints, the same every run.
std::vector<SpriteCall> spriteCalls() {
    std::vector<SpriteCall> calls;
    for (int i = 0; i < kSprites; ++i) {
        const float size = float(24 + (i % 5) * 16);
        // The remainders wrap the position into the frame: i = 40 gives x = 1480 % 1280 = 200 and
        // y = 2120 % 720 = 680, turned 40 degrees, untinted and unflipped.
        calls.push_back({kArt[i % kArt.size()],
                         {float((i * 37) % kWidth), float((i * 53) % kHeight), size, size},
                         i % 4 == 0 ? float(i % 360) : 0.0f,
                         i % 7 == 0 ? Color{1, 0.6f, 0.6f, 0.9f} : Color{},
                         i % 3 == 0});
    }
    return calls;
}

std::vector<TextCall> textCalls() {
    std::vector<TextCall> calls;
    calls.reserve(kLabels);
    for (int i = 0; i < kLabels; ++i) {
        const int column = i % 5;
        const int row = i / 5;
        // Five columns of 256 and ten rows of 72 tile the 1280x720 frame exactly, so changing
        // kLabels or the frame size breaks the fit. Label 7 lands in column 2, row 1, at (512, 72)
        // with size 24.
        calls.push_back({"Label " + std::to_string(i) + ": 1234 gems",
                         {float(column * 256), float(row * 72), 256, 72},
                         i % 2 ? 24.0f : 32.0f,
                         TextAlign(i % 3)});
    }
    return calls;
}

std::unique_ptr<engine::sdl::OffscreenRenderer> offscreen() {
    std::string error;
    auto renderer =
        engine::sdl::OffscreenRenderer::create(kWidth, kHeight, engine::sdl::findAssets(), error);
    // A null renderer becomes an exception carrying the error text, so callers can use the result
    // unchecked.
    if (!renderer) throw std::runtime_error(error);
    return renderer;
}

// Both benchmarks draw through this function, so their timings differ by cache state and not by
// workload.
void drawFrame(engine::render::Backend& backend, const std::vector<SpriteCall>& sprites,
               const std::vector<TextCall>& texts) {
    backend.begin(Color{0.1f, 0.1f, 0.12f, 1.0f});
    for (const SpriteCall& s : sprites)
        backend.sprite(s.name, s.rect, s.degrees, s.tint, s.flipX);
    for (const TextCall& t : texts)
        backend.text(t.text, t.rect, t.size, Color{}, t.align);
    backend.end();
}

void BM_FrameColdCaches(benchmark::State& state) {
    const auto sprites = spriteCalls();
    const auto texts = textCalls();
    auto renderer = offscreen();
    // The cast gives access to clearCaches; the reference form throws std::bad_cast if the backend
    // is of another type.
    auto& backend = dynamic_cast<engine::sdl::SdlBackend&>(renderer->backend());
    for (auto _ : state) {
        // Clearing happens with the clock stopped, so only the refilling that drawing causes is
        // timed.
        state.PauseTiming();
        backend.clearCaches();
        state.ResumeTiming();
        drawFrame(backend, sprites, texts);
    }
    // kIsRate divides the iteration count by the measured seconds: 60 frames in 0.5 s report 120.
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FrameWarmCaches(benchmark::State& state) {
    const auto sprites = spriteCalls();
    const auto texts = textCalls();
    auto renderer = offscreen();
    // This untimed frame fills the caches; without it the first iteration would add cold costs to
    // the mean.
    drawFrame(renderer->backend(), sprites, texts);
    for (auto _ : state)
        drawFrame(renderer->backend(), sprites, texts);
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_FrameColdCaches)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_FrameWarmCaches)->Unit(benchmark::kMillisecond)->MinTime(0.3);

}  // namespace

BENCHMARK_MAIN();
