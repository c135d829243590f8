#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "net/HostScheduler.h"
#include "net/RetryAfter.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSite.h"

namespace novel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A multi-threaded HTTP server on loopback that records when each request
// arrived and how many were being answered at once.
class RecordingServer : public test::LoopbackSite {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&, int arrival)>;
    explicit RecordingServer(Handler handler) : handler_(std::move(handler)) {
        Server().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            int arrival = 0;
            {
                std::lock_guard lock(mutex_);
                arrivals_.push_back({Clock::now(), request.path});
                arrival = static_cast<int>(arrivals_.size());
                mostAtOnce_ = std::max(mostAtOnce_, ++atOnce_);
            }
            handler_(request, response, arrival);
            std::lock_guard lock(mutex_);
            --atOnce_;
        });
        Listen();
    }
    ~RecordingServer() { Stop(); }
    struct Arrival {
        Clock::time_point at;
        std::string path;
    };
    std::vector<Arrival> Arrivals() const {
        std::lock_guard lock(mutex_);
        return arrivals_;
    }
    int MostAtOnce() const {
        std::lock_guard lock(mutex_);
        return mostAtOnce_;
    }

private:
    Handler handler_;
    mutable std::mutex mutex_;
    std::vector<Arrival> arrivals_;
    int atOnce_ = 0;
    int mostAtOnce_ = 0;
};

// Collects the results of background requests by address.
class Results {
public:
    HostScheduler::Done For(const std::string& url) {
        return [this, url](FetchResult result) {
            std::lock_guard lock(mutex_);
            results_.emplace(url, std::move(result));
            ended_.notify_all();
        };
    }
    // Waits (a generous bound, not a timing check) until `count` have ended.
    bool WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        return ended_.wait_for(lock, 30s, [&] { return results_.size() >= count; });
    }
    std::multimap<std::string, FetchResult> Taken() {
        std::lock_guard lock(mutex_);
        return results_;
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    std::multimap<std::string, FetchResult> results_;
};

SchedulerPolicy Policy(int perHost, std::chrono::milliseconds gapLow, std::chrono::milliseconds gapHigh) {
    SchedulerPolicy policy;
    policy.perHost = perHost;
    policy.gapLow = gapLow;
    policy.gapHigh = gapHigh;
    policy.firstBackoff = 200ms;
    return policy;
}

std::chrono::milliseconds Between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(b - a);
}

TEST(HostSchedulerTest, TheGapAndThePerHostLimitHold) {
    RecordingServer server([](const httplib::Request&, httplib::Response& response, int) {
        std::this_thread::sleep_for(400ms);
        response.set_content("ok", "text/plain");
    });
    Results results;
    HostScheduler scheduler(Policy(2, 100ms, 150ms), {});
    const auto asked = Clock::now();
    for (int i = 0; i < 6; ++i) {
        const std::string url = server.Url("/" + std::to_string(i));
        scheduler.Enqueue("book", url, results.For(url));
    }
    ASSERT_TRUE(results.WaitFor(6));
    for (const auto& [url, result] : results.Taken()) EXPECT_EQ(result.status, 200) << url;
    auto arrivals = server.Arrivals();
    ASSERT_EQ(arrivals.size(), 6u);
    // The k-th request to arrive started at least k gaps after the first
    // could; the way to the server only ever adds to that, so the bound
    // holds however slow the machine is. Two sent at once would break it.
    for (std::size_t k = 0; k < arrivals.size(); ++k)
        EXPECT_GE(Between(asked, arrivals[k].at), 100ms * static_cast<int>(k)) << k;
    // Two at once, never three: each answer takes longer than the gap.
    EXPECT_EQ(server.MostAtOnce(), 2);
    std::set<std::string> paths;
    for (const auto& arrival : arrivals) paths.insert(arrival.path);
    EXPECT_EQ(paths.size(), 6u);
}

TEST(HostSchedulerTest, NoGapStillKeepsThePerHostLimit) {
    RecordingServer server([](const httplib::Request&, httplib::Response& response, int) {
        std::this_thread::sleep_for(100ms);
        response.set_content("ok", "text/plain");
    });
    Results results;
    HostScheduler scheduler(Policy(2, 0ms, 0ms), {});
    for (int i = 0; i < 8; ++i)
        scheduler.Enqueue("book", server.Url("/" + std::to_string(i)), results.For("x"));
    ASSERT_TRUE(results.WaitFor(8));
    EXPECT_EQ(server.MostAtOnce(), 2);
}

