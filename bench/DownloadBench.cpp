// Whole-book download: 2,000 chapters of a demo book on loopback with no
// gap and 4 requests at once (contents, fetch, cut, store) beside
// `curl --parallel --parallel-max 4` fetching the same 2,000 addresses; and
// the peak memory of downloading a 10,000-chapter book above the idle
// process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "book/BookDownload.h"
#include "demo/DemoServer.h"

namespace novel::bench {
namespace {

class Folder {
public:
    Folder() {
        const char* parent = std::getenv("TMPDIR");
        std::string name = std::string(parent && *parent ? parent : "/tmp") + "/novel-download-bench-XXXXXX";
        path_ = mkdtemp(name.data()) ? name : "/tmp";
    }
    ~Folder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    std::string File(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

demo::DemoSiteOptions BookOf(int chapters) {
    demo::DemoSiteOptions options;
    options.size.bigBookChapters = chapters;
    return options;
}

SchedulerPolicy FourAtOnce() {
    SchedulerPolicy policy;
    policy.perHost = 4;
    policy.gapLow = policy.gapHigh = std::chrono::milliseconds(0);
    return policy;
}

// The whole download into a fresh store; nothing when it did not complete.
std::optional<DownloadSummary> DownloadInto(const std::string& storeFile, const std::string& book) {
    StoreOpenResult opened = ChapterStore::Open(storeFile);
    if (!opened.store) return std::nullopt;
    HostScheduler scheduler(FourAtOnce(), {});
    DownloadRequest request;
    request.book = book;
    DownloadSummary summary = DownloadBook(scheduler, *opened.store, {}, request);
    if (summary.outcome != DownloadOutcome::Done) return std::nullopt;
    return summary;
}

void DownloadBook2000(benchmark::State& state) {
    const demo::DemoServer site(BookOf(2000));
    const std::string book = site.BaseAddress() + "/book/1001/index.html";
    for (auto _ : state) {
        const Folder folder;
        const auto start = std::chrono::steady_clock::now();
        const auto summary = DownloadInto(folder.File("library.db"), book);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!summary || summary->stored != 2000) state.SkipWithError("download failed");
        state.SetIterationTime(seconds);
    }
}

// The reference: the same 2,000 addresses (from the contents the download
// saw) fetched by curl, 4 at once, the bodies thrown away. Each request on
// a connection of its own, as the download's fetches are: on a kept-alive
// connection the demo server's answers wait for delayed acknowledgements
// (about 28 ms a request), which would flatter the download tenfold.
void CurlParallel2000(benchmark::State& state) {
    const demo::DemoServer site(BookOf(2000));
    const Folder folder;
    const auto summary =
        DownloadInto(folder.File("library.db"), site.BaseAddress() + "/book/1001/index.html");
    if (!summary) {
        state.SkipWithError("no addresses");
        return;
    }
    {
        std::ofstream config(folder.File("curl.conf"));
        for (std::size_t row = 1; row <= summary->contents.Rows(); ++row)
            config << "url = \"" << summary->contents.Row(row).address << "\"\noutput = \"/dev/null\"\n";
    }
    const std::string command =
        "exec curl --silent --fail --header 'Connection: close' --parallel --parallel-max 4 --config '" +
        folder.File("curl.conf") + "'";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != 0) state.SkipWithError("curl failed");
        state.SetIterationTime(seconds);
    }
}

long StatusKib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}

// The download's peak resident memory above the process before it, in a
// fresh child whose peak is reset first (clear_refs 5); the site runs in
// the parent, so its memory is not counted.
void DownloadPeakMemory(benchmark::State& state) {
    const demo::DemoServer site(BookOf(static_cast<int>(state.range(0))));
    const std::string book = site.BaseAddress() + "/book/1001/index.html";
    for (auto _ : state) {
        const Folder folder;
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) state.SkipWithError("no pipe");
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            std::ofstream("/proc/self/clear_refs") << "5";
            const long idle = StatusKib("VmRSS:");
            const bool ok = DownloadInto(folder.File("library.db"), book).has_value();
            const long peakAbove = ok ? StatusKib("VmHWM:") - idle : -1;
            (void)!write(pipeEnds[1], &peakAbove, sizeof peakAbove);
            _exit(0);
        }
        close(pipeEnds[1]);
        long peakAbove = -1;
        (void)!read(pipeEnds[0], &peakAbove, sizeof peakAbove);
        close(pipeEnds[0]);
        waitpid(child, nullptr, 0);
        if (peakAbove < 0) state.SkipWithError("download failed");
        state.counters["peak_above_idle_MiB"] = static_cast<double>(peakAbove) / 1024.0;
    }
}

BENCHMARK(DownloadBook2000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CurlParallel2000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DownloadPeakMemory)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace novel::bench
