// The world's seeded random draws, identical on every platform for the same seed.
#pragma once

#include <cstdint>

namespace engine {

// xoshiro256** seeded through splitmix64. The range mappings are our own, not the standard
// library's distributions, whose results differ between library vendors.
class Random {
public:
    explicit Random(std::uint64_t seed = 1);

    void reseed(std::uint64_t seed);
    std::uint64_t nextU64();
    // A whole number from the half-open range [a, b); a when the range is empty (b <= a).
    int range(int a, int b);
    // A fractional number from the closed range [a, b]; both ends can come out.
    float range(float a, float b);

private:
    std::uint64_t s_[4];
};

}  // namespace engine
