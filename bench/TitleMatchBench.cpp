// Moving a book to another site: every chapter of the old contents looked
// up in the new one by its title, 10,000 against 10,000. The new site writes
// its numbers in digits and heads them with volumes, the old in Chinese
// numerals, so each title goes through the whole reading.
#include <benchmark/benchmark.h>

#include "reader/ChapterTitles.h"
#include "runtime/core/Gbk.h"

namespace novel::bench {
namespace {

// 1 to 99999 in Chinese numerals, as the sites write them.
std::string Chinese(int n) {
    static const char* const digits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    static const char* const units[] = {"", "十", "百", "千", "万"};
    std::string out;
    bool zero = false;
    for (int unit = 4; unit >= 0; --unit) {
        int scale = 1;
        for (int i = 0; i < unit; ++i) scale *= 10;
        const int digit = n / scale % 10;
        if (digit == 0) {
            zero = !out.empty();
            continue;
        }
        if (zero) out += digits[0];
        zero = false;
        if (!(digit == 1 && unit == 1 && out.empty())) out += digits[digit];
        out += units[unit];
    }
    return out;
}

const char* const kNames[] = {"夜雨", "风起", "归途", "初见", "重逢", "离别", "江湖", "问剑"};

struct Books {
    ChapterRows before, after;
};

const Books& TenThousand() {
    static const Books books = [] {
        Books made;
        for (int n = 1; n <= 10000; ++n) {
            const std::string name = std::string(kNames[n % 8]) + std::to_string(n % 97);
            made.before.Append({"/a/" + std::to_string(n), Utf8ToGbk("第" + Chinese(n) + "章 " + name)});
            made.after.Append({"/b/" + std::to_string(n), Utf8ToGbk("第" + Chinese(n / 100 + 1) + "卷 第" +
                                                                    std::to_string(n) + "章：" + name)});
        }
        return made;
    }();
    return books;
}

void MatchTenThousandTitles(benchmark::State& state) {
    const Books& books = TenThousand();
    std::size_t found = 0;
    for (auto _ : state) {
        const ChapterTitleIndex index(books.after);
        found = 0;
        for (const ChapterRow& chapter : books.before)
            found += index.Find(chapter.title).match == TitleMatch::Title ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    if (found != 10000) state.SkipWithError("titles not matched");
}

}  // namespace

BENCHMARK(MatchTenThousandTitles)->Unit(benchmark::kMillisecond);

}  // namespace novel::bench
