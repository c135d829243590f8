// Opening a book of 10,000 chapters (fetch, extract, build and write the
// contents page) and a 50 KB chapter (fetch, cut, build and write), each
// beside fetching the same page alone from the same server.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchPages.h"
#include "BodyServer.h"
#include "reader/SiteReader.h"

namespace novel::bench {
namespace {

BodyServer& ContentsServer() {
    static BodyServer server(ContentsPage10k());
    return server;
}

BodyServer& ChapterServer() {
    static BodyServer server(ChapterPage50k());
    return server;
}

// A program folder with its html folder, removed at the end of the run.
class ProgramFolder {
public:
    ProgramFolder() {
        char name[] = "/tmp/novel-bench-XXXXXX";
        path_ = mkdtemp(name) ? name : "/tmp";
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

void FetchAlone(benchmark::State& state, BodyServer& (*server)()) {
    const std::string url = server().Url("/book/1/index.html");
    for (auto _ : state) benchmark::DoNotOptimize(HttpFetch(url));
}

// Writing a page of the same size alone: what the file system asks for any
// generated page, beside which the rest of the work is measured.
void WriteAlone(benchmark::State& state, const Text& (*page)()) {
    const ProgramFolder folder;
    const Path file = JoinPath(HtmlFolder(folder.path()), "page.html");
    for (auto _ : state)
        if (!WriteWholeFile(file, page())) state.SkipWithError("not written");
}

void OpenBook(benchmark::State& state) {
    const std::string url = ContentsServer().Url("/book/1/index.html");
    const ProgramFolder folder;
    Random random;
    std::size_t chapters = 0;
    bool written = false;
    for (auto _ : state) chapters = OpenBookContents("book", url, folder.path(), random, written).Rows();
    if (!written || chapters != 10000) state.SkipWithError("contents page not built");
    state.counters["chapters"] = static_cast<double>(chapters);
}

void OpenChapter(benchmark::State& state) {
    const std::string url = ChapterServer().Url("/book/1/1.html");
    const ProgramFolder folder;
    bool written = false;
    for (auto _ : state) written = WriteChapterPage(url, "chapter", folder.path());
    if (!written) state.SkipWithError("chapter page not written");
}

BENCHMARK_CAPTURE(FetchAlone, contents, ContentsServer)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(WriteAlone, contents, ContentsPage10k)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(OpenBook)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(FetchAlone, chapter, ChapterServer)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_CAPTURE(WriteAlone, chapter, ChapterPage50k)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(OpenChapter)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
}  // namespace novel::bench
