#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "net/FetchResult.h"
#include "net/HttpFetch.h"
#include "runtime/core/Random.h"
#include "runtime/core/Text.h"

namespace novel {

// One request a reader makes now: a GET, or a POST of `body` (a site's
// search form), with the site's extra request lines (each ending CR LF).
struct HostRequest {
    Text url;
    Text method = "GET";
    Text headers;
    Text body;
};

// How politely the scheduler treats each host.
struct SchedulerPolicy {
    int perHost = 2;  // requests to one host at once
    // The gap between two request starts to one host: drawn anew each time
    // between these two (both 0: no gap).
    std::chrono::milliseconds gapLow{500};
    std::chrono::milliseconds gapHigh{1500};
    int maxTries = 4;                              // tries of one request, the first included
    std::chrono::milliseconds firstBackoff{1000};  // then 2, 4, ... times that
    std::chrono::milliseconds longestBackoff{60000};
    // A Retry-After longer than this pauses the host for the time asked
    // (at most longestPause) rather than holding a request that long.
    std::chrono::milliseconds longestRetryAfter{120000};
    // This many failed tries in a row (no connection, a time-out, a 5xx),
    // or this many 429 answers in a row, pause the host.
    int failuresBeforePause = 4;
    // How long a 403 or repeated failures pause a host; after that it is
    // tried again. A reader's own request lifts a pause at once.
    std::chrono::milliseconds pauseFor{300000};
    std::chrono::milliseconds longestPause{3600000};
    int workers = 4;  // threads that run background requests
    // The user fixed the pace (--jobs, --gap): a host's own pace (SetPace) is not taken.
    bool fixedPace = false;
};

// How politely one host is asked, in place of the policy's perHost and gap
// (a site source's "pace").
struct HostPace {
    int perHost = 2;
    std::chrono::milliseconds gapLow{500};
    std::chrono::milliseconds gapHigh{1500};
};

// A host the scheduler stopped asking, and why.
enum class HostPause { Forbidden, RepeatedFailures, AskedToWait };
struct HostEvent {
    Text host;  // "name:port"
    HostPause reason = HostPause::Forbidden;
    FetchResult last;                             // the try that paused it, without its body
    std::string message;                          // one line for a person, in English
    std::chrono::steady_clock::time_point until;  // when it is tried again
};

// Every background request of the program goes through one of these: at
// most `perHost` at once to a host, a jittered gap between starts to one
// host, HTTP 429 and 503 retried after their Retry-After (else after an
// exponential back-off), and a host that answers 403, keeps failing or asks
// for a wait past `longestRetryAfter` paused for a while (or until Resume).
// A redirect counts against the host it leads to: the request waits there
// for that host's turn. Foreground requests (a reader's click) run at once
// on the caller's thread, never wait behind background work and lift the
// host's pause; they do count towards the host's requests at once and its
// gap. No Qt.
class HostScheduler {
public:
    // Called exactly once per background request, on a scheduler thread. A
    // request cancelled, stopped or meant for a paused host ends with
    // FetchOutcome::Cancelled.
    using Done = std::function<void(FetchResult)>;
    // Called on a scheduler thread when a host is paused.
    using PauseListener = std::function<void(const HostEvent&)>;

    // `options` are those of every fetch (limits, proxy, CA file); its cancel
    // flag is not used for background work: Cancel and Stop end that.
    HostScheduler(SchedulerPolicy policy, FetchOptions options, PauseListener onPause = {});
    // Stops: see Stop.
    ~HostScheduler();
    HostScheduler(const HostScheduler&) = delete;
    HostScheduler& operator=(const HostScheduler&) = delete;

    // Queues a background GET of `url` for `group` (the book it is for).
    void Enqueue(std::string group, Text url, Done done);
    // The same with extra request lines (a site source's headers, each
    // ending CR LF); empty sends what the one above sends.
    void Enqueue(std::string group, Text url, Text headers, Done done);

    // A foreground GET, now, on the caller's thread: a reader's own request,
    // which lifts the host's pause first. A 403 pauses the host's background
    // work again.
    FetchResult FetchNow(std::string_view url, const std::atomic<bool>* cancel = nullptr);
    FetchResult FetchNow(std::string_view url, std::string_view headers, const std::atomic<bool>* cancel);
    FetchResult FetchNow(const HostRequest& request, const std::atomic<bool>* cancel);

    // Ends the group's work: queued requests end as cancelled at once, running
    // ones see their stop flag (a fetch ends within about a second). Returns
    // at once.
    void Cancel(std::string_view group);
    // Cancels everything and waits for the threads (about a second at most).
    void Stop();

    bool Paused(std::string_view host) const;
    // How long the host stays paused; zero when it is not.
    std::chrono::milliseconds PausedFor(std::string_view host) const;
    // The pace of `host` ("name:port", HostKey) from now on; nothing when the
    // policy's pace is fixed.
    void SetPace(std::string_view host, HostPace pace);
    // Lifts the host's pause: a reader asked for its pages.
    void Resume(std::string_view host);
    // Background requests queued or running.
    std::size_t Pending() const;
    // The limits every fetch of it keeps (the body cap, ...): what the pages
    // of one list, contents or chapter joined from its fetches are held to.
    const FetchLimits& Limits() const { return options_.limits; }

    // The host key of an address: "name:port" (the scheme's default port
    // when it names none).
    static Text HostKey(std::string_view url);

private:
    using Clock = std::chrono::steady_clock;
    struct Job {
        std::string group;
        Text url;
        Text headers;  // extra request lines; empty for none
        Text host;
        Done done;
        int tries = 0;
        Clock::time_point notBefore{};
        std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    };
    struct Host {
        int inFlight = 0;
        Clock::time_point nextStart{};
        int failuresInRow = 0;
        int slowedInRow = 0;  // 429 answers in a row
        bool paused = false;
        Clock::time_point pausedUntil{};
        std::optional<HostPace> pace;  // else the policy's
    };

    void Work();
    // Under the lock: whether the host is paused now; a pause whose time is
    // over ends here.
    bool PausedNow(Host& host, Clock::time_point now);
    // A running request's redirect from the host `at` to `next`'s: it waits
    // for the new host's turn (background) or takes it at once (foreground),
    // and `at` follows. False when it must not go on (stopped, or the new
    // host is paused).
    bool MoveToRedirect(Text& at, std::string_view next, const std::atomic<bool>& stop, bool foreground);
    // Under the lock: how one try went, for the host; the event to tell, if any.
    bool Judge(Host& host, const Text& key, const FetchResult& result, HostEvent& event);
    // Under the lock: pauses the host and fills the event to tell.
    void Pause(Host& host, const Text& key, HostPause reason, Clock::duration length,
               const FetchResult& result, std::string why, HostEvent& event);
    // Under the lock: the wait before a retry, or nothing when none is due.
    std::optional<std::chrono::milliseconds> RetryDelay(const Job& job, const FetchResult& result) const;
    Clock::duration DrawGap(const Host& host);
    int PerHost(const Host& host) const { return host.pace ? host.pace->perHost : policy_.perHost; }

    SchedulerPolicy policy_;
    FetchOptions options_;
    PauseListener onPause_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::vector<std::shared_ptr<Job>> running_;
    std::map<Text, Host, std::less<>> hosts_;
    Random random_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace novel
