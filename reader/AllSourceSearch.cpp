/*
 * Runs one thread per site through Ask and a watcher thread through Watch. Ask either skips the
 * site or fetches it, hands the answer to Deliver, then lowers the unanswered count. The watcher
 * waits for that count to reach zero, or for the limit to pass, in which case it flags the
 * time-out and stops fetches. It then waits for every Ask to finish before calling onEnd. mutex_
 * guards the count and flags, while delivering_ makes answers go out one at a time.
 */
#include "reader/AllSourceSearch.h"

#include "reader/SearchTimes.h"

namespace novel {
namespace {

std::int64_t Now(const AllSearchOptions& options) { return options.clock ? options.clock() : WallClockMs(); }

}  // namespace

AllSourceSearch::AllSourceSearch(HostScheduler& scheduler, std::vector<SearchSite> sites, SearchQuery query,
                                 AllSearchOptions options, OnAnswer onAnswer, OnEnd onEnd)
    : scheduler_(scheduler),
      sites_(std::move(sites)),
      query_(std::move(query)),
      options_(std::move(options)),
      onAnswer_(std::move(onAnswer)),
      onEnd_(std::move(onEnd)),
      unanswered_(sites_.size()) {
    // unanswered_ already holds the site count, so the watcher cannot see zero before the threads
    // run. With no sites, onEnd(false) follows at once.
    threads_.reserve(sites_.size());
    for (std::size_t i = 0; i < sites_.size(); ++i) threads_.emplace_back([this, i] { Ask(i); });
    watcher_ = std::thread([this] { Watch(); });
}

AllSourceSearch::~AllSourceSearch() {
    Cancel();
    Wait();
}

void AllSourceSearch::Cancel() {
    {
        // Taking delivering_ too makes Cancel wait for an answer being handed over. scoped_lock
        // takes both without deadlocking against Deliver's order.
        std::scoped_lock lock(mutex_, delivering_);
        cancelled_ = true;
    }
    // Fetches given &stop_ end early; the notify wakes the watcher out of its timed wait.
    stop_.store(true);
    changed_.notify_all();
}

void AllSourceSearch::Wait() {
    for (std::thread& thread : threads_)
        if (thread.joinable()) thread.join();
    if (watcher_.joinable()) watcher_.join();
}

void AllSourceSearch::Ask(std::size_t index) {
    const SearchSite& site = sites_[index];
    const Source& source = site.source;
    SiteAnswer answer;
    answer.site = index;
    const SearchTimes times(options_.programFolder);
    const bool keepsTimes = !options_.programFolder.empty();
    // This check comes first, so such a source is neither asked nor timed.
    if (query_.by == SearchBy::Author && source.search.authorPath.empty()) {
        answer.kind = SiteAnswerKind::NoAuthorSearch;
    } else if (const int left = keepsTimes ? SearchSecondsLeft(source, times, Now(options_)) : 0; left > 0) {
        answer.kind = SiteAnswerKind::Waiting;
        answer.secondsLeft = left;
    } else {
        const PageFetch fetch = [&](const PageRequest& request) {
            return scheduler_.FetchNow(
                HostRequest{.url = request.address,
                            .method = request.method,
                            .headers = SiteHeadersFor(source.headers, site.base, request.address),
                            .body = request.body},
                &stop_);
        };
        RowsResult result = FetchSearchRows(source, site.base, query_, fetch, &stop_,
                                            JoinCaps{.bytes = scheduler_.Limits().maxBodyBytes});
        // The site was asked: its interval runs from now, whatever came of it.
        if (keepsTimes) times.Record(source.name, Now(options_));
        answer.fetch = std::move(result.fetch);
        // Answers carry no page data.
        answer.fetch.body.clear();
        answer.rows = std::move(result.rows);
        answer.kind = answer.fetch.Succeeded() ? SiteAnswerKind::Rows : SiteAnswerKind::Failed;
        bool timedOut = false;
        {
            std::lock_guard lock(mutex_);
            // A fetch that failed after the watcher flagged the limit is reported as
            // DeadlineExceeded; a successful one keeps its result.
            timedOut = timedOut_;
        }
        if (timedOut && !answer.fetch.Succeeded()) {
            answer.fetch.outcome = FetchOutcome::DeadlineExceeded;
            const auto ms = options_.limit.count();
            // A limit of 15000 gives "no answer within 15 s"; 2500 gives "no answer within 2500
            // ms".
            answer.fetch.detail = "no answer within " + (ms % 1000 == 0 ? std::to_string(ms / 1000) + " s"
                                                                        : std::to_string(ms) + " ms");
        }
    }
    // Delivering before lowering the count makes onEnd, which waits for zero, come after this
    // answer.
    Deliver(std::move(answer));
    {
        std::lock_guard lock(mutex_);
        --unanswered_;
    }
    changed_.notify_all();
}

void AllSourceSearch::Deliver(SiteAnswer answer) {
    std::lock_guard lock(delivering_);
    {
        std::lock_guard state(mutex_);
        // Once Cancel has set the flag, answers are dropped here instead of reaching onAnswer.
        if (cancelled_) return;
    }
    if (onAnswer_) onAnswer_(std::move(answer));
}

void AllSourceSearch::Watch() {
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + options_.limit;
    // A false result means the limit passed with sites still unanswered and no cancel.
    const bool settled =
        changed_.wait_until(lock, deadline, [this] { return unanswered_ == 0 || cancelled_; });
    if (!settled) {
        timedOut_ = true;
        stop_.store(true);
    }
    // Even after a time-out or cancel, waits for every Ask to finish, so no answer is handed over
    // after onEnd.
    changed_.wait(lock, [this] { return unanswered_ == 0; });
    const bool cancelled = cancelled_;
    lock.unlock();
    // Called on the watcher thread without the lock held, so onEnd may call Cancel.
    if (onEnd_) onEnd_(cancelled);
}

}  // namespace novel
