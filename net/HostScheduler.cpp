#include "net/HostScheduler.h"

#include <algorithm>

#include "net/RetryAfter.h"

namespace novel {
namespace {

FetchResult CancelledResult(std::string detail) {
    FetchResult result;
    result.outcome = FetchOutcome::Cancelled;
    result.detail = std::move(detail);
    return result;
}

// A GET with a source's extra request lines, or the plain one without any.
FetchResult FetchWithHeaders(std::string_view url, std::string_view headers, const FetchOptions& options) {
    if (headers.empty()) return Fetch(url, options);
    Text method = "GET";
    Text lines(headers);
    return Fetch(url, method, lines, {}, options);
}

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

}  // namespace

Text HostScheduler::HostKey(std::string_view url) { return HostOf(url) + ":" + IntToText(PortOf(url)); }

HostScheduler::HostScheduler(SchedulerPolicy policy, FetchOptions options, PauseListener onPause)
    : policy_(policy), options_(std::move(options)), onPause_(std::move(onPause)) {
    options_.cancel = nullptr;
    options_.pumpEvents = nullptr;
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
    const Text key = HostKey(url);
    {
        std::lock_guard lock(mutex_);
        Host& host = hosts_[key];
        ++host.inFlight;
        host.nextStart = std::max(host.nextStart, Clock::now() + DrawGap());
    }
    FetchOptions options = options_;
    options.cancel = cancel;
    FetchResult result = FetchWithHeaders(url, headers, options);
    HostEvent event;
    bool tell = false;
    {
        std::lock_guard lock(mutex_);
        Host& host = hosts_[key];
        --host.inFlight;
        if (result.Succeeded()) host.paused = false;
        tell = Judge(host, key, result, event);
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
    std::lock_guard lock(mutex_);
    const auto it = hosts_.find(host);
    return it != hosts_.end() && it->second.paused;
}

void HostScheduler::Resume(std::string_view host) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = hosts_.find(host); it != hosts_.end()) {
            it->second.paused = false;
            it->second.failuresInRow = 0;
        }
    }
    changed_.notify_all();
}

std::size_t HostScheduler::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_.size();
}

HostScheduler::Clock::duration HostScheduler::DrawGap() {
    return std::chrono::milliseconds(random_.Between(policy_.gapLow.count(), policy_.gapHigh.count()));
}

bool HostScheduler::Judge(Host& host, const Text& key, const FetchResult& result, HostEvent& event) {
    if (result.outcome == FetchOutcome::Cancelled) return false;
    const bool failed =
        TransportFailed(result) || (result.outcome == FetchOutcome::Ok && result.status >= 500);
    if (result.outcome == FetchOutcome::Ok && result.status == 429) return false;  // slowed, not failing
    host.failuresInRow = failed ? host.failuresInRow + 1 : 0;
    const bool forbidden = result.outcome == FetchOutcome::Ok && result.status == 403;
    const bool failing = host.failuresInRow >= policy_.failuresBeforePause;
    if ((!forbidden && !failing) || host.paused) return false;
    host.paused = true;
    event.host = key;
    event.reason = forbidden ? HostPause::Forbidden : HostPause::RepeatedFailures;
    event.last = result;
    event.last.body.clear();
    event.message = key +
                    (forbidden ? " refused the program (HTTP 403)"
                               : " failed " + std::to_string(host.failuresInRow) + " times in a row (" +
                                     FetchFailureReason(result) + ")") +
                    "; fetching ahead from it is paused";
    return true;
}

std::optional<std::chrono::milliseconds> HostScheduler::RetryDelay(const Job& job,
                                                                   const FetchResult& result) const {
    if (job.tries >= policy_.maxTries) return std::nullopt;
    const bool slowDown =
        result.outcome == FetchOutcome::Ok && (result.status == 429 || result.status == 503);
    const bool serverError = result.outcome == FetchOutcome::Ok && result.status >= 500;
    if (!slowDown && !serverError && !TransportFailed(result)) return std::nullopt;
    if (slowDown)
        if (auto asked = RetryAfterDelay(result.headers, std::chrono::system_clock::now()))
            return std::min(*asked, policy_.longestRetryAfter);
    auto backoff = policy_.firstBackoff;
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
        for (auto it = queue_.begin(); it != queue_.end(); ++it) {
            Host& host = hosts_[(*it)->host];
            if ((*it)->stop->load() || host.paused) {
                ended = CancelledResult(host.paused ? (*it)->host + " is paused" : "cancelled");
                finishNow = true;
            } else {
                const auto ready = std::max((*it)->notBefore, host.nextStart);
                if (host.inFlight >= policy_.perHost) continue;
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
        host.nextStart = now + DrawGap();
        ++job->tries;
        running_.push_back(job);
        lock.unlock();
        FetchOptions options = options_;
        options.cancel = job->stop.get();
        FetchResult result = FetchWithHeaders(job->url, job->headers, options);
        lock.lock();
        running_.erase(std::find(running_.begin(), running_.end(), job));
        Host& after = hosts_[job->host];
        --after.inFlight;
        HostEvent event;
        const bool tell = Judge(after, job->host, result, event);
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
        if (!retry && job->done) job->done(std::move(result));
        lock.lock();
    }
}

}  // namespace novel
