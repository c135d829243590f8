#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "net/RegexExtract.h"
#include "reader/SitePatterns.h"
#include "runtime/core/Gbk.h"
#include "tests/support/NearMissPage.h"

namespace novel {
namespace {

TEST(RegexExtract, SevenGroupsOverThreeMatchesGiveThreeRowsOfSeven) {
    std::string text;
    for (int i = 1; i <= 3; ++i) {
        text += "<r>";
        for (int g = 1; g <= 7; ++g) text += "[" + std::to_string(i * 10 + g) + "]";
        text += "</r>\n";
    }
    TextTable t;
    ASSERT_TRUE(RegexExtract(
        text, "<r>\\[(.*?)\\]\\[(.*?)\\]\\[(.*?)\\]\\[(.*?)\\]\\[(.*?)\\]\\[(.*?)\\]\\[(.*?)\\]</r>", t));
    EXPECT_EQ(t.Dimensions(), 2);
    ASSERT_EQ(t.Rows(), 3u);
    ASSERT_EQ(t.Columns(), 7u);
    EXPECT_EQ(t.At(1, 1), "11");
    EXPECT_EQ(t.At(2, 4), "24");
    EXPECT_EQ(t.At(3, 7), "37");
}

TEST(RegexExtract, EmptyAndNonParticipatingGroupsGiveEmptyCells) {
    TextTable t;
    ASSERT_TRUE(RegexExtract("a=;b=2;", "(\\w)=(\\d*);", t));
    EXPECT_EQ(t.At(1, 2), "");
    EXPECT_EQ(t.At(2, 2), "2");
    ASSERT_TRUE(RegexExtract("x", "(x)|(y)", t));
    EXPECT_EQ(t.Columns(), 2u);
    EXPECT_EQ(t.At(1, 2), "");
}

TEST(RegexExtract, NoMatchOrNoGroupGivesTheEmptyOneDimensionalTable) {
    struct Case {
        std::string text;
        std::string pattern;
    } cases[] = {
        {"<a>one\ntwo</a>", "<a>(.*?)</a>"},  // "." never crosses a line break
        {"abc", "(z)"},
        {"abc", "abc"},  // a match, but no group
        {"", "(.*)x"},
    };
    for (const auto& c : cases) {
        TextTable t(2, 2);
        EXPECT_FALSE(RegexExtract(c.text, c.pattern, t)) << c.pattern;
        EXPECT_TRUE(t.IsEmpty());
        EXPECT_EQ(t.Dimensions(), 1);
    }
}

TEST(RegexExtract, MatchesGbkBytesAsTheyAre) {
    // 乗 is 81 5C: its trail byte is a backslash, which must not disturb matching.
    const Text page = Utf8ToGbk("<b>乗小说</b><b>第二</b>");
    TextTable t;
    ASSERT_TRUE(RegexExtract(page, "<b>(.*?)</b>", t));
    ASSERT_EQ(t.Rows(), 2u);
    EXPECT_EQ(GbkToUtf8(t.At(1, 1)), "乗小说");
}

TEST(RegexExtract, EmptyMatchesAdvanceAndEnd) {
    TextTable t;
    ASSERT_TRUE(RegexExtract("ab", "(x*)", t));
    EXPECT_EQ(t.Rows(), 3u);  // before a, before b, at the end
}

TEST(RegexExtract, PathologicalPageEndsWithTheRowsFoundSoFar) {
    // Nested unbounded repetition with no possible end: catastrophic backtracking.
    std::string page = "<x>1</x>";
    page += std::string(30000, 'a');
    TextTable t;
    const Regex pattern("<x>(\\d)</x>|(?:a+)+b");
    EXPECT_EQ(ExtractWithStatus(page, pattern, t), ScanStatus::LimitHit);
    ASSERT_EQ(t.Rows(), 1u);
    EXPECT_EQ(t.At(1, 1), "1");
}

TEST(RegexExtract, NearMissPageEndsAtItsBudgetWithTheRowsBeforeIt) {
    // Every start position stays under the engine's match limit; only the
    // budget of the whole scan (3 s for these 2 MB) ends it.
    const std::string page = test::NearMissListPage(4, 2u << 20);
    TextTable t;
    EXPECT_EQ(ExtractWithStatus(page, Regex(kCategoryRowPattern), t), ScanStatus::LimitHit);
    ASSERT_EQ(t.Rows(), 4u);
    EXPECT_EQ(t.At(4, 1), "n4");
    EXPECT_EQ(t.At(4, 7), "7");
}

TEST(RegexExtract, StopFlagEndsALongExtractionWithTheRowsBeforeIt) {
    const std::string page = test::NearMissListPage(4, 2u << 20);
    const Regex pattern(kCategoryRowPattern);
    const ScanBudget hours{.floor = std::chrono::hours(1)};
    TextTable t;

    std::atomic<bool> stop{true};
    EXPECT_EQ(ExtractWithStatus(page, pattern, t, &stop, hours), ScanStatus::Stopped);
    EXPECT_TRUE(t.IsEmpty());

    // Set from another thread while the scan backtracks through the near misses.
    stop = false;
    std::chrono::steady_clock::time_point set;
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        set = std::chrono::steady_clock::now();
        stop = true;
    });
    const ScanStatus status = ExtractWithStatus(page, pattern, t, &stop, hours);
    const auto ended = std::chrono::steady_clock::now();
    closer.join();
    EXPECT_EQ(status, ScanStatus::Stopped);
    EXPECT_EQ(t.Rows(), 4u);
    // Against a hang only: the whole scan would take about half a minute.
    EXPECT_LT(ended - set, std::chrono::seconds(5));
}