// A host's own pace (a source's "pace") stands in for the policy's, on that
// host alone; a policy the user fixed keeps it.
TEST(HostSchedulerTest, AHostsOwnPaceTakesThePlaceOfThePolicys) {
    const auto slow = [](const httplib::Request&, httplib::Response& response, int) {
        std::this_thread::sleep_for(100ms);
        response.set_content("ok", "text/plain");
    };
    struct Case {
        const char* what;
        int paced;       // the host's own perHost
        bool fixed;      // the policy is the user's
        int mostAtOnce;  // on the paced host
    } cases[] = {
        {"one at a time", 1, false, 1}, {"three at once", 3, false, 3}, {"fixed policy", 1, true, 2}};
    for (const Case& c : cases) {
        RecordingServer paced(slow), other(slow);
        Results results;
        SchedulerPolicy policy = Policy(2, 0ms, 0ms);
        policy.fixedPace = c.fixed;
        policy.workers = 6;  // room for both hosts' most at once
        HostScheduler scheduler(policy, {});
        scheduler.SetPace(HostScheduler::HostKey(paced.Url()), HostPace{c.paced, 0ms, 0ms});
        for (int i = 0; i < 6; ++i) {
            scheduler.Enqueue("book", paced.Url("/" + std::to_string(i)), results.For("x"));
            scheduler.Enqueue("book", other.Url("/" + std::to_string(i)), results.For("y"));
        }
        ASSERT_TRUE(results.WaitFor(12)) << c.what;
        EXPECT_EQ(paced.MostAtOnce(), c.mostAtOnce) << c.what;
        EXPECT_EQ(other.MostAtOnce(), 2) << c.what;
    }
    // The gap of the host's pace: the k-th request at least k gaps after the first.
    RecordingServer gapped(slow);
    Results results;
    HostScheduler scheduler(Policy(2, 0ms, 0ms), {});
    scheduler.SetPace(HostScheduler::HostKey(gapped.Url()), HostPace{2, 150ms, 200ms});
    const auto asked = Clock::now();
    for (int i = 0; i < 4; ++i)
        scheduler.Enqueue("book", gapped.Url("/" + std::to_string(i)), results.For("x"));
    ASSERT_TRUE(results.WaitFor(4));
    const auto arrivals = gapped.Arrivals();
    for (std::size_t k = 0; k < arrivals.size(); ++k)
        EXPECT_GE(Between(asked, arrivals[k].at), 150ms * static_cast<int>(k)) << k;
}

// Retry-After as seconds, as an HTTP date, and absent (exponential back-off).
TEST(HostSchedulerTest, SlowDownAnswersAreRetriedAfterTheirWait) {
    const auto httpDate = [](std::chrono::seconds ahead) {
        const std::time_t when = std::time(nullptr) + ahead.count();
        std::tm tm{};
        gmtime_r(&when, &tm);
        char text[64];
        std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &tm);
        return std::string(text);
    };
    struct Case {
        const char* name;
        int status;
        std::function<std::string()> retryAfter;  // empty: no header
        std::chrono::milliseconds leastWait;
    };
    const Case cases[] = {
        {"seconds", 429, [] { return std::string("1"); }, 950ms},
        // The date has whole seconds: two ahead is at least one away.
        {"date", 503, [&] { return httpDate(2s); }, 900ms},
    };
    for (const Case& c : cases) {
        RecordingServer server([&](const httplib::Request&, httplib::Response& response, int arrival) {
            if (arrival == 1) {
                response.status = c.status;
                response.set_header("Retry-After", c.retryAfter());
            }
            response.set_content("ok", "text/plain");
        });
        Results results;
        HostScheduler scheduler(Policy(2, 0ms, 0ms), {});
        scheduler.Enqueue("book", server.Url("/a"), results.For("a"));
        ASSERT_TRUE(results.WaitFor(1)) << c.name;
        EXPECT_EQ(results.Taken().begin()->second.status, 200) << c.name;
        const auto arrivals = server.Arrivals();
        ASSERT_EQ(arrivals.size(), 2u) << c.name;
        EXPECT_GE(Between(arrivals[0].at, arrivals[1].at), c.leastWait) << c.name;
    }

    // No Retry-After: 200, 400, 800 ms (the policy's first back-off doubled),
    // four tries in all, and the last answer is handed over.
    RecordingServer failing(
        [](const httplib::Request&, httplib::Response& response, int) { response.status = 503; });
    Results results;
    HostScheduler scheduler(Policy(2, 0ms, 0ms), {});
    scheduler.Enqueue("book", failing.Url("/a"), results.For("a"));
    ASSERT_TRUE(results.WaitFor(1));
    EXPECT_EQ(results.Taken().begin()->second.status, 503);
    const auto arrivals = failing.Arrivals();
    ASSERT_EQ(arrivals.size(), 4u);
    EXPECT_GE(Between(arrivals[0].at, arrivals[1].at), 190ms);
    EXPECT_GE(Between(arrivals[1].at, arrivals[2].at), 390ms);
    EXPECT_GE(Between(arrivals[2].at, arrivals[3].at), 790ms);
}

