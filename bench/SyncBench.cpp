// Keeping a shelf of 1,000 books with a reading place each in step through
// the test's own Apache mod_dav on loopback: the first sync (every document
// written), then one with nothing to send (one listing).
#include <benchmark/benchmark.h>

#include <chrono>

#include "library/Bookshelf.h"
#include "sync/SyncLedger.h"
#include "sync/SyncRun.h"
#include "tests/support/DavServers.h"

namespace novel::bench {
namespace {

constexpr int kBooks = 1000;

struct Machine {
    Machine() {
        store = ChapterStore::Open(folder.File("library.db")).store;
        Text shelf;
        for (int n = 1; n <= kBooks; ++n) {
            const Text book = "http://127.0.0.1:8080/book/" + std::to_string(n) + "/";
            shelf +=
                BookRecordLine({"book", book, "chapter", "author", "1234K", "13-05-17", "serial"}) + "\r\n";
            store->SavePosition(book, {book + "7.html", 0.42, 300});
        }
        WriteWholeFile(JoinPath(folder.path, kBookshelfFileName), shelf);
        places = {folder.path, store.get(), LedgerFileFor(folder.File("library.db"))};
    }
    test::TestFolder folder{"novel-sync-bench"};
    std::unique_ptr<ChapterStore> store;
    SyncPlaces places;
};

DavClient ClientOf(const test::ApacheDav& server) {
    DavAccount account;
    account.folder = server.Address() + "/novel/";
    account.user = "reader";
    account.password = "secret-pass";
    return DavClient(account);
}

void BM_SyncThousandBooksFirst(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        test::ApacheDav server("reader", "secret-pass");
        Machine machine;
        state.ResumeTiming();
        const SyncReport report = RunSync(ClientOf(server), machine.places, 1000);
        if (!report.inStep) state.SkipWithError(report.problem.c_str());
    }
}
BENCHMARK(BM_SyncThousandBooksFirst)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SyncThousandBooksNothingToSend(benchmark::State& state) {
    test::ApacheDav server("reader", "secret-pass");
    Machine machine;
    const DavClient client = ClientOf(server);
    RunSync(client, machine.places, 1000);
    RunSync(client, machine.places, 2000);  // reads back what Apache gave no ETag for
    for (auto _ : state) {
        const SyncReport report = RunSync(client, machine.places, 3000);
        if (!report.inStep || report.requests != 1) state.SkipWithError("not a quiet sync");
    }
}
BENCHMARK(BM_SyncThousandBooksNothingToSend)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace novel::bench
