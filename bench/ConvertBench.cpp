// Converting a chapter of 10,000 characters between simplified and
// traditional characters, as the reader window converts the page it shows:
// the program's GB18030 bytes to UTF-8, the converter, and back. The
// converter is made once per mode; making it is timed apart. OpenCC itself,
// whose dictionaries the converter reads and whose output it gives, is
// timed on the same texts as the reference.
#include <benchmark/benchmark.h>
#include <opencc/opencc.h>

#include "convert/ScriptConverter.h"
#include "demo/DemoCatalog.h"
#include "runtime/core/Gbk.h"

namespace novel::bench {
namespace {

constexpr std::size_t kCharacters = 10000;

// `paragraphs` (UTF-8) laid out as a chapter page: indented, separated by
// <br />, cut at 10,000 characters.
Text ChapterOf(const std::vector<std::string>& paragraphs) {
    std::string utf8;
    std::size_t characters = 0;
    for (std::size_t p = 0; characters < kCharacters; ++p) {
        utf8 += "&emsp;&emsp;";
        const std::string& paragraph = paragraphs[p % paragraphs.size()];
        for (std::size_t at = 0; at < paragraph.size() && characters < kCharacters; ++characters) {
            const auto lead = static_cast<unsigned char>(paragraph[at]);
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            utf8.append(paragraph, at, length);
            at += length;
        }
        utf8 += "<br /><br />\n";
    }
    return Utf8ToGb18030(utf8);
}

// A chapter page's text: paragraphs of everyday prose with phrases the
// phrase tables know, 10,000 Chinese characters and punctuation marks.
const Text& Chapter10k() {
    static const Text chapter = ChapterOf({
        "他抬起头发现软件里的后台数据已经被人动过了，心里一阵发紧。"
        "这件事情要从三年前说起，那时候他还只是一个普通的程序员，每天写代码、开会、加班。"
        "师父说过：修行之路漫长，剑来剑往之间，唯有心意不乱，才能看清对手的破绽。",
    });
    return chapter;
}

// The demo library's chapters, one after another: more varied text, so that
// more of the tables is touched.
const Text& DemoChapter10k() {
    static const Text chapter = [] {
        const demo::DemoCatalog catalog;
        std::vector<std::string> paragraphs;
        for (const demo::DemoBook& book : catalog.Books())
            for (const std::string& paragraph : demo::DemoCatalog::ChapterParagraphs(book, 1))
                paragraphs.push_back(paragraph);
        return ChapterOf(paragraphs);
    }();
    return chapter;
}

// The chapter as a traditional-script site would send it.
template <ScriptMode kMode>
const Text& Written10k() {
    static const Text chapter = SharedConverter(kMode)->Shown(Chapter10k());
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
    state.counters["characters"] = kCharacters;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * chapter.size()));
}
BENCHMARK_CAPTURE(ConvertChapter, s2t, ScriptMode::S2t, Chapter10k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertChapter, s2tw, ScriptMode::S2tw, Chapter10k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertChapter, s2hk, ScriptMode::S2hk, Chapter10k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertChapter, t2s, ScriptMode::T2s, Written10k<ScriptMode::S2t>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertChapter, tw2s, ScriptMode::Tw2s, Written10k<ScriptMode::S2tw>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertChapter, hk2s, ScriptMode::Hk2s, Written10k<ScriptMode::S2hk>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertChapter, demo_s2tw, ScriptMode::S2tw, DemoChapter10k)->Unit(benchmark::kMillisecond);

// The reference: OpenCC's own converter on the same UTF-8 text (without the
// GB18030 edge, which the rows above include).
void OpenccChapter(benchmark::State& state, ScriptMode mode, const Text& (*text)()) {
    const opencc_t handle = opencc_open(std::string(ScriptModeConfig(mode)).c_str());
    if (handle == reinterpret_cast<opencc_t>(-1)) {
        state.SkipWithError("OpenCC cannot open the mode");
        return;
    }
    const std::string utf8 = Gb18030ToUtf8(text());
    for (auto _ : state) {
        char* converted = opencc_convert_utf8(handle, utf8.data(), utf8.size());
        benchmark::DoNotOptimize(converted);
        opencc_convert_utf8_free(converted);
    }
    opencc_close(handle);
}
BENCHMARK_CAPTURE(OpenccChapter, s2t, ScriptMode::S2t, Chapter10k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenccChapter, s2tw, ScriptMode::S2tw, Chapter10k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenccChapter, t2s, ScriptMode::T2s, Written10k<ScriptMode::S2t>)
    ->Unit(benchmark::kMillisecond);

// What making a converter costs (OpenCC reading the dictionaries, then the
// converter's own tables): why it is made once per mode.
void OpenConverter(benchmark::State& state, ScriptMode mode) {
    for (auto _ : state) {
        OpenedConverter opened = OpenScriptConverter(mode);
        if (!opened) state.SkipWithError(opened.error.c_str());
        benchmark::DoNotOptimize(opened);
    }
}
BENCHMARK_CAPTURE(OpenConverter, s2t, ScriptMode::S2t)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenConverter, s2tw, ScriptMode::S2tw)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenConverter, t2s, ScriptMode::T2s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenConverter, tw2s, ScriptMode::Tw2s)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace novel::bench
