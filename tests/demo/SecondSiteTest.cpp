#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "demo/DemoSecondSite.h"
#include "demo/DemoServer.h"
#include "reader/PageBuilders.h"
#include "reader/SiteReader.h"
#include "reader/SourceCatalog.h"
#include "reader/SourceFile.h"
#include "runtime/core/Files.h"
#include "runtime/core/Gbk.h"
#include "tests/support/LoopbackSite.h"
#include "tests/support/TestFolder.h"

namespace novel {
namespace {

// The second demo site read with its shipped source, end to end on loopback.
class SecondSiteTest : public ::testing::Test {
protected:
    SecondSiteTest() : source_(*ParseSource(SecondDemoSourceJson(), "yunge.json").source) {}

    Text Base() const { return server_.SecondBaseAddress(); }
    const demo::DemoBook& Book(int index) const { return server_.Site().Catalog().Books()[index]; }

    demo::DemoServer server_;
    Source source_;
};

TEST_F(SecondSiteTest, AListSplitOverTwoPagesIsJoinedWithCleanFieldsAndAbsoluteAddresses) {
    const RowsResult result = FetchCategoryRows(source_, Base(), 2);
    ASSERT_TRUE(result.fetch.Succeeded()) << FetchFailureReason(result.fetch);
    ASSERT_EQ(result.rows.Rows(), 30u);  // two pages of fifteen
    const auto books = server_.Site().Catalog().SortBooks(1);
    for (std::size_t row = 1; row <= result.rows.Rows(); ++row) {
        const demo::DemoBook& book = *books[row - 1];
        EXPECT_EQ(result.rows.Row(row).name, Utf8ToGbk(demo::DemoSecondSite::Title(book)));
        EXPECT_EQ(result.rows.Row(row).address, Base() + demo::DemoSecondSite::BookPath(book));
        EXPECT_EQ(result.rows.Row(row).author, Utf8ToGbk(book.author));
    }
    // Titles with a character GBK lacks keep it: none became "?".
    EXPECT_EQ(result.rows.Row(2).name, Utf8ToGbk(Book(1).title + "𠮷"));
    EXPECT_EQ(GbkToUtf8(result.rows.Row(2).name).find('?'), std::string::npos);
}

TEST_F(SecondSiteTest, APostSearchLosesTheHighlightAndOneHitFollowsTheRedirect) {
    // Several hits: a result table whose names wrap the word in a span and
    // whose links carry "&amp;".
    const std::string word = Book(0).title.substr(0, 3);  // one character
    const RowsResult many = FetchSearchRows(source_, Base(), Utf8ToGbk(word));
    ASSERT_TRUE(many.fetch.Succeeded());
    ASSERT_GT(many.rows.Rows(), 1u);
    EXPECT_EQ(many.rows.Row(1).name, Utf8ToGbk(demo::DemoSecondSite::Title(Book(0))));
    EXPECT_EQ(many.rows.Row(1).address,
              Base() + demo::DemoSecondSite::BookPath(Book(0)) + "?from=search&k=1");

    // One hit: the site redirects to the book's page, whose final address
    // becomes the row's.
    const RowsResult one = FetchSearchRows(source_, Base(), Utf8ToGbk(demo::DemoSecondSite::Title(Book(2))));
    ASSERT_TRUE(one.fetch.Succeeded());
    ASSERT_EQ(one.rows.Rows(), 1u);
    EXPECT_EQ(one.rows.Row(1).name, Utf8ToGbk(demo::DemoSecondSite::Title(Book(2))));
    EXPECT_EQ(one.rows.Row(1).address, Base() + demo::DemoSecondSite::BookPath(Book(2)));
}

TEST_F(SecondSiteTest, ContentsOverSeveralPagesAndAChapterInTwoHalvesAreJoined) {
    const test::TestFolder made("second-site");
    const Path& folder = made.path;
    ASSERT_TRUE(MakeFolders(HtmlFolder(folder)));
    Random random;
    const demo::DemoBook& book = Book(0);  // the big book, several contents pages
    const Text bookAddress = Base() + demo::DemoSecondSite::BookPath(book) + "?from=search&k=1";
    const ContentsResult contents = OpenBookContents(source_, "book", bookAddress, folder, random);
    ASSERT_TRUE(contents.fetch.Succeeded());
    ASSERT_TRUE(contents.written);
    // Every chapter once, in order: the volume headings and the newest
    // chapters repeated on top are not taken for chapters.
    ASSERT_EQ(contents.chapters.Rows(), static_cast<std::size_t>(book.chapterCount));
    EXPECT_EQ(contents.chapters.Row(1).address,
              Base() + demo::DemoSecondSite::BookPath(book) + std::to_string(book.firstChapterId) + ".html");
    EXPECT_EQ(contents.chapters.Row(5).title, Utf8ToGbk(demo::DemoCatalog::ChapterTitle(book, 5) + "·𪚥"));
    EXPECT_EQ(
        ReadWholeFile(JoinPath(HtmlFolder(folder), kTocPageName))->rfind("<meta charset=\"gb18030\">", 0),
        0u);

    const ChapterResult chapter = WriteChapterPage(source_, contents.chapters.Row(1).address, "c", folder);
    ASSERT_TRUE(chapter.written);
    EXPECT_FALSE(chapter.placeholder);
    const std::string page = GbkToUtf8(chapter.page);
    const auto paragraphs = demo::DemoCatalog::ChapterParagraphs(book, 1);
    EXPECT_NE(page.find(paragraphs.front()), std::string::npos);  // first half
    EXPECT_NE(page.find(paragraphs.back()), std::string::npos);   // second half
    EXPECT_NE(page.find("𠮷𪚥2026"), std::string::npos);
    EXPECT_EQ(page.find("云阁书苑 www"), std::string::npos);  // ad lines cut
    EXPECT_EQ(page.find("本章未完"), std::string::npos);
    EXPECT_EQ(page.find("下一章"), std::string::npos);  // not the next chapter
}

// The fetch a caller gives (the host scheduler, for the store) is the one
// every page of a chapter goes through, and the text it joins is the one
// the chapter page is built around.
TEST_F(SecondSiteTest, EveryPageOfAChapterGoesThroughTheFetchGiven) {
    const demo::DemoBook& book = Book(1);
    const Text address =
        Base() + demo::DemoSecondSite::BookPath(book) + std::to_string(book.firstChapterId + 2) + ".html";
    std::vector<Text> asked;
    const SourceChapterText chapter =
        FetchSourceChapterText(source_, address, [&](const PageRequest& request) {
            asked.push_back(request.address);
            return FetchRequest(source_, request, {});
        });
    ASSERT_TRUE(chapter.fetch.Succeeded());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], address);
    EXPECT_EQ(asked[1], address.substr(0, address.size() - 5) + "_2.html");
    EXPECT_FALSE(chapter.placeholder);
    EXPECT_EQ(SourceChapterPage(source_, "c", chapter.text), FetchChapterPage(source_, address, "c").page);

