/*
 * Runs AllSourceSearch against local loopback servers. Site builds each search site from a JSON
 * description pointing at a server. Heard collects the per-site answers, keyed by the site's
 * position in the list, and counts calls to the end callback. Each test constructs the search over
 * the fixture's scheduler and waits for it. It then checks what kind of answer each site gave,
 * which servers were actually asked, and what SearchTimes kept.
 */
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

#include "reader/AllSourceSearch.h"
#include "reader/SearchTimes.h"
#include "reader/SourceFile.h"
#include "runtime/core/Gbk.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestFolder.h"

namespace novel {
namespace {

using test::Connection;
using test::LoopbackServer;

// A UTF-8 site whose search answers rows of <b>name</b><i>author</i>;
// `extra` adds search fields.
SearchSite Site(const std::string& name, const std::string& base, const std::string& extra = "") {
    const std::string json = R"({"name": ")" + name + R"(", "base": ")" + base + R"(", "encoding": "utf-8",
      "list": {"pattern": "<a>(.*?)</a>", "fields": [1, 0, 0, 0, 0, 0, 0]},
      "search": {"path": "/s?q={key}", )" +
                             extra + R"( "pattern": "<b>(.*?)</b><i>(.*?)</i>",
                 "fields": [1, 0, 0, 2, 0, 0, 0]},
      "contents": {"pattern": "<dd><a href=\"(.*?)\">(.*?)</a></dd>"},
      "chapter": {"pattern": "<div>(.*?)</div>"}})";
    SourceLoad load = ParseSource(json, name + ".json");
    EXPECT_TRUE(load.Ok()) << load.error.Message();
    // If parsing fails, the site still gets an empty Source, so the test reports the parse error
    // and runs on rather than stopping.
    return {load.Ok() ? *load.source : Source(), Text(base)};
}

std::string Base(const LoopbackServer& server) { return "http://127.0.0.1:" + std::to_string(server.Port()); }

// What a search handed over.
struct Heard {
    std::mutex mutex;
    std::map<std::size_t, SiteAnswer> answers;
    int ends = 0;
    bool cancelled = false;

    // A site index that arrives twice fails the test; both callbacks take the mutex before
    // touching the shared fields.
    AllSourceSearch::OnAnswer Answer() {
        return [this](SiteAnswer answer) {
            std::lock_guard lock(mutex);
            EXPECT_EQ(answers.count(answer.site), 0u) << "site " << answer.site << " answered twice";
            answers[answer.site] = std::move(answer);
        };
    }
    AllSourceSearch::OnEnd End() {
        return [this](bool wasCancelled) {
            std::lock_guard lock(mutex);
            ++ends;
            // Only the last end's flag is kept; ends counts how many there were.
            cancelled = wasCancelled;
        };
    }
};

class AllSourceSearchTest : public ::testing::Test {
protected:
    HostScheduler scheduler{SchedulerPolicy{}, FetchOptions{}};
    test::TestFolder folder;
};

TEST_F(AllSourceSearchTest, EachSiteAnswersOnceAndOneThatHoldsItsAnswerFailsAtTheLimit) {
    const LoopbackServer answering(
        LoopbackServer::Reply(test::Response("<b>剑来</b><i>烽火</i><b>雪中</b><i>烽火</i>")));
    // This server keeps each connection open and never replies, so only the time limit ends the
    // fetch.
    const LoopbackServer holding([](Connection& connection, const std::string&) { connection.Hold(); });
    // A free port with no listener, so connecting is refused.
    const std::string refused = "http://127.0.0.1:" + std::to_string(test::FreeLoopbackPort());
    Heard heard;
    {
        AllSourceSearch search(
            scheduler, {Site("a", Base(answering)), Site("held", Base(holding)), Site("gone", refused)},
            SearchQuery{"x"}, AllSearchOptions{.limit = std::chrono::milliseconds(500)}, heard.Answer(),
            heard.End());
        search.Wait();
    }
    ASSERT_EQ(heard.answers.size(), 3u);
    const SiteAnswer& rows = heard.answers[0];
    EXPECT_EQ(rows.kind, SiteAnswerKind::Rows);
    ASSERT_EQ(rows.rows.Rows(), 2u);
    // Rows are numbered from 1, so Row(2) is the second match. Its text is converted to GB18030
    // even though the site is UTF-8.
    EXPECT_EQ(rows.rows.Row(2).name, Utf8ToGb18030("雪中"));
    EXPECT_EQ(rows.rows.Row(2).author, Utf8ToGb18030("烽火"));
    EXPECT_EQ(heard.answers[1].kind, SiteAnswerKind::Failed);
    EXPECT_EQ(heard.answers[1].fetch.outcome, FetchOutcome::DeadlineExceeded);
    // The detail names the 500 ms limit given in the options.
    EXPECT_EQ(heard.answers[1].fetch.detail, "no answer within 500 ms");
    EXPECT_EQ(heard.answers[2].kind, SiteAnswerKind::Failed);
    EXPECT_EQ(heard.answers[2].fetch.outcome, FetchOutcome::Refused);
    EXPECT_EQ(heard.ends, 1);
    EXPECT_FALSE(heard.cancelled);
    // No program folder: nothing kept.
    EXPECT_FALSE(SearchTimes(folder.path).Last("a").has_value());
}

