#pragma once

#include <cstdint>
#include <random>

namespace novel {

// The run time's random numbers: seeded from the clock, integers in a closed
// range. One instance per owner; nothing is shared between threads.
class Random {
public:
    void SeedFromClock();
    void Seed(std::uint64_t seed) { engine_.seed(seed); }
    // A uniformly drawn integer in [low, high].
    std::int64_t Between(std::int64_t low, std::int64_t high);

private:
    std::mt19937_64 engine_{5489u};
};

}  // namespace novel
