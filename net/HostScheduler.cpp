/*
 * Paces fetches per host. Background requests wait in one queue for worker threads, while
 * foreground ones run at once on the caller's thread yet still count toward each host's requests
 * in flight and its gap. The queue, the running list, the host records and the stopping flag are
 * guarded by mutex_, and changed_ is notified after each change so workers and redirect waiters
 * look again. Work starts a job once its host has a free slot and its time has come, and fetches
 * without the lock. It then lets Judge count the try and maybe pause the host, and finally
 * requeues the job after RetryDelay or hands the result to done.
 */
#include "net/HostScheduler.h"

#include <algorithm>

#include "net/AddressSplit.h"
#include "net/RetryAfter.h"

namespace novel {
namespace {

// What a job gets when it ends without a try: stopped, cancelled or meant for a paused host.
FetchResult CancelledResult(std::string detail) {
    FetchResult result;
    result.outcome = FetchOutcome::Cancelled;
    result.detail = std::move(detail);
    return result;
}

// A request with a source's extra request lines, or the plain GET without any.
FetchResult FetchOne(const HostRequest& request, const FetchOptions& options) {
    // Fetch takes the method and lines by reference and rewrites them (the verb to GET or POST,
    // the default lines added), so the request's own are copied first.
    if (request.headers.empty() && request.method == "GET") return Fetch(request.url, options);
    Text method = request.method;
    Text lines = request.headers;
    return Fetch(request.url, method, lines, request.body, options);
}

FetchResult FetchWithHeaders(std::string_view url, std::string_view headers, const FetchOptions& options) {
    return FetchOne(HostRequest{.url = Text(url), .headers = Text(headers)}, options);
}

// These count toward a host's failures in a row and are retried; a TLS failure, a bad address, a
// passed cap, a redirect problem or a cancel is neither.
bool TransportFailed(const FetchResult& result) {
    switch (result.outcome) {
        case FetchOutcome::Refused:
        case FetchOutcome::TimedOut:
        case FetchOutcome::DeadlineExceeded:
        case FetchOutcome::CannotResolve:
        case FetchOutcome::Failed:
            return true;
        default:
            return false;
    }
}

// "42 s" or "5 min": a pause's length as a person reads it.
std::string LengthText(std::chrono::steady_clock::duration length) {
    // Rounded up to whole seconds: 300000 ms gives "5 min", 90 s stays "90 s" because it is below
    // two minutes, and 150 s stays "150 s" because it is no whole minute.
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(length).count();
    if (seconds >= 120 && seconds % 60 == 0) return std::to_string(seconds / 60) + " min";
    return std::to_string(seconds) + " s";
}

const std::atomic<bool> kNeverStopped{false};

}  // namespace

Text HostScheduler::HostKey(std::string_view url) {
    // An address FetchAddressOf cannot read still gets a key, so it is queued and paced like any
    // other.
    if (const auto address = FetchAddressOf(url)) return address->host + ":" + IntToText(address->port);
    return HostOf(url) + ":" + IntToText(PortOf(url));
}

HostScheduler::HostScheduler(SchedulerPolicy policy, FetchOptions options, PauseListener onPause)
    : policy_(policy), options_(std::move(options)), onPause_(std::move(onPause)) {
    // Each fetch here sets its own cancel flag, and none runs the event pump, foreground ones
    // included.
    options_.cancel = nullptr;
    options_.pumpEvents = nullptr;
    // A zero perHost would leave every host's slots full forever, and a gapHigh below gapLow would
    // hand DrawGap reversed bounds.
    policy_.perHost = std::max(1, policy_.perHost);
    policy_.maxTries = std::max(1, policy_.maxTries);
    policy_.gapHigh = std::max(policy_.gapLow, policy_.gapHigh);
    random_.SeedFromClock();
    for (int i = 0; i < std::max(1, policy_.workers); ++i) workers_.emplace_back([this] { Work(); });
}

HostScheduler::~HostScheduler() { Stop(); }

void HostScheduler::Enqueue(std::string group, Text url, Done done) {
    Enqueue(std::move(group), std::move(url), Text(), std::move(done));
}

void HostScheduler::Enqueue(std::string group, Text url, Text headers, Done done) {
    auto job = std::make_shared<Job>();
    job->group = std::move(group);
    job->headers = std::move(headers);
    job->host = HostKey(url);
    job->url = std::move(url);
    job->done = std::move(done);
    {
        std::lock_guard lock(mutex_);
        if (stopping_) job->stop->store(true);
        queue_.push_back(std::move(job));
    }
    changed_.notify_all();
}

FetchResult HostScheduler::FetchNow(std::string_view url, const std::atomic<bool>* cancel) {
    return FetchNow(url, {}, cancel);
}

FetchResult HostScheduler::FetchNow(std::string_view url, std::string_view headers,
                                    const std::atomic<bool>* cancel) {
    return FetchNow(HostRequest{.url = Text(url), .headers = Text(headers)}, cancel);
}

FetchResult HostScheduler::FetchNow(const HostRequest& request, const std::atomic<bool>* cancel) {
    Text at = HostKey(request.url);
    {
        std::lock_guard lock(mutex_);
        Host& host = hosts_[at];
        // A reader asked for the site: its pause ends now.
        host.paused = false;
        host.failuresInRow = 0;
        host.slowedInRow = 0;
        // Counted at once, even past perHost: a foreground request never waits for a slot.
        ++host.inFlight;
        // Background starts then wait a fresh gap after this one; max keeps a later start already
        // set, such as one raised by a retry.
        host.nextStart = std::max(host.nextStart, Clock::now() + DrawGap(host));
    }
    FetchOptions options = options_;
    options.cancel = cancel;
    // at follows each redirect to the host whose slot is held, which the count below gives back;
    // true makes the new host's slot taken at once.
    options.beforeRedirect = [this, &at, cancel](std::string_view next) {
        return MoveToRedirect(at, next, cancel != nullptr ? *cancel : kNeverStopped, true);
    };
    FetchResult result = FetchOne(request, options);
    HostEvent event;
    bool tell = false;
    {
        std::lock_guard lock(mutex_);
        Host& host = hosts_[at];
        --host.inFlight;
        tell = Judge(host, at, result, event);
    }
    changed_.notify_all();
    if (tell && onPause_) onPause_(event);
    return result;
}

void HostScheduler::Cancel(std::string_view group) {
    {
        std::lock_guard lock(mutex_);
        for (auto& job : queue_)
            if (job->group == group) job->stop->store(true);
        for (auto& job : running_)
            if (job->group == group) job->stop->store(true);
    }
    changed_.notify_all();
}

void HostScheduler::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& job : queue_) job->stop->store(true);
        for (auto& job : running_) job->stop->store(true);
    }
    changed_.notify_all();
    for (auto& worker : workers_)
        if (worker.joinable()) worker.join();
    workers_.clear();
}

