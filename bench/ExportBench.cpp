// Whole-book export: a 10,000-chapter book to EPUB beside `zip -q -X -r`
// over the same XHTML files already on disk, and the peak memory of that
// export above the idle process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "export/BookExport.h"
#include "runtime/core/Gbk.h"

namespace novel::bench {
namespace {

constexpr std::size_t kChapters = 10000;

// A site's chapter fragment: about 3,000 characters in paragraphs indented
// with &emsp; and separated by <br />, drawn from a few hundred common
// characters so that it compresses like a real text.
Text ChapterHtml(unsigned seed) {
    static constexpr std::string_view kWords =
        "的一是不了人我在有他这中大来上个国到说们为子和你地出道也时年得就那要下以生会自着去之过家学对可她里后"
        "小么"
        "心多天而能好都然没日于起还发成事只作当想看文无开手十用主行方又如前所本见经头面公同三已老从动两长知民"
        "样现分"
        "将外但身些与高意进把法此实回二理美点月明其种声全工己话儿者向情部正名定女问力机给等几很业最间新什打便"
        "位因重"
        "被走电四第门相次东政海口使教西再平真听世气信北少关并内加化由却代军产入先山五太水万市眼体别处总才场师"
        "书比住";
    const std::size_t characters = kWords.size() / 3;  // each three bytes in UTF-8
    std::string utf8;
    unsigned state = seed * 2654435761u + 1;
    for (int paragraph = 0; paragraph < 30; ++paragraph) {
        utf8 += "&emsp;&emsp;";
        for (int n = 0; n < 100; ++n) {
            state = state * 1103515245u + 12345u;
            const std::size_t at = (state >> 8) % characters;
            utf8 += kWords.substr(at * 3, 3);
            if (n % 17 == 16) utf8 += "，";
        }
        utf8 += "。<br />\r\n<br />\r\n";
    }
    return Utf8ToGbk(utf8);
}

// The chapters of a long book, made as they are asked for from a few
// distinct texts, so that the feed itself holds nothing that grows.
class GeneratedBook : public ChapterSequence {
public:
    explicit GeneratedBook(std::size_t count) : count_(count) {
        for (unsigned i = 0; i < 16; ++i) texts_.push_back(ChapterHtml(i));
    }
    std::size_t Count() override { return count_; }
    ExportChapter Next() override {
        ++next_;
        ExportChapter chapter;
        chapter.address = "http://127.0.0.1:8080/book/1/" + std::to_string(next_) + ".html";
        chapter.title = Utf8ToGbk("第" + std::to_string(next_) + "章 风起云涌");
        chapter.html = texts_[next_ % texts_.size()];
        return chapter;
    }

private:
    std::size_t count_;
    std::size_t next_ = 0;
    std::vector<Text> texts_;
};

const BookInfo kBook{Utf8ToGbk("长篇演示小说"), Utf8ToGbk("演示作者"), "http://127.0.0.1:8080/book/1/", {}};

class Folder {
public:
    Folder() {
        char name[] = "/tmp/novel-export-bench-XXXXXX";
        path_ = mkdtemp(name) ? name : "/tmp";
    }
    ~Folder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

double CpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Wall and CPU time of one export; a negative wall time when it failed.
struct Times {
    double wall = -1;
    double cpu = 0;
};

Times TimeExport(const std::string& out, std::size_t chapters) {
    GeneratedBook book(chapters);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const ExportSummary summary = ExportBook(kBook, book, out, {});
    Times times;
    times.cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    if (summary.outcome == ExportOutcome::Done)
        times.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return times;
}

// Wall time as the benchmark's time; CPU time (user and system) as a
// counter, which load on the other core does not inflate.
void ExportEpub(benchmark::State& state) {
    const Folder folder;
    for (auto _ : state) {
        const Times times = TimeExport(folder.path() + "/book.epub", kChapters);
        if (times.wall < 0) state.SkipWithError("export failed");
        state.SetIterationTime(times.wall);
        state.counters["cpu_ms"] = times.cpu * 1000;
    }
}

// Runs `command` with sh, returning its wall and CPU time.
Times TimeCommand(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execlp("sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    Times times;
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return times;
    times.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    times.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return times;
}

// Unpacks an archive into `folder`: the reference's input, the same files.
bool Unpack(const std::string& archive, const std::string& folder) {
    int code = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &code);
    if (!zip) return false;
    std::string bytes;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        bytes.resize(stat.size);
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        if (!file) continue;
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        const std::filesystem::path path = std::filesystem::path(folder) / stat.name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    zip_close(zip);
    return true;
}

void ZipProcess(benchmark::State& state) {
    const Folder folder;
    const std::string files = folder.path() + "/files";
    if (TimeExport(folder.path() + "/book.epub", kChapters).wall < 0 ||
        !Unpack(folder.path() + "/book.epub", files)) {
        state.SkipWithError("no files to zip");
        return;
    }
    for (auto _ : state) {
        std::filesystem::remove(folder.path() + "/ref.zip");
        const Times times =
            TimeCommand("cd '" + files + "' && exec zip -q -X -r '" + folder.path() + "/ref.zip' .");
        if (times.wall < 0) state.SkipWithError("zip failed");
        state.SetIterationTime(times.wall);
        state.counters["cpu_ms"] = times.cpu * 1000;
    }
}

long StatusKib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}

// The export's peak resident memory above the process before it, measured
// in a fresh child whose peak is reset first (clear_refs 5).
void ExportPeakMemory(benchmark::State& state) {
    const auto chapters = static_cast<std::size_t>(state.range(0));
    const Folder folder;
    for (auto _ : state) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) state.SkipWithError("no pipe");
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            GeneratedBook book(chapters);
            std::ofstream("/proc/self/clear_refs") << "5";
            const long idle = StatusKib("VmRSS:");
            const bool ok =
                ExportBook(kBook, book, folder.path() + "/book.epub", {}).outcome == ExportOutcome::Done;
            const long peakAbove = ok ? StatusKib("VmHWM:") - idle : -1;
            (void)!write(pipeEnds[1], &peakAbove, sizeof peakAbove);
            _exit(0);
        }
        close(pipeEnds[1]);
        long peakAbove = -1;
        (void)!read(pipeEnds[0], &peakAbove, sizeof peakAbove);
        close(pipeEnds[0]);
        waitpid(child, nullptr, 0);
        if (peakAbove < 0) state.SkipWithError("export failed");
        state.counters["peak_above_idle_MiB"] = static_cast<double>(peakAbove) / 1024.0;
    }
}

BENCHMARK(ExportEpub)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ZipProcess)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ExportPeakMemory)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace novel::bench
