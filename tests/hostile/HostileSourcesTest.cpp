// Sites and sources shaped to hurt the cutting: patterns that never finish,
// pages that join without end, zero bytes in a chapter, keywords that build
// huge addresses. Each ends as a failure that says so, and the page written
// before stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "net/RegexExtract.h"
#include "reader/SiteReader.h"
#include "reader/SourceFile.h"
#include "runtime/core/Files.h"
#include "tests/support/LoopbackServer.h"

namespace novel {
namespace {

using test::LoopbackServer;

// The path of a request's first line.
std::string PathOf(const std::string& request) {
    const std::size_t from = request.find(' ') + 1;
    return request.substr(from, request.find(' ', from) - from);
}

// A site that answers each path with `page(path)`.
LoopbackServer::Answer Site(std::function<std::string(const std::string& path)> page) {
    return [page = std::move(page)](test::Connection& connection, const std::string& request) {
        connection.Send(test::Response(page(PathOf(request))));
    };
}

// A UTF-8 source of the loopback site, its chapter step as `chapter` (JSON
// members) and its contents step as `contents`.
Source SiteSource(const std::string& chapter,
                  const std::string& contents = R"("pattern": "<dd><a href=\"(.*?)\">(.*?)</a></dd>")") {
    const std::string json = R"({"name": "t", "base": "http://127.0.0.1:1", "encoding": "utf-8",
        "list": {"pattern": "<b>(.*?)</b>", "fields": [1, 0, 0, 0, 0, 0, 0]},
        "search": {"path": "/s?q={key}", "pattern": "<b>(.*?)</b>", "fields": [1, 0, 0, 0, 0, 0, 0]},
        "contents": {)" + contents +
                             R"(},
        "chapter": {)" + chapter +
                             "}}";
    SourceLoad load = ParseSource(json, "t.json");
    EXPECT_TRUE(load.Ok()) << load.error.Message();
    return load.Ok() ? *load.source : Source();
}

class HostileSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = (std::filesystem::temp_directory_path() /
                   ("hostile-sources-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string();
        std::filesystem::remove_all(folder_);
        ASSERT_TRUE(MakeFolders(HtmlFolder(folder_)));
        ASSERT_TRUE(WriteWholeFile(ChapterPagePath(folder_), kBefore));
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    static constexpr std::string_view kBefore = "the chapter read before";
    Path folder_;
};

// Every scan of a chapter's cutting (the chapter pattern, a remove pattern,
// a placeholder pattern) that the engine cannot finish fails the chapter:
// never an empty or uncut text called fine, never the page before replaced.
TEST_F(HostileSourcesTest, AChapterScanCutShortFailsTheChapter) {
    // Nested repeats over a run of "a" that never ends in "b" or "c": every
    // way of splitting the run is tried, far past the engine's match limit.
    const std::string runaway = "(a+)+[bc]";
    struct Case {
        const char* what;
        std::string chapter;
    } cases[] = {
        {"chapter pattern", R"j("pattern": "<div id=txt>(x(a+)+[bc])")j"},
        {"remove pattern",
         R"j("pattern": "<div id=txt>(.*?)</div>", "remove": ["x", ")j" + runaway + R"j("])j"},
        {"placeholder pattern",
         R"j("pattern": "<div id=txt>(.*?)</div>", "placeholder": [")j" + runaway + R"j(", "x"])j"},
    };
    LoopbackServer server(
        Site([](const std::string&) { return "<div id=txt>x" + std::string(40, 'a') + "</div>"; }));
    for (const Case& c : cases) {
        const Source source = SiteSource(c.chapter);
        const ChapterResult result = WriteChapterPage(source, server.Url("/1.html"), "T", folder_);
        EXPECT_EQ(result.fetch.outcome, FetchOutcome::CutShort) << c.what;
        EXPECT_FALSE(result.written) << c.what;
        EXPECT_EQ(ReadWholeFile(ChapterPagePath(folder_)), Text(kBefore)) << c.what;
    }
}

// A zero byte in a chapter is a byte of its page: the text after it is kept.
TEST_F(HostileSourcesTest, AZeroByteKeepsTheTextAfterIt) {
    const Text text = Text("before") + Text(1, '\0') + "after";
    LoopbackServer server(
        Site([&](const std::string&) { return "<div id=\"content\">" + text + "<center><div id=x>"; }));
    const ChapterResult result = WriteChapterPage(server.Url("/1.html"), "T", folder_);
    ASSERT_TRUE(result.fetch.Succeeded());
    EXPECT_NE(ReadWholeFile(ChapterPagePath(folder_))->find(text), Text::npos);
}

// Pages joined by ever-new `next` links stop at the body cap for the whole:
// the chapter fails and nothing of it is written.
TEST_F(HostileSourcesTest, JoinedPagesPastTheBodyCapFailTheWhole) {
    LoopbackServer server(Site([](const std::string& path) {
        return "<div id=txt>" + std::string(300 * 1024, 'w') + "</div><a id=n href=\"" + path + "x\">";
    }));
    const Source source =
        SiteSource(R"("pattern": "<div id=txt>(.*?)</div>", "next": "<a id=n href=\"(.*?)\">")");
    FetchOptions options;
    options.limits.maxBodyBytes = 1 << 20;
    const ChapterResult result = WriteChapterPage(source, server.Url("/1.html"), "T", folder_, options);
    EXPECT_EQ(result.fetch.outcome, FetchOutcome::BodyTooLarge);
    EXPECT_NE(FetchFailureReason(result.fetch).find("larger than 1 MiB"), std::string::npos)
        << FetchFailureReason(result.fetch);
    EXPECT_EQ(server.Requests().size(), 4u);  // the fourth page passes 1 MiB
    EXPECT_EQ(ReadWholeFile(ChapterPagePath(folder_)), Text(kBefore));
}

// A contents past kMaxJoinedEntries chapters, its pages joined, is too large.
TEST(HostileSources, AContentsPastTheEntryCapIsTooLarge) {
    const Source source = SiteSource(R"("pattern": "<div id=txt>(.*?)</div>")");
    SitePage page;
    const std::size_t half = kMaxJoinedEntries / 2 + 1;
    page.text.reserve(half * 24);
    for (std::size_t i = 0; i < half; ++i) page.text += "<dd><a href=\"c\">t</a></dd>";
    page.fetch.finalUrl = "http://127.0.0.1:1/b/";
    ChapterRows chapters;
    EXPECT_EQ(CutContents(source, page, page.fetch.finalUrl, chapters), ScanStatus::Complete);
    EXPECT_EQ(chapters.Rows(), half);
    EXPECT_EQ(CutContents(source, page, page.fetch.finalUrl, chapters), ScanStatus::TooLarge);
}

// A per-visit parameter the source names is cut out of every chapter address.
TEST(HostileSources, AddressCleanStripsPerVisitParameters) {
    const Source source = SiteSource(R"("pattern": "<div id=txt>(.*?)</div>")",
                                     R"("pattern": "<dd><a href=\"(.*?)\">(.*?)</a></dd>",
                                        "addressClean": "[?&]sid=[^&]*$|sid=[^&]*&")");
    SitePage page;
    page.text = R"(<dd><a href="1.html?sid=a81f">一</a></dd><dd><a href="2.html?sid=77&p=2">二</a></dd>)"
                R"(<dd><a href="3.html?p=3&sid=9">三</a></dd>)";
    page.fetch.finalUrl = "http://127.0.0.1:1/b/";
    ChapterRows chapters;
    ASSERT_EQ(CutContents(source, page, page.fetch.finalUrl, chapters), ScanStatus::Complete);
    ASSERT_EQ(chapters.Rows(), 3u);
    EXPECT_EQ(chapters.Row(1).address, "http://127.0.0.1:1/b/1.html");
    EXPECT_EQ(chapters.Row(2).address, "http://127.0.0.1:1/b/2.html?p=2");
    EXPECT_EQ(chapters.Row(3).address, "http://127.0.0.1:1/b/3.html?p=3");
}

// A keyword that would build an address past a few kilobytes is not sent,
// and the message gives only the address's start.
TEST(HostileSources, AHugeBuiltSearchAddressIsNotSent) {
    LoopbackServer server(LoopbackServer::Reply(test::Response("<b>x</b>")));
    // Each byte of a GBK keyword is sent as three: "%B0".
    const RowsResult result = FetchSearchRows(server.Url(""), Text(3000, '\xB0'));
    EXPECT_EQ(result.fetch.outcome, FetchOutcome::BadAddress);
    EXPECT_NE(result.fetch.detail.find("more than 8192"), std::string::npos) << result.fetch.detail;
    EXPECT_LT(result.fetch.finalUrl.size(), 300u);
    EXPECT_TRUE(server.Requests().empty());
}

// Patterns that share one step's time: once the time is spent, every later
// scan of the step ends at once as cut short, however many patterns remain.
TEST(HostileSources, ScansOfOneStepShareItsTime) {
    const Regex pattern("a");
    int matches = 0;
    const auto count = [&](const Regex::Match&) { ++matches; };
    ScanTime spent(ScanBudget{.floor = std::chrono::milliseconds(0), .perKilobyte = {}});
    spent.AddPage(1 << 20);
    EXPECT_EQ(pattern.ScanAll("aaa", count, nullptr, {}, &spent), ScanStatus::LimitHit);
    EXPECT_EQ(matches, 0);

    ScanTime plenty(ScanBudget{.floor = std::chrono::hours(1)});
    plenty.AddPage(3);
    const auto before = plenty.Left();
    EXPECT_EQ(pattern.ScanAll("aaa", count, nullptr, {}, &plenty), ScanStatus::Complete);
    EXPECT_EQ(matches, 3);
    EXPECT_LT(plenty.Left(), before);
}

}  // namespace
}  // namespace novel
