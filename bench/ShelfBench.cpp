// The bookshelf file: listing 10,000 records beside reading the file alone,
// and adding one record to a small and to a 10,000-record shelf.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "library/Bookshelf.h"

namespace novel::bench {
namespace {

NovelRow Record(int n) {
    const Text id = std::to_string(n);
    return {"book " + id,    "http://127.0.0.1:8080/book/" + id + "/index.html",
            "chapter " + id, "author " + id,
            "1234K",         "13-05-17",
            "serial"};
}

// A shelf file of `records` records in a fresh folder, removed afterwards.
class Shelf {
public:
    explicit Shelf(int records) {
        char name[] = "/tmp/novel-shelf-XXXXXX";
        folder_ = mkdtemp(name) ? name : "/tmp";
        file_ = JoinPath(folder_, kBookshelfFileName);
        Text content;
        for (int n = 1; n <= records; ++n) content += BookRecordLine(Record(n)) + "\r\n";
        WriteWholeFile(file_, content);
    }
    ~Shelf() {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
    const Path& file() const { return file_; }

private:
    Path folder_;
    Path file_;
};

void ReadFileAlone(benchmark::State& state) {
    const Shelf shelf(10000);
    for (auto _ : state) benchmark::DoNotOptimize(ReadWholeFile(shelf.file()));
}

void ListShelf(benchmark::State& state) {
    const Shelf shelf(10000);
    std::size_t rows = 0;
    for (auto _ : state) rows = ReadBookshelf(shelf.file())->Rows();
    if (rows != 10000) state.SkipWithError("records lost");
}

// Each add is flushed to disk, so the time is mostly the disk's; what
// matters is that it is the same for both sizes.
void AddRecord(benchmark::State& state) {
    const Shelf shelf(static_cast<int>(state.range(0)));
    const NovelRow record = Record(0);
    for (auto _ : state)
        if (!AppendBookRecord(shelf.file(), record)) state.SkipWithError("append failed");
}

BENCHMARK(ReadFileAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(ListShelf)->Unit(benchmark::kMicrosecond);
BENCHMARK(AddRecord)->Arg(10)->Arg(10000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace novel::bench
