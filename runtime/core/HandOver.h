#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace novel {

// Hands whole values from worker threads to the one thread that owns what
// they are applied to. A worker builds its result completely, then posts it
// in one move; the owner takes everything posted so far and applies it. The
// owner therefore never sees a value that is still being built. Once the
// owner closes the hand-over (it is going away), posts are refused and the
// workers drop their results.
template <typename T>
class HandOver {
public:
    // False when the hand-over is closed; `value` is then dropped.
    bool Post(T value) {
        {
            std::lock_guard lock(mutex_);
            if (closed_) return false;
            queue_.push_back(std::move(value));
        }
        posted_.notify_one();
        return true;
    }

    // Everything posted so far, oldest first; waits up to `wait` when nothing
    // is there yet.
    std::vector<T> TakeAll(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
        std::unique_lock lock(mutex_);
        if (queue_.empty() && wait.count() > 0)
            posted_.wait_for(lock, wait, [this] { return !queue_.empty() || closed_; });
        std::vector<T> taken(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
        queue_.clear();
        return taken;
    }

    // Refuses every later post and drops what was not taken.
    void Close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
            queue_.clear();
        }
        posted_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<T> queue_;
    bool closed_ = false;
};

}  // namespace novel
