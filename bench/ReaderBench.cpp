// Opening a book of 10,000 chapters (fetch, extract, build and write the
// contents page) and a 50 KB chapter (fetch, cut, build and write), each
// beside fetching the same page alone from the same server: over loopback,
// and from servers that send at the speed of a real connection (10 MB/s,
// 2 MB/s and 500 KB/s, decimal megabytes), where the fetch is what a reader
// waits for and the rest is measured against it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "BenchPages.h"
#include "PageServer.h"
#include "reader/PageBuilders.h"
#include "reader/SiteReader.h"

namespace novel::bench {
namespace {

// One server per page and speed, started on first use and kept for the run.
template <const Text& (*Page)(), std::size_t BytesPerSecond>
PageServer& Served() {
    static PageServer server(Page(), BytesPerSecond);
    return server;
}

constexpr std::size_t k10MBps = 10'000'000;
constexpr std::size_t k2MBps = 2'000'000;
constexpr std::size_t k500KBps = 500'000;

// A program folder with its html folder, removed at the end of the run. It
// is made under $TMPDIR when that is set, so that the pages can be written
// to another file system.
class ProgramFolder {
public:
    ProgramFolder() {
        const char* parent = std::getenv("TMPDIR");
        const std::string base = parent && *parent ? parent : "/tmp";
        std::string name = JoinPath(base, "novel-bench-XXXXXX");
        path_ = mkdtemp(name.data()) ? name : base;
        MakeFolders(HtmlFolder(path_));
    }
    ~ProgramFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    const Path& path() const { return path_; }

private:
    Path path_;
};

void FetchAlone(benchmark::State& state, PageServer& (*server)()) {
    const std::string url = server().Url("/book/1/index.html");
    std::size_t size = 0;
    for (auto _ : state) size = HttpFetch(url).size();
    if (size != server().BodySize()) state.SkipWithError("short body");
}

// Writing a page of the same size alone: what the file system asks for any
// generated page, beside which the rest of the work is measured.
void WriteAlone(benchmark::State& state, const Text& (*page)()) {
    const ProgramFolder folder;
    const Path file = JoinPath(HtmlFolder(folder.path()), "page.html");
    for (auto _ : state)
        if (!WriteWholeFile(file, page())) state.SkipWithError("not written");
}

// Cutting the chapter text out of the page and building the local page
// around it, with neither fetch nor write: the computing part of a chapter.
void CutAndBuild(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildChapterPage("chapter", CutChapterText(ChapterPage50k())));
}

void OpenBook(benchmark::State& state, PageServer& (*server)()) {
    const std::string url = server().Url("/book/1/index.html");
    const ProgramFolder folder;
    Random random;
    std::size_t chapters = 0;
    bool written = false;
    for (auto _ : state) {
        const ContentsResult result = OpenBookContents("book", url, folder.path(), random);
        chapters = result.chapters.Rows();
        written = result.written;
    }
    if (!written || chapters != 10000) state.SkipWithError("contents page not built");
    state.counters["chapters"] = static_cast<double>(chapters);
}

void OpenChapter(benchmark::State& state, PageServer& (*server)()) {
    const std::string url = server().Url("/book/1/1.html");
    const ProgramFolder folder;
    bool written = false;
    for (auto _ : state) written = WriteChapterPage(url, "chapter", folder.path()).written;
    if (!written) state.SkipWithError("chapter page not written");
}

BENCHMARK_CAPTURE(FetchAlone, contents, (Served<ContentsPage10k, 0>))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(WriteAlone, contents, ContentsPage10k)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(OpenBook, loopback, (Served<ContentsPage10k, 0>))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(FetchAlone, chapter, (Served<ChapterPage50k, 0>))
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(WriteAlone, chapter, ChapterPage50k)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);
BENCHMARK(CutAndBuild)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_CAPTURE(OpenChapter, loopback, (Served<ChapterPage50k, 0>))
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

// At network speeds each fetch takes from 5 ms (the chapter at 10 MB/s) to
// 1.3 s (the contents page at 500 KB/s); a few seconds per case give the
// slowest ones three or more rounds.
#define NOVEL_AT_SPEED(speed, rate)                                                  \
    BENCHMARK_CAPTURE(FetchAlone, contents_##speed, (Served<ContentsPage10k, rate>)) \
        ->UseRealTime()                                                              \
        ->Unit(benchmark::kMillisecond)                                              \
        ->MinTime(3.0);                                                              \
    BENCHMARK_CAPTURE(OpenBook, speed, (Served<ContentsPage10k, rate>))              \
        ->UseRealTime()                                                              \
        ->Unit(benchmark::kMillisecond)                                              \
        ->MinTime(3.0);                                                              \
    BENCHMARK_CAPTURE(FetchAlone, chapter_##speed, (Served<ChapterPage50k, rate>))   \
        ->UseRealTime()                                                              \
        ->Unit(benchmark::kMillisecond)                                              \
        ->MinTime(2.0);                                                              \
    BENCHMARK_CAPTURE(OpenChapter, speed, (Served<ChapterPage50k, rate>))            \
        ->UseRealTime()                                                              \
        ->Unit(benchmark::kMillisecond)                                              \
        ->MinTime(2.0)

NOVEL_AT_SPEED(10MBps, k10MBps);
NOVEL_AT_SPEED(2MBps, k2MBps);
NOVEL_AT_SPEED(500KBps, k500KBps);

}  // namespace
}  // namespace novel::bench
