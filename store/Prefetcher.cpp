#include "store/Prefetcher.h"

#include <algorithm>

#include "store/QueuedPages.h"
#include "store/StoredReading.h"

namespace novel {

Prefetcher::Prefetcher(HostScheduler& scheduler, ChapterStore& reads, Keep keep, PlaceholderRules rules)
    : scheduler_(scheduler), reads_(reads), keep_(std::move(keep)), rules_(std::move(rules)) {}

Prefetcher::~Prefetcher() {
    std::set<Text, std::less<>> books;
    {
        std::lock_guard lock(mutex_);
        // Keys are the book and the address joined by a newline, so the book is recovered by
        // cutting at the first newline; for example, "B\nC" becomes "B".
        for (const auto& key : onTheWay_) books.insert(key.substr(0, key.find('\n')));
    }
    for (const auto& book : books) scheduler_.Cancel(book);
    // The scheduler calls back into this object until its jobs have ended.
    while (Pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

std::size_t Prefetcher::Start(std::string_view book, const ChapterRows& contents,
                              std::string_view shownAddress, std::size_t count, Listener onEvent,
                              const Source* source) {
    if (count == 0) return 0;
    std::shared_ptr<const Source> site;
    // If the shown address is not in the contents, fetching begins at row 1.
    std::size_t first = 1;
    for (std::size_t row = 1; row <= contents.Rows(); ++row)
        if (contents.Row(row).address == shownAddress) {
            first = row + 1;
            break;
        }
    std::size_t queued = 0;
    // For example, with 10 rows, the shown chapter at row 4 and a count of 3, `first` is 5 and
    // `last` is 4 + min(3, 6) = 7, so rows 5 to 7 are queued. If the shown chapter is at row 10,
    // the result is min(3, 0) and nothing is queued.
    const std::size_t last = first - 1 + std::min(count, contents.Rows() + 1 - first);
    for (std::size_t row = first; row <= last; ++row) {
        const Text& address = contents.Row(row).address;
        // The store read happens outside mutex_.
        if (reads_.HasChapter(address)) continue;
        // Keyed by book and address: one book's chapter is asked for once.
        const Text key = Text(book) + "\n" + address;
        {
            std::lock_guard lock(mutex_);
            // A failed insert means the key is already on its way, so the chapter is skipped.
            if (!onTheWay_.insert(key).second) continue;
        }
        // The source is copied only once a chapter is actually queued.
        if (!site) site = SharedSource(source);  // one copy for the book's chapters
        EnqueueChapter(
            scheduler_, Text(book), site, address,
            [this, book = Text(book), address, title = contents.Row(row).title, onEvent](
                SourceChapterText chapter) { Ended(book, address, title, std::move(chapter), onEvent); });
        ++queued;
    }
    return queued;
}

void Prefetcher::Ended(const Text& book, const Text& address, const Text& title, SourceChapterText chapter,
                       const Listener& onEvent) {
    // The outcome stays Failed unless the fetch was cancelled or succeeded.
    PrefetchEvent event{book, address, PrefetchOutcome::Failed, {}};
    FetchResult result = std::move(chapter.fetch);
    if (result.outcome == FetchOutcome::Cancelled) {
        event.outcome = PrefetchOutcome::Cancelled;
    } else if (result.Succeeded()) {
        CutResult cut = KeepableChapter(std::move(chapter), rules_);
        event.outcome = cut.placeholder ? PrefetchOutcome::Placeholder : PrefetchOutcome::Stored;
        if (!cut.placeholder && keep_)
            keep_(StoredChapter{address, book, title, std::move(cut.text), SecondsNow()});
    }
    result.body.clear();
    event.fetch = std::move(result);
    if (onEvent) onEvent(event);
    // The key is erased after the listener returns, so Pending counts a chapter until its event
    // has been delivered, and the destructor waits that long.
    std::lock_guard lock(mutex_);
    onTheWay_.erase(book + "\n" + address);
}

void Prefetcher::Cancel(std::string_view book) { scheduler_.Cancel(book); }

std::size_t Prefetcher::Pending() const {
    std::lock_guard lock(mutex_);
    return onTheWay_.size();
}

}  // namespace novel
