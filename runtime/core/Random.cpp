/*
 * Seeds a 64-bit Mersenne Twister and draws integers uniformly from a closed range.
 */
#include "runtime/core/Random.h"

#include <chrono>

namespace novel {

void Random::SeedFromClock() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    engine_.seed(static_cast<std::uint64_t>(now));
}

std::int64_t Random::Between(std::int64_t low, std::int64_t high) {
    // An empty range gives `low` instead of calling the distribution.
    if (high < low) return low;
    return std::uniform_int_distribution<std::int64_t>(low, high)(engine_);
}

}  // namespace novel
