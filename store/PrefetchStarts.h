#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "reader/Source.h"
#include "runtime/core/BookRows.h"
#include "store/Prefetcher.h"

namespace novel {

// Runs a prefetcher's starts one at a time on a thread of its own. A start
// looks every chapter up in the store and queues each one missing, which for
// a thousand chapters takes tens of milliseconds: the reader's thread hands
// it over and goes on at once.
class PrefetchStarts {
public:
    explicit PrefetchStarts(Prefetcher& prefetcher);
    // Stops: see Stop.
    ~PrefetchStarts();
    PrefetchStarts(const PrefetchStarts&) = delete;
    PrefetchStarts& operator=(const PrefetchStarts&) = delete;

    // Prefetcher::Start, later, on the thread. The source (null: the
    // built-in one) is copied, so the caller's may go away meanwhile.
    void Start(Text book, ChapterRows contents, Text shownAddress, std::size_t count,
               Prefetcher::Listener onEvent, const Source* source = nullptr);
    // Ends the book's work: its starts not yet run are dropped, what it has
    // queued is cancelled now, and what a start running now queues is
    // cancelled once that start is done.
    void Cancel(const Text& book);
    // Drops the starts not yet run and waits for the one running. Nothing
    // is queued afterwards. Idempotent.
    void Stop();

private:
    struct Job {
        Text book;
        std::optional<ChapterRows> contents;  // none: cancel the book
        Text shownAddress;
        std::size_t count = 0;
        Prefetcher::Listener onEvent;
        std::optional<Source> source;
    };
    void Run();

    Prefetcher& prefetcher_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace novel
