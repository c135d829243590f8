/*
 * Checks the demo site's pages by asking an in-process DemoSite for paths and cutting the GBK
 * bodies with the reader's own patterns, so each test covers both the page markup and the pattern
 * that reads it. The fixture builds a site with thirty rows per list and a 250-chapter big book,
 * and Cut asserts a 200 status before extracting rows. The tests cover category lists, search
 * answers in table or single-book form, contents and chapter pages, the enciphered notice
 * document, unknown paths and determinism. They also cover the percent-decoding and
 * Chinese-numeral helpers the pages rely on.
 */
#include <gtest/gtest.h>

#include <set>

#include "demo/DemoPages.h"
#include "demo/DemoSite.h"
#include "library/RemoteNotice.h"
#include "net/RegexExtract.h"
#include "reader/SitePatterns.h"
#include "runtime/core/Gbk.h"

namespace novel::demo {
namespace {

// Base address passed to Respond; every absolute link in a page is expected to start with it, and
// tests drop kBase.size() characters from such links to ask for the path again.
constexpr std::string_view kBase = "http://127.0.0.1:8080";

// Expected strings are written as UTF-8 in the tests but compared against GBK page bytes, so each
// goes through this conversion first.
Text G(std::string_view utf8) { return Utf8ToGbk(utf8); }

class DemoPagesTest : public ::testing::Test {
protected:
    DemoPagesTest() : site(Options()) {}
    // Thirty rows per list and 250 chapters for the big book are the sizes the assertions below
    // count on; changing either breaks the row and item counts in several tests.
    static DemoSiteOptions Options() {
        DemoSiteOptions options;
        options.size.rowsPerList = 30;
        options.size.bigBookChapters = 250;
        return options;
    }
    DemoResponse Get(std::string_view target) const { return site.Respond(target, kBase); }
    // A non-200 status fails the test, but the rows the pattern cut are still returned, so the
    // caller's count assertions report the mismatch too.
    TextTable Cut(std::string_view target, std::string_view pattern) const {
        const DemoResponse page = Get(target);
        EXPECT_EQ(page.status, 200) << target;
        TextTable rows;
        RegexExtract(page.body, pattern, rows);
        return rows;
    }