    // A page that fails fails the chapter: no half is kept.
    const SourceChapterText half = FetchSourceChapterText(source_, address, [&](const PageRequest& request) {
        return FetchRequest(source_, request.address == address ? request : GetRequest(Base() + "/gone"), {});
    });
    EXPECT_FALSE(half.fetch.Succeeded());
    EXPECT_TRUE(half.text.empty());
}

TEST(JoinedPages, APageThatNamesItselfOrAnEarlierOneEndsTheRun) {
    std::atomic<int> served{0};
    test::LoopbackSite site;
    // Page 1 names page 2, page 2 names page 1 again, page 3 names itself.
    site.Server().Get(R"(/p(\d))", [&](const httplib::Request& request, httplib::Response& response) {
        ++served;
        const std::string n = request.matches[1];
        const std::string next = n == "1" ? "p2" : n == "2" ? "/p1" : "p3";
        response.set_content(
            "<li><a href=\"" + n + ".html\">c" + n + "</a></li><a class=\"next\" href=\"" + next + "\">",
            "text/html; charset=utf-8");
    });
    ASSERT_TRUE(site.Listen());

    SourceLoad load = ParseSource(SecondDemoSourceJson(), "x.json");
    Source source = *load.source;
    source.contents.pattern.regex =
        std::make_shared<const Regex>("<li><a href=\"(.*?)\">(.*?)</a></li>", RegexMode::Utf8);
    source.contents.next.regex =
        std::make_shared<const Regex>("class=\"next\" href=\"(.*?)\"", RegexMode::Utf8);
    const test::TestFolder made("joined");
    const Path& folder = made.path;
    MakeFolders(HtmlFolder(folder));
    Random random;
    const std::string base = site.Base();
    ContentsResult ring = OpenBookContents(source, "b", base + "/p1", folder, random);
    EXPECT_EQ(ring.chapters.Rows(), 2u);
    EXPECT_EQ(served.load(), 2);
    ContentsResult self = OpenBookContents(source, "b", base + "/p3", folder, random);
    EXPECT_EQ(self.chapters.Rows(), 1u);
    EXPECT_EQ(served.load(), 3);
}

}  // namespace
}  // namespace novel