TEST_F(AllSourceSearchTest, ACancelledSearchHandsNothingMoreOver) {
    const LoopbackServer holding([](Connection& connection, const std::string&) { connection.Hold(); });
    Heard heard;
    AllSourceSearch search(scheduler, {Site("held", Base(holding))}, SearchQuery{"x"}, AllSearchOptions{},
                           heard.Answer(), heard.End());
    while (holding.Requests().empty()) std::this_thread::yield();
    search.Cancel();
    search.Wait();  // well before the 15 s limit: the fetch sees the stop flag
    EXPECT_TRUE(heard.answers.empty());
    EXPECT_EQ(heard.ends, 1);
    EXPECT_TRUE(heard.cancelled);
}

TEST_F(AllSourceSearchTest, SitesInsideTheirIntervalOrWithoutAnAuthorSearchAreNotAsked) {
    const LoopbackServer waiting(LoopbackServer::Reply(test::Response("<b>a</b><i>b</i>")));
    const LoopbackServer byName(LoopbackServer::Reply(test::Response("<b>a</b><i>b</i>")));
    const LoopbackServer byAuthor(LoopbackServer::Reply(test::Response("<b>剑来</b><i>烽火</i>")));
    const std::int64_t now = 1'000'000;
    // The clock counts milliseconds, so this is a search 15.5 seconds before now.
    ASSERT_TRUE(SearchTimes(folder.path).Record("waits", now - 15'500));
    Heard heard;
    {
        AllSourceSearch search(
            scheduler,
            {Site("waits", Base(waiting), R"("interval": 60, "authorPath": "/a?q={key}",)"),
             Site("names", Base(byName)), Site("authors", Base(byAuthor), R"("authorPath": "/a?q={key}",)")},
            SearchQuery{Utf8ToGb18030("烽火"), SearchBy::Author},
            AllSearchOptions{.programFolder = folder.path, .clock = [now] { return now; }}, heard.Answer(),
            heard.End());
        search.Wait();
    }
    ASSERT_EQ(heard.answers.size(), 3u);
    EXPECT_EQ(heard.answers[0].kind, SiteAnswerKind::Waiting);
    // With a 60-second interval, 60 minus 15.5 leaves 44.5 seconds to wait.
    EXPECT_EQ(heard.answers[0].secondsLeft, 45);  // 44.5 s rounded up
    // The names site has no authorPath, so an author search cannot be sent to it.
    EXPECT_EQ(heard.answers[1].kind, SiteAnswerKind::NoAuthorSearch);
    EXPECT_EQ(heard.answers[2].kind, SiteAnswerKind::Rows);
    EXPECT_EQ(heard.answers[2].rows.Rows(), 1u);
    EXPECT_TRUE(waiting.Requests().empty());
    EXPECT_TRUE(byName.Requests().empty());
    ASSERT_EQ(byAuthor.Requests().size(), 1u);
    // The author key is sent on the authorPath, not the search path.
    EXPECT_EQ(byAuthor.LastRequest().rfind("GET /a?q=%E7%83%BD%E7%81%AB ", 0), 0u) << byAuthor.LastRequest();
    // Only the site asked has a new last search.
    const SearchTimes times(folder.path);
    EXPECT_EQ(times.Last("authors"), std::optional<std::int64_t>(now));
    // The waiting site was not asked, so its earlier time is left as it was.
    EXPECT_EQ(times.Last("waits"), std::optional<std::int64_t>(now - 15'500));
    EXPECT_FALSE(times.Last("names").has_value());
}

}  // namespace
}  // namespace novel
