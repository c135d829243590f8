#pragma once

#include <chrono>
#include <future>

namespace novel::test {

// Runs `fetch` on another thread and says whether it ended within `bound`, a
// guard against a hang set far above the limit under test (the default
// limits would overrun it). On success its result is stored in `result`.
template <typename Fetch, typename Result>
bool EndsWithin(std::chrono::seconds bound, Fetch fetch, Result& result) {
    auto running = std::async(std::launch::async, fetch);
    if (running.wait_for(bound) != std::future_status::ready) return false;
    result = running.get();
    return true;
}

}  // namespace novel::test
