#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "net/HostScheduler.h"
#include "reader/SiteReader.h"
#include "reader/Source.h"
#include "runtime/core/BookRows.h"
#include "runtime/core/Files.h"

namespace novel {

// One source a search across sources asks: read whole, and the address its
// paths are appended to (SourceBase).
struct SearchSite {
    Source source;
    Text base;
};

// How one source answered.
enum class SiteAnswerKind {
    Rows,            // it answered; `rows` may be empty
    Failed,          // `fetch` says why (a time-out past the search's limit too)
    Waiting,         // inside its interval: not asked, `secondsLeft` to go
    NoAuthorSearch,  // asked by author, and it cannot search so
};

struct SiteAnswer {
    std::size_t site = 0;  // its place among the sites searched
    SiteAnswerKind kind = SiteAnswerKind::Rows;
    NovelRows rows;
    FetchResult fetch;  // without the body
    int secondsLeft = 0;
};

struct AllSearchOptions {
    // The most the whole search takes: a source that has not answered by
    // then fails with DeadlineExceeded.
    std::chrono::milliseconds limit{15000};
    // Where the time of each source's last search is kept (SearchTimes.h);
    // empty: no interval is checked and nothing is kept.
    Path programFolder;
    // Milliseconds since 1970 (WallClockMs when empty): a test's clock.
    std::function<std::int64_t()> clock;
};

// A search of every site at once, each through the host scheduler as a
// reader's request (at once, counted against its host). Each site's answer
// is handed to `onAnswer` as it comes, one at a time, on a thread of the
// search; `onEnd` follows the last. After Cancel returns no answer is handed
// over any more, and `onEnd` says it was cancelled. No Qt.
class AllSourceSearch {
public:
    using OnAnswer = std::function<void(SiteAnswer)>;
    using OnEnd = std::function<void(bool cancelled)>;

    // Starts at once. `scheduler` must outlive the search.
    AllSourceSearch(HostScheduler& scheduler, std::vector<SearchSite> sites, SearchQuery query,
                    AllSearchOptions options, OnAnswer onAnswer, OnEnd onEnd);
    // Cancels and waits for the threads (about a second at most).
    ~AllSourceSearch();
    AllSourceSearch(const AllSourceSearch&) = delete;
    AllSourceSearch& operator=(const AllSourceSearch&) = delete;

    // Ends the fetches still running; returns at once.
    void Cancel();
    // Waits until every site answered (or the search was cancelled) and
    // `onEnd` has run.
    void Wait();

    const std::vector<SearchSite>& Sites() const { return sites_; }

private:
    void Ask(std::size_t site);
    void Deliver(SiteAnswer answer);
    void Watch();

    HostScheduler& scheduler_;
    const std::vector<SearchSite> sites_;
    const SearchQuery query_;
    const AllSearchOptions options_;
    const OnAnswer onAnswer_;
    const OnEnd onEnd_;

    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t unanswered_ = 0;
    bool cancelled_ = false;
    bool timedOut_ = false;
    std::mutex delivering_;  // one answer at a time; Cancel waits for one being handed over
    std::vector<std::thread> threads_;
    std::thread watcher_;
};

}  // namespace novel