TEST(HostSchedulerTest, AForbiddenHostIsPausedAndTheCallerTold) {
    RecordingServer server([](const httplib::Request& request, httplib::Response& response, int) {
        response.status = request.path == "/forbidden" ? 403 : 200;
        response.set_content("page", "text/plain");
    });
    std::mutex mutex;
    std::vector<HostEvent> events;
    Results results;
    HostScheduler scheduler(Policy(1, 0ms, 0ms), {}, [&](const HostEvent& event) {
        std::lock_guard lock(mutex);
        events.push_back(event);
    });
    scheduler.Enqueue("book", server.Url("/forbidden"), results.For("forbidden"));
    scheduler.Enqueue("book", server.Url("/next"), results.For("next"));
    ASSERT_TRUE(results.WaitFor(2));
    auto taken = results.Taken();
    EXPECT_EQ(taken.find("forbidden")->second.status, 403);
    EXPECT_EQ(taken.find("next")->second.outcome, FetchOutcome::Cancelled);
    EXPECT_EQ(server.Arrivals().size(), 1u);
    const Text host = HostScheduler::HostKey(server.Url("/"));
    EXPECT_TRUE(scheduler.Paused(host));
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].reason, HostPause::Forbidden);
        EXPECT_EQ(events[0].host, host);
        EXPECT_NE(events[0].message.find("403"), std::string::npos) << events[0].message;
    }
    // A reader's own click still goes through, and its success resumes the host.
    EXPECT_EQ(scheduler.FetchNow(server.Url("/mine")).status, 200);
    EXPECT_FALSE(scheduler.Paused(host));
    scheduler.Enqueue("book", server.Url("/again"), results.For("again"));
    ASSERT_TRUE(results.WaitFor(3));
    EXPECT_EQ(results.Taken().find("again")->second.status, 200);
}

TEST(HostSchedulerTest, AHostThatKeepsFailingIsPaused) {
    // A port nobody listens on: every try is refused.
    const int port = test::FreeLoopbackPort();
    SchedulerPolicy policy = Policy(1, 0ms, 0ms);
    policy.maxTries = 1;
    policy.failuresBeforePause = 2;
    std::atomic<int> pauses{0};
    Results results;
    HostScheduler scheduler(policy, {}, [&](const HostEvent& event) {
        EXPECT_EQ(event.reason, HostPause::RepeatedFailures);
        ++pauses;
    });
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    for (int i = 0; i < 4; ++i) scheduler.Enqueue("book", url, results.For(std::to_string(i)));
    ASSERT_TRUE(results.WaitFor(4));
    auto taken = results.Taken();
    EXPECT_EQ(taken.find("0")->second.outcome, FetchOutcome::Refused);
    EXPECT_EQ(taken.find("1")->second.outcome, FetchOutcome::Refused);
    EXPECT_EQ(taken.find("2")->second.outcome, FetchOutcome::Cancelled);
    EXPECT_EQ(taken.find("3")->second.outcome, FetchOutcome::Cancelled);
    EXPECT_EQ(pauses.load(), 1);
}

