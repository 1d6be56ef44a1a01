// The shipped levels as the built-in player plays them: each level is built as the program builds
// it (maps from assets/maps, a fresh profile at that level), the player added as a system, and
// every World::frame of 1/60 s timed until the level ends. No rendering: the simulation alone.
//
// The player is the input of the run, not part of the simulation: what it spends itself (its
// grid of the level on the first frame, its paths) is timed apart and taken off the frame, and the
// figures come both ways.
//
// A run is the same on every pass (fixed seed, simulated clock), so each level is played a few
// times and every frame keeps the fastest of its passes: other work on the machine only ever
// adds time, and what is left of a slow frame is the frame's own cost. Also counted: the level's
// load (loadScene) and the heap allocations of every frame (every malloc: operator new, Box2D's
// b2Alloc and the rest), and how many of the quiet frames allocated: those in which no object is
// made or removed, nor was in the frame before (a made object allocates, and starts the next
// frame with its routines).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "allocation_counter.h"
#include "churn.h"
#include "engine/core/world.h"
#include "engine/platform/null/null_platform.h"
#include "engine/render/render_system.h"
#include "engine/store/profile_store.h"
#include "engine/ui/ui_system.h"
#include "game/autoplay/autoplay_agent.h"
#include "game/core/keys.h"
#include "game/core/level_source.h"
#include "game/core/profile.h"
#include "game/scenes/scenes.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::filesystem::path kMaps =
    std::filesystem::path(__FILE__).parent_path() / "../assets/maps";
constexpr double kFrame = 1.0 / 60.0;
constexpr std::int32_t kToday = 20250305;
constexpr std::uint64_t kSeed = 1;
// Far beyond the longest level; a level still going then is reported as unfinished.
constexpr int kMaxFrames = 60 * 60 * 10;
constexpr int kPasses = 3;
// Goal: no frame of the simulation above this (release build).
constexpr double kWorstGoalMs = 0.5;
constexpr double kLoadGoalMs = 30.0;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The built-in player with its own time and allocations counted apart from the frame's.
class TimedPlayer final : public engine::System {
public:
    TimedPlayer()
        : agent_(std::make_unique<game::autoplay::AutoplayAgent>(
              game::autoplay::AutoplayAgent::Options{})) {}

    void input(engine::World& world) override {
        counted([&] { agent_->input(world); });
    }
    void heldInput(engine::World& world) override {
        counted([&] { agent_->heldInput(world); });
    }
    const game::autoplay::AutoplayAgent& agent() const { return *agent_; }

    Clock::duration spent{};
    std::uint64_t allocations = 0;

private:
    template <class F>
    void counted(F&& work) {
        const std::uint64_t before = bench::allocationCount();
        const auto start = Clock::now();
        work();
        spent += Clock::now() - start;
        allocations += bench::allocationCount() - before;
    }

    std::unique_ptr<game::autoplay::AutoplayAgent> agent_;
};

struct Pass {
    double loadMs = 0.0;
    std::vector<double> frameMs;             // the game's part
    std::vector<double> withPlayerMs;        // the whole frame
    std::vector<std::uint64_t> allocations;  // the game's part
    std::vector<bool> churn;
    bool finished = false;
    bool won = false;
};

