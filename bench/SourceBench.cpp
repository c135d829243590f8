// Site sources: listing the source files at start-up (50 of them, the most
// a user is likely to keep; the target is 2 ms in all), reading one source
// whole as its first use does, and cutting a page with a source's compiled
// patterns beside the constants the program used before sources
// (RegexBench's "Extract" figures are the same loop).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "BenchPages.h"
#include "net/RegexExtract.h"
#include "reader/SitePatterns.h"
#include "reader/SourceCatalog.h"
#include "reader/SourceFile.h"
#include "reader/SourcePages.h"
#include "runtime/core/Files.h"

namespace novel::bench {
namespace {

// A folder of 50 source files: the two shipped ones, renamed, 25 times each.
class SourceFolder {
public:
    SourceFolder() {
        folder_ =
            (std::filesystem::temp_directory_path() / ("novel-source-bench-" + std::to_string(::getpid())))
                .string();
        std::filesystem::create_directories(folder_);
        for (int i = 0; i < 50; ++i) {
            std::string json(i % 2 == 0 ? BuiltInSourceJson() : SecondDemoSourceJson());
            const std::string name = "\"name\": \"";
            json.insert(json.find(name) + name.size(), std::to_string(i));
            WriteWholeFile(JoinPath(folder_, "s" + std::to_string(i) + ".json"), json);
        }
    }
    ~SourceFolder() { std::filesystem::remove_all(folder_); }
    const Path& Folder() const { return folder_; }

private:
    Path folder_;
};

void BM_ReadFiftySourceFiles(benchmark::State& state) {
    const SourceFolder files;
    std::size_t read = 0;
    for (auto _ : state) {
        const SourceCatalog catalog = LoadSourceCatalog({files.Folder()});
        read = catalog.sources.size();
        benchmark::DoNotOptimize(catalog);
    }
    state.counters["sources"] = static_cast<double>(read);
}
BENCHMARK(BM_ReadFiftySourceFiles)->Unit(benchmark::kMillisecond);

// The first use of a source: the second site's file read whole, every
// field checked and its 11 patterns compiled (the JIT waits for a pattern's
// first scan).
void BM_ReadOneSourceWhole(benchmark::State& state) {
    for (auto _ : state) {
        SourceLoad load = ParseSource(SecondDemoSourceJson(), "yunge.json");
        if (!load.Ok()) state.SkipWithError("the second site's source does not load");
        benchmark::DoNotOptimize(load);
    }
}
BENCHMARK(BM_ReadOneSourceWhole)->Unit(benchmark::kMicrosecond);

// A category page cut with the constant pattern compiled once, as before.
void BM_CutListWithConstants(benchmark::State& state) {
    const Text& page = ListPage();
    const Regex pattern(kCategoryRowPattern);
    std::size_t rows = 0;
    for (auto _ : state) {
        TextTable table;
        ExtractWithStatus(page, pattern, table);
        rows = table.Rows();
        benchmark::DoNotOptimize(table);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_CutListWithConstants)->Unit(benchmark::kMicrosecond);

// The same page cut with the built-in source: its compiled pattern and the
// fields picked into the seven columns.
void BM_CutListWithSource(benchmark::State& state) {
    SitePage page;
    page.text = ListPage();
    const Source& source = BuiltInSource();
    std::size_t rows = 0;
    for (auto _ : state) {
        NovelRows table;
        CutRows(source, page, source.list.pattern, source.list.fields, source.list.clean, table, {});
        rows = table.Rows();
        benchmark::DoNotOptimize(table);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.text.size()));
}
BENCHMARK(BM_CutListWithSource)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace novel::bench
