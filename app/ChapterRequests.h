#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace novel::app {

// Orders the chapter workers of the program. Every accepted chapter link is
// a numbered request; workers finish in any order, and one that finishes
// after a newer request must neither put its page over the newer page nor
// point the pane at it. Without this the pane ends on whichever chapter's
// answer came last, not on the chapter the user asked for last.
class ChapterRequests {
public:
    // A chapter link was accepted; the number of its request. UI thread.
    std::uint64_t Ask() { return ++asked_; }
    // Whether no chapter has been asked for since `request`. UI thread.
    bool IsNewest(std::uint64_t request) const { return request == asked_; }

    // Runs `write` unless the page of a newer request has been written
    // already; writes run one at a time. Any thread.
    void WriteUnlessSuperseded(std::uint64_t request, const std::function<void()>& write) {
        std::lock_guard lock(writing_);
        if (request < written_) return;
        write();
        written_ = request;
    }

private:
    std::uint64_t asked_ = 0;
    std::mutex writing_;
    std::uint64_t written_ = 0;
};

}  // namespace novel::app
