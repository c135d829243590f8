#include <gtest/gtest.h>

#include "reader/SearchMerge.h"
#include "reader/SearchTimes.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Texts.h"
#include "tests/support/TestFolder.h"

namespace novel {
namespace {

NovelRow Book(std::string_view nameUtf8, std::string_view authorUtf8, std::string_view address = "/b") {
    NovelRow row;
    row.name = Utf8ToGb18030(nameUtf8);
    row.author = Utf8ToGb18030(authorUtf8);
    row.address = Text(address);
    return row;
}

NovelRows Rows(std::initializer_list<NovelRow> rows) { return NovelRows(std::vector<NovelRow>(rows)); }

TEST(BookKeyTest, BlanksAroundAndFullWidthFormsDoNotMakeAnotherBook) {
    struct Case {
        NovelRow a, b;
        bool same;
    } cases[] = {
        {Book("剑来", "烽火"), Book("　剑来 ", "\t烽火　"), true},  // blanks around, ideographic ones too
        {Book("斗破ＡＢ１２！", "作者"), Book("斗破AB12!", "作者"),
         true},                                                     // full-width letters, digits, signs
        {Book("剑 来", "烽火"), Book("剑来", "烽火"), false},       // a blank inside is the name's
        {Book("剑来", "烽火"), Book("剑来", "烽火戏诸侯"), false},  // another author
        {Book("剑来𠮷", "烽火"), Book("剑来", "烽火"), false},      // a character GBK lacks counts
        {Book("ab", "x"), Book("AB", "x"), false},                  // letter case is the name's
    };
    for (const Case& c : cases)
        EXPECT_EQ(BookKey(c.a) == BookKey(c.b), c.same)
            << Gb18030ToUtf8(c.a.name) << " / " << Gb18030ToUtf8(c.b.name);
}

TEST(SearchMergeTest, TheSameBookFromSeveralSourcesIsOneBookWithEachSourcesRow) {
    SearchMerge merge;
    EXPECT_EQ(merge.Add("A", Rows({Book("剑来", "烽火", "/a/1"), Book("雪中", "烽火", "/a/2")})),
              (std::vector<std::size_t>{0, 1}));
    // The same book twice from one source counts once; a new book comes last.
    EXPECT_EQ(merge.Add("B", Rows({Book(" 雪中", "烽火", "/b/2"), Book("雪中", "烽火", "/b/9"),
                                   Book("新书", "某人", "/b/3")})),
              (std::vector<std::size_t>{1, 2}));
    merge.Add("C", Rows({Book("雪中　", "烽火", "/c/2")}));
    const auto& books = merge.Books();
    ASSERT_EQ(books.size(), 3u);
    EXPECT_EQ(books[0].offers.size(), 1u);
    ASSERT_EQ(books[1].offers.size(), 3u);
    // The first source's row opens it; the others stay, in the order they came.
    EXPECT_EQ(books[1].FirstSource(), "A");
    EXPECT_EQ(books[1].Row().address, "/a/2");
    EXPECT_EQ(books[1].offers[1].source, "B");
    EXPECT_EQ(books[1].offers[1].row.address, "/b/2");
    EXPECT_EQ(books[1].offers[2].row.address, "/c/2");
    EXPECT_EQ(books[2].FirstSource(), "B");
}

Source WithInterval(int seconds) {
    Source source;
    source.name = Utf8ToGb18030("演示书库");
    source.search.interval = seconds;
    return source;
}

TEST(SearchTimesTest, EachSourcesLastSearchIsKeptInTheProgramFolder) {
    test::TestFolder folder;
    const SearchTimes times(folder.path);
    EXPECT_FALSE(times.Last("a").has_value());
    ASSERT_TRUE(times.Record("a", 1000));
    ASSERT_TRUE(times.Record(Utf8ToGb18030("演示书库"), 5000));
    ASSERT_TRUE(times.Record("a", 7000));  // replaces, never doubles
    // Another reader of the same folder (another run) sees them.
    const SearchTimes again(folder.path);
    EXPECT_EQ(again.Last("a"), std::optional<std::int64_t>(7000));
    EXPECT_EQ(again.Last(Utf8ToGb18030("演示书库")), std::optional<std::int64_t>(5000));
    EXPECT_FALSE(times.Record("bad\nname", 1));
    EXPECT_FALSE(SearchTimes(folder.File("missing/folder")).Record("a", 1));
}

TEST(SearchTimesTest, SecondsLeftRoundUpAndOnlyAnIntervalHoldsASearchBack) {
    test::TestFolder folder;
    const SearchTimes times(folder.path);
    ASSERT_TRUE(times.Record(WithInterval(30).name, 10000));
    struct Case {
        int interval;
        std::int64_t now;
        int left;
    } cases[] = {
        {30, 10000, 30},   {30, 10001, 30}, {30, 39000, 1}, {30, 39999, 1},
        {30, 40000, 0},    {0, 10000, 0},   {30, 9000, 0},  // stamped ahead of the clock
        {600, 40000, 570},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchSecondsLeft(WithInterval(c.interval), times, c.now), c.left)
            << c.interval << " " << c.now;
    // A source never searched may go.
    Source other = WithInterval(30);
    other.name = "other";
    EXPECT_EQ(SearchSecondsLeft(other, times, 10000), 0);
}

TEST(SearchTimesTest, TheWindowsWordsForThirtySecondsAreTheOldBoxsWords) {
    EXPECT_EQ(SearchTooSoonText(30), texts::kSearchTooSoon);
    EXPECT_EQ(Gb18030ToUtf8(SearchWaitText(WithInterval(30), 12)),
              "演示书库：两次搜索的间隔时间不得少于 30 秒，还需等待 12 秒");
}

}  // namespace
}  // namespace novel
