#pragma once

#include <cstdint>

namespace novel {

// Milliseconds since an arbitrary start, as a 32-bit counter that wraps
// around like the system tick count it stands for.
std::uint32_t TickCount();

// Milliseconds from `earlier` to `later` on the wrapping counter: correct as
// long as the true distance is below 2^32 ms (about 49 days).
inline std::uint32_t TicksBetween(std::uint32_t earlier, std::uint32_t later) { return later - earlier; }

}  // namespace novel
