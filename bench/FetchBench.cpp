// HttpFetch of a 50 MB body from a loopback server: on a worker thread, and
// with a pump routine between reads as the UI thread runs it; beside the
// curl program fetching the same address, and beside a bare libcurl
// transfer that throws the bytes away.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <thread>

#include "BenchPages.h"
#include "ChildTimer.h"
#include "PageServer.h"
#include "net/HttpFetch.h"

namespace novel::bench {
namespace {

constexpr std::size_t kBodyMegabytes = 50;

PageServer& Server() {
    static PageServer server(Filler(kBodyMegabytes));
    return server;
}

void CheckSize(benchmark::State& state, std::size_t size) {
    if (size != Server().BodySize()) state.SkipWithError("short body");
}

void HttpFetchWorker(benchmark::State& state) {
    const std::string url = Server().Url("/big.html");
    std::size_t size = 0;
    for (auto _ : state) {
        std::thread worker([&] { size = HttpFetch(url).size(); });
        worker.join();
    }
    CheckSize(state, size);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

// The UI thread's pump: a small amount of work each time it is called, as an
// event loop with nothing pending does.
std::atomic<std::uint64_t> pumped{0};
void Pump() {
    std::uint64_t x = pumped.load(std::memory_order_relaxed);
    for (int i = 0; i < 64; ++i) x = x * 6364136223846793005ull + 1442695040888963407ull;
    pumped.store(x | 1, std::memory_order_relaxed);
}

void HttpFetchPumping(benchmark::State& state) {
    const std::string url = Server().Url("/big.html");
    FetchOptions options;
    options.pumpEvents = Pump;
    std::size_t size = 0;
    for (auto _ : state) size = HttpFetch(url, options).size();
    CheckSize(state, size);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

std::size_t Discard(char*, std::size_t, std::size_t size, void* user) {
    *static_cast<std::size_t*>(user) += size;
    return size;
}

// libcurl alone, in this process, keeping nothing.
void BareLibcurl(benchmark::State& state) {
    const std::string url = Server().Url("/big.html");
    std::size_t size = 0;
    for (auto _ : state) {
        size = 0;
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Discard);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &size);
        curl_easy_perform(easy);
        curl_easy_cleanup(easy);
    }
    CheckSize(state, size);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

// The curl program, a whole process: what the targets are set against.
void CurlProcess(benchmark::State& state) {
    const std::string url = Server().Url("/big.html");
    for (auto _ : state) {
        const ChildRun run = RunProcess({"curl", "-s", "-o", "/dev/null", url}, std::chrono::seconds(60));
        if (!run.ok) {
            state.SkipWithError(("curl: " + run.failure).c_str());
            break;
        }
        state.SetIterationTime(run.seconds);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Server().BodySize()));
}

BENCHMARK(CurlProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(HttpFetchWorker)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(HttpFetchPumping)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BareLibcurl)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace novel::bench
