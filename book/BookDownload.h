#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "net/HostScheduler.h"
#include "reader/SiteReader.h"
#include "reader/Source.h"
#include "runtime/core/BookRows.h"
#include "store/ChapterStore.h"
#include "store/Placeholder.h"

namespace novel {

// What to download: the book's chapters from..to that are not stored yet.
struct DownloadRequest {
    Text book;  // the absolute address of its contents page
    // The book's source: how its contents and chapters are fetched (pages
    // joined) and cut. Null: the built-in source. It must outlive the call.
    const Source* source = nullptr;
    // Recorded in the store when not empty; empty keeps what the store has,
    // or, when it has nothing, takes what the contents page says (the
    // source's `contents.name` and `contents.author`).
    Text name;
    Text author;
    std::size_t from = 1;  // 1-based, inclusive
    std::size_t to = 0;    // inclusive; 0: the last chapter
    // Chapters handed to the scheduler at once. The scheduler's per-host
    // limit decides how many run; this only keeps the queue short, so other
    // work (fetching ahead for the reader, another download) is not stuck
    // behind a whole book.
    std::size_t window = 16;
};

struct DownloadProgress {
    std::size_t done = 0;  // chapters of the range stored or given up on, stored ones before the run included
    std::size_t all = 0;   // chapters in the range
    std::size_t alreadyStored = 0;  // of them, stored before this run
    std::size_t stored = 0;         // stored in this run
    double perSecond = 0;           // chapters ended per second in this run
    // Until the end at that rate; negative while unknown.
    std::chrono::seconds left{-1};
};

struct DownloadFailure {
    std::size_t number = 0;  // 1-based place in the contents
    Text address;
    Text title;
    std::string reason;  // one line for a person, in English
};

enum class DownloadOutcome {
    Done,        // every chapter of the range is stored
    Incomplete,  // some failed (listed)
    Cancelled,
    NoContents,  // the contents could be neither fetched nor found in the store
    StoreFailed  // the store cannot be written (full disk, read-only): stopped
};

struct DownloadSummary {
    DownloadOutcome outcome = DownloadOutcome::NoContents;
    std::string error;  // NoContents, StoreFailed: why, for a person
    std::size_t all = 0;
    std::size_t alreadyStored = 0;          // before this run
    std::size_t stored = 0;                 // in this run
    std::vector<DownloadFailure> failures;  // in contents order
    ChapterRows contents;                   // the contents used (the fetched ones, else the stored ones)
    BookFacts facts;                        // what the fetched contents page said of the book
};

// Called on the thread that runs the download whenever chapters ended.
using DownloadProgressListener = std::function<void(const DownloadProgress&)>;

// Downloads the book on the calling thread (a worker in the window, the
// main thread of the command-line tool) and returns when it ended. The
// contents are fetched again through the scheduler (the stored ones serve
// when that fails) and recorded, with the name and author; then each
// chapter of the range that is not stored is fetched through the scheduler,
// cut and written to `store` unless it is a stand-in page (which counts as
// failed). Run again, it fetches only what is missing. Any number may run
// at once on one scheduler: its per-host limits hold across them all.
// `cancel` ends it within about a second; what was stored stays.
DownloadSummary DownloadBook(HostScheduler& scheduler, ChapterStore& store, const PlaceholderRules& rules,
                             const DownloadRequest& request, const std::atomic<bool>* cancel = nullptr,
                             const DownloadProgressListener& onProgress = {});

// "stand-in page, not stored", ... for a failure's reason.
std::string DownloadSummaryLines(const DownloadSummary& summary);

}  // namespace novel
