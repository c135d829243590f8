#include "book/BookDownload.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "book/BookContents.h"
#include "book/BookCover.h"
#include "store/QueuedPages.h"
#include "store/SourcePace.h"
#include "store/StoredReading.h"

namespace novel {
namespace {

using Clock = std::chrono::steady_clock;

// What the scheduler's threads hand back to the download's own thread.
struct Ended {
    std::size_t row = 0;
    bool stored = false;
    bool cancelled = false;    // ended by our own cancel: neither stored nor failed
    StoreStatus storeProblem;  // the write failed
    std::string reason;        // why it failed
};

struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Ended> ended;
    std::atomic<bool> stopping{false};
};

std::string ReasonOf(const FetchResult& result, bool stopping) {
    if (result.outcome == FetchOutcome::Cancelled && !stopping)
        return "the site is paused: it refused the requests or kept failing";
    const std::string reason = FetchFailureReason(result);
    return reason.empty() ? "failed" : reason;
}

// What became of one chapter the scheduler fetched: stored, or why not.
// `stored` names it (address, book, title); its text comes from the fetch.
Ended ChapterEnded(SourceChapterText chapter, StoredChapter stored, ChapterStore& store,
                   const PlaceholderRules& rules, bool stopping) {
    Ended ended;
    FetchResult result = std::move(chapter.fetch);
    if (result.outcome == FetchOutcome::Cancelled && stopping) {
        ended.cancelled = true;
    } else if (!result.Succeeded()) {
        ended.reason = ReasonOf(result, stopping);
    } else if (CutResult cut = KeepableChapter(std::move(chapter), rules); cut.placeholder) {
        ended.reason = "a stand-in page (not stored)";
    } else {
        stored.text = std::move(cut.text);
        stored.fetchedAt = SecondsNow();
        ended.storeProblem = store.PutChapter(std::move(stored));
        ended.stored = ended.storeProblem.Ok();
        if (!ended.stored) ended.reason = ended.storeProblem.message;
    }
    return ended;
}

// The contents the download works from: fetched again (`fresh`), else the
// stored ones. False (with the summary's outcome and error set) when there
// are none.
bool TakeContents(HostScheduler& scheduler, ChapterStore& store, const DownloadRequest& request,
                  const std::string& group, const std::atomic<bool>* cancel, DownloadSummary& summary,
                  bool& fresh) {
    FollowSourcePace(scheduler, request.source, request.book);
    FetchedContents fetched = FetchContentsQueued(scheduler, group, request.book, cancel, request.source);
    if (cancel != nullptr && cancel->load()) {
        summary.outcome = DownloadOutcome::Cancelled;
        return false;
    }
    summary.facts = std::move(fetched.facts);
    fresh = fetched.fetch.Succeeded() && fetched.chapters.Rows() > 0;
    if (fresh) {
        summary.contents = std::move(fetched.chapters);
        return true;
    }
    summary.contents = store.Contents(request.book);
    if (summary.contents.Rows() > 0) return true;
    summary.error = fetched.fetch.Succeeded()
                        ? "the contents page lists no chapters"
                        : "the contents cannot be fetched: " + FetchFailureReason(fetched.fetch);
    return false;
}

// Records fresh contents, and the book's name and author, in the store. False
// (with the summary's outcome and error set) when the store cannot be written.
bool RecordContents(ChapterStore& store, const DownloadRequest& request, bool fresh,
                    DownloadSummary& summary) {
    const auto storeFailed = [&summary](const StoreStatus& put) {
        summary.outcome = DownloadOutcome::StoreFailed;
        summary.error = put.message;
        return false;
    };
    if (fresh)
        if (StoreStatus put = store.PutContents(request.book, summary.contents); !put.Ok())
            return storeFailed(put);
    const StoredBook known = store.Book(request.book).value_or(StoredBook{request.book, {}, {}, {}});
    StoredBook book = known;
    // Given names win; else the store keeps what it has; else the page's.
    book.name = !request.name.empty() ? request.name : known.name.empty() ? summary.facts.name : known.name;
    book.author = !request.author.empty() ? request.author
                  : known.author.empty()  ? summary.facts.author
                                          : known.author;
    if (book.name != known.name || book.author != known.author)
        if (StoreStatus put = store.PutBook(book); !put.Ok()) return storeFailed(put);
    return true;
}

}  // namespace

