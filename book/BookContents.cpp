/*
 * Turns the scheduler's callback fetches into blocking calls, and fetches and cuts a book's
 * contents pages. FetchQueued enqueues one GET, then waits on state it shares with the callback,
 * checking the caller's cancel flag between waits. FetchContentsWith walks the joined contents
 * pages, taking book facts from the first page and chapter rows from each page. The two public
 * entry points differ only in how each page is fetched: queued in the caller's group, or at once
 * on the caller's thread through FetchNow.
 */
#include "book/BookContents.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "net/RegexExtract.h"
#include "reader/SiteReader.h"
#include "reader/SourcePages.h"

namespace novel {

FetchResult FetchQueued(HostScheduler& scheduler, const std::string& group, std::string_view url,
                        const std::atomic<bool>* cancel) {
    // Passes no extra request lines; the cancel pointer goes on unchanged.
    return FetchQueued(scheduler, group, url, {}, cancel);
}

FetchResult FetchQueued(HostScheduler& scheduler, const std::string& group, std::string_view url,
                        std::string_view headers, const std::atomic<bool>* cancel) {
    // Shared with the callback, which may outlive a cancelled wait by a moment.
    struct Waiting {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        FetchResult result;
    };
    // The loop below leaves only once the callback has set done, so a cancel shortens the wait
    // only as far as the scheduler ends the request and calls back.
    auto waiting = std::make_shared<Waiting>();
    scheduler.Enqueue(group, Text(url), Text(headers), [waiting](FetchResult result) {
        std::lock_guard lock(waiting->mutex);
        waiting->result = std::move(result);
        waiting->done = true;
        waiting->ended.notify_all();
    });
    std::unique_lock lock(waiting->mutex);
    bool cancelled = false;
    while (!waiting->done) {
        // Wakes at least every 200 ms, so a cancel flag set without any notify is still seen
        // within about that time; spurious wakeups simply loop.
        waiting->ended.wait_for(lock, std::chrono::milliseconds(200));
        if (!cancelled && cancel != nullptr && cancel->load()) {
            // Set before cancelling so the group is cancelled once, however long the callback then
            // takes.
            cancelled = true;
            // The mutex is released around Cancel so the callback, if it runs meanwhile, is not
            // blocked by this thread.
            lock.unlock();
            scheduler.Cancel(group);
            lock.lock();
        }
    }
    return std::move(waiting->result);
}

namespace {

FetchedContents FetchContentsWith(const Source& site, std::string_view bookAddress, const PageFetch& fetch,
                                  const std::atomic<bool>* cancel) {
    FetchedContents contents;
    const PagesResult run =
        FetchJoinedPages(site, GetRequest(Text(bookAddress)), site.contents.next, fetch, cancel,
                         [&, first = true](const SitePage& page, const ScanLimits& limits) mutable {
                             // `first` is a mutable capture, so facts come from the first page
                             // only, while every page appends rows to the same contents.chapters.
                             if (first) contents.facts = CutBookFacts(site, page, limits);
                             first = false;
                             return CutContents(site, page, bookAddress, contents.chapters, limits);
                         });
    contents.fetch = run.fetch;
    // A page that failed, or a scan cut short, takes the whole contents with it.
    if (!contents.fetch.Succeeded() || run.scan != ScanStatus::Complete) contents.chapters = ChapterRows();
    return contents;
}

}  // namespace

FetchedContents FetchContentsQueued(HostScheduler& scheduler, const std::string& group,
                                    std::string_view bookAddress, const std::atomic<bool>* cancel,
                                    const Source* source) {
    // A null source falls back to the built-in one.
    const Source& site = source != nullptr ? *source : BuiltInSource();
    return FetchContentsWith(
        site, bookAddress,
        [&](const PageRequest& request) {
            // Headers are worked out per page address, so each later page of a split contents gets
            // its own request lines.
            return FetchQueued(scheduler, group, request.address,
                               SiteHeadersFor(site.headers, site.base, request.address), cancel);
        },
        cancel);
}

FetchedContents FetchContentsNow(HostScheduler& scheduler, std::string_view bookAddress,
                                 const std::atomic<bool>* cancel, const Source* source) {
    const Source& site = source != nullptr ? *source : BuiltInSource();
    return FetchContentsWith(
        site, bookAddress,
        [&](const PageRequest& request) {
            return scheduler.FetchNow(request.address,
                                      SiteHeadersFor(site.headers, site.base, request.address), cancel);
        },
        cancel);
}

}  // namespace novel
