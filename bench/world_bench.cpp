// Costs of the world's hot paths: finding by tag and running one frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/null/null_platform.h"
#include "engine/store/profile_store.h"

namespace {

struct Bench {
    engine::NullPlatform platform;
    engine::SimulatedClock clock;
    engine::ProfileStore store{":memory:"};
    engine::World world{engine::WorldServices{platform, clock, store, 1}};
};

struct Mover : engine::Behaviour {
    void tick() override {
        auto p = object().localPosition();
        object().setLocalPosition({p.x + 0.001f, p.y});
    }
};

struct Pulser : engine::Behaviour {
    engine::Routine pulse() {
        for (;;) {
            co_await waitSeconds(0.05);
            object().setLocalRotation(object().localRotation() + 1.0f);
        }
    }
    void start() override { startRoutine(pulse()); }
};

// Appending instead of "literal" + to_string sidesteps a false -Wrestrict of g++ 12.
std::string numbered(const char* prefix, int i) {
    std::string s = prefix;
    s += std::to_string(i);
    return s;
}

// 1000 objects under ten tags, a tenth of them hidden; look up the first and all of one tag.
void populateTags(engine::World& world) {
    for (int i = 0; i < 1000; ++i) {
        auto& o = world.create(numbered("o", i));
        o.setTag(numbered("tag", i % 10));
        if (i % 10 == 3) o.hide();
    }
}

void BM_FindWithTag(benchmark::State& state) {
    Bench b;
    populateTags(b.world);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.world.findWithTag("tag7"));
}
BENCHMARK(BM_FindWithTag);

void BM_FindAllWithTag(benchmark::State& state) {
    Bench b;
    populateTags(b.world);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.world.findAllWithTag("tag7"));
}
BENCHMARK(BM_FindAllWithTag);

void BM_CountWithTag(benchmark::State& state) {
    Bench b;
    populateTags(b.world);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.world.countWithTag("tag7"));
}
BENCHMARK(BM_CountWithTag);

// One frame at 60 fps with 1000 ticking behaviours and 100 running routines.
void BM_Frame1000Behaviours100Routines(benchmark::State& state) {
    Bench b;
    for (int i = 0; i < 1000; ++i)
        b.world.create(numbered("m", i)).add<Mover>();
    for (int i = 0; i < 100; ++i)
        b.world.create(numbered("r", i)).add<Pulser>();
    b.world.frame(1.0 / 60);
    for (auto _ : state)
        b.world.frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Frame1000Behaviours100Routines);

// The same frame while a tenth of the objects are made from a template and removed again.
void BM_FrameWithChurn(benchmark::State& state) {
    Bench b;
    for (int i = 0; i < 1000; ++i)
        b.world.create(numbered("m", i)).add<Mover>();
    engine::Template shot{"shot", [](engine::GameObject& root) {
                              root.setTag("Bullet");
                              root.add<Mover>();
                          }};
    std::vector<engine::ObjectHandle> live;
    for (auto _ : state) {
        for (auto& h : live)
            if (h) h->remove();
        live.clear();
        for (int i = 0; i < 100; ++i)
            live.push_back(b.world.instantiate(shot, {0, 0}).handle());
        b.world.frame(1.0 / 60);
    }
}
BENCHMARK(BM_FrameWithChurn);

}  // namespace

BENCHMARK_MAIN();
