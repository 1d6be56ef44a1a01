#include "engine/core/random.h"

#include <algorithm>

namespace engine {
namespace {

std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

std::uint64_t splitmix64(std::uint64_t& state) {
    state += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

constexpr std::uint32_t kFloatSteps = (1u << 24) - 1;

}  // namespace

Random::Random(std::uint64_t seed) : s_{} {
    reseed(seed);
}

// splitmix64 spreads even seeds like 0 and 1 over the whole state and can never produce the
// all-zero state xoshiro gets stuck in.
void Random::reseed(std::uint64_t seed) {
    std::uint64_t state = seed;
    for (auto& word : s_)
        word = splitmix64(state);
}

std::uint64_t Random::nextU64() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    // The span of two ints always fits in 32 unsigned bits, so Lemire's method works on a 32-bit
    // draw with a plain 64-bit product; no 128-bit type needed on any platform.
    const auto span = static_cast<std::uint32_t>(std::int64_t{b} - std::int64_t{a});
    auto x = static_cast<std::uint32_t>(nextU64() >> 32);
    std::uint64_t m = std::uint64_t{x} * span;
    auto low = static_cast<std::uint32_t>(m);
    if (low < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            x = static_cast<std::uint32_t>(nextU64() >> 32);
            m = std::uint64_t{x} * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(std::int64_t{a} + static_cast<std::int64_t>(m >> 32));
}

float Random::range(float a, float b) {
    const auto k = static_cast<std::uint32_t>(nextU64() >> 40);
    // The top step returns the end itself: with ends of very different size, a + (b - a) can
    // round away from b.
    if (k == kFloatSteps) return b;
    const double t = static_cast<double>(k) / kFloatSteps;
    // Double keeps b - a finite for any two finite floats. Separate statements stop a compiler
    // from fusing the multiply-add, which would change results between devices.
    const double span = static_cast<double>(b) - static_cast<double>(a);
    const double offset = span * t;
    const double value = static_cast<double>(a) + offset;
    const auto result = static_cast<float>(value);
    return std::clamp(result, std::min(a, b), std::max(a, b));
}

}  // namespace engine