bool HostScheduler::Paused(std::string_view host) const {
    return PausedFor(host) > std::chrono::milliseconds(0);
}

std::chrono::milliseconds HostScheduler::PausedFor(std::string_view host) const {
    std::lock_guard lock(mutex_);
    const auto it = hosts_.find(host);
    if (it == hosts_.end() || !it->second.paused) return std::chrono::milliseconds(0);
    // pausedUntil may have passed while the flag is still set, since only PausedNow clears it;
    // rounding up keeps 0.3 ms left from reading as not paused.
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::ceil<std::chrono::milliseconds>(it->second.pausedUntil - Clock::now()));
}

void HostScheduler::Resume(std::string_view host) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = hosts_.find(host); it != hosts_.end()) {
            it->second.paused = false;
            it->second.failuresInRow = 0;
            it->second.slowedInRow = 0;
        }
    }
    changed_.notify_all();
}

bool HostScheduler::PausedNow(Host& host, Clock::time_point now) {
    if (host.paused && now >= host.pausedUntil) {
        host.paused = false;
        host.failuresInRow = 0;
        host.slowedInRow = 0;
    }
    return host.paused;
}

bool HostScheduler::MoveToRedirect(Text& at, std::string_view next, const std::atomic<bool>& stop,
                                   bool foreground) {
    const Text key = HostKey(next);
    if (key == at) return true;
    std::unique_lock lock(mutex_);
    --hosts_[at].inFlight;
    at.clear();  // no host's slot is held while it waits
    changed_.notify_all();
    for (;;) {
        // A foreground request goes on through Stop and only its own flag ends it; a false return
        // makes Fetch end as cancelled.
        if (stop.load() || (stopping_ && !foreground)) return false;
        Host& host = hosts_[key];
        const auto now = Clock::now();
        if (foreground) break;
        if (PausedNow(host, now)) return false;
        if (host.inFlight < PerHost(host) && host.nextStart <= now) break;
        // Cancel and Stop wake every waiter; the bound keeps a missed wake short.
        auto wake = now + std::chrono::milliseconds(200);
        // With a slot free, the wait ends at nextStart if that is sooner; with none free, only a
        // notify or the bound ends it.
        if (host.inFlight < PerHost(host)) wake = std::min(wake, host.nextStart);
        changed_.wait_until(lock, wake);
    }
    Host& host = hosts_[key];
    ++host.inFlight;
    host.nextStart = std::max(host.nextStart, Clock::now() + DrawGap(host));
    at = key;
    return true;
}

