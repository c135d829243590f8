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
    void ShowRows(const TextTable& rows) {
        P().state.ResultRows = rows;
        List().SetVisible(true);
        P().mainWindow->ShowRows(P().state.ResultRows);
    }
    // The bookshelf link on the home panel, clicked through the window.
    void ClickBookshelfLink() { ClickAt(1 + 450 + 30, 83 + 130 + 10); }
};

TextTable Rows(int count) {
    TextTable rows(static_cast<std::size_t>(count), 7);
    for (int r = 1; r <= count; ++r)
        for (int c = 1; c <= 7; ++c)
            rows.At(static_cast<std::size_t>(r), static_cast<std::size_t>(c)) =
                "b" + std::to_string(r) + "f" + std::to_string(c);
    return rows;
}

TEST_F(BookshelfTest, AddingABookTwiceWritesTwoLines) {
    ShowRows(Rows(3));
    List().SetSelectedRow(1);
    P().mainWindow->controls.menu->onItemClicked(main_window::kMenuItemAddToShelf);
    AddToBookshelf(P());
    const std::string line = "<<<b2f1qzxb2f2qzxb2f3qzxb2f4qzxb2f5qzxb2f6qzxb2f7>>>\r\n";
    EXPECT_EQ(ReadWholeFile(Shelf()), std::optional<Text>(line + line));
    const Message added{"     b2f1" + Text(texts::kAddedToShelfTail), true};
    EXPECT_EQ(messages_, (std::vector<Message>{added, added}));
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
