/*
 * Builds the reading side from the settings. A HostScheduler is always made. When the store is
 * enabled and opens, it also makes a read connection, a StoreWriter with a connection of its own,
 * a Prefetcher that stores fetched chapters through the writer, and PrefetchStarts on top of it.
 * Reads go to `reads_` and give empty results without a store; saves are queued on `writer_` and
 * dropped without one. Stop takes the parts down in the order their callbacks depend on each
 * other.
 */
#include "store/ReadingStore.h"

#include "store/SourcePace.h"

namespace novel {

SchedulerPolicy SchedulerPolicyFrom(const Settings& settings) {
    SchedulerPolicy policy;
    // Values are copied as given; the millisecond gaps become durations with no range check here.
    policy.perHost = settings.hostRequests;
    policy.gapLow = std::chrono::milliseconds(settings.requestGapLowMs);
    policy.gapHigh = std::chrono::milliseconds(settings.requestGapHighMs);
    return policy;
}

ReadingStore::ReadingStore(const Settings& settings, FetchOptions options, ReadingStoreEvents events)
    : prefetchCount_(settings.prefetch), options_(options), events_(std::move(events)) {
    rules_.minimumCharacters = static_cast<std::size_t>(settings.placeholderLimit);
    // Made before the store check, so Scheduler() has a scheduler even without a store. The event
    // lambdas check for an empty handler on each call.
    scheduler_ = std::make_unique<HostScheduler>(SchedulerPolicyFrom(settings), std::move(options),
                                                 [this](const HostEvent& event) {
                                                     if (events_.hostPaused) events_.hostPaused(event);
                                                 });
    // With the store off, reads_, writer_, prefetcher_ and starts_ stay null, HasStore is false
    // and Prefetch returns at once.
    if (!settings.storeEnabled) return;
    StoreOpenResult opened = ChapterStore::Open(settings.storeFile);
    StoreStatus status = opened.status;
    // `status` first holds this open's result; Start then overwrites it with the result of the
    // writer's own open.
    if (opened.store)
        writer_ = StoreWriter::Start(
            settings.storeFile,
            [this](const StoreStatus& problem) {
                if (events_.storeProblem) events_.storeProblem(problem);
            },
            status,
            [this](const IndexProgress& progress) {
                if (events_.indexProgress) events_.indexProgress(progress);
            });
    // Either failure drops everything: the writer is reset and `opened.store` is never kept. The
    // problem is reported once, from the constructor.
    if (!status.Ok() || !writer_) {
        writer_.reset();
        if (events_.storeProblem) events_.storeProblem(status);
        return;
    }
    // Kept only once both connections have opened.
    reads_ = std::move(opened.store);
    storeFile_ = settings.storeFile;
    prefetcher_ = std::make_unique<Prefetcher>(
        *scheduler_, *reads_, [this](StoredChapter chapter) { writer_->PutChapter(std::move(chapter)); },
        rules_);
    starts_ = std::make_unique<PrefetchStarts>(*prefetcher_);
}

ReadingStore::~ReadingStore() { Stop(); }

void ReadingStore::Stop() {
    // No start may queue behind the scheduler's stop: its jobs would never end.
    starts_.reset();
    if (scheduler_) scheduler_->Stop();  // every prefetch ends as cancelled
    // Must go before writer_, since its store callback calls writer_->PutChapter.
    prefetcher_.reset();
    writer_.reset();  // writes what is queued
}

ChapterShowing ReadingStore::Showing(const ChapterAsk& ask) const {
    ChapterShowing showing;
    showing.source = ask.source;
    // The store, writer and scheduler pointers are null when there is no store; the callee must
    // handle that.
    showing.store = reads_.get();
    showing.writer = writer_.get();
    showing.scheduler = scheduler_.get();
    showing.placeholder = rules_;
    showing.options = options_;
    // The reader's own limits are kept; only the cancel flag comes from this ask.
    showing.options.cancel = ask.cancel;
    showing.refetch = ask.refetch;
    return showing;
}

ShownChapter ReadingStore::ShowChapter(std::string_view book, std::string_view chapterAddress,
                                       std::string_view title, const Path& programFolder,
                                       const ChapterAsk& ask) {
    return novel::ShowChapter(Showing(ask), book, chapterAddress, title, programFolder);
}

ShownChapter ReadingStore::ReadChapter(std::string_view book, std::string_view chapterAddress,
                                       std::string_view title, const ChapterAsk& ask) {
    return novel::ReadChapter(Showing(ask), book, chapterAddress, title);
}

std::optional<ReadingPosition> ReadingStore::Position(std::string_view book) {
    return reads_ ? reads_->Position(book) : std::nullopt;
}

ChapterRows ReadingStore::Contents(std::string_view book) {
    return reads_ ? reads_->Contents(book) : ChapterRows();
}

std::optional<StoredBook> ReadingStore::Book(std::string_view book) {
    return reads_ ? reads_->Book(book) : std::nullopt;
}

void ReadingStore::SaveBook(StoredBook book) {
    if (writer_) writer_->PutBook(std::move(book));
}

void ReadingStore::SaveContents(Text book, ChapterRows chapters) {
    if (writer_) writer_->PutContents(std::move(book), std::move(chapters));
}

void ReadingStore::SavePosition(Text book, ReadingPosition position) {
    if (writer_) writer_->SavePosition(std::move(book), std::move(position));
}

std::int64_t ReadingStore::NewChapters(std::string_view book) {
    return reads_ ? reads_->NewChapters(book) : 0;
}

void ReadingStore::ClearNewChapters(Text book) {
    if (writer_) writer_->ClearNewChapters(std::move(book));
}

ShelfFacts ReadingStore::Facts(std::string_view book) { return reads_ ? reads_->Facts(book) : ShelfFacts(); }

std::optional<StoredCover> ReadingStore::Cover(std::string_view book) {
    return reads_ ? reads_->Cover(book) : std::nullopt;
}

void ReadingStore::SetGroup(Text book, Text group) {
    if (writer_) writer_->SetGroup(std::move(book), std::move(group));
}

void ReadingStore::SaveCover(Text book, StoredCover cover) {
    if (writer_) writer_->PutCover(std::move(book), std::move(cover));
}

void ReadingStore::FlushWrites() {
    if (writer_) writer_->Flush();
}

void ReadingStore::Prefetch(std::string_view book, const ChapterRows& contents, std::string_view shownAddress,
                            const Source* source) {
    // No store, or a prefetch count of zero or less: nothing is fetched ahead.
    if (!starts_ || prefetchCount_ <= 0) return;
    // The book key is passed as the address whose host takes the source's pace.
    FollowSourcePace(*scheduler_, source, book);
    starts_->Start(
        Text(book), contents, Text(shownAddress), static_cast<std::size_t>(prefetchCount_),
        [this](const PrefetchEvent& event) {
            if (events_.prefetched) events_.prefetched(event);
        },
        source);
}

void ReadingStore::CloseBook(std::string_view book) {
    // Without a store there is no background work to cancel.
    if (starts_) starts_->Cancel(Text(book));
}

}  // namespace novel
