/*
 * Tests RegexExtract, which turns each match into a row and each capture group into a column of a
 * TextTable read with 1-based At(row, column). When there is no match or no group, it returns
 * false and leaves an empty one-dimensional table. The tests also cover raw GBK bytes, empty
 * matches, and the backtracking limit reported by ExtractWithStatus. PercentEncode is tested last.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/RegexExtract.h"
#include "runtime/core/Gbk.h"

namespace novel {
namespace {

TEST(RegexExtract, SevenGroupsOverThreeMatchesGiveThreeRowsOfSeven) {
    std::string text;
    // Builds three lines of the form "<r>[11]…[17]</r>", so the cell for match i and group g holds
    // i*10+g. For example, At(2, 4) is "24".
    for (int i = 1; i <= 3; ++i) {
        text += "<r>";
        for (int g = 1; g <= 7; ++g) text += "[" + std::to_string(i * 10 + g) + "]";
        text += "</r>\n";
    }
    TextTable t;
    ASSERT_TRUE(RegexExtract(text, "<r>\\[(.*?)\\]\\[(.*?)\\]\\[(.*?)\\]\\[(.*?)\\]\\[(.*?)\\]\\[(.*?)\\]\\[(.*?)\\]</r>", t));
    EXPECT_EQ(t.Dimensions(), 2);
    ASSERT_EQ(t.Rows(), 3u);
    ASSERT_EQ(t.Columns(), 7u);
    EXPECT_EQ(t.At(1, 1), "11");
    EXPECT_EQ(t.At(2, 4), "24");
    EXPECT_EQ(t.At(3, 7), "37");
}

TEST(RegexExtract, EmptyAndNonParticipatingGroupsGiveEmptyCells) {
    TextTable t;
    // In "a=;", "\d*" matches nothing, giving an empty cell rather than a missing one.
    ASSERT_TRUE(RegexExtract("a=;b=2;", "(\\w)=(\\d*);", t));
    EXPECT_EQ(t.At(1, 2), "");
    EXPECT_EQ(t.At(2, 2), "2");
    // Only group 1 takes part here, yet the table still has two columns, and the cell for group 2
    // is empty.
    ASSERT_TRUE(RegexExtract("x", "(x)|(y)", t));
    EXPECT_EQ(t.Columns(), 2u);
    EXPECT_EQ(t.At(1, 2), "");
}

TEST(RegexExtract, NoMatchOrNoGroupGivesTheEmptyOneDimensionalTable) {
    struct Case { std::string text; std::string pattern; } cases[] = {
        {"<a>one\ntwo</a>", "<a>(.*?)</a>"},  // "." never crosses a line break
        {"abc", "(z)"},
        {"abc", "abc"},  // a match, but no group
        {"", "(.*)x"},
    };
    for (const auto& c : cases) {
        // Each case starts from a 2x2 table, so passing proves that a false result also resets the
        // table.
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
    // The pattern runs over the GBK bytes directly, and the captured cell converts back to the
    // original UTF-8 text.
    ASSERT_TRUE(RegexExtract(page, "<b>(.*?)</b>", t));
    ASSERT_EQ(t.Rows(), 2u);
    EXPECT_EQ(GbkToUtf8(t.At(1, 1)), "乗小说");
}

TEST(RegexExtract, EmptyMatchesAdvanceAndEnd) {
    TextTable t;
    // "x*" matches empty at offsets 0, 1 and 2. Moving on by one byte after each empty match is
    // what makes three rows and ends the scan.
    ASSERT_TRUE(RegexExtract("ab", "(x*)", t));
    EXPECT_EQ(t.Rows(), 3u);  // before a, before b, at the end
}

TEST(RegexExtract, PathologicalPageEndsWithTheRowsFoundSoFar) {
    // Nested unbounded repetition with no possible end: catastrophic backtracking.
    std::string page = "<x>1</x>";
    page += std::string(30000, 'a');
    TextTable t;
    // The first alternative matches "<x>1</x>". The second then backtracks over the 30000 'a's
    // until the limit stops the scan, and the row found before that is kept.
    const Regex pattern("<x>(\\d)</x>|(?:a+)+b");
    EXPECT_EQ(ExtractWithStatus(page, pattern, t), ScanStatus::LimitHit);
    ASSERT_EQ(t.Rows(), 1u);
    EXPECT_EQ(t.At(1, 1), "1");
}

TEST(RegexExtract, LongGroupsDoNotCrash) {
    std::string page = "<div id=\"content\">" + std::string(2 * 1024 * 1024, 'z') + "</div>";
    TextTable t;
    ASSERT_TRUE(RegexExtract(page, "<div id=\"content\">(.*?)</div>", t));
    // A single cell holds all 2*1024*1024 = 2097152 bytes of the group.
    EXPECT_EQ(t.At(1, 1).size(), 2u * 1024 * 1024);
}

// Every byte except ASCII letters and digits becomes %XX in uppercase hex, including "-_.~" and
// each GBK byte.
TEST(PercentEncode, EncodesEveryByteButLettersAndDigits) {
    EXPECT_EQ(PercentEncode("a b"), "a%20b");
    EXPECT_EQ(PercentEncode(""), "");
    EXPECT_EQ(PercentEncode(Utf8ToGbk("小说")), "%D0%A1%CB%B5");
    EXPECT_EQ(PercentEncode("-_.~\n"), "%2D%5F%2E%7E%0A");
    EXPECT_EQ(PercentEncode("Az09"), "Az09");
}

}  // namespace
}  // namespace novel
