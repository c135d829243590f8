#include <QAction>
#include <QDir>

#include "library/Bookshelf.h"
#include "runtime/core/Files.h"
#include "runtime/core/Texts.h"
#include "tests/app/MainWindowFixture.h"

namespace novel::app::maintest {
namespace {

class BookshelfTest : public MainWindowTest {
protected:
    void SetUp() override {
        Start(true);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitForWorkers());
    }
    std::string Shelf() const { return JoinPath(Folder(), kBookshelfFileName); }
    void ShowRows(const NovelRows& rows) {
        P().state.ResultRows = rows;
        List().SetVisible(true);
        P().mainWindow->ShowRows(P().state.ResultRows);
    }
    // The bookshelf link on the home panel, clicked through the window.
    void ClickBookshelfLink() { ClickAt(1 + 450 + 30, 83 + 130 + 10); }
};

NovelRows Rows(int count) {
    NovelRows rows(static_cast<std::size_t>(count));
    for (int r = 1; r <= count; ++r) {
        int c = 0;
        ForEachField(rows.Row(static_cast<std::size_t>(r)),
                     [&](Text& field) { field = "b" + std::to_string(r) + "f" + std::to_string(++c); });
    }
    return rows;
}

// A book already on the shelf is said to be there and not added again,
// whether listed by the same address or, as a site's relative address,
// against the site it came from.
TEST_F(BookshelfTest, AddingABookAlreadyOnTheShelfAddsNothing) {
    ShowRows(Rows(3));
    List().SetSelectedRow(1);
    P().mainWindow->controls.menu->onItemClicked(main_window::kMenuItemAddToShelf);
    AddToBookshelf(P());
    const std::string line = "<<<b2f1qzxb2f2qzxb2f3qzxb2f4qzxb2f5qzxb2f6qzxb2f7>>>\r\n";
    EXPECT_EQ(ReadWholeFile(Shelf()), std::optional<Text>(line));
    const Message added{"     b2f1" + Text(texts::kAddedToShelfTail), true};
    const Message already{"     b2f1" + Text(texts::kAlreadyOnShelfTail), true};
    EXPECT_EQ(messages_, (std::vector<Message>{added, already}));

    NovelRows relative = Rows(1);
    relative.Row(1).address = "/book/9/";
    ShowRows(relative);
    List().SetSelectedRow(0);
    AddToBookshelf(P());
    relative.Row(1).address = P().state.siteBase + "/book/9/";
    ShowRows(relative);
    List().SetSelectedRow(0);
    AddToBookshelf(P());
    EXPECT_EQ(ReadBookshelf(Shelf())->Rows(), 2u);
    EXPECT_EQ(messages_.back(), (Message{"     b1f1" + Text(texts::kAlreadyOnShelfTail), true}));
}

// "移出书库" and the Delete key ask first; the answer "keep" takes every
// record of the book out of the file, the other records and the bytes
// between them staying, and the list shows the shelf without it.
TEST_F(BookshelfTest, ABookLeavesTheShelfOnceTheReaderConfirms) {
    const Text b1 = BookRecordLine(Rows(1).Row(1)) + "\r\n";
    const Text b2 = BookRecordLine(Rows(2).Row(2)) + "\r\n";
    ASSERT_TRUE(WriteWholeFile(Shelf(), b1 + "noise " + b2 + b1));
    std::vector<std::pair<Text, bool>> asked;
    ShelfRemoval answer = ShelfRemoval::Cancel;
    P().confirmShelfRemoval = [&](const Text& name, bool canDeleteChapters) {
        asked.emplace_back(name, canDeleteChapters);
        return answer;
    };
    // Not offered, and the key does nothing, on a list that is not the shelf.
    ShowRows(Rows(2));
    List().SetSelectedRow(0);
    gui::PopupMenu& menu = *P().mainWindow->controls.menu;
    const auto removeOffered = [&] {
        List().onItemRightClicked(0, QPoint(100, 100));
        const bool shown = menu.actions().at(main_window::kMenuItemRemoveFromShelf)->isVisible();
        menu.close();
        return shown;
    };
    EXPECT_FALSE(removeOffered());
    QTest::keyClick(&List(), Qt::Key_Delete);
    EXPECT_TRUE(asked.empty());

    ClickBookshelfLink();
    ASSERT_EQ(List().RowCount(), 3);
    List().SetSelectedRow(2);
    EXPECT_TRUE(removeOffered());
    menu.onItemClicked(main_window::kMenuItemRemoveFromShelf);  // cancelled
    EXPECT_EQ(ReadWholeFile(Shelf()).value_or(""), b1 + "noise " + b2 + b1);
    answer = ShelfRemoval::Keep;
    QTest::keyClick(&List(), Qt::Key_Delete);
    // Without a store there are no kept chapters to offer.
    EXPECT_EQ(asked, (std::vector<std::pair<Text, bool>>{{"b1f1", false}, {"b1f1", false}}));
    EXPECT_EQ(ReadWholeFile(Shelf()).value_or(""), "noise " + b2);
    ASSERT_EQ(List().RowCount(), 1);
    EXPECT_EQ(List().CellText(0, 1), "b2f1");
    EXPECT_TRUE(ListShowsResultRows());
    EXPECT_TRUE(messages_.empty());
}

TEST_F(BookshelfTest, TheLinkListsTheRecordsInFileOrder) {
    ASSERT_TRUE(WriteWholeFile(Shelf(),
                               "<<<b1f1qzxb1f2qzxb1f3qzxb1f4qzxb1f5qzxb1f6qzxb1f7>>>\r\n"
                               "noise <<<b2f1qzxb2f2qzxb2f3qzxb2f4qzxb2f5qzxb2f6qzxb2f7>>>\r\n"
                               "<<<b3f1qzxb3f2qzxb3f3qzxb3f4qzxb3f5qzxb3f6qzxb3f7>>>\r\n"));
    ClickBookshelfLink();
    EXPECT_TRUE(InListMode());
    EXPECT_EQ(P().state.ResultRows, Rows(3));
    ASSERT_EQ(List().RowCount(), 3);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(List().CellText(r, 0), std::to_string(r + 1));
    EXPECT_EQ(List().CellText(1, 1), "b2f1");
    EXPECT_EQ(List().CellText(1, 2), "b2f3");
    EXPECT_TRUE(ListShowsResultRows());
    EXPECT_TRUE(messages_.empty());
}

TEST_F(BookshelfTest, NoFileGivesAnEmptyListAndKeepsTheRows) {
    ShowRows(Rows(2));
    List().SetVisible(false);
    ClickBookshelfLink();
    EXPECT_TRUE(InListMode());
    EXPECT_EQ(List().RowCount(), 0);
    EXPECT_EQ(P().state.ResultRows, Rows(2));
    EXPECT_TRUE(messages_.empty());
}

TEST_F(BookshelfTest, AShelfThatCannotBeWrittenIsReported) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Shelf())));  // a folder where the file should be
    ShowRows(Rows(1));
    List().SetSelectedRow(0);
    AddToBookshelf(P());
    EXPECT_EQ(messages_, (std::vector<Message>{{Text(texts::kShelfWriteFailed), false}}));
}

}  // namespace
}  // namespace novel::app::maintest
