// Profile store latency: reads come from memory, writes wait for fsync (synchronous=FULL).
// Besides the mean, each benchmark reports p50 and p99 counters.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/store/profile_store.h"

namespace {

constexpr int kKeys = 20;

class BenchDir {
public:
    BenchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dustfront-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed: " + pattern);
        path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    std::filesystem::path file() const { return path_ / "profile.db"; }

private:
    std::filesystem::path path_;
};

std::vector<std::string> keyNames() {
    std::vector<std::string> keys;
    keys.reserve(kKeys);
    for (int i = 0; i < kKeys; ++i)
        keys.push_back("profile.key." + std::to_string(i));
    return keys;
}

// Adds p50 and p99 of the samples (seconds) as counters in the given unit ("ns" or "us").
void reportPercentiles(benchmark::State& state, std::vector<double>& seconds,
                       const std::string& unit) {
    if (seconds.empty()) return;
    std::sort(seconds.begin(), seconds.end());
    const double scale = unit == "ns" ? 1e9 : 1e6;
    auto at = [&](double q) {
        const auto index = static_cast<std::size_t>(q * static_cast<double>(seconds.size() - 1));
        return seconds[index] * scale;
    };
    state.counters["p50_" + unit] = at(0.50);
    state.counters["p99_" + unit] = at(0.99);
}

// One read is a few tens of nanoseconds, close to the clock's own cost, so reads are timed in
// passes over all keys and each pass's mean counts as one sample.
void BM_ReadInt(benchmark::State& state) {
    BenchDir dir;
    engine::ProfileStore store(dir.file());
    const std::vector<std::string> keys = keyNames();
    for (int i = 0; i < kKeys; ++i)
        store.writeInt(keys[i], i);

    std::vector<double> perRead;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& key : keys)
            benchmark::DoNotOptimize(store.readInt(key));
        const std::chrono::duration<double> pass = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(pass.count() / kKeys);
        perRead.push_back(pass.count() / kKeys);
    }
    reportPercentiles(state, perRead, "ns");
    state.SetLabel("per read, " + std::to_string(kKeys) + " keys");
}
// A fixed count: with per-read manual time a time budget would mean twenty times as many passes.
BENCHMARK(BM_ReadInt)->UseManualTime()->Iterations(200'000);

void BM_WriteInt(benchmark::State& state) {
    BenchDir dir;
    engine::ProfileStore store(dir.file());
    const std::vector<std::string> keys = keyNames();
    for (int i = 0; i < kKeys; ++i)
        store.writeInt(keys[i], i);

    std::vector<double> perWrite;
    std::int32_t value = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        store.writeInt(keys[static_cast<std::size_t>(value) % kKeys], value);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        perWrite.push_back(took.count());
        ++value;
    }
    if (store.savePending()) state.SkipWithError("writes did not reach the disk");
    reportPercentiles(state, perWrite, "us");
    state.SetLabel("one transaction and fsync per write");
}
BENCHMARK(BM_WriteInt)->UseManualTime()->MinTime(0.5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
