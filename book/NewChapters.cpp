#include "book/NewChapters.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

#include "book/BookContents.h"
#include "reader/SiteReader.h"
#include "store/QueuedPages.h"

namespace novel {

std::vector<std::size_t> NewChapterRows(const TextTable& known, const TextTable& fresh) {
    std::set<std::string_view> seen;
    for (std::size_t row = 1; row <= known.Rows(); ++row) seen.insert(known.At(row, 1));
    std::vector<std::size_t> rows;
    for (std::size_t row = 1; row <= fresh.Rows(); ++row)
        if (!seen.count(fresh.At(row, 1))) rows.push_back(row);
    return rows;
}

std::vector<BookUpdate> CheckForNewChapters(HostScheduler& scheduler, ChapterStore& store,
                                            const std::vector<ShelfBook>& books,
                                            const std::atomic<bool>* cancel) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<FetchResult> results;
        std::vector<TextTable> contents;
        std::size_t left = 0;
    };
    auto shared = std::make_shared<Shared>();
    shared->results.resize(books.size());
    shared->contents.resize(books.size());
    shared->left = books.size();
    const std::string group = "updates\n" + std::to_string(reinterpret_cast<std::uintptr_t>(shared.get()));
    for (std::size_t i = 0; i < books.size(); ++i) {
        // This call waits for every chain, so they may use the caller's source.
        const Source* site = books[i].source != nullptr ? books[i].source : &BuiltInSource();
        auto source = std::shared_ptr<const Source>(std::shared_ptr<const Source>(), site);
        // Cut on the scheduler's thread as each page arrives; each book's
        // pages come one after the other, so its table has one writer.
        EnqueueJoinedPages(
            scheduler, group, source, site->contents.next, GetRequest(books[i].address),
            [shared, site, i, address = books[i].address, cancel](const SitePage& page) {
                return CutContents(*site, page, address, shared->contents[i], cancel);
            },
            [shared, i](PagesResult run) {
                std::lock_guard lock(shared->mutex);
                if (run.fetch.Succeeded() && run.scan != ScanStatus::Complete) {
                    // A scan cut short is no contents.
                    shared->contents[i] = TextTable();
                    if (run.scan == ScanStatus::Stopped) run.fetch.outcome = FetchOutcome::Cancelled;
                }
                shared->results[i] = std::move(run.fetch);
                --shared->left;
                shared->changed.notify_all();
            },
            [cancel] { return cancel != nullptr && cancel->load(); });
    }
    {
        std::unique_lock lock(shared->mutex);
        bool cancelled = false;
        while (shared->left > 0) {
            shared->changed.wait_for(lock, std::chrono::milliseconds(200));
            if (!cancelled && cancel != nullptr && cancel->load()) {
                cancelled = true;
                lock.unlock();
                scheduler.Cancel(group);
                lock.lock();
            }
        }
    }

    std::vector<BookUpdate> updates;
    for (std::size_t i = 0; i < books.size(); ++i) {
        BookUpdate update;
        update.book = books[i];
        FetchResult& fetch = shared->results[i];
        if (!fetch.Succeeded()) {
            update.error = fetch.outcome == FetchOutcome::Cancelled && cancel != nullptr && cancel->load()
                               ? "not checked (cancelled)"
                               : FetchFailureReason(fetch);
            updates.push_back(std::move(update));
            continue;
        }
        const TextTable fresh = std::move(shared->contents[i]);
        // An empty list is a broken page, not a book without chapters: the
        // known contents stay, or the next check would call them all new.
        if (fresh.Rows() == 0) {
            update.error = "the contents page lists no chapters";
            updates.push_back(std::move(update));
            continue;
        }
        const TextTable known = store.Contents(books[i].address);
        StoreStatus status = store.PutContents(books[i].address, fresh);
        if (status.Ok() && known.Rows() > 0) {
            const std::vector<std::size_t> rows = NewChapterRows(known, fresh);
            update.found = rows.size();
            if (!rows.empty()) update.firstTitle = fresh.At(rows.front(), 2);
            if (update.found > 0)
                status = store.AddNewChapters(books[i].address, static_cast<std::int64_t>(update.found));
        }
        if (!status.Ok()) {
            update.error = status.message;
            updates.push_back(std::move(update));
            continue;
        }
        update.checked = true;
        update.unseen = store.NewChapters(books[i].address);
        updates.push_back(std::move(update));
    }
    return updates;
}

}  // namespace novel
