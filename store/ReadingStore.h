#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/HostScheduler.h"
#include "runtime/core/Settings.h"
#include "store/ChapterStore.h"
#include "store/PrefetchStarts.h"
#include "store/Prefetcher.h"
#include "store/StoreWriter.h"
#include "store/StoredReading.h"

namespace novel {

// What the reading store tells its owner. Each may be called on any thread
// (a scheduler or writer thread); the owner hands it to the UI thread.
struct ReadingStoreEvents {
    // A problem with the store, once per reason: it could not be opened (told
    // from the constructor) or a write failed.
    std::function<void(const StoreStatus&)> storeProblem;
    // A host was paused (403, or failing again and again).
    std::function<void(const HostEvent&)> hostPaused;
    // A chapter fetched ahead ended (stored, stand-in, failed, cancelled).
    std::function<void(const PrefetchEvent&)> prefetched;
    // A batch of kept chapters went into the full-text index (the writer's
    // thread): how many still wait.
    std::function<void(const IndexProgress&)> indexProgress;
};

// How a chapter is asked for: `cancel` ends its fetch; `refetch` fetches
// even a stored chapter (reload); `source` is the book's (null: the
// built-in one).
struct ChapterAsk {
    const std::atomic<bool>* cancel = nullptr;
    bool refetch = false;
    const Source* source = nullptr;
};

// Everything reading needs from the store, the writer, the scheduler and
// fetching ahead, made from the settings. Without a usable store (store=off,
// or a file that is damaged, newer or read-only) every chapter is fetched as
// before and nothing is stored or fetched ahead.
class ReadingStore {
public:
    ReadingStore(const Settings& settings, FetchOptions options, ReadingStoreEvents events);
    // Stops: see Stop.
    ~ReadingStore();
    ReadingStore(const ReadingStore&) = delete;
    ReadingStore& operator=(const ReadingStore&) = delete;

    bool HasStore() const { return reads_ != nullptr; }

    // On a chapter worker: the chapter from the store, else fetched now (never
    // behind background work), written to the chapter page and stored unless
    // it is a stand-in.
    ShownChapter ShowChapter(std::string_view book, std::string_view chapterAddress, std::string_view title,
                             const Path& programFolder, const ChapterAsk& ask = {});
    // The same without writing the page (the worker writes it itself).
    ShownChapter ReadChapter(std::string_view book, std::string_view chapterAddress, std::string_view title,
                             const ChapterAsk& ask = {});

    // Quick reads, fine on the UI thread (microseconds, never behind a write).
    std::optional<ReadingPosition> Position(std::string_view book);
    ChapterRows Contents(std::string_view book);
    std::optional<StoredBook> Book(std::string_view book);
    // New chapters found by a check for updates and not yet seen (0 without a store).
    std::int64_t NewChapters(std::string_view book);
    // The book's row for the bookshelf (all empty without a store) and its kept cover.
    ShelfFacts Facts(std::string_view book);
    std::optional<StoredCover> Cover(std::string_view book);

    // Queued writes: they return at once.
    void SaveBook(StoredBook book);
    void SaveContents(Text book, ChapterRows chapters);
    void SavePosition(Text book, ReadingPosition position);
    // The book was opened: its new-chapter mark goes.
    void ClearNewChapters(Text book);
    void SetGroup(Text book, Text group);
    void SaveCover(Text book, StoredCover cover);
    // Waits until the writes queued before the call are done.
    void FlushWrites();

    // For whole-book downloads, exports and checks for updates (book/),
    // run on a worker with a store connection of its own
    // (ChapterStore::Open(StoreFile())): the one scheduler, so its per-host
    // limits hold across reading, fetching ahead and every download.
    HostScheduler& Scheduler() { return *scheduler_; }
    const PlaceholderRules& Placeholders() const { return rules_; }
    // The store's file; empty when there is no usable store.
    const Path& StoreFile() const { return storeFile_; }

    // Fetches the `prefetch=` chapters after `shownAddress` ahead, as the
    // book's `source` cuts them (null: the built-in one). Returns at once:
    // the chapters are looked up and queued on a thread of the store's.
    void Prefetch(std::string_view book, const ChapterRows& contents, std::string_view shownAddress,
                  const Source* source = nullptr);
    // The book was closed: its work ends (queued at once, running within about a second).
    void CloseBook(std::string_view book);
    // At exit, once the chapter workers have ended: background work
    // cancelled and its threads ended (about a second), then the queued
    // writes written. Reads still work; writes are dropped. Idempotent.
    void Stop();

private:
    ChapterShowing Showing(const ChapterAsk& ask) const;

    int prefetchCount_;
    FetchOptions options_;  // of a reader's own fetch (its limits)
    PlaceholderRules rules_;
    ReadingStoreEvents events_;
    Path storeFile_;
    std::unique_ptr<ChapterStore> reads_;
    std::unique_ptr<StoreWriter> writer_;
    std::unique_ptr<HostScheduler> scheduler_;
    std::unique_ptr<Prefetcher> prefetcher_;
    std::unique_ptr<PrefetchStarts> starts_;
};

// The scheduler's policy the settings ask for.
SchedulerPolicy SchedulerPolicyFrom(const Settings& settings);

}  // namespace novel
