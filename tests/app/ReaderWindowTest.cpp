/*
 * Drives the reader window against the fixture's loopback site, whose serve counts show what each
 * step fetched. Each fixture test opens the book "Seven" and then moves the pane to local folder
 * addresses, as a click on a page link would. The window fetches a chapter, writes it as the
 * chapter page and titles itself after the chapter, all asynchronously, so every check waits.
 * Program state, the site's counts and the running workers show what happened around the window.
 */
#include "runtime/core/Texts.h"
#include "runtime/gui/UiThread.h"
#include "tests/app/ReaderFixture.h"

namespace novel::app::testing {
namespace {

// What a click on a link of the reader's pages asks the pane for.
Text LinkTarget(std::string_view href) { return gui::LocalFolderAddress() + Text(href); }

class ReaderWindowTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        // A fatal failure in the base SetUp only ends that function, so stop here rather than open
        // a book in a broken fixture.
        if (HasFatalFailure()) return;
        reader_ = OpenBook("Seven", site_.Base() + "/b7/index.html");
        ASSERT_NE(reader_, nullptr);
    }

    // Clicks the link and waits until the reader shows the chapter.
    void ReadChapter(std::string_view href, int chapter) {
        reader_->Pane()->Navigate(LinkTarget(href));
        const QString title = QString::fromStdString(TestSite::ChapterTitle(chapter));
        // The title changes only once the chapter is shown, so waiting on it orders the checks
        // that follow after the fetch.
        ASSERT_TRUE(QTest::qWaitFor([&] { return reader_->windowTitle() == title; }, kDeadlineMs))
            << reader_->windowTitle().toStdString();
        EXPECT_EQ(Shown(*reader_), "xs_zj.html");
        // Finding the chapter's text proves that this chapter's page was written and that an older
        // page is not still on disk.
        EXPECT_NE(PageFile(kChapterPageName).find(TestSite::ChapterText(chapter)), Text::npos);
    }

    void ExpectContentsWithoutFetch(std::int32_t chapter) {
        // Each condition gets its own wait because the chapter number, the shown page and the
        // title update separately.
        ASSERT_TRUE(QTest::qWaitFor([&] { return program_.state.currentChapter == chapter; }, kDeadlineMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(*reader_) == QString("zebko.html"); }, kDeadlineMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return reader_->windowTitle() == QString("Seven"); }, kDeadlineMs))
            << reader_->windowTitle().toStdString();
        // No running worker proves that showing the contents started no fetch.
        EXPECT_EQ(program_.workers.Running(), 0);
    }

    ReaderWindow* reader_ = nullptr;
};

TEST_F(ReaderWindowTest, ChapterLinkShowsTheWaitingPageThenTheChapter) {
    ReadChapter("12345678id:5", 5);
    EXPECT_EQ(program_.state.currentChapter, 5);
    EXPECT_EQ(site_.Served("/b7/5.html"), 1);

    // The next and previous links step through the chapters.
    ReadChapter(Text(texts::kNextPage), 6);
    ReadChapter(Text(texts::kPreviousPage), 5);
    // A second serve shows that coming back to chapter 5 fetches it again rather than reusing the
    // earlier answer.
    EXPECT_EQ(site_.Served("/b7/5.html"), 2);

    // The pane fills the window whatever its size.
    reader_->resize(600, 400);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return reader_->Pane()->geometry() == QRect(QPoint(0, 0), reader_->size()); }, kDeadlineMs));
}

TEST_F(ReaderWindowTest, StepsPastEitherEndShowTheContentsWithoutAWorker) {
    ReadChapter("12345678id:1", 1);
    const int served = site_.ServedTotal();

    reader_->Pane()->Navigate(LinkTarget(texts::kPreviousPage));
    // Stepping back from chapter 1 leaves the current chapter at 0; stepping on from chapter 7
    // below leaves it at 8.
    ExpectContentsWithoutFetch(0);

    ReadChapter("12345678id:7", 7);
    reader_->Pane()->Navigate(LinkTarget(texts::kNextPage));
    ExpectContentsWithoutFetch(8);
    EXPECT_EQ(site_.ServedTotal(), served + 1);  // chapter 7 alone

    // A chapter link sets the chapter afresh.
    ReadChapter("98765432id:2", 2);
    EXPECT_EQ(program_.state.currentChapter, 2);
}

TEST_F(ReaderWindowTest, BackToContentsFetchesNothing) {
    ReadChapter("12345678id:3", 3);
    const int served = site_.ServedTotal();
    // The chapter page's "返回目录" link.
    reader_->Pane()->Navigate(LinkTarget(kTocPageName));
    // Going back to the contents keeps chapter 3 as the current chapter.
    ExpectContentsWithoutFetch(3);
    EXPECT_EQ(site_.ServedTotal(), served);
}

TEST_F(ReaderWindowTest, ClosingTheReaderBringsTheMainWindowBack) {
    // The row is selected before closing, so the check below shows the main window keeps its
    // selection.
    program_.mainWindow->controls.resultList->SetSelectedRow(0);
    reader_->close();
    EXPECT_TRUE(program_.mainWindow->Window().isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_.readerWindow.isNull(); }, kDeadlineMs));
    EXPECT_EQ(program_.mainWindow->controls.resultList->SelectedRow(), 0);
    EXPECT_EQ(program_.state.ChapterList.Rows(), 7u);
}

TEST_F(ReaderTest, WaitingPageStaysWhileTheChapterLoadsAndALateWorkerWritesItsPage) {
    ReaderWindow* reader = OpenBook("Held", site_.Base() + "/held/index.html");
    ASSERT_NE(reader, nullptr);
    reader->Pane()->Navigate(LinkTarget("12345678id:1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return site_.Served("/held/1.html") == 1; }, kDeadlineMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->windowTitle() == QString(kWaitingTitle); }, kDeadlineMs))
        << reader->windowTitle().toStdString();
    EXPECT_EQ(Shown(*reader), "booksources.html");
    ASSERT_EQ(program_.workers.Running(), 1);

    // The window closes before the chapter arrives.

    reader->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_.readerWindow.isNull(); }, kDeadlineMs));
    // The answer is released only after the window is gone, so the worker finishes with no reader
    // to hand its result to.
    site_.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_.workers.Running() == 0; }, kDeadlineMs));
    // Runs the queued hand-over, and then the written chapter page shows that the result is still
    // kept without a window.
    gui::HandlePendingEvents();  // the worker's hand-over, which must find no window
    EXPECT_NE(PageFile(kChapterPageName).find(TestSite::ChapterText(99)), Text::npos);
    EXPECT_TRUE(program_.mainWindow->Window().isVisible());
}

}  // namespace
}  // namespace novel::app::testing
