#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <set>
#include <string_view>

#include "net/HostScheduler.h"
#include "reader/SiteReader.h"
#include "reader/Source.h"
#include "runtime/core/BookRows.h"
#include "store/ChapterStore.h"
#include "store/Placeholder.h"

namespace novel {

// How one chapter fetched ahead ended.
enum class PrefetchOutcome { Stored, Placeholder, Failed, Cancelled };
struct PrefetchEvent {
    Text book;
    Text chapter;  // its absolute address
    PrefetchOutcome outcome = PrefetchOutcome::Failed;
    FetchResult fetch;  // without its body
};

// Fetches the chapters after the one shown in the background, through the
// scheduler, and stores each unless it is a stand-in page. Chapters already
// stored, or already on their way, are not asked for again.
class Prefetcher {
public:
    // Where a chapter that is to be kept goes (StoreWriter::PutChapter on the
    // UI; ChapterStore::PutChapter in the command-line tool). Called on a
    // scheduler thread.
    using Keep = std::function<void(StoredChapter)>;
    // Called on a scheduler thread for every chapter that ends.
    using Listener = std::function<void(const PrefetchEvent&)>;

    // `reads` is the store looked into for chapters already there.
    Prefetcher(HostScheduler& scheduler, ChapterStore& reads, Keep keep, PlaceholderRules rules);
    // Cancels what is left (the scheduler ends it within about a second).
    ~Prefetcher();
    Prefetcher(const Prefetcher&) = delete;
    Prefetcher& operator=(const Prefetcher&) = delete;

    // Queues up to `count` chapters of `contents` (addresses in column 1,
    // titles in column 2) after `shownAddress` that are not stored; `count`
    // 0 queues nothing. A shown address not in the contents queues from the
    // start. Returns how many were queued. The chapters are fetched and cut
    // as `source` says (null: the built-in source), their pages joined.
    std::size_t Start(std::string_view book, const ChapterRows& contents, std::string_view shownAddress,
                      std::size_t count, Listener onEvent = {}, const Source* source = nullptr);
    // Ends the book's work (a book closed).
    void Cancel(std::string_view book);
    // Chapters queued and not ended.
    std::size_t Pending() const;

private:
    void Ended(const Text& book, const Text& address, const Text& title, SourceChapterText chapter,
               const Listener& onEvent);

    HostScheduler& scheduler_;
    ChapterStore& reads_;
    Keep keep_;
    PlaceholderRules rules_;
    mutable std::mutex mutex_;
    std::set<Text, std::less<>> onTheWay_;
};

}  // namespace novel
