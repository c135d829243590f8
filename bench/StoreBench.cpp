// The chapter store: looking a chapter up by its address in a store of
// 100,000 chapters, and showing a stored 50 KB chapter (look-up, page build,
// page write) beside writing the same page alone. While 1,000 chapters are
// fetched ahead with no gap and written by the store's writer, the longest a
// reading thread (the UI thread's part: looking chapters up) waits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "BenchPages.h"
#include "demo/DemoServer.h"
#include "reader/PageBuilders.h"
#include "reader/SiteReader.h"
#include "store/ChapterStore.h"
#include "store/Prefetcher.h"
#include "store/StoreWriter.h"

namespace novel::bench {
namespace {

constexpr int kStoredChapters = 100000;

Text AddressOf(int n) { return "http://www.example.com/book/1001/" + std::to_string(1000000 + n) + ".html"; }

const Text& ChapterText50k() {
    static const Text text = CutChapterText(ChapterPage50k());
    return text;
}

// 100,000 chapters of 1 KB each, and chapter 0 with the 50 KB text; made
// once for the run.
ChapterStore& BigStore() {
    static BenchFolder folder;
    static std::unique_ptr<ChapterStore> store = [] {
        auto opened = ChapterStore::Open(JoinPath(folder.path(), "library.db"));
        const Text filler(1000, 'x');
        for (int n = 0; n < kStoredChapters && opened.store; ++n)
            opened.store->PutChapter({AddressOf(n), "http://www.example.com/book/1001/index.html", "title",
                                      n == 0 ? ChapterText50k() : filler, 1});
        return std::move(opened.store);
    }();
    return *store;
}

void StoreLookup(benchmark::State& state) {
    ChapterStore& store = BigStore();
    std::uint64_t n = 12345;
    std::size_t found = 0;
    std::vector<double> took;  // each look-up, for the median the target names
    for (auto _ : state) {
        n = (n * 6364136223846793005ULL + 1442695040888963407ULL);
        const Text address = AddressOf(static_cast<int>((n >> 33) % kStoredChapters));
        const auto start = std::chrono::steady_clock::now();
        found += store.Chapter(address).has_value();
        took.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    if (found != state.iterations()) state.SkipWithError("a chapter was not found");
    std::nth_element(took.begin(), took.begin() + took.size() / 2, took.end());
    state.counters["median_us"] = took[took.size() / 2];
    state.counters["chapters"] = store.Stats().chapters;
}

const Text& ShownPage() {
    static const Text page = BuildChapterPage("title", ChapterText50k());
    return page;
}

void StoreShowStored(benchmark::State& state) {
    ChapterStore& store = BigStore();
    const BenchFolder folder;
    const Path file = ChapterPagePath(folder.path());
    const Text address = AddressOf(0);
    for (auto _ : state) {
        const auto chapter = store.Chapter(address);
        if (!chapter || !WriteWholeFile(file, BuildChapterPage(chapter->title, chapter->text)))
            state.SkipWithError("not shown");
    }
    if (ReadWholeFile(file) != ShownPage()) state.SkipWithError("a different page");
}

void StoreWritePageAlone(benchmark::State& state) {
    const BenchFolder folder;
    const Path file = ChapterPagePath(folder.path());
    for (auto _ : state)
        if (!WriteWholeFile(file, ShownPage())) state.SkipWithError("not written");
}

// Fetching 1,000 chapters ahead from the demo library with no gap, stored by
// the writer thread, while this thread looks chapters up every millisecond
// as the UI thread would: the longest look-up is the longest stall.
void StorePrefetchStall(benchmark::State& state) {
    demo::DemoSiteOptions options;
    options.size.bigBookChapters = 1000;
    const demo::DemoServer site(options, "WaveBoat");
    const Text book = site.BaseAddress() + "/book/1001/index.html";
    double longestMs = 0;
    for (auto _ : state) {
        const BenchFolder folder;
        Random random;
        const ChapterRows contents = OpenBookContents("book", book, folder.path(), random).chapters;
        const Path file = JoinPath(folder.path(), "library.db");
        auto reads = std::move(ChapterStore::Open(file).store);
        StoreStatus status;
        auto writer = StoreWriter::Start(file, {}, status);
        if (!reads || !writer || contents.Rows() != 1000) {
            state.SkipWithError("no store or no book");
            return;
        }
        SchedulerPolicy policy;
        policy.gapLow = policy.gapHigh = std::chrono::milliseconds(0);
        HostScheduler scheduler(policy, {});
        Prefetcher prefetcher(scheduler, *reads,
                              [&](StoredChapter chapter) { writer->PutChapter(std::move(chapter)); }, {});
        std::atomic<std::size_t> left{1000};
        prefetcher.Start(book, contents, {}, 1000, [&](const PrefetchEvent&) { --left; });
        std::size_t row = 1;
        while (left > 0) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(reads->Chapter(contents.Row(row).address));
            benchmark::DoNotOptimize(reads->HasChapter(contents.Row(contents.Rows() + 1 - row).address));
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            longestMs = std::max(longestMs, took.count());
            row = row % contents.Rows() + 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        writer->Flush();
        if (reads->Stats().chapters != 1000) state.SkipWithError("not every chapter stored");
    }
    state.counters["longest_stall_ms"] = longestMs;
}

BENCHMARK(StoreLookup)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(StoreShowStored)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(StoreWritePageAlone)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(StorePrefetchStall)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace novel::bench