TEST(RegexExtract, AMatchIsFoundAtEveryOffset) {
    // A search tries a bounded stretch of start positions and the next one
    // goes on after it. A lone match at each of the first 40,000 offsets
    // (several stretches, up to their largest) must be found wherever the
    // stretches happen to end.
    const std::string page = std::string(40000, 'm') + "<m>1</m>";
    const Regex pattern("<m>(\\d)</m>");
    std::size_t missed = 0;
    for (std::size_t offset = 0; offset <= 40000; ++offset) {
        TextTable t;
        ExtractWithStatus(std::string_view(page).substr(40000 - offset), pattern, t);
        if (t.Rows() != 1) ++missed;
    }
    EXPECT_EQ(missed, 0u);
}

TEST(RegexExtract, PatternsThatSeeWhereASearchBeganKeepOneWholeSearch) {
    // Longer than any stretch of start positions one search tries.
    const std::string far(40000, 'z');
    struct Case {
        std::string pattern, text;
        std::size_t rows;
    } cases[] = {
        // \G holds only where a search began: after the first position that
        // fails, only "b" can match.
        {"\\G(a)", "aa" + far + std::string(40000, 'a'), 2},
        {"(b)|\\G(a)", "b" + far + std::string(40000, 'a'), 1},
        // A failure after (*COMMIT) ends the search for every later position.
        {"a(*COMMIT)(b)", "ac" + far + "ab", 0},
    };
    for (const auto& c : cases) {
        TextTable t;
        EXPECT_EQ(ExtractWithStatus(c.text, Regex(c.pattern), t), ScanStatus::Complete) << c.pattern;
        EXPECT_EQ(t.Rows(), c.rows) << c.pattern;
    }
}

TEST(RegexExtract, LongGroupsDoNotCrash) {
    std::string page = "<div id=\"content\">" + std::string(2 * 1024 * 1024, 'z') + "</div>";
    TextTable t;
    ASSERT_TRUE(RegexExtract(page, "<div id=\"content\">(.*?)</div>", t));
    EXPECT_EQ(t.At(1, 1).size(), 2u * 1024 * 1024);
}

TEST(PercentEncode, EncodesEveryByteButLettersAndDigits) {
    EXPECT_EQ(PercentEncode("a b"), "a%20b");
    EXPECT_EQ(PercentEncode(""), "");
    EXPECT_EQ(PercentEncode(Utf8ToGbk("小说")), "%D0%A1%CB%B5");
    EXPECT_EQ(PercentEncode("-_.~\n"), "%2D%5F%2E%7E%0A");
    EXPECT_EQ(PercentEncode("Az09"), "Az09");
}

}  // namespace
}  // namespace novel
