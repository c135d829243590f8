// Extraction with the program's patterns beside the bare PCRE2 JIT loop over
// the same bytes, and beside std::regex (run in a child process: libstdc++'s
// engine recurses per character and can crash on long groups).
#include <benchmark/benchmark.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <regex>

#include "BenchPages.h"
#include "ChildTimer.h"
#include "net/RegexExtract.h"
#include "reader/SitePatterns.h"

namespace novel::bench {
namespace {

struct Case {
    const Text& (*page)();
    std::string_view pattern;
};

const Case kList{ListPage, kCategoryRowPattern};
const Case kContents{ContentsPage10k, kContentsItemPattern};
// The chapter text as one group: a group of about 50 KB.
constexpr std::string_view kChapterTextPattern = "<div id=\"content\">([\\s\\S]*?)</div>";
const Case kChapter{ChapterPage50k, kChapterTextPattern};
// 50 MB of page-like text with one match at its end: extraction cuts its
// searches into stretches of start positions, the bare loop searches once.
const Text& SparsePage() {
    static const Text page = Filler(50) + "<m>7</m>";
    return page;
}
const Case kSparse{SparsePage, "<m>(\\d)</m>"};

void RegexExtractCase(benchmark::State& state, const Case& c) {
    const Text& page = c.page();
    std::size_t rows = 0;
    for (auto _ : state) {
        TextTable table;
        RegexExtract(page, c.pattern, table);
        rows = table.Rows();
        benchmark::DoNotOptimize(table);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

// The pattern compiled once; only the extraction itself is timed.
void PrecompiledCase(benchmark::State& state, const Case& c) {
    const Text& page = c.page();
    const Regex regex(c.pattern);
    for (auto _ : state) {
        TextTable table;
        ExtractWithStatus(page, regex, table);
        benchmark::DoNotOptimize(table);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

// A pattern compiled and JIT-compiled by PCRE2 directly, with its match
// data and a 1 MiB JIT stack: what the bare reference loops run.
class BarePattern {
public:
    explicit BarePattern(std::string_view pattern) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0, &error,
                              &offset, nullptr);
        pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);
        pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &groups_);
        data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
        context_ = pcre2_match_context_create(nullptr);
        stack_ = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
        pcre2_jit_stack_assign(context_, nullptr, stack_);
    }
    ~BarePattern() {
        pcre2_jit_stack_free(stack_);
        pcre2_match_context_free(context_);
        pcre2_match_data_free(data_);
        pcre2_code_free(code_);
    }
    BarePattern(const BarePattern&) = delete;
    BarePattern& operator=(const BarePattern&) = delete;

    // The next match in `page` from `start`; false when there is none. On a
    // match, `start` moves past it (one byte on past an empty match).
    bool Next(const Text& page, PCRE2_SIZE& start) {
        if (pcre2_jit_match(code_, reinterpret_cast<PCRE2_SPTR>(page.data()), page.size(), start, 0, data_,
                            context_) <= 0)
            return false;
        const PCRE2_SIZE* offsets = Offsets();
        start = offsets[1] > offsets[0] ? offsets[1] : offsets[1] + 1;
        return true;
    }
    const PCRE2_SIZE* Offsets() const { return pcre2_get_ovector_pointer(data_); }
    uint32_t Groups() const { return groups_; }

private:
    pcre2_code* code_ = nullptr;
    pcre2_match_data* data_ = nullptr;
    pcre2_match_context* context_ = nullptr;
    pcre2_jit_stack* stack_ = nullptr;
    uint32_t groups_ = 0;
};

// The reference: compile and JIT once, then nothing but pcre2_match in a loop
// that resumes where each match ended.
void BarePcre2Case(benchmark::State& state, const Case& c) {
    const Text& page = c.page();
    BarePattern bare(c.pattern);
    std::size_t matches = 0;
    for (auto _ : state) {
        matches = 0;
        PCRE2_SIZE start = 0;
        while (bare.Next(page, start)) ++matches;
        benchmark::DoNotOptimize(matches);
    }
    state.counters["rows"] = static_cast<double>(matches);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

// The bare loop plus the one thing extraction cannot skip: a copy of every
// group into a text of its own. Shows how much of the distance to the bare
// loop is the copying itself.
void BareCopyCase(benchmark::State& state, const Case& c) {
    const Text& page = c.page();
    BarePattern bare(c.pattern);
    for (auto _ : state) {
        std::vector<std::string> cells;
        PCRE2_SIZE start = 0;
        while (bare.Next(page, start)) {
            const PCRE2_SIZE* offsets = bare.Offsets();
            for (uint32_t g = 1; g <= bare.Groups(); ++g)
                cells.emplace_back(page.data() + offsets[2 * g], offsets[2 * g + 1] - offsets[2 * g]);
        }
        benchmark::DoNotOptimize(cells);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

// std::regex over the same bytes, each run in a child process, timed there.
void StdRegexCase(benchmark::State& state, const Case& c) {
    const Text& page = c.page();
    for (auto _ : state) {
        const ChildRun run = RunInChild(
            [&] {
                const std::regex regex{std::string(c.pattern)};
                std::size_t matches = 0;
                for (std::cregex_iterator it(page.data(), page.data() + page.size(), regex), end; it != end;
                     ++it)
                    ++matches;
                benchmark::DoNotOptimize(matches);
            },
            std::chrono::seconds(60));
        if (!run.ok) {
            state.SkipWithError(("std::regex did not finish: " + run.failure).c_str());
            break;
        }
        state.SetIterationTime(run.seconds);
    }
}

BENCHMARK_CAPTURE(RegexExtractCase, list, kList)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrecompiledCase, list, kList)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BarePcre2Case, list, kList)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareCopyCase, list, kList)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StdRegexCase, list, kList)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(RegexExtractCase, contents, kContents)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrecompiledCase, contents, kContents)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BarePcre2Case, contents, kContents)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareCopyCase, contents, kContents)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StdRegexCase, contents, kContents)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(RegexExtractCase, sparse, kSparse)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BarePcre2Case, sparse, kSparse)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(RegexExtractCase, chapter, kChapter)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BarePcre2Case, chapter, kChapter)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StdRegexCase, chapter, kChapter)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace novel::bench
