// A search across the demo library's two sites and a third source, each
// holding its answer 200 ms, beside the slowest of the three searched alone:
// the sources are asked at once, so the whole search should take the
// slowest source's time and little more (at most 10 %).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "demo/DemoServer.h"
#include "reader/AllSourceSearch.h"
#include "reader/SourceCatalog.h"
#include "reader/SourceFile.h"
#include "runtime/core/Gbk.h"
#include "tests/support/LoopbackServer.h"

namespace novel::bench {
namespace {

constexpr auto kHeld = std::chrono::milliseconds(200);

struct Sites {
    demo::DemoServer demo{[] {
        demo::DemoSiteOptions options;
        options.delay = {static_cast<int>(kHeld.count()), static_cast<int>(kHeld.count()), 1};
        return options;
    }()};
    test::LoopbackServer third{[](test::Connection& connection, const std::string&) {
        std::this_thread::sleep_for(kHeld);
        connection.Send(test::Response("<li><b>剑来</b><i>烽火</i></li>", "200 OK",
                                       "Content-Type: text/html; charset=utf-8\r\n"));
    }};
    std::vector<SearchSite> sites;
    Text keyword;

    Sites() {
        Source first = BuiltInSource();
        first.base = demo.BaseAddress();
        Source second = *ParseSource(SecondDemoSourceJson(), "yunge.json").source;
        second.base = demo.SecondBaseAddress();
        const std::string base = third.Url("");
        const std::string json = R"({"name": "third", "base": ")" + base + R"(", "encoding": "utf-8",
          "list": {"pattern": "<a>(.*?)</a>", "fields": [1, 0, 0, 0, 0, 0, 0]},
          "search": {"path": "/s?q={key}", "pattern": "<li><b>(.*?)</b><i>(.*?)</i>", "fields": [1, 0, 0, 2, 0, 0, 0]},
          "contents": {"pattern": "<dd><a href=\"(.*?)\">(.*?)</a></dd>"},
          "chapter": {"pattern": "<div>(.*?)</div>"}})";
        Source own = *ParseSource(json, "third.json").source;
        sites = {{first, first.base}, {second, second.base}, {own, Text(base)}};
        // Two characters of titles: a result table on both demo sites, one
        // page each (a single hit would be a redirect, a second request).
        const demo::DemoCatalog& catalog = demo.Site().Catalog();
        for (const demo::DemoBook& book : catalog.Books()) {
            const std::string two = book.title.substr(0, 6);
            if (catalog.Search(two, false).size() >= 2) {
                keyword = Utf8ToGb18030(two);
                break;
            }
        }
    }
};

Sites& Three() {
    static Sites sites;
    return sites;
}

// Runs one search of `sites` to its end; false when a site did not answer
// with rows.
bool SearchOnce(HostScheduler& scheduler, const std::vector<SearchSite>& sites, const Text& keyword) {
    bool allRows = true;
    std::mutex mutex;
    AllSourceSearch search(scheduler, sites, SearchQuery{keyword}, AllSearchOptions{},
                           [&](SiteAnswer answer) {
                               std::lock_guard lock(mutex);
                               allRows =
                                   allRows && answer.kind == SiteAnswerKind::Rows && !answer.rows.IsEmpty();
                           },
                           {});
    search.Wait();
    return allRows;
}

double SecondsOf(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void AllSourcesAtOnce(benchmark::State& state) {
    Sites& sites = Three();
    HostScheduler scheduler(SchedulerPolicy{}, FetchOptions{});
    for (auto _ : state) {
        bool ok = true;
        state.SetIterationTime(SecondsOf([&] { ok = SearchOnce(scheduler, sites.sites, sites.keyword); }));
        if (!ok) state.SkipWithError("a site gave no rows");
    }
}

// The reference: each source searched alone, the slowest of them counted.
void SlowestSourceAlone(benchmark::State& state) {
    Sites& sites = Three();
    HostScheduler scheduler(SchedulerPolicy{}, FetchOptions{});
    for (auto _ : state) {
        double slowest = 0;
        for (const SearchSite& site : sites.sites) {
            bool ok = true;
            slowest =
                std::max(slowest, SecondsOf([&] { ok = SearchOnce(scheduler, {site}, sites.keyword); }));
            if (!ok) state.SkipWithError("a site gave no rows");
        }
        state.SetIterationTime(slowest);
    }
}

BENCHMARK(SlowestSourceAlone)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(AllSourcesAtOnce)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace novel::bench