TEST(HostSchedulerTest, CancelEndsTheBooksQueueAndItsRunningRequest) {
    std::atomic<bool> release{false};
    RecordingServer server([&](const httplib::Request& request, httplib::Response& response, int) {
        // The first answer hangs until the test ends.
        if (request.path == "/0")
            while (!release) std::this_thread::sleep_for(10ms);
        response.set_content("ok", "text/plain");
    });
    Results results;
    HostScheduler scheduler(Policy(1, 300ms, 300ms), {});
    for (int i = 0; i < 10; ++i)
        scheduler.Enqueue("closed book", server.Url("/" + std::to_string(i)), results.For("closed"));
    scheduler.Enqueue("other book", server.Url("/other"), results.For("other"));
    while (server.Arrivals().empty()) std::this_thread::sleep_for(5ms);
    scheduler.Cancel("closed book");
    ASSERT_TRUE(results.WaitFor(11));
    release = true;
    const auto taken = results.Taken();
    for (auto [it, end] = taken.equal_range("closed"); it != end; ++it)
        EXPECT_EQ(it->second.outcome, FetchOutcome::Cancelled);
    EXPECT_EQ(taken.find("other")->second.status, 200);
    for (const auto& arrival : server.Arrivals())
        EXPECT_TRUE(arrival.path == "/0" || arrival.path == "/other");
}

TEST(HostSchedulerTest, AForegroundRequestDoesNotWaitForBackgroundWork) {
    RecordingServer server([](const httplib::Request&, httplib::Response& response, int) {
        response.set_content("ok", "text/plain");
    });
    Results results;
    {
        HostScheduler scheduler(Policy(1, 1000ms, 1000ms), {});
        for (int i = 0; i < 5; ++i) scheduler.Enqueue("book", server.Url("/bg"), results.For("bg"));
        while (server.Arrivals().empty()) std::this_thread::sleep_for(5ms);
        EXPECT_EQ(scheduler.FetchNow(server.Url("/click")).status, 200);
        // The click went out while background work was still waiting its turn.
        EXPECT_GT(scheduler.Pending(), 2u);
        EXPECT_EQ(server.Arrivals().back().path, "/click");
        // Closing the program ends the rest as cancelled.
    }
    ASSERT_TRUE(results.WaitFor(5));
    std::size_t cancelled = 0;
    for (const auto& [url, result] : results.Taken()) cancelled += result.outcome == FetchOutcome::Cancelled;
    EXPECT_GE(cancelled, 3u);
}

// Chapters listed on five hosts that all redirect to one slow host reach it
// no more than the per-host limit at once: the redirect counts there.
TEST(HostSchedulerTest, ARedirectCountsAgainstTheHostItLeadsTo) {
    RecordingServer slow([](const httplib::Request&, httplib::Response& response, int) {
        std::this_thread::sleep_for(150ms);
        response.set_content("chapter", "text/plain");
    });
    std::vector<std::unique_ptr<RecordingServer>> listed;
    for (int i = 0; i < 5; ++i)
        listed.push_back(std::make_unique<RecordingServer>(
            [&slow](const httplib::Request& request, httplib::Response& response, int) {
                response.set_redirect(slow.Url(request.path));
            }));
    SchedulerPolicy policy = Policy(1, 0ms, 0ms);
    policy.workers = 5;
    Results results;
    HostScheduler scheduler(policy, {});
    for (int round = 0; round < 2; ++round)
        for (const auto& host : listed) scheduler.Enqueue("book", host->Url("/c"), results.For("c"));
    ASSERT_TRUE(results.WaitFor(10));
    for (const auto& [url, result] : results.Taken()) EXPECT_EQ(result.status, 200) << url;
    EXPECT_EQ(slow.Arrivals().size(), 10u);
    EXPECT_EQ(slow.MostAtOnce(), 1);
}

