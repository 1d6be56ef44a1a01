// Cost of a level frame with many bots sensing, wandering and firing, per bot.
#include <benchmark/benchmark.h>

#include <string>

#include "bot_level.h"
#include "engine/core/world.h"
#include "engine/platform/null/null_platform.h"
#include "engine/store/profile_store.h"
#include "game/maps/level_map.h"

namespace {

struct Level {
    engine::NullPlatform platform;
    engine::SimulatedClock clock;
    engine::ProfileStore store{":memory:"};
    // Declared after the platform, clock and store it is built from: members are constructed in
    // this order and destroyed in reverse, so the world goes first.
    engine::World world{engine::WorldServices{platform, clock, store, 7}};

    explicit Level(int bots) {
        game::LevelMap map;
        map.width = 120;
        map.height = 120;
        map.playerStart = {60, -60};
        map.cameraFarCorner = {200, 200};
        // A fixed seed repeats the layout on every run. The walls are drawn before the bots, so
        // every bot count gets the same walls.
        engine::Random layout(3);
        for (int i = 0; i < 60; ++i) {
            game::Obstacle wall;
            // The map extends towards negative y. A wall reaches 1 to each side of its centre, so
            // this range keeps it inside the 120 x 120 map.
            wall.center = {layout.range(2.0f, 118.0f), layout.range(-118.0f, -2.0f)};
            wall.size = {2, 2};
            map.obstacles.push_back(wall);
        }
        const bench::BotLevel made = bench::loadBotLevel(world, store, map);
        const game::BotTemplates& kinds = made.kinds;
        const engine::Template* roster[] = {&kinds.BotDaiUy, &kinds.BotAka, &kinds.BotSungLuc,
                                            &kinds.BotKhien};
        // The kinds take turns: 100 bots make 25 of each.
        for (int i = 0; i < bots; ++i)
            world.instantiate(*roster[i % 4],
                              {layout.range(4.0f, 116.0f), layout.range(-116.0f, -4.0f)});
        for (int i = 0; i < 120; ++i)
            world.frame(1.0 / 60);  // into the steady state
    }
};

// The level is built and settled before the loop, so only World::frame is timed. The counter works
// out as time / (iterations * bots): a 2 ms frame with 1000 bots shows as 2u.
void BM_LevelFrameWithBots(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    for (auto _ : state)
        level.world.frame(1.0 / 60);
    // Seconds of frame per bot, shown with an SI prefix (u = microseconds).
    state.counters["perBot"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LevelFrameWithBots)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
