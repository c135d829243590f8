// Full-text search of kept chapters: a store of 10,000 chapters of 3,000
// characters each; the median time of a three- and a two-character search
// (substrings of random chapters, so each is found), and of a two-character
// one that is nowhere; storing a chapter with its index (in the writer's
// batches) beside storing it alone; what the index costs on disk.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "BenchPages.h"
#include "runtime/core/Files.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Utf8.h"
#include "store/ChapterStore.h"
#include "store/TextIndex.h"

namespace novel::bench {
namespace {

constexpr int kChapters = 10000;
constexpr int kCharacters = 3000;
constexpr std::size_t kWriterBatch = 16;  // as StoreWriter indexes

// Novel-like text: 2,500 CJK characters drawn with Zipf weights (a few very
// common, most rare), in paragraphs of 40 to 160 with punctuation, as a
// site's fragment (indent, <br>) in GB18030. The plain text goes to `plain`.
class NovelText {
public:
    NovelText() : random_(20261214) {
        std::vector<double> weights;
        for (int n = 0; n < 2500; ++n) weights.push_back(1.0 / (n + 1));
        pick_ = std::discrete_distribution<int>(weights.begin(), weights.end());
    }
    Text Chapter(std::string* plain) {
        std::string utf8;
        int left = kCharacters;
        std::uniform_int_distribution<int> length(40, 160);
        while (left > 0) {
            const int paragraph = std::min(left, length(random_));
            utf8 += "\xE3\x80\x80\xE3\x80\x80";  // the ideographic indent
            std::string line;
            for (int n = 0; n < paragraph; ++n) {
                if (n % 12 == 11)
                    line += "\xEF\xBC\x8C";  // ，
                else
                    AppendUtf8(line, static_cast<char32_t>(0x4E00 + (pick_(random_) * 7919) % 20000));
            }
            utf8 += line + "<br /><br />";
            if (plain) *plain += line + "\n";
            left -= paragraph;
        }
        return Utf8ToGb18030(utf8);
    }

private:
    std::mt19937 random_;
    std::discrete_distribution<int> pick_;
};

Text AddressOf(int n) {
    return "http://www.example.com/book/" + std::to_string(n / 1000) + "/" + std::to_string(n) + ".html";
}

std::int64_t FileBytes(const Path& file) {
    struct stat st {};
    std::int64_t bytes = 0;
    for (const char* suffix : {"", "-wal"})
        if (::stat((file + suffix).c_str(), &st) == 0) bytes += st.st_size;
    return bytes;
}

struct BigStore {
    BenchFolder folder;
    std::unique_ptr<ChapterStore> store;
    std::vector<std::string> plain;  // a few chapters' text, for queries
    std::int64_t bytesWithout = 0, bytesWith = 0;
};

// The store, made once: every chapter stored, then indexed in the writer's
// batches; its size before and after the index (checkpointed).
BigStore& Store() {
    static BigStore made;
    static const bool filled = [] {
        const Path file = JoinPath(made.folder.path(), "library.db");
        made.store = std::move(ChapterStore::Open(file).store);
        NovelText text;
        for (int n = 0; n < kChapters && made.store; ++n) {
            std::string plain;
            const Text html = text.Chapter(n % 100 == 0 ? &plain : nullptr);
            if (!plain.empty()) made.plain.push_back(std::move(plain));
            made.store->PutChapter({AddressOf(n),
                                    "http://www.example.com/book/" + std::to_string(n / 1000) + "/", "title",
                                    html, 1});
        }
        made.store->IntegrityCheck();  // reads every page: the WAL is whole
        made.bytesWithout = FileBytes(file);
        while (made.store && made.store->IndexState().waiting > 0) made.store->IndexWaiting(kWriterBatch);
        made.bytesWith = FileBytes(file);
        return true;
    }();
    (void)filled;
    return made;
}

// The substring of `length` characters at a random place of a random kept
// chapter's plain text, within one line.
std::string RandomWords(std::mt19937& random, std::size_t length) {
    const BigStore& big = Store();
    for (;;) {
        const std::string& text = big.plain[random() % big.plain.size()];
        std::size_t at = random() % text.size();
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;                                               // a character's start
        const std::string words = text.substr(at, length * 3);  // every character drawn is 3 bytes
        if (words.size() == length * 3 && words.find('\n') == std::string::npos) return words;
    }
}

void Search(benchmark::State& state, std::size_t length, bool present) {
    BigStore& big = Store();
    std::mt19937 random(7);
    std::vector<double> took;
    std::size_t found = 0;
    for (auto _ : state) {
        TextQuery query;
        // U+9FA5 and U+9FA4 are never drawn by NovelText.
        query.words = Utf8ToGb18030(present ? RandomWords(random, length) : "\xE9\xBE\xA5\xE9\xBE\xA4");
        const auto start = std::chrono::steady_clock::now();
        found += big.store->FindText(query).empty() ? 0 : 1;
        took.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (present && found != state.iterations()) state.SkipWithError("a search found nothing");
    std::nth_element(took.begin(), took.begin() + took.size() / 2, took.end());
    state.counters["median_ms"] = took[took.size() / 2];
    state.counters["chapters"] = static_cast<double>(kChapters);
}

void TextSearch3(benchmark::State& state) { Search(state, 3, true); }
void TextSearch2(benchmark::State& state) { Search(state, 2, true); }
void TextSearch2Absent(benchmark::State& state) { Search(state, 2, false); }
void TextSearch1(benchmark::State& state) { Search(state, 1, true); }

void TextIndexSize(benchmark::State& state) {
    BigStore& big = Store();
    for (auto _ : state) benchmark::DoNotOptimize(big.bytesWith);
    state.counters["store_MiB"] = static_cast<double>(big.bytesWithout) / (1 << 20);
    state.counters["with_index_MiB"] = static_cast<double>(big.bytesWith) / (1 << 20);
    state.counters["index_bytes_per_chapter"] =
        static_cast<double>(big.bytesWith - big.bytesWithout) / kChapters;
}

// Storing chapters into a fresh store, one short transaction each as the
// writer does, with (arg 1) or without (arg 0) indexing them in the
// writer's batches: time per chapter.
void TextStorePut(benchmark::State& state) {
    const bool indexed = state.range(0) == 1;
    NovelText text;
    std::vector<Text> chapters;
    for (int n = 0; n < 512; ++n) chapters.push_back(text.Chapter(nullptr));
    double seconds = 0;
    std::size_t stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BenchFolder folder;
        auto store = std::move(ChapterStore::Open(JoinPath(folder.path(), "library.db")).store);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t n = 0; n < chapters.size(); ++n) {
            store->PutChapter({AddressOf(static_cast<int>(n)), "b", "title", chapters[n], 1});
            if (indexed && n % kWriterBatch == kWriterBatch - 1) store->IndexWaiting(kWriterBatch);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        stored += chapters.size();
    }
    state.counters["ms_per_chapter"] = seconds * 1000 / static_cast<double>(stored);
}

BENCHMARK(TextIndexSize)->Iterations(1);
BENCHMARK(TextSearch3)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(TextSearch2)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(TextSearch2Absent)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(TextSearch1)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(TextStorePut)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace novel::bench
