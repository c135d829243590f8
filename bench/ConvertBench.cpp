// Converting a chapter of 10,000 characters between simplified and
// traditional characters, as the reader window converts the page it shows:
// the program's GB18030 bytes to UTF-8, OpenCC, and back. The converter is
// made once per mode; opening it is timed apart.
#include <benchmark/benchmark.h>

#include "convert/ScriptConverter.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Utf8.h"

namespace novel::bench {
namespace {

// A chapter page's text: paragraphs of everyday prose with phrases the
// phrase tables know, 10,000 Chinese characters and punctuation marks.
const Text& Chapter10k() {
    static const Text chapter = [] {
        const std::u32string paragraph =
            U"他抬起头发现软件里的后台数据已经被人动过了，心里一阵发紧。"
            U"这件事情要从三年前说起，那时候他还只是一个普通的程序员，每天写代码、开会、加班。"
            U"师父说过：修行之路漫长，剑来剑往之间，唯有心意不乱，才能看清对手的破绽。";
        std::string utf8;
        std::size_t characters = 0;
        while (characters < 10000) {
            utf8 += "&emsp;&emsp;";
            for (const char32_t c : paragraph) {
                if (characters == 10000) break;
                AppendUtf8(utf8, c);
                ++characters;
            }
            utf8 += "<br /><br />\n";
        }
        return Utf8ToGb18030(utf8);
    }();
    return chapter;
}

const Text& TraditionalChapter10k() {
    static const Text chapter = SharedConverter(ScriptMode::S2t)->Shown(Chapter10k());
    return chapter;
}

void ConvertChapter(benchmark::State& state, ScriptMode mode, const Text& (*text)()) {
    std::string error;
    const ScriptConverter* converter = SharedConverter(mode, &error);
    if (converter == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    const Text& chapter = text();
    for (auto _ : state) {
        std::optional<Text> converted = converter->Convert(chapter);
        benchmark::DoNotOptimize(converted);
    }
    state.counters["characters"] = 10000;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * chapter.size()));
}
BENCHMARK_CAPTURE(ConvertChapter, s2t, ScriptMode::S2t, Chapter10k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertChapter, s2tw, ScriptMode::S2tw, Chapter10k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertChapter, s2hk, ScriptMode::S2hk, Chapter10k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertChapter, t2s, ScriptMode::T2s, TraditionalChapter10k)->Unit(benchmark::kMillisecond);

// What making a converter costs: why it is made once per mode.
void OpenConverter(benchmark::State& state) {
    for (auto _ : state) {
        OpenedConverter opened = OpenScriptConverter(ScriptMode::S2tw);
        if (!opened) state.SkipWithError(opened.error.c_str());
        benchmark::DoNotOptimize(opened);
    }
}
BENCHMARK(OpenConverter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace novel::bench