std::size_t HostScheduler::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_.size();
}

HostScheduler::Clock::duration HostScheduler::DrawGap(const Host& host) {
    const auto low = host.pace ? host.pace->gapLow : policy_.gapLow;
    const auto high = host.pace ? host.pace->gapHigh : policy_.gapHigh;
    return std::chrono::milliseconds(random_.Between(low.count(), high.count()));
}

void HostScheduler::SetPace(std::string_view host, HostPace pace) {
    if (policy_.fixedPace) return;
    pace.perHost = std::max(1, pace.perHost);
    pace.gapLow = std::max(std::chrono::milliseconds(0), pace.gapLow);
    pace.gapHigh = std::max(pace.gapLow, pace.gapHigh);
    std::lock_guard lock(mutex_);
    hosts_[Text(host)].pace = pace;
    changed_.notify_all();
}

bool HostScheduler::Judge(Host& host, const Text& key, const FetchResult& result, HostEvent& event) {
    // A cancelled try tells nothing about the host and leaves both counters as they were.
    if (result.outcome == FetchOutcome::Cancelled) return false;
    const bool complete = result.outcome == FetchOutcome::Ok;
    // A 429 slows the host down rather than failing it; a run of them pauses it.
    const bool slowed = complete && result.status == 429;
    host.slowedInRow = slowed ? host.slowedInRow + 1 : 0;
    // A 429 neither counts as a failure nor resets the failure run; any other answer does one or
    // the other, and a 503 counts as a failure.
    if (!slowed) {
        const bool failed = TransportFailed(result) || (complete && result.status >= 500);
        host.failuresInRow = failed ? host.failuresInRow + 1 : 0;
    }
    // A host already paused by another try gives no second event; an expired pause ends here
    // first.
    if (PausedNow(host, Clock::now())) return false;
    const std::string status = " (" + FetchFailureReason(result) + ")";
    std::optional<std::chrono::milliseconds> asked;
    if (complete && (result.status == 429 || result.status == 503))
        asked = RetryAfterDelay(result.headers, std::chrono::system_clock::now());
    // With longestRetryAfter at 120 s, a Retry-After of 600 s pauses the host for 600 s, and one
    // of 7200 s pauses it for longestPause, 3600 s; shorter ones are left to RetryDelay.
    if (asked && *asked > policy_.longestRetryAfter) {
        const auto length = std::min(*asked, policy_.longestPause);
        Pause(host, key, HostPause::AskedToWait, length, result,
              " asked for a wait of " + LengthText(*asked) + status, event);
    } else if (complete && result.status == 403) {
        Pause(host, key, HostPause::Forbidden, policy_.pauseFor, result, " refused the program (HTTP 403)",
              event);
    } else if (host.slowedInRow >= policy_.failuresBeforePause) {
        Pause(host, key, HostPause::AskedToWait, policy_.pauseFor, result,
              " asked to slow down " + std::to_string(host.slowedInRow) + " times in a row" + status, event);
    } else if (host.failuresInRow >= policy_.failuresBeforePause) {
        Pause(host, key, HostPause::RepeatedFailures, policy_.pauseFor, result,
              " failed " + std::to_string(host.failuresInRow) + " times in a row" + status, event);
    } else {
        return false;
    }
    return true;
}

void HostScheduler::Pause(Host& host, const Text& key, HostPause reason, Clock::duration length,
                          const FetchResult& result, std::string why, HostEvent& event) {
    host.paused = true;
    host.pausedUntil = Clock::now() + length;
    event.host = key;
    event.reason = reason;
    event.last = result;
    event.last.body.clear();
    event.until = host.pausedUntil;
    // For example "host:port failed 4 times in a row (timed out); fetching ahead from it is paused
    // for 5 min" with pauseFor at 300000 ms.
    event.message = key + why + "; fetching ahead from it is paused for " + LengthText(length);
}