// One autoplay run of a level, as `dustfront --headless --autoplay --scene N` plays it on a
// fresh profile that has seen the tutorial.
Pass play(int level) {
    engine::NullPlatform platform;
    engine::SimulatedClock clock(engine::LocalDateTime{2025, 3, 5, 12, 0, 0, 0});
    engine::ProfileStore store(":memory:");
    engine::World world(engine::WorldServices{platform, clock, store, kSeed});
    game::LevelSource levels;
    levels.mapsFolder = kMaps;
    world.setService<game::LevelSource>(&levels);
    game::firstRun(store, "Autoplay", kToday);
    store.writeInt(game::keys::Level, level);
    store.writeString(game::keys::tutorial, "a");

    engine::ui::UiSystem::of(world);
    auto& player = world.addSystem(std::make_unique<TimedPlayer>());
    const game::autoplay::AutoplayAgent& agent = player.agent();
    engine::render::RenderSystem::of(world);
    game::registerScenes(world);
    bench::Churn churn;
    world.addObserver(&churn);

    Pass pass;
    pass.frameMs.reserve(kMaxFrames);
    pass.withPlayerMs.reserve(kMaxFrames);
    pass.allocations.reserve(kMaxFrames);
    pass.churn.reserve(kMaxFrames);
    const auto loadStart = Clock::now();
    world.loadScene(level);
    pass.loadMs = ms(Clock::now() - loadStart);
    churn.lookAt(world);
    if (!levels.lastError.empty()) {
        std::fprintf(stderr, "level %d: %s\n", level, levels.lastError.c_str());
        return pass;
    }
    for (int k = 0; k < kMaxFrames && !agent.finished(); ++k) {
        churn.changed = false;
        player.spent = {};
        player.allocations = 0;
        const std::uint64_t before = bench::allocationCount();
        const auto start = Clock::now();
        world.frame(kFrame);
        const auto took = Clock::now() - start;
        churn.lookAt(world);
        pass.allocations.push_back(bench::allocationCount() - before - player.allocations);
        pass.withPlayerMs.push_back(ms(took));
        pass.frameMs.push_back(ms(took - player.spent));
        pass.churn.push_back(churn.changed);
    }
    world.removeObserver(&churn);
    pass.finished = agent.finished();
    pass.won = !agent.results().empty() && agent.results().back().won;
    return pass;
}

double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

struct LevelFigures {
    int frames = 0;
    double loadMs = 0.0;
    double firstFrameMs = 0.0;
    double medianMs = 0.0;
    double p99Ms = 0.0;
    double worstMs = 0.0;
    int worstFrame = 0;
    double medianWithPlayerMs = 0.0;
    double worstWithPlayerMs = 0.0;
    double allocationsPerFrame = 0.0;
    int quietFrames = 0;
    int quietFramesAllocating = 0;
    std::uint64_t mostInAQuietFrame = 0;
    bool won = false;
};

// Frame by frame, the fastest of the passes.
std::vector<double> fastestOf(const std::vector<Pass>& passes, std::vector<double> Pass::*times) {
    std::vector<double> fastest = passes.front().*times;
    for (const Pass& p : passes)
        for (std::size_t k = 0; k < fastest.size(); ++k)
            fastest[k] = std::min(fastest[k], (p.*times)[k]);
    return fastest;
}

LevelFigures figuresOf(const std::vector<Pass>& passes) {
    LevelFigures f;
    const Pass& first = passes.front();
    const std::vector<double> game = fastestOf(passes, &Pass::frameMs);
    const std::vector<double> whole = fastestOf(passes, &Pass::withPlayerMs);
    f.loadMs = first.loadMs;
    for (const Pass& p : passes)
        f.loadMs = std::min(f.loadMs, p.loadMs);
    f.frames = static_cast<int>(game.size());
    f.firstFrameMs = game.empty() ? 0.0 : game.front();
    f.medianMs = quantile(game, 0.5);
    f.p99Ms = quantile(game, 0.99);
    const auto worst = std::max_element(game.begin(), game.end());
    f.worstMs = worst == game.end() ? 0.0 : *worst;
    f.worstFrame = static_cast<int>(worst - game.begin());
    f.medianWithPlayerMs = quantile(whole, 0.5);
    f.worstWithPlayerMs = whole.empty() ? 0.0 : *std::max_element(whole.begin(), whole.end());
    std::uint64_t allocations = 0;
    for (std::size_t k = 0; k < game.size(); ++k) {
        allocations += first.allocations[k];
        // Quiet: no object made or removed in this frame or the one before (whose new objects
        // start in this one), past the first second, which settles the scene.
        if (k < 60 || first.churn[k] || first.churn[k - 1]) continue;
        ++f.quietFrames;
        if (first.allocations[k] == 0) continue;
        ++f.quietFramesAllocating;
        f.mostInAQuietFrame = std::max(f.mostInAQuietFrame, first.allocations[k]);
    }
    f.allocationsPerFrame =
        static_cast<double>(allocations) / static_cast<double>(std::max(f.frames, 1));
    f.won = first.won;
    return f;
}