// A wait asked past the bound (seconds or a date far ahead) pauses the host
// for a time the caller is told, and so does a run of 429 answers; the pause
// ends by itself, or at once when a reader asks for the site.
TEST(HostSchedulerTest, ALongWaitOrRepeated429PausesTheHostForAWhile) {
    struct Case {
        const char* what;
        std::string retryAfter;  // empty: none
        int answers;             // 429 answers before the host is paused
    } cases[] = {
        {"seconds", "99999999", 1},
        {"date", "Thu, 01 Jan 2099 00:00:00 GMT", 1},
        {"repeated", "", 3},
    };
    for (const Case& c : cases) {
        std::atomic<bool> answering{false};
        RecordingServer server([&](const httplib::Request&, httplib::Response& response, int) {
            if (answering) {
                response.set_content("page", "text/plain");
                return;
            }
            response.status = 429;
            if (!c.retryAfter.empty()) response.set_header("Retry-After", c.retryAfter);
        });
        SchedulerPolicy policy = Policy(1, 0ms, 0ms);
        policy.firstBackoff = 10ms;
        policy.failuresBeforePause = 3;
        policy.pauseFor = 300ms;
        std::mutex mutex;
        std::vector<HostEvent> events;
        Results results;
        HostScheduler scheduler(policy, {}, [&](const HostEvent& event) {
            std::lock_guard lock(mutex);
            events.push_back(event);
        });
        const Text host = HostScheduler::HostKey(server.Url("/"));
        scheduler.Enqueue("book", server.Url("/1"), results.For("1"));
        ASSERT_TRUE(results.WaitFor(1)) << c.what;
        EXPECT_EQ(results.Taken().begin()->second.status, 429) << c.what;
        EXPECT_EQ(server.Arrivals().size(), static_cast<std::size_t>(c.answers)) << c.what;
        EXPECT_TRUE(scheduler.Paused(host)) << c.what;
        {
            std::lock_guard lock(mutex);
            ASSERT_EQ(events.size(), 1u) << c.what;
            EXPECT_EQ(events[0].reason, HostPause::AskedToWait) << c.what;
            EXPECT_NE(events[0].message.find("paused for"), std::string::npos) << events[0].message;
            EXPECT_GT(events[0].until, Clock::now()) << c.what;
        }
        answering = true;
        if (c.retryAfter.empty()) {
            // The pause's own end: background work goes out again.
            const auto bound = Clock::now() + 30s;
            while (scheduler.Paused(host) && Clock::now() < bound) std::this_thread::sleep_for(10ms);
            EXPECT_FALSE(scheduler.Paused(host));
        } else {
            // Paused for the wait asked (capped at the longest pause), until a reader asks.
            EXPECT_GT(scheduler.PausedFor(host), 10min) << c.what;
            EXPECT_EQ(scheduler.FetchNow(server.Url("/mine")).status, 200) << c.what;
        }
        scheduler.Enqueue("book", server.Url("/2"), results.For("2"));
        ASSERT_TRUE(results.WaitFor(2)) << c.what;
        EXPECT_EQ(results.Taken().find("2")->second.status, 200) << c.what;
    }
}

TEST(RetryAfterTest, SecondsAndTheThreeDateFormsAreRead) {
    // Sun, 06 Nov 1994 08:49:37 GMT, the example of the HTTP standard.
    const auto now = std::chrono::system_clock::from_time_t(784111777) - 10s;
    const struct {
        const char* headers;
        std::optional<std::chrono::milliseconds> wait;
    } cases[] = {
        {"HTTP/1.1 429 Too Many\r\nRetry-After: 120\r\n\r\n", 120000ms},
        {"HTTP/1.1 503 Busy\r\nretry-after:  7 \r\n\r\n", 7000ms},
        {"HTTP/1.1 503 Busy\r\nRetry-After: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n", 10000ms},
        {"HTTP/1.1 503 Busy\r\nRetry-After: Sunday, 06-Nov-94 08:49:37 GMT\r\n\r\n", 10000ms},
        {"HTTP/1.1 503 Busy\r\nRetry-After: Sun Nov  6 08:49:37 1994\r\n\r\n", 10000ms},
        {"HTTP/1.1 503 Busy\r\nRetry-After: Sun, 06 Nov 1994 08:49:00 GMT\r\n\r\n", 0ms},  // past
        {"HTTP/1.1 503 Busy\r\nRetry-After: soon\r\n\r\n", std::nullopt},
        {"HTTP/1.1 503 Busy\r\nX-Retry-After: 5\r\n\r\n", std::nullopt},
        {"HTTP/1.1 503 Busy\r\n\r\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(RetryAfterDelay(c.headers, now), c.wait) << c.headers;
}

}  // namespace
}  // namespace novel
