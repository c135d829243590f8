/*
 * Moves Prefetcher calls off the caller's thread. Start and Cancel push jobs onto a deque under
 * the mutex, and a single worker runs them in order. A job with no contents stands for a cancel,
 * queued behind any start of the book that may be running now. Stop sets the flag, empties the
 * queue and joins the worker.
 */
#include "store/PrefetchStarts.h"

#include <algorithm>

namespace novel {

PrefetchStarts::PrefetchStarts(Prefetcher& prefetcher)
    : prefetcher_(prefetcher), thread_([this] { Run(); }) {}

PrefetchStarts::~PrefetchStarts() { Stop(); }

void PrefetchStarts::Start(Text book, ChapterRows contents, Text shownAddress, std::size_t count,
                           Prefetcher::Listener onEvent, const Source* source) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(Job{std::move(book), std::move(contents), std::move(shownAddress), count,
                            std::move(onEvent), source ? std::optional<Source>(*source) : std::nullopt});
    }
    changed_.notify_one();
}

void PrefetchStarts::Cancel(const Text& book) {
    {
        std::lock_guard lock(mutex_);
        // Starts of this book that have not run yet are dropped.
        std::erase_if(jobs_, [&](const Job& job) { return job.book == book; });
        // After a start of the book that may be running now.
        if (!stopping_) jobs_.push_back(Job{book, std::nullopt, {}, 0, {}, std::nullopt});
    }
    changed_.notify_one();
    prefetcher_.Cancel(book);
}

void PrefetchStarts::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    changed_.notify_one();
    // After the first join the thread is no longer joinable, so a later Stop, such as the
    // destructor's, does nothing.
    if (thread_.joinable()) thread_.join();
}

void PrefetchStarts::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Stopping wins over waiting jobs, so none runs after Stop.
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // The lock is released while the prefetcher works, so Start and Cancel callers do not wait
        // on it.
        lock.unlock();
        if (job.contents)
            prefetcher_.Start(job.book, *job.contents, job.shownAddress, job.count, std::move(job.onEvent),
                              job.source ? &*job.source : nullptr);
        else
            prefetcher_.Cancel(job.book);
        lock.lock();
    }
}

}  // namespace novel
