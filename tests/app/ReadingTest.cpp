#include <cctype>

#include "runtime/core/Texts.h"
#include "runtime/gui/UiThread.h"
#include "tests/app/ReaderFixture.h"

namespace novel::app::testing {
namespace {

// The contents page with every link's random number replaced by "R".
// The numbers must be 8 to 10 digits long; anything else is left as it is.
Text WithoutLinkNumbers(const Text& page) {
    const Text link = "<a href=\"";
    Text out;
    std::size_t from = 0;
    for (std::size_t at; (at = page.find(link, from)) != Text::npos;) {
        std::size_t end = at + link.size();
        while (end < page.size() && std::isdigit(static_cast<unsigned char>(page[end]))) ++end;
        const std::size_t digits = end - (at + link.size());
        out += page.substr(from, at + link.size() - from);
        out += digits >= 8 && digits <= 10 && page.compare(end, 3, "id:") == 0
                   ? "R"
                   : page.substr(at + link.size(), digits);
        from = end;
    }
    return out + page.substr(from);
}

Text ExpectedHead(const Text& title) {
    return "<TITLE>" + title +
           "</TITLE><body oncontextmenu=\"event.returnValue=false;\">\r\n<link rel=\"stylesheet\" \r\r\n"
           "type=\"text/css\" href=\"mulu.css\" media=\"all\">";
}

Text ExpectedItem(int i) {
    return "<li><a href=\"Rid:" + std::to_string(i) + "\">" + TestSite::ChapterTitle(i) + "</a></li>";
}

struct ContentsCase {
    int chapters;
    Text name;
    Text escapedName;
    Text body;  // what follows the head
};

TEST_F(ReaderTest, OpeningABookWritesItsContentsPageAndOpensTheReader) {
    const ContentsCase cases[] = {
        {7, "Seven", "Seven",
         "<ul>" + ExpectedItem(1) + ExpectedItem(2) + ExpectedItem(3) + "</ul><ul>" + ExpectedItem(4) +
             ExpectedItem(5) + ExpectedItem(6) + "</ul><ul>" + ExpectedItem(7)},
        // A name with markup cannot add markup to the page.
        {3, "Three<b>", "Three&lt;b&gt;",
         "<ul>" + ExpectedItem(1) + ExpectedItem(2) + ExpectedItem(3) + "</ul>"},
        {0, "None", "None", ""},
    };
    for (const ContentsCase& c : cases) {
        SCOPED_TRACE(c.chapters);
        const Text address = site_.Base() + "/b" + std::to_string(c.chapters) + "/index.html";
        ReaderWindow* reader = OpenBook(c.name, address);
        ASSERT_NE(reader, nullptr);

        EXPECT_EQ(WithoutLinkNumbers(PageFile(kTocPageName)), ExpectedHead(c.escapedName) + c.body);
        ASSERT_EQ(program_.state.ChapterList.Rows(), static_cast<std::size_t>(c.chapters));
        for (int i = 1; i <= c.chapters; ++i) {
            EXPECT_EQ(program_.state.ChapterList.Row(i).address,
                      site_.Base() + "/b" + std::to_string(c.chapters) + "/" + std::to_string(i) + ".html");
            EXPECT_EQ(program_.state.ChapterList.Row(i).title, TestSite::ChapterTitle(i));
        }
        EXPECT_TRUE(program_.mainWindow->Window().isHidden());
        EXPECT_EQ(reader->geometry().size(), QSize(852, 623));
        EXPECT_EQ(Shown(*reader), "zebko.html");

        reader->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return program_.readerWindow.isNull(); }, kDeadlineMs));
    }
}

TEST_F(ReaderTest, EveryIndexHtmlLeavesTheBookAddress) {
    ASSERT_NE(OpenBook("Twice", site_.Base() + "/twice/index.html/x/index.html"), nullptr);
    ASSERT_EQ(program_.state.ChapterList.Rows(), 2u);
    EXPECT_EQ(program_.state.ChapterList.Row(1).address, site_.Base() + "/twice//x/1.html");
    EXPECT_EQ(program_.state.ChapterList.Row(2).address, site_.Base() + "/twice//x/2.html");
}

TEST_F(ReaderTest, DoubleClickWithoutSelectedRowDoesNothing) {
    ListBook("Seven", site_.Base() + "/b7/index.html");
    program_.mainWindow->controls.resultList->SetSelectedRow(-1);
    OpenSelectedBook(program_);
    EXPECT_TRUE(program_.readerWindow.isNull());
    EXPECT_TRUE(program_.mainWindow->Window().isVisible());
    EXPECT_EQ(site_.ServedTotal(), 0);
    EXPECT_FALSE(FileExists(JoinPath(HtmlFolder(folder_), kTocPageName)));
}