std::optional<std::chrono::milliseconds> HostScheduler::RetryDelay(const Job& job,
                                                                   const FetchResult& result) const {
    // tries counts the first try too: with maxTries 4, the fourth failed try is final.
    if (job.tries >= policy_.maxTries) return std::nullopt;
    const bool slowDown =
        result.outcome == FetchOutcome::Ok && (result.status == 429 || result.status == 503);
    const bool serverError = result.outcome == FetchOutcome::Ok && result.status >= 500;
    if (!slowDown && !serverError && !TransportFailed(result)) return std::nullopt;
    // A Retry-After is kept up to longestRetryAfter; a longer one has already paused the host in
    // Judge, so no retry is asked for then.
    if (slowDown)
        if (auto asked = RetryAfterDelay(result.headers, std::chrono::system_clock::now()))
            return std::min(*asked, policy_.longestRetryAfter);
    auto backoff = policy_.firstBackoff;
    // With firstBackoff at 1 s, tries 1, 2 and 3 wait 1, 2 and 4 s; doubling stops once the cap is
    // reached, so it cannot overflow.
    for (int i = 1; i < job.tries && backoff < policy_.longestBackoff; ++i) backoff *= 2;
    return std::min(backoff, policy_.longestBackoff);
}

void HostScheduler::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto now = Clock::now();
        std::shared_ptr<Job> job;
        FetchResult ended;
        bool finishNow = false;
        std::optional<Clock::time_point> wake;
        // In queue order, the first stopped job or job for a paused host is taken to be finished;
        // otherwise the first job whose host has a free slot and whose time has come is taken.
        // Jobs for busy hosts are passed over, so one host cannot hold back the rest.
        for (auto it = queue_.begin(); it != queue_.end(); ++it) {
            Host& host = hosts_[(*it)->host];
            if ((*it)->stop->load() || PausedNow(host, now)) {
                ended = CancelledResult(host.paused ? (*it)->host + " is paused" : "cancelled");
                finishNow = true;
            } else {
                const auto ready = std::max((*it)->notBefore, host.nextStart);
                if (host.inFlight >= PerHost(host)) continue;
                if (ready > now) {
                    wake = wake ? std::min(*wake, ready) : ready;
                    continue;
                }
            }
            job = *it;
            queue_.erase(it);
            break;
        }
        if (!job) {
            if (stopping_ && queue_.empty()) return;
            if (wake)
                changed_.wait_until(lock, *wake);
            else
                changed_.wait(lock);
            continue;
        }
        if (finishNow) {
            lock.unlock();
            if (job->done) job->done(std::move(ended));
            lock.lock();
            continue;
        }

        Host& host = hosts_[job->host];
        ++host.inFlight;
        host.nextStart = now + DrawGap(host);
        ++job->tries;
        running_.push_back(job);
        // The host whose slot the request holds: a redirect moves it.
        Text at = job->host;
        lock.unlock();
        FetchOptions options = options_;
        options.cancel = job->stop.get();
        options.beforeRedirect = [this, &at, stop = job->stop](std::string_view next) {
            return MoveToRedirect(at, next, *stop, false);
        };
        FetchResult result = FetchWithHeaders(job->url, job->headers, options);
        lock.lock();
        running_.erase(std::find(running_.begin(), running_.end(), job));
        // An empty at means a redirect gave up its slot and took no new one (stopped, or the new
        // host paused): the first host is judged and no count is given back.
        const Text judged = at.empty() ? job->host : at;
        Host& after = hosts_[judged];
        if (!at.empty()) --after.inFlight;
        HostEvent event;
        const bool tell = Judge(after, judged, result, event);
        const auto retry = job->stop->load() || after.paused ? std::nullopt : RetryDelay(*job, result);
        if (retry) {
            // The host was asked to slow down, or is struggling: everyone waits.
            job->notBefore = Clock::now() + *retry;
            after.nextStart = std::max(after.nextStart, job->notBefore);
            queue_.push_front(job);
        }
        changed_.notify_all();
        lock.unlock();
        if (tell && onPause_) onPause_(event);
        // A retried job's done waits for a later try, so it runs once per job.
        if (!retry && job->done) job->done(std::move(result));
        lock.lock();
    }
}

}  // namespace novel
