/*
 * Tests changing the open book's source to a third site that numbers its chapter titles. SetUp
 * starts that site with seven chapters, writes its source file into a "sources" folder, and loads
 * the catalog from that folder alone. It also starts a chapter store and wires the program's
 * change-source hook. The first test opens a book at chapter 3, runs the change, and picks the one
 * candidate in the dialog. It then expects a new reader window at the third site's chapter 3. The
 * second test expects a "none found" message for a listed book.
 */
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>

#include "app/ChangeSource.h"
#include "app/ReadingMemory.h"
#include "reader/SourceCatalog.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Texts.h"
#include "store/ChapterStore.h"
#include "store/ReadingStore.h"
#include "tests/app/ReaderFixture.h"
#include "tests/support/TitleShapesSite.h"

// 换源 in the window: a book read on the test site, found on a third site
// that numbers its titles (第3章 Chapter 3), picked from the list of
// candidates and read on there from the same chapter.
namespace novel::app::testing {
namespace {

class ChangeSourceTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        // Stops here if the base fixture already failed, so no site or store is started on a
        // broken setup.
        if (HasFatalFailure()) return;
        std::vector<test::TitleShapesSite::Chapter> chapters;
        // Titles run "第1章 Chapter 1" to "第7章 Chapter 7", each with a 300-character body of 'x'.
        for (int n = 1; n <= 7; ++n)
            chapters.push_back(
                {"第" + std::to_string(n) + "章 Chapter " + std::to_string(n), std::string(300, 'x')});
        third_ = std::make_unique<test::TitleShapesSite>("Book", "", chapters);
        ASSERT_TRUE(third_->Listen());
        const Path sources = JoinPath(folder_, "sources");
        ASSERT_TRUE(MakeFolders(sources));
        ASSERT_TRUE(WriteWholeFile(JoinPath(sources, "third.json"), third_->Source("第三书站")));
        // Only this folder is loaded, so the dialog lists exactly one candidate source.
        program_.state.sources = LoadSourceCatalog({sources});
        StartStoreIn(JoinPath(folder_, kStoreFileName));
        program_.changeOpenBookSource = [this] { ChangeOpenBookSource(program_); };
    }
    void TearDown() override {
        ReaderTest::TearDown();
        if (program_.store) program_.store->Stop();
    }

    // Polls the owner's children for the named dialog until it appears or kDeadlineMs passes; on
    // timeout the last lookup leaves it null.
    QDialog* Dialog(QWidget* owner) {
        QDialog* dialog = nullptr;
        QTest::qWaitFor(
            [&] {
                return (dialog = owner->findChild<QDialog*>(QString::fromLatin1(kChangeSourceDialogName)));
            },
            kDeadlineMs);
        return dialog;
    }

    std::unique_ptr<test::TitleShapesSite> third_;
};

TEST_F(ChangeSourceTest, TheOpenBookMovesToThePickedSourceAtTheSameChapter) {
    ReaderWindow* reader = OpenBook("Book", site_.Base() + "/b7/index.html");
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(reader->findChild<QLabel*>(QStringLiteral("changeSourceLink")), nullptr);
    reader->Pane()->Navigate(gui::LocalFolderAddress() + Text("12345678id:3"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->windowTitle() == "Chapter 3"; }, kDeadlineMs));

    ChangeOpenBookSource(program_);
    QDialog* dialog = Dialog(reader);
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QTreeWidget*>();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QString::fromUtf8("第三书站"));
    // The candidate row gives the source name, the site's last chapter title and its chapter
    // count, 7.
    EXPECT_EQ(list->topLevelItem(0)->text(1), QString::fromUtf8("第7章 Chapter 7"));
    EXPECT_EQ(list->topLevelItem(0)->text(2), "7");
    dialog->findChild<QPushButton*>()->click();

    // The window opens again on the third site, at its chapter 3.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Requires a different window than before, because the change reopens the reader
            // rather than reusing it.
            return program_.readerWindow && program_.readerWindow.data() != reader &&
                   program_.readerWindow->windowTitle() == QString::fromUtf8("第3章 Chapter 3");
        },
        kDeadlineMs));
    EXPECT_EQ(program_.state.openBook, third_->BookAddress());
    EXPECT_EQ(program_.state.bookSource.name, Utf8ToGbk("第三书站"));
    // Only one chapter is fetched from the third site, the one the reader was on.
    EXPECT_EQ(third_->chapterRequests, 1);
}

TEST_F(ChangeSourceTest, TheListsPopUpOffersTheSourcesAndSaysWhenNoneHasTheBook) {
    ListBook("Another book", site_.Base() + "/b3/index.html");
    ChangeSelectedBookSource(program_);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages_.empty(); }, kDeadlineMs));
    EXPECT_EQ(messages_.back(), Text(texts::kChangeSourceNoneFound));
}

}  // namespace
}  // namespace novel::app::testing