void BM_Level(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    LevelFigures f;
    for (auto _ : state) {
        std::vector<Pass> passes;
        for (int i = 0; i < kPasses; ++i)
            passes.push_back(play(level));
        const Pass& first = passes.front();
        for (const Pass& p : passes)
            if (p.frameMs.size() != first.frameMs.size() || p.allocations != first.allocations) {
                state.SkipWithError("the passes of a level did not play the same");
                return;
            }
        if (!first.finished) {
            state.SkipWithError("the level did not end");
            return;
        }
        f = figuresOf(passes);
        double total = 0.0;
        for (double t : first.frameMs)
            total += t;
        state.SetIterationTime(total / 1000.0);
    }
    state.counters["frames"] = f.frames;
    state.counters["load_ms"] = f.loadMs;
    state.counters["first_frame_ms"] = f.firstFrameMs;
    state.counters["median_ms"] = f.medianMs;
    state.counters["p99_ms"] = f.p99Ms;
    state.counters["worst_ms"] = f.worstMs;
    state.counters["worst_frame"] = f.worstFrame;
    state.counters["median_with_player_ms"] = f.medianWithPlayerMs;
    state.counters["worst_with_player_ms"] = f.worstWithPlayerMs;
    state.counters["allocs_per_frame"] = f.allocationsPerFrame;
    state.counters["quiet_frames"] = f.quietFrames;
    state.counters["quiet_allocating"] = f.quietFramesAllocating;
    state.counters["quiet_most_allocs"] = static_cast<double>(f.mostInAQuietFrame);
    state.counters["won"] = f.won ? 1 : 0;
}
BENCHMARK(BM_Level)
    ->DenseRange(1, game::kLevelCount)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The usual table, then one line per level and the goals.
class SummaryReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            std::map<std::string, double> line;
            for (const auto& [name, counter] : run.counters)
                line[name] = counter.value;
            lines_[std::stoi(run.run_name.args)] = line;
        }
    }

    void printSummary() const {
        if (lines_.empty()) return;
        std::printf(
            "\nSimulation frame time per level in ms (fastest of %d passes per frame; the\n"
            "player's own work taken off, then with it)\n",
            kPasses);
        std::printf("%5s %6s %6s %6s %7s %7s %7s %8s %8s %7s %9s\n", "level", "frames", "load",
                    "first", "median", "p99", "worst", "median+p", "worst+p", "allocs",
                    "quiet+new");
        double worst = 0.0, worstWithPlayer = 0.0, load = 0.0;
        double quiet = 0.0, quietAllocating = 0.0;
        for (const auto& [level, l] : lines_) {
            auto at = [&](const char* name) {
                auto it = l.find(name);
                return it == l.end() ? 0.0 : it->second;
            };
            std::printf("%5d %6.0f %6.2f %6.3f %7.4f %7.4f %7.4f %8.4f %8.3f %7.2f %4.0f/%.0f\n",
                        level, at("frames"), at("load_ms"), at("first_frame_ms"), at("median_ms"),
                        at("p99_ms"), at("worst_ms"), at("median_with_player_ms"),
                        at("worst_with_player_ms"), at("allocs_per_frame"), at("quiet_allocating"),
                        at("quiet_frames"));
            worst = std::max(worst, at("worst_ms"));
            worstWithPlayer = std::max(worstWithPlayer, at("worst_with_player_ms"));
            load = std::max(load, at("load_ms") + at("first_frame_ms"));
            quiet += at("quiet_frames");
            quietAllocating += at("quiet_allocating");
        }
        std::printf(
            "worst frame of all levels: %.3f ms (goal <= %.1f ms: %s); with the player's "
            "own work %.3f ms\n",
            worst, kWorstGoalMs, worst <= kWorstGoalMs ? "met" : "missed", worstWithPlayer);
        std::printf("slowest level load and first frame: %.2f ms (goal <= %.0f ms: %s)\n", load,
                    kLoadGoalMs, load <= kLoadGoalMs ? "met" : "missed");
        std::printf("quiet frames that allocated: %.0f of %.0f (goal 0: %s)\n", quietAllocating,
                    quiet, quietAllocating == 0 ? "met" : "missed");
    }

private:
    std::map<int, std::map<std::string, double>> lines_;
};

}  // namespace

int main(int argc, char** argv) {
    // The allocation count is only worth reading if it sees every way the game allocates.
    if (const std::string_view missed = bench::missedAllocator(); !missed.empty()) {
        std::fprintf(stderr, "level_bench: the allocation count misses %.*s\n",
                     static_cast<int>(missed.size()), missed.data());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // What the program makes once, on first use (the built-in settings, for one), is made in
    // this untimed level: otherwise the first measured pass would allocate what the next ones
    // do not, and the passes would not be the same.
    play(1);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