    DemoSite site;
};

// Each list row carries the book's seven fields, GBK, in the row order.
void ExpectRowIsBook(const TextTable& rows, std::size_t r, const DemoBook& book) {
    SCOPED_TRACE(book.title);
    // Rows and columns are 1-based: column 1 is the title and column 7 the state, and row r must
    // match the book at position r - 1 of the caller's list.
    ASSERT_EQ(rows.Columns(), 7u);
    EXPECT_EQ(rows.At(r, 1), G(book.title));
    EXPECT_EQ(rows.At(r, 2), Text(kBase) + "/book/" + std::to_string(book.id) + "/index.html");
    // The latest-chapter column shows the title of the book's last chapter, whose number is
    // chapterCount.
    EXPECT_EQ(rows.At(r, 3), G(DemoCatalog::ChapterTitle(book, book.chapterCount)));
    EXPECT_EQ(rows.At(r, 4), G(book.author));
    EXPECT_EQ(rows.At(r, 5), std::to_string(book.wordsK) + "K");
    EXPECT_EQ(rows.At(r, 6), book.updated);
    EXPECT_EQ(rows.At(r, 7), G(book.complete ? "完成" : "连载"));
}

TEST_F(DemoPagesTest, EveryCategoryPageCutsIntoItsBooks) {
    // Tab t lists SortBooks(t - 1), so tab 2 is sort 1 and tab 8 is sort 7; tab 9 is the finished
    // list, tested on its own below.
    for (int tab = 2; tab <= 8; ++tab) {
        const TextTable rows = Cut(CategoryPath(tab), kCategoryRowPattern);
        const auto books = site.Catalog().SortBooks(tab - 1);
        ASSERT_EQ(rows.Rows(), 30u) << "tab " << tab;
        for (std::size_t r = 1; r <= rows.Rows(); ++r) ExpectRowIsBook(rows, r, *books[r - 1]);
    }
}

// The full list draws from CompleteBooks rather than a sort, so every row must be a finished book
// and follow that list's order.
TEST_F(DemoPagesTest, FullListHoldsOnlyFinishedBooks) {
    const TextTable rows = Cut(CategoryPath(9), kCategoryRowPattern);
    const auto books = site.Catalog().CompleteBooks();
    ASSERT_EQ(rows.Rows(), 30u);
    for (std::size_t r = 1; r <= rows.Rows(); ++r) {
        EXPECT_TRUE(books[r - 1]->complete);
        ExpectRowIsBook(rows, r, *books[r - 1]);
    }
}

TEST_F(DemoPagesTest, ListSizeKnobSetsTheRowCount) {
    DemoSiteOptions options;
    options.size.rowsPerList = 400;  // more than the title combinations of a sort
    const DemoSite big(options);
    TextTable rows;
    // At 400 rows the list is still cut into exactly 400 rows, and titles are checked for
    // uniqueness across the whole catalog, so the larger size must not produce repeated titles.
    ASSERT_TRUE(RegexExtract(big.Respond(CategoryPath(3), kBase).body, kCategoryRowPattern, rows));
    EXPECT_EQ(rows.Rows(), 400u);
    std::set<Text> titles;
    for (const auto& book : big.Catalog().Books()) titles.insert(book.title);
    EXPECT_EQ(titles.size(), big.Catalog().Books().size()) << "titles are unique";
}

// Three outcomes: a keyword found in several titles gives a result table, a whole title gives only
// that book's single-novel block, and no match or a blank keyword gives neither.
TEST_F(DemoPagesTest, SearchAnswersInThreeShapes) {
    struct Case {
        const char* keyword;  // UTF-8; sent as GBK
        std::size_t tableRows;
        const char* singleTitle;
    };
    const Case cases[] = {
        {"太古", 3, nullptr},                                      // the head of three titles of sort 1
        {"神帝", 2, nullptr},        {"太古神帝", 0, "太古神帝"},  // a whole title: that book's own page
        {"星辰战尊", 0, "星辰战尊"}, {"没有这本书", 0, nullptr},  {" ", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        // SearchPath gets GBK bytes, the same encoding the page text is compared in.
        const Text page = Get(SearchPath(G(c.keyword))).body;
        TextTable table;
        TextTable single;
        RegexExtract(page, kSearchRowPattern, table);
        RegexExtract(page, SingleNovelPattern(), single);
        EXPECT_EQ(table.Rows(), c.tableRows);
        if (c.tableRows > 0) {
            for (std::size_t r = 1; r <= table.Rows(); ++r) {
                // Each table row's title must contain the keyword, and its link must start with
                // the base followed by /book/; rfind at position 0 is a prefix test.
                EXPECT_NE(table.At(r, 1).find(G(c.keyword)), Text::npos);
                EXPECT_EQ(table.At(r, 2).rfind(Text(kBase) + "/book/", 0), 0u);
            }
        }
        if (c.singleTitle != nullptr) {
            ASSERT_EQ(single.Rows(), 1u);
            EXPECT_EQ(single.At(1, 2), G(c.singleTitle));
            // The single result's link in column 1 is turned back into a path by dropping the
            // base, and that page must itself be served.
            EXPECT_EQ(Get(single.At(1, 1).substr(kBase.size())).status, 200);
        } else {
            EXPECT_EQ(single.Rows(), 0u);
        }
    }
}

TEST_F(DemoPagesTest, SearchMatchesWholeCharactersOnly) {
    // 太古 is CC AB B9 C5 in GBK; AB B9 is a character of its own that no
    // title holds, even though its bytes stand in the middle of 太古.
    const Text page = Get(SearchPath("\xAB\xB9")).body;
    TextTable rows;
    EXPECT_FALSE(RegexExtract(page, kSearchRowPattern, rows));
    EXPECT_FALSE(RegexExtract(page, SingleNovelPattern(), rows));
}

TEST_F(DemoPagesTest, SearchByAuthorListsTheAuthorsBooks) {
    const DemoBook& book = site.Catalog().Books()[5];
    const Text target =
        "/modules/article/search.php?searchkey=" + PercentEncode(G(book.author)) + "&searchtype=author";
    const Text page = Get(target).body;
    TextTable rows;
    RegexExtract(page, kSearchRowPattern, rows);
    TextTable single;
    RegexExtract(page, SingleNovelPattern(), single);
    // Table rows and single rows are summed, so either answer shape passes as long as the author's
    // search finds something.
    EXPECT_GE(rows.Rows() + single.Rows(), 1u);
}

TEST_F(DemoPagesTest, ContentsItemsAreRelativeAndLeadToChapterPages) {
    const DemoBook& book = site.Catalog().Books().front();
    const Text address = ContentsAddress(kBase, book);
    const TextTable items = Cut(address.substr(kBase.size()), kContentsItemPattern);
    ASSERT_EQ(items.Rows(), 250u);
    // Removing index.html leaves the book's folder, to which each relative item href is appended
    // to reach its chapter.
    const Text folder = ReplaceAll(address, "index.html", "");
    // Items 1 and 250 are the ends of the list; 100 and 101 are a pair on either side of the
    // hundredth chapter.
    for (const std::size_t n : {std::size_t{1}, std::size_t{100}, std::size_t{101}, std::size_t{250}}) {
        SCOPED_TRACE(n);
        // An href with no slash at all is relative to the contents page.
        EXPECT_EQ(items.At(n, 1).find('/'), Text::npos) << "relative: " << items.At(n, 1);
        EXPECT_EQ(items.At(n, 2), G(DemoCatalog::ChapterTitle(book, static_cast<int>(n))));
        const Text chapter = folder + items.At(n, 1);
        const DemoResponse page = Get(chapter.substr(kBase.size()));
        EXPECT_EQ(page.status, 200);
        // The chapter page must show the title its contents item gave.
        EXPECT_NE(page.body.find(items.At(n, 2)), Text::npos);
    }
}

TEST_F(DemoPagesTest, ChapterTextStandsBetweenTheMarkers) {
    const DemoBook& book = site.Catalog().Books()[40];
    for (const int n : {1, 2, book.chapterCount}) {
        // ChapterPage is called directly rather than through Respond, so these checks cover the
        // page builder alone for the first, second and last chapters.
        const Text page = ChapterPage(book, n);
        const auto start = page.find(kChapterStartMarker);
        const auto end = page.find(kChapterEndMarker);
        ASSERT_NE(start, Text::npos);
        ASSERT_NE(end, Text::npos);
        ASSERT_LT(start, end);
        // The slice runs from the start marker up to, but not including, the end marker; it must
        // hold indented paragraphs with <br /> breaks, the hero's name and more than 300 bytes.
        const Text text = page.substr(start, end - start);
        EXPECT_NE(text.find("&nbsp;&nbsp;&nbsp;&nbsp;"), Text::npos);
        EXPECT_NE(text.find("<br />"), Text::npos);
        EXPECT_NE(text.find(G(book.hero)), Text::npos);
        EXPECT_GT(text.size(), 300u);
    }
}

TEST_F(DemoPagesTest, BigBookKnobReachesTenThousandChapters) {
    DemoSiteOptions options;
    options.size.rowsPerList = 2;
    // Only the chapter count matters here: 10000 chapters exercises a very long contents page and
    // the numeral for ten thousand.
    options.size.bigBookChapters = 10000;
    const DemoSite big(options);
    const DemoBook& book = big.Catalog().Books().front();
    TextTable items;
    ASSERT_TRUE(RegexExtract(ContentsPage(book), kContentsItemPattern, items));
    EXPECT_EQ(items.Rows(), 10000u);
    // The last item's title starts with the numeral for 10000 and a space, matching
    // ChineseNumber(10000).
    EXPECT_EQ(items.At(10000, 2).rfind(G("第一万章 "), 0), 0u);
    // The front book is served under /book/1001/, and item hrefs are relative, so appending one
    // gives the chapter's path.
    EXPECT_EQ(big.Respond("/book/1001/" + items.At(10000, 1), kBase).status, 200);
}

TEST_F(DemoPagesTest, NoticeDecodesWithTheKeyItWasEncipheredWith) {
    const Text document = Get("/1_2.txt").body;
    // The notice is served as uppercase hex digits only; npos from find_first_not_of means no
    // other character appears.
    EXPECT_EQ(document.find_first_not_of("0123456789ABCDEF"), Text::npos);
    const auto notice = DecodeNoticeDocument(document, kDefaultCipherKey);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->latestVersion, 12);
    EXPECT_EQ(notice->message, "flase");
    EXPECT_EQ(notice->imageAds[0], Text(kBase) + "/ads/a1.html");
    EXPECT_EQ(notice->imageAds[2], Text(kBase) + "/ads/a3.html");
    EXPECT_EQ(notice->textAd, Text(kBase) + "/ads/text.html");
    // All four ad links, including the middle image slot, must lead to served pages.
    for (const auto& ad : {notice->imageAds[0], notice->imageAds[1], notice->imageAds[2], notice->textAd})
        EXPECT_EQ(Get(ad.substr(kBase.size())).status, 200) << ad;
    // The same document read with a different key must fail rather than yield a notice.
    EXPECT_FALSE(DecodeNoticeDocument(document, "WaveBoaT"));
}

TEST_F(DemoPagesTest, NoticeContentAndKeyAreConfigurable) {
    DemoSiteOptions options;
    // latestVersion is given as text and decodes to the integer 13.
    options.notice.latestVersion = "13";
    options.notice.message = G("新版本已发布");
    options.notice.imageAds = {"flase", "http://ads.example/a2", "flase"};
    options.notice.textAd = "flase";
    // The key passed to the constructor enciphers the document, and decoding uses the same key.
    const DemoSite custom(options, "OtherKey");
    const auto notice = DecodeNoticeDocument(custom.Respond("/1_2.txt", kBase).body, "OtherKey");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->latestVersion, 13);
    EXPECT_EQ(notice->message, G("新版本已发布"));
    EXPECT_EQ(notice->imageAds, (std::array<Text, 3>{"flase", "http://ads.example/a2", "flase"}));
    EXPECT_EQ(notice->textAd, "flase");

