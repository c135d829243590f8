// Pages no site should send: huge, broken, or shaped to hurt the cutting.
// Each gets a clear outcome: a list, an empty list, a message.
#include <gtest/gtest.h>

#include <filesystem>

#include "demo/DemoCatalog.h"
#include "demo/DemoNotice.h"
#include "demo/DemoPages.h"
#include "library/RemoteNotice.h"
#include "net/RegexExtract.h"
#include "reader/LinkNavigation.h"
#include "reader/PageBuilders.h"
#include "reader/SitePatterns.h"
#include "reader/SiteReader.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Settings.h"
#include "tests/support/LoopbackServer.h"

namespace novel {
namespace {

using test::LoopbackServer;
// This base address only goes into the links the demo pages write. The fetches themselves go to
// each LoopbackServer's own URL.
constexpr std::string_view kBase = "http://127.0.0.1:8080";

// The rows of a demo list page, one line each, without its head and foot.
Text ListRows(int books) {
    const demo::DemoCatalog catalog(demo::DemoCatalogSize{.rowsPerList = books});
    const Text page = demo::CategoryListPage(catalog, kBase, 1);
    const std::size_t first = page.find("<tr><td");
    // Adding 12 takes the ten characters of the closing tags plus the two bytes after them, so
    // each copy ends with its line's end.
    const std::size_t end = page.rfind("</td></tr>") + 12;
    return page.substr(first, end - first);
}

// Gives each test a folder named after the process id and the test name. Any leftover folder is
// removed before the test starts, and the folder is removed again afterwards.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("hostile-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

TEST(HostilePages, FiftyMegabyteListPageGivesAllItsRows) {
    const Text rows = ListRows(30);
    Text page = "<html><body><table>\r\n";
    std::size_t copies = 0;
    // Row blocks are appended until the page reaches 50 << 20 = 52,428,800 bytes. The copies are
    // counted so that the expected row total is copies * 30.
    while (page.size() < (50u << 20)) {
        page += rows;
        ++copies;
    }
    LoopbackServer server(LoopbackServer::Reply(test::Response(page)));
    const NovelRows found = FetchCategoryRows(server.Url(""), 2).rows;
    EXPECT_EQ(found.Rows(), copies * 30);
    EXPECT_FALSE(found.Last().status.empty());  // cut to the last of the seven fields
}

TEST(HostilePages, ZeroBytesAndBrokenGbk) {
    const Text rows = ListRows(3);
    // A zero byte between rows cuts nothing: every row is listed.
    const std::size_t second = rows.find("<tr><td", 1);
    // A single zero byte is placed just before the second row's opening tag.
    const Text zeroed = rows.substr(0, second) + Text(1, '\0') + rows.substr(second);
    LoopbackServer server(LoopbackServer::Reply(test::Response(zeroed)));
    EXPECT_EQ(FetchCategoryRows(server.Url(""), 2).rows.Rows(), 3u);

    // Lone lead bytes, a lead byte before markup, bytes no GBK character
    // has: the rows are cut all the same and their bytes kept as they are.
    const Text broken = ReplaceAll(rows, "</a></td> <td class=\"even\"><a target",
                                   "\x81</a></td> <td class=\"even\"><a target");
    TextTable table;
    ASSERT_TRUE(RegexExtract(broken + "\xff\x80\x81", kCategoryRowPattern, table));
    EXPECT_EQ(table.Rows(), 3u);
    EXPECT_TRUE(table.At(1, 1).ends_with("\x81"));
    // The display edge turns them into something, never into a crash.
    EXPECT_FALSE(GbkToUtf16(table.At(1, 1)).empty());
    EXPECT_FALSE(GbkToUtf16("\x81\xff\x80\x81").empty());
}

TEST_F(ProgramFolderTest, HundredThousandChapterContentsPage) {
    // The demo library stops at 99,999 chapters; this page is built by hand
    // in the same format.
    Text page = "<html><body><div class=\"list\">\r\n<ul>\r\n";
    // Each entry links to n.html, and its GBK title carries <b> markup, so the test can check that
    // markup ends up as text in the written page.
    for (int n = 1; n <= 100000; ++n)
        page += "<li><a href=\"" + std::to_string(n) + ".html\">" + Utf8ToGbk("第") + std::to_string(n) +
                Utf8ToGbk("章 <b>标题</b>") + "</a></li>\r\n";
    page += "</ul></div></body></html>\r\n";
    LoopbackServer server(LoopbackServer::Reply(test::Response(page)));
    ASSERT_TRUE(MakeFolders(HtmlFolder(folder_.string())));
    Random random;
    const ContentsResult result =
        OpenBookContents("big", server.Url("/book/1/index.html"), folder_.string(), random);
    const ChapterRows& chapters = result.chapters;
    ASSERT_EQ(chapters.Rows(), 100000u);
    EXPECT_TRUE(result.written);
    EXPECT_TRUE(result.fetch.Succeeded());
    EXPECT_TRUE(result.fetch.body.empty());  // the page is cut, not handed back
    // The relative link "100000.html" is resolved against the contents page's address, giving
    // /book/1/100000.html on the server.
    EXPECT_EQ(chapters.Row(100000).address, server.Url("/book/1/100000.html"));
    const auto toc = ReadWholeFile(JoinPath(HtmlFolder(folder_.string()), kTocPageName));
    ASSERT_TRUE(toc);
    EXPECT_NE(toc->find("id:100000\""), Text::npos);
    // The titles' markup arrives as text.
    EXPECT_EQ(toc->find("<b>"), Text::npos);
}

TEST_F(ProgramFolderTest, FailedFetchesGiveNothingAndKeepTheGoodPages) {
    ASSERT_TRUE(MakeFolders(HtmlFolder(folder_.string())));
    const Path tocFile = JoinPath(HtmlFolder(folder_.string()), kTocPageName);
    const Path chapterFile = ChapterPagePath(folder_.string());
    const demo::DemoCatalog catalog;
    const demo::DemoBook& book = *catalog.SortBooks(1).front();
    // Whole pages of the site, sent as the status says.
    auto pages = [&](std::string status) {
        // The handler picks the page from the request path: the contents page for index.html, the
        // category list for /book/sort, and chapter 1 otherwise. It always sends the whole page
        // with the case's status line.
        return [&catalog, &book, status](test::Connection& connection, const std::string& request) {
            Text page = demo::ChapterPage(book, 1);
            if (request.find("index.html") != std::string::npos) page = demo::ContentsPage(book);
            if (request.find("/book/sort") != std::string::npos)
                page = demo::CategoryListPage(catalog, kBase, 1);
            connection.Send(test::Response(page, status));
        };
    };
    LoopbackServer missing(pages("404 Not Found"));
    LoopbackServer fine(pages("200 OK"));
    FetchOptions smallBody;
    smallBody.limits.maxBodyBytes = 1024;
    struct Case {
        const char* name;
        std::string base;
        FetchOptions options;
        FetchOutcome outcome;
    } cases[] = {
        {"refused", "http://127.0.0.1:1", {}, FetchOutcome::Refused},
        {"404 with a whole page", missing.Url(""), {}, FetchOutcome::Ok},
        {"page past the cap", fine.Url(""), smallBody, FetchOutcome::BodyTooLarge},
    };
    for (const Case& c : cases) {
        // Known text is written before each case, so that any write by a failed fetch shows up in
        // the checks at the end of the loop.
        ASSERT_TRUE(WriteWholeFile(tocFile, "good contents"));
        ASSERT_TRUE(WriteWholeFile(chapterFile, "good chapter"));
        Random random;
        const ContentsResult contents =
            OpenBookContents("b", c.base + "/book/1/index.html", folder_.string(), random, c.options);
        const ChapterResult chapter =
            WriteChapterPage(c.base + "/book/1/1.html", "c", folder_.string(), c.options);
        const RowsResult rows = FetchCategoryRows(c.base, 2, c.options);
        for (const FetchResult* fetch : {&contents.fetch, &chapter.fetch, &rows.fetch}) {
            EXPECT_EQ(fetch->outcome, c.outcome) << c.name;
            EXPECT_FALSE(fetch->Succeeded()) << c.name;
            EXPECT_TRUE(fetch->body.empty()) << c.name;
        }
        EXPECT_TRUE(contents.chapters.IsEmpty()) << c.name;
        EXPECT_FALSE(contents.written) << c.name;
        EXPECT_TRUE(chapter.page.empty()) << c.name;
        EXPECT_FALSE(chapter.written) << c.name;
        EXPECT_TRUE(rows.rows.IsEmpty()) << c.name;
        EXPECT_EQ(ReadWholeFile(tocFile), "good contents") << c.name;
        EXPECT_EQ(ReadWholeFile(chapterFile), "good chapter") << c.name;
    }
}

TEST(HostilePages, OneMegabyteNoticeMessage) {
    demo::DemoNotice notice;
    notice.message.clear();
    while (notice.message.size() < (1u << 20)) notice.message += Utf8ToGbk("新版本已经发布，请尽快更新。");
    const auto decoded =
        DecodeNoticeDocument(demo::NoticeDocument(notice, kBase, kDefaultCipherKey), kDefaultCipherKey);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->message, notice.message);
    EXPECT_EQ(decoded->latestVersion, 12);
}

TEST(HostilePages, LinkTargetsWithHugeOrSignedIndexes) {
    const Text folder = "file:///home/reader/html/";
    struct Case {
        const char* index;
        ReaderStep step;
        std::int32_t after;
    } cases[] = {
        {"99999999999999999999", ReaderStep::ShowContents, 2147483647},  // saturates, out of range
        {"-99999999999999999999", ReaderStep::ShowContents, -2147483647 - 1},
        {"-5", ReaderStep::ShowContents, -5},
        {"+5", ReaderStep::ShowChapter, 5},
        {"00000000000000000007", ReaderStep::ShowChapter, 7},
        {"", ReaderStep::ShowContents, 0},
    };
    // Current starts at 3 and the chapter count is 20. "+5" and "00000000000000000007" parse to 5
    // and 7, which are in range, so the chapter is shown. Values too large for 32 bits saturate to
    // the int32 limits, and those limits, -5 and the empty index's 0 all fall outside 1 to 20 and
    // give the contents.
    for (const Case& c : cases) {
        std::int32_t current = 3;
        EXPECT_EQ(InterceptLink(folder + "1234567890id:" + c.index, folder, current, 20), c.step) << c.index;
        EXPECT_EQ(current, c.after) << c.index;
    }
    // Stepping on from the extremes does not wrap round.
    std::int32_t current = 2147483647;
    // Moving on from 2147483647 leaves the value there; it does not wrap round to the negative
    // limit.
    EXPECT_EQ(InterceptLink(folder + Utf8ToGbk("下一页"), folder, current, 20), ReaderStep::ShowContents);
    EXPECT_EQ(current, 2147483647);
}

TEST_F(ProgramFolderTest, ProgramFolderNamedAfterAStepWord) {
    // The pages are written and the links read as in any other folder.
    folder_ /= std::filesystem::path(u8"上一页");
    ASSERT_TRUE(MakeFolders(HtmlFolder(folder_.string())));
    const demo::DemoCatalog catalog;
    const demo::DemoBook& book = *catalog.SortBooks(1).front();
    LoopbackServer server([&book](test::Connection& connection, const std::string& request) {
        const bool contents = request.find("index.html") != std::string::npos;
        connection.Send(test::Response(contents ? demo::ContentsPage(book) : demo::ChapterPage(book, 1)));
    });
    Random random;
    const ContentsResult result =
        OpenBookContents("b", server.Url("/book/1/index.html"), folder_.string(), random);
    const ChapterRows& chapters = result.chapters;
    EXPECT_TRUE(result.written);
    ASSERT_EQ(chapters.Rows(), static_cast<std::size_t>(book.chapterCount));
    EXPECT_TRUE(WriteChapterPage(chapters.Row(1).address, "c", folder_.string()).written);

    // The file address uses the GBK form of the folder path, in the same form the link reader
    // receives it.
    const Text address = "file://" + Utf8ToGbk(HtmlFolder(folder_.string())) + "/";
    std::int32_t current = 1;
    // A plain page name without "id:" is no step, even though the folder part of the address
    // contains a step word.
    EXPECT_EQ(InterceptLink(address + "zebko.html", address, current, chapters.Rows()), ReaderStep::None);
    EXPECT_EQ(InterceptLink(address + "123456789id:2", address, current, chapters.Rows()),
              ReaderStep::ShowChapter);
    EXPECT_EQ(current, 2);
}

}  // namespace
}  // namespace novel