DownloadSummary DownloadBook(HostScheduler& scheduler, ChapterStore& store, const PlaceholderRules& rules,
                             const DownloadRequest& request, const std::atomic<bool>* cancel,
                             const DownloadProgressListener& onProgress) {
    DownloadSummary summary;
    auto shared = std::make_shared<Shared>();
    // One group per run: cancelling it touches neither another download of
    // the scheduler nor the reader's fetching ahead.
    const std::string group = "download\n" + std::string(request.book) + "\n" +
                              std::to_string(reinterpret_cast<std::uintptr_t>(shared.get()));

    // A reader asked for the book: a pause of its site ends now.
    scheduler.Resume(HostScheduler::HostKey(request.book));
    bool fresh = false;
    if (!TakeContents(scheduler, store, request, group, cancel, summary, fresh)) return summary;
    const ChapterRows& contents = summary.contents;
    const std::size_t first = std::max<std::size_t>(request.from, 1);
    const std::size_t last = request.to == 0 ? contents.Rows() : std::min(request.to, contents.Rows());
    std::vector<std::size_t> missing;
    for (std::size_t row = first; row <= last; ++row) {
        ++summary.all;
        if (store.HasChapter(contents.Row(row).address))
            ++summary.alreadyStored;
        else
            missing.push_back(row);
    }
    // Counted first, so that a store that cannot be written (a full disk)
    // still gives the book's counts in the summary.
    if (!RecordContents(store, request, fresh, summary)) return summary;

    const auto started = Clock::now();
    std::size_t next = 0, inFlight = 0, endedThisRun = 0;
    bool stopped = false;
    std::vector<DownloadFailure> failures;
    const auto report = [&] {
        if (!onProgress) return;
        DownloadProgress progress;
        progress.all = summary.all;
        progress.done = summary.alreadyStored + endedThisRun;
        progress.alreadyStored = summary.alreadyStored;
        progress.stored = summary.stored;
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        if (endedThisRun > 0 && seconds > 0) {
            progress.perSecond = endedThisRun / seconds;
            progress.left = std::chrono::seconds(
                static_cast<std::int64_t>((progress.all - progress.done) / progress.perSecond + 0.5));
        }
        onProgress(progress);
    };
    // The calling thread waits for every chapter it queued, so the chains
    // may use the caller's source without a copy. A stop (a cancel, a full
    // store) ends a scan of a chapter's page too, not only the chain.
    const std::shared_ptr<const Source> source =
        request.source != nullptr
            ? std::shared_ptr<const Source>(std::shared_ptr<const Source>(), request.source)
            : SharedSource(nullptr);
    const auto enqueue = [&](std::size_t row) {
        const Text& address = contents.Row(row).address;
        EnqueueChapter(
            scheduler, group, source, address,
            [shared, &store, &rules, row,
             record =
                 StoredChapter{address, request.book, contents.Row(row).title}](SourceChapterText chapter) {
                Ended ended = ChapterEnded(std::move(chapter), record, store, rules, shared->stopping);
                ended.row = row;
                std::lock_guard lock(shared->mutex);
                shared->ended.push_back(std::move(ended));
                shared->changed.notify_all();
            },
            [shared] { return shared->stopping.load(); }, &shared->stopping);
    };

    report();
    while (true) {
        while (!stopped && next < missing.size() && inFlight < std::max<std::size_t>(request.window, 1)) {
            enqueue(missing[next++]);
            ++inFlight;
        }
        if (inFlight == 0) break;
        std::deque<Ended> ended;
        {
            std::unique_lock lock(shared->mutex);
            shared->changed.wait_for(lock, std::chrono::milliseconds(200),
                                     [&] { return !shared->ended.empty(); });
            ended.swap(shared->ended);
        }
        for (Ended& one : ended) {
            --inFlight;
            if (one.cancelled) continue;
            ++endedThisRun;
            if (one.stored) {
                ++summary.stored;
                continue;
            }
            failures.push_back(DownloadFailure{one.row, contents.Row(one.row).address,
                                               contents.Row(one.row).title, std::move(one.reason)});
            const StoreProblem problem = one.storeProblem.problem;
            if ((problem == StoreProblem::Full || problem == StoreProblem::ReadOnly) && !stopped) {
                summary.outcome = DownloadOutcome::StoreFailed;
                summary.error = one.storeProblem.message;
                stopped = true;
                shared->stopping = true;
                scheduler.Cancel(group);
            }
        }
        if (!ended.empty()) report();
        if (!stopped && cancel != nullptr && cancel->load()) {
            stopped = true;
            shared->stopping = true;
            scheduler.Cancel(group);
        }
    }

    std::sort(failures.begin(), failures.end(),
              [](const DownloadFailure& a, const DownloadFailure& b) { return a.number < b.number; });
    summary.failures = std::move(failures);
    if (summary.outcome == DownloadOutcome::StoreFailed) return summary;
    if (stopped)
        summary.outcome = DownloadOutcome::Cancelled;
    else if (!summary.failures.empty())
        summary.outcome = DownloadOutcome::Incomplete;
    else
        summary.outcome = DownloadOutcome::Done;
    // Downloaded: the book's new chapters are on the disk, the mark goes.
    if (summary.outcome == DownloadOutcome::Done) store.ClearNewChapters(request.book);
    // The cover the contents page names, asked for once, after the chapters.
    if (!stopped) FetchCoverOnce(scheduler, store, request.book, summary.facts.cover, request.source, cancel);
    return summary;
}

std::string DownloadSummaryLines(const DownloadSummary& summary) {
    std::string text;
    if (!summary.error.empty()) text += summary.error + "\n";
    text += "stored " + std::to_string(summary.stored) + " chapters, " +
            std::to_string(summary.alreadyStored) + " were stored before, " +
            std::to_string(summary.failures.size()) + " failed, of " + std::to_string(summary.all) + "\n";
    if (summary.outcome == DownloadOutcome::Cancelled) text += "cancelled\n";
    for (const DownloadFailure& failure : summary.failures)
        text += "failed\t" + std::to_string(failure.number) + "\t" + failure.title + "\t" + failure.address +
                "\t" + failure.reason + "\n";
    return text;
}

}  // namespace novel
