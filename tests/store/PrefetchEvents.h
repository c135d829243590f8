#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "net/HostScheduler.h"
#include "store/Prefetcher.h"

namespace novel::test {

// A scheduler policy without the gap between requests, for tests that fetch
// many chapters.
inline SchedulerPolicy NoGap() {
    SchedulerPolicy policy;
    policy.gapLow = policy.gapHigh = std::chrono::milliseconds(0);
    return policy;
}

// The events of a prefetch, waited for with a generous bound.
class PrefetchEvents {
public:
    Prefetcher::Listener Listener() {
        return [this](const PrefetchEvent& event) {
            std::lock_guard lock(mutex_);
            events_.push_back(event);
            changed_.notify_all();
        };
    }
    std::vector<PrefetchEvent> WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(30), [&] { return events_.size() >= count; });
        return events_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<PrefetchEvent> events_;
};

}  // namespace novel::test