TEST_F(ReaderTest, ADoubleClickWhileTheContentsArriveOpensNothingMore) {
    ListBook("Slow", site_.Base() + "/heldbook/index.html");
    // Runs while the contents are fetched, since the fetch handles events.
    bool clickedAgain = false;
    gui::PostToUiThread([&] {
        OpenSelectedBook(program_);
        clickedAgain = true;
        site_.Release();
    });
    OpenSelectedBook(program_);
    EXPECT_TRUE(clickedAgain);
    EXPECT_EQ(site_.Served("/heldbook/index.html"), 1);
    EXPECT_EQ(program_.state.ChapterList.Rows(), 3u);
    ASSERT_FALSE(program_.readerWindow.isNull());

    // Nor while the reader is open.
    OpenSelectedBook(program_);
    EXPECT_EQ(site_.Served("/heldbook/index.html"), 1);
}

// The program is told to close while a book's contents are on their way
// from a site that holds them for a minute: the fetch on the UI thread ends
// at once, and no reader window opens.
TEST_F(ReaderTest, ClosingWhileTheContentsArriveEndsTheFetch) {
    ListBook("Slow", site_.Base() + "/heldbook/index.html");
    gui::PostToUiThread([&] { program_.workers.RequestStop(); });
    const auto start = std::chrono::steady_clock::now();
    OpenSelectedBook(program_);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_TRUE(program_.readerWindow.isNull());
}

// A book whose contents cannot be fetched stays in the list: no reader
// window, the contents page already written stays, and the status strip
// says why. The next book that opens clears the message.
TEST_F(ReaderTest, AContentsPageThatCannotBeFetchedIsReportedAndKeepsTheOldPage) {
    const Text good = "<TITLE>an earlier book</TITLE>";
    ASSERT_TRUE(WriteWholeFile(JoinPath(HtmlFolder(folder_), kTocPageName), good));
    struct Case {
        const char* what;
        Text address;
        Text message;
    };
    const Case cases[] = {
        {"refused", "http://127.0.0.1:1/book/index.html", Text(texts::kFetchRefused)},
        {"not found", site_.Base() + "/missing/index.html", Text(texts::kFetchHttpErrorPrefix) + "404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListBook("Gone", c.address);
        OpenSelectedBook(program_);
        EXPECT_TRUE(program_.readerWindow.isNull());
        EXPECT_EQ(PageFile(kTocPageName), good);
        EXPECT_EQ(program_.state.StatusText(), Text(texts::kOpenBookFailedPrefix) + c.message);
    }
    ASSERT_NE(OpenBook("Seven", site_.Base() + "/b7/index.html"), nullptr);
    EXPECT_EQ(program_.state.StatusText(), program_.state.versionStatus);
}

// A chapter the site does not give: the waiting page becomes a page that
// says why, whose link asks for the chapter again.
TEST_F(ReaderTest, AChapterThatCannotBeFetchedShowsWhyAndCanBeAskedForAgain) {
    ReaderWindow* reader = OpenBook("Seven", site_.Base() + "/b7/index.html");
    ASSERT_NE(reader, nullptr);
    const Text good = PageFile(kTocPageName);
    program_.state.ChapterList.Row(2).address = site_.Base() + "/missing/2.html";
    reader->LinkInterceptor(gui::LocalFolderAddress() + "12345678id:2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(*reader) == QString::fromUtf8(kChapterErrorPageName); },
                                kDeadlineMs));
    const Text page = PageFile(kChapterErrorPageName);
    EXPECT_NE(page.find(Text(texts::kFetchHttpErrorPrefix) + "404"), Text::npos);
    EXPECT_NE(page.find(TestSite::ChapterTitle(2)), Text::npos);

    // The site has the chapter again: the page's own link brings it.
    program_.state.ChapterList.Row(2).address = site_.Base() + "/b7/2.html";
    const std::size_t link = page.find("id:2");
    ASSERT_NE(link, Text::npos);
    const std::size_t start = page.rfind('"', link) + 1;
    reader->LinkInterceptor(gui::LocalFolderAddress() + page.substr(start, page.find('"', link) - start));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Shown(*reader) == QString::fromUtf8(kChapterPageName); }, kDeadlineMs));
    EXPECT_NE(PageFile(kChapterPageName).find(TestSite::ChapterText(2)), Text::npos);
    EXPECT_EQ(PageFile(kTocPageName), good);
}

}  // namespace
}  // namespace novel::app::testing