    // servedDocument replaces the enciphered notice with these bytes as they stand, even when they
    // are not hex.
    options.notice.servedDocument = "ZZ not hex";
    EXPECT_EQ(DemoSite(options).Respond("/1_2.txt", kBase).body, "ZZ not hex");
}

TEST_F(DemoPagesTest, WholeAddressesAreAnsweredAsTheirPaths) {
    // A target given as a full address is answered by its path whatever host and port it names; a
    // full address with no path is 404, like the root path below.
    EXPECT_EQ(Get("http://elsewhere:81/book/1001/index.html").body, Get("/book/1001/index.html").body);
    EXPECT_EQ(Get("http://elsewhere").status, 404);
}

TEST_F(DemoPagesTest, UnknownAddressesAre404) {
    // Near misses of served paths: sort numbers 0 and 8, a list page other than 1, a wrong
    // extension, an unknown book, a book folder without index.html, chapter names that are not the
    // book's chapters, an unknown search type, a fourth ad and a suffixed notice.
    for (const char* target :
         {"/", "/index.html", "/book/sort0/0/1.htm", "/book/sort8/0/1.htm", "/book/sort1/0/2.htm",
          "/book/sort1/0/1.htmx", "/book/999/index.html", "/book/1001/", "/book/1001/1.html",
          "/book/1001/abc.html", "/modules/article/articlelist.php",
          "/modules/article/search.php?searchkey=a&searchtype=other", "/ads/a4.html", "/1_2.txt.bak"}) {
        const DemoResponse page = Get(target);
        EXPECT_EQ(page.status, 404) << target;
        // Even a 404 carries the GBK HTML content type.
        EXPECT_EQ(page.contentType, "text/html; charset=gbk");
    }
}

TEST_F(DemoPagesTest, PagesAreDeterministicGbk) {
    // A second site built from the same options must give byte-identical pages, so page text
    // depends only on the options.
    const DemoSite again(Options());
    for (const Text& target :
         {CategoryPath(2), CategoryPath(9), SearchPath(G("太古")), Text("/book/1001/index.html"),
          Text("/book/1001/100007.html"), Text("/1_2.txt"), Text("/ads/a1.html")}) {
        const Text page = Get(target).body;
        EXPECT_EQ(page, again.Respond(target, kBase).body) << target;
        // Round-tripping through UTF-8 must give back the same bytes, and the UTF-8 form must hold
        // no EF BF BD replacement character; together these show each page is valid GBK.
        EXPECT_EQ(Utf8ToGbk(GbkToUtf8(page)), page) << "valid GBK: " << target;
        EXPECT_EQ(GbkToUtf8(page).find("\xEF\xBF\xBD"), std::string::npos) << target;
    }
}

// Valid escapes become raw bytes in either letter case and + becomes a space; an escape cut short
// or with non-hex digits stays as written.
TEST(PercentDecode, DecodesBytesAndLeavesBrokenEscapes) {
    const std::pair<const char*, std::string> cases[] = {
        {"%D0%A1%CB%B5", "\xD0\xA1\xCB\xB5"},
        {"a%20b+c", "a b c"},
        {"%e4x", "\xE4x"},
        {"%4", "%4"},
        {"%zz%", "%zz%"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(PercentDecode(in), out) << in;
    // QueryValue percent-decodes the value it finds; a key present without = gives an empty value,
    // and an absent key gives none at all.
    EXPECT_EQ(QueryValue("a=1&searchkey=%C4%E3&b", "searchkey"), Text("\xC4\xE3"));
    EXPECT_EQ(QueryValue("a=1&b", "b"), Text());
    EXPECT_FALSE(QueryValue("a=1", "searchkey"));
}

TEST(ChineseNumber, WritesChapterNumbers) {
    const std::pair<int, const char*> cases[] = {
        {1, "一"},         {10, "十"},     {11, "十一"},       {20, "二十"},    {105, "一百零五"},
        {110, "一百一十"}, {1000, "一千"}, {1001, "一千零一"}, {10000, "一万"}, {10010, "一万零一十"}};
    // Ten alone is written without a leading one, a gap inside a number is written once as the
    // zero sign, e.g. 105, and 10010 keeps the one before ten after the gap.
    for (const auto& [n, text] : cases) EXPECT_EQ(ChineseNumber(n), text) << n;
}

}  // namespace
}  // namespace novel::demo
