#include "book/NewChapters.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

#include "book/BookContents.h"
#include "book/LocalBook.h"
#include "reader/SiteReader.h"
#include "store/QueuedPages.h"
#include "store/SourcePace.h"

namespace novel {

std::vector<std::size_t> NewChapterRows(const ChapterRows& known, const ChapterRows& fresh) {
    std::set<std::string_view> seen;
    for (const ChapterRow& chapter : known) seen.insert(chapter.address);
    std::vector<std::size_t> rows;
    for (std::size_t row = 1; row <= fresh.Rows(); ++row)
        if (!seen.count(fresh.Row(row).address)) rows.push_back(row);
    return rows;
}

namespace {

// A book's contents as they arrived, waiting for the checking thread.
struct Arrived {
    std::size_t book = 0;
    FetchResult fetch;
    ChapterRows contents;
};

// The books' contents arriving from the scheduler's threads.
struct Arrivals {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Arrived> waiting;
};

// Queues the contents of `books[index]`: each page is cut on the scheduler's
// thread as it arrives (one page after the other, so the table has one
// writer), and the whole handed to `arrivals` at the end.
void QueueContents(HostScheduler& scheduler, const std::string& group, const ShelfBook& book,
                   std::size_t index, const std::shared_ptr<Arrivals>& arrivals,
                   const std::atomic<bool>* cancel) {
    // The caller waits for every chain, so they may use its source.
    const Source* site = book.source != nullptr ? book.source : &BuiltInSource();
    FollowSourcePace(scheduler, site, book.address);
    auto source = std::shared_ptr<const Source>(std::shared_ptr<const Source>(), site);
    auto contents = std::make_shared<ChapterRows>();
    EnqueueJoinedPages(
        scheduler, group, source, site->contents.next, GetRequest(book.address),
        [site, contents, address = book.address](const SitePage& page, const ScanLimits& limits) {
            return CutContents(*site, page, address, *contents, limits);
        },
        [arrivals, contents, index](PagesResult run) {
            std::lock_guard lock(arrivals->mutex);
            // A contents not cut to its end is no contents.
            Arrived arrived{index, std::move(run.fetch), {}};
            if (arrived.fetch.Succeeded()) arrived.contents = std::move(*contents);
            *contents = ChapterRows();
            arrivals->waiting.push_back(std::move(arrived));
            arrivals->changed.notify_all();
        },
        [cancel] { return cancel != nullptr && cancel->load(); }, cancel);
}

// Compares the contents that arrived for `update.book` with those the store
// had, records them and adds what was found to the book's mark.
void RecordUpdate(ChapterStore& store, Arrived arrived, BookUpdate& update, bool cancelled) {
    if (!arrived.fetch.Succeeded()) {
        update.error = arrived.fetch.outcome == FetchOutcome::Cancelled && cancelled
                           ? "not checked (cancelled)"
                           : FetchFailureReason(arrived.fetch);
        return;
    }
    const ChapterRows fresh = std::move(arrived.contents);
    // An empty list is a broken page, not a book without chapters: the
    // known contents stay, or the next check would call them all new.
    if (fresh.Rows() == 0) {
        update.error = "the contents page lists no chapters";
        return;
    }
    const Text& address = update.book.address;
    const ChapterRows known = store.Contents(address);
    StoreStatus status = store.PutContents(address, fresh);
    if (status.Ok() && known.Rows() > 0) {
        const std::vector<std::size_t> rows = NewChapterRows(known, fresh);
        update.found = rows.size();
        if (!rows.empty()) update.firstTitle = fresh.Row(rows.front()).title;
        if (update.found > 0) status = store.AddNewChapters(address, static_cast<std::int64_t>(update.found));
    }
    if (!status.Ok()) {
        update.error = status.message;
        return;
    }
    update.checked = true;
    update.unseen = store.NewChapters(address);
}

}  // namespace

std::vector<BookUpdate> CheckForNewChapters(
    HostScheduler& scheduler, ChapterStore& store, const std::vector<ShelfBook>& books,
    const std::atomic<bool>* cancel, const std::function<void(std::size_t, const BookUpdate&)>& onUpdate) {
    std::vector<BookUpdate> updates(books.size());
    for (std::size_t i = 0; i < books.size(); ++i) updates[i].book = books[i];
    auto arrivals = std::make_shared<Arrivals>();
    const std::string group = "updates\n" + std::to_string(reinterpret_cast<std::uintptr_t>(arrivals.get()));
    const auto cancelled = [cancel] { return cancel != nullptr && cancel->load(); };
    std::size_t next = 0;
    std::size_t queued = 0;
    bool cancelSent = false;
    while (next < books.size() || queued > 0) {
        while (queued < kBooksCheckedAtOnce && next < books.size() && !cancelled()) {
            // An imported book has no site: checked, nothing new.
            if (IsLocalBookAddress(books[next].address)) {
                updates[next].checked = true;
                if (onUpdate) onUpdate(next, updates[next]);
                ++next;
                continue;
            }
            QueueContents(scheduler, group, books[next], next, arrivals, cancel);
            ++next;
            ++queued;
        }
        if (queued == 0) break;  // cancelled before the rest were queued
        std::vector<Arrived> arrived;
        {
            std::unique_lock lock(arrivals->mutex);
            if (arrivals->waiting.empty()) arrivals->changed.wait_for(lock, std::chrono::milliseconds(200));
            arrived.swap(arrivals->waiting);
        }
        if (!cancelSent && cancelled()) {
            cancelSent = true;
            scheduler.Cancel(group);
        }
        for (Arrived& each : arrived) {
            --queued;
            BookUpdate& update = updates[each.book];
            RecordUpdate(store, std::move(each), update, cancelled());
            if (onUpdate) onUpdate(each.book, update);
        }
    }
    // Books never queued, the check cancelled first.
    for (std::size_t i = next; i < books.size(); ++i) {
        updates[i].error = "not checked (cancelled)";
        if (onUpdate) onUpdate(i, updates[i]);
    }
    return updates;
}

}  // namespace novel
