#include <optional>

#include "demo/DemoRng.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/DisplayText.h"
#include "tests/app/ReaderFixture.h"
#include "tests/storm/SlowDemo.h"

namespace novel::app::testing {
namespace {

class ReaderStorm : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(slow_.Ok()) << slow_.Error();
        book_ = &slow_.Site().Catalog().Books()[0];
        for (const demo::DemoBook& book : slow_.Site().Catalog().Books())
            if (book.chapterCount > book_->chapterCount) book_ = &book;
        const Text address = slow_.BaseAddress() + "/book/" + std::to_string(book_->id) + "/index.html";
        reader_ = OpenBook("Storm", address);
        ASSERT_NE(reader_, nullptr);
        ASSERT_EQ(program_.state.ChapterList.Rows(), static_cast<std::size_t>(book_->chapterCount));
    }

    int Count() const { return book_->chapterCount; }

    // A click on a link of the reader's pages, as the pane reports it: its
    // before-navigate handler gets the link's address. Called directly,
    // because a real click on a page that a worker's load replaces at that
    // moment is dropped by the browser before it is reported, and the test
    // must know which chapter was asked for last.
    void Click(std::string_view href, std::int32_t chapterAfter) {
        gui::BrowserPane& pane = *reader_->Pane();
        ASSERT_TRUE(pane.onBeforeNavigate);
        pane.onBeforeNavigate(gui::LocalFolderAddress() + Text(href));
        EXPECT_EQ(program_.state.currentChapter, chapterAfter) << href;
        // A few events between clicks, as between a person's clicks.
        QCoreApplication::processEvents();
    }

    // The chapter page as the page builder makes it from the site's page.
    Text ExpectedPage(std::int32_t k) const {
        const Text& address = program_.state.ChapterList.Row(static_cast<std::size_t>(k)).address;
        const Text body =
            slow_.Site().Respond(address.substr(slow_.BaseAddress().size()), slow_.BaseAddress()).body;
        return BuildChapterPage(program_.state.ChapterList.Row(static_cast<std::size_t>(k)).title,
                                CutChapterText(body));
    }

    // The chapter of the page on disk when it is whole: exactly the page of
    // the chapter its title names.
    std::optional<std::int32_t> WholePageChapter() const {
        const Text page = PageFile(kChapterPageName);
        for (std::int32_t k = 1; k <= Count(); ++k) {
            const Text& title = program_.state.ChapterList.Row(static_cast<std::size_t>(k)).title;
            if (page.find("<TITLE>\r\n" + title + "</TITLE>") != Text::npos)
                return page == ExpectedPage(k) ? std::optional(k) : std::nullopt;
        }
        return std::nullopt;
    }

    demo::DemoServer slow_{storm::SlowDemoOptions()};
    const demo::DemoBook* book_ = nullptr;
    ReaderWindow* reader_ = nullptr;
};

TEST_F(ReaderStorm, ChapterLinksInQuickSuccessionEndOnTheLastChapterAskedFor) {
    demo::DemoRng dice(11);
    std::int32_t asked = 0;  // the chapter of the last chapter link or step
    for (int click = 0; click < 300; ++click) {
        const std::int32_t current = program_.state.currentChapter;
        const int what = dice.Below(10);
        if (what < 2 && current >= 1 && current <= Count()) {
            Click(texts::kNextPage, current + 1);
            if (current + 1 <= Count()) asked = current + 1;
        } else if (what < 4 && current >= 1 && current <= Count()) {
            Click(texts::kPreviousPage, current - 1);
            if (current - 1 >= 1) asked = current - 1;
        } else if (what < 5) {
            Click(kTocPageName, current);  // back to the contents: nothing asked
        } else {
            std::int32_t k = dice.Between(1, Count());
            if (k == current) k = k % Count() + 1;
            Click(std::to_string(dice.Between(10000000, 99999999)) + "id:" + std::to_string(k), k);
            asked = k;
        }
        if (HasFatalFailure()) return;
        // Whatever the workers have done so far, the page on disk is whole.
        if (click % 10 == 0 && FileExists(JoinPath(HtmlFolder(folder_), kChapterPageName))) {
            ASSERT_TRUE(WholePageChapter().has_value()) << "click " << click;
        }
    }
    // The storm ends on a chapter link.
    const std::int32_t last = asked == Count() ? 1 : Count();
    Click("12345678id:" + std::to_string(last), last);
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(QTest::qWaitFor([&] { return program_.workers.Running() == 0; }, kDeadlineMs));
    const QString title =
        gui::ToDisplay(program_.state.ChapterList.Row(static_cast<std::size_t>(last)).title);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return reader_->windowTitle() == title && Shown(*reader_) == "xs_zj.html" &&
                   !reader_->Pane()->IsLoading();
        },
        kDeadlineMs))
        << reader_->windowTitle().toStdString() << " " << Shown(*reader_).toStdString();
    EXPECT_EQ(WholePageChapter(), std::optional(last));

    std::optional<QString> shown;
    reader_->Pane()->ToPlainText([&](const QString& text) { shown = text; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.has_value(); }, kDeadlineMs));
    EXPECT_TRUE(
        shown->contains(QString::fromStdString(demo::DemoCatalog::ChapterParagraphs(*book_, last)[0])));
    EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace novel::app::testing
