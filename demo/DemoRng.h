#pragma once

#include <cstdint>

namespace novel::demo {

// A small deterministic generator (splitmix64): the demo site draws every
// choice from one of these, seeded from what is being generated, so the same
// page comes out on every run and on every machine.
class DemoRng {
public:
    explicit DemoRng(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A number in [0, n); 0 when n is not positive.
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

    // A number in [low, high].
    int Between(int low, int high) { return low + Below(high - low + 1); }

    template <typename List>
    const auto& Pick(const List& list) {
        return list[static_cast<std::size_t>(Below(static_cast<int>(list.size())))];
    }

private:
    std::uint64_t state_;
};

}  // namespace novel::demo
