#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>
#include <memory>

#include "runtime/core/TextTable.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/ListView.h"

namespace novel::gui {
namespace {

constexpr ListColumn kColumns[] = {
    {texts::kColumnNumber, 50}, {texts::kColumnName, 140}, {texts::kColumnAuthor, 90}};
const Text kName = "\xCE\xC4\xD5\xC2";  // 文章

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        list_ = std::make_unique<ListView>();
        list_->SetColumns(kColumns);
        list_->resize(400, 300);
    }

    void AddRows(int count) {
        for (int i = 0; i < count; ++i) {
            const int row = list_->AppendRow();
            list_->SetCellText(row, 0, IntToText(i));
            list_->SetCellText(row, 1, kName + IntToText(i));
        }
    }

    std::unique_ptr<ListView> list_;
};

TEST_F(ListViewTest, ColumnsHaveCaptionsAndWidths) {
    ASSERT_EQ(list_->model()->columnCount(), 3);
    EXPECT_EQ(list_->model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("文章名称"));
    EXPECT_EQ(list_->header()->sectionSize(0), 50);
    EXPECT_EQ(list_->header()->sectionSize(2), 90);
}

TEST_F(ListViewTest, RowsCellsAndDeletion) {
    EXPECT_EQ(list_->RowCount(), 0);
    AddRows(3);
    EXPECT_EQ(list_->RowCount(), 3);
    EXPECT_EQ(list_->CellText(1, 1), kName + "1");
    EXPECT_EQ(list_->model()->data(list_->model()->index(1, 1)).toString(), QString::fromUtf8("文章1"));

    // Deleting row 0 moves the others up; bad indices change nothing.
    EXPECT_TRUE(list_->DeleteRow(0));
    EXPECT_EQ(list_->CellText(0, 0), "1");
    for (const int bad : {-1, 2, 99}) EXPECT_FALSE(list_->DeleteRow(bad)) << bad;
    EXPECT_FALSE(list_->SetCellText(5, 0, "x"));
    EXPECT_FALSE(list_->SetCellText(0, 3, "x"));
    EXPECT_EQ(list_->RowCount(), 2);

    // Emptying the way the windows do it: count, then delete row 0 that often.
    for (int n = list_->RowCount(); n > 0; --n) list_->DeleteRow(0);
    EXPECT_EQ(list_->RowCount(), 0);
}

TEST_F(ListViewTest, SelectionIsMinusOneWhenNone) {
    EXPECT_EQ(list_->SelectedRow(), -1);
    AddRows(5);
    EXPECT_EQ(list_->SelectedRow(), -1);
    list_->SetSelectedRow(3);
    EXPECT_EQ(list_->SelectedRow(), 3);
    // Deleting the selected row leaves no selection behind.
    list_->DeleteRow(3);
    EXPECT_EQ(list_->SelectedRow(), -1);
    list_->SetSelectedRow(1);
    list_->SetSelectedRow(-1);
    EXPECT_EQ(list_->SelectedRow(), -1);
}

TEST_F(ListViewTest, ClicksSelectRowsAndRaiseEvents) {
    AddRows(4);
    list_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list_.get()));

    int doubleClicked = -2;
    int rightClicked = -2;
    QPoint rightAt;
    list_->onItemDoubleClicked = [&](int row) { doubleClicked = row; };
    list_->onItemRightClicked = [&](int row, QPoint at) {
        rightClicked = row;
        rightAt = at;
    };

    const QRect second = list_->visualRect(list_->model()->index(2, 1));
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(list_->SelectedRow(), 2);
    QTest::mouseDClick(list_->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(doubleClicked, 2);

    // A right button press selects the row under the pointer, as a left one does.
    const QRect first = list_->visualRect(list_->model()->index(0, 1));
    QTest::mousePress(list_->viewport(), Qt::RightButton, {}, first.center());
    QTest::mouseRelease(list_->viewport(), Qt::RightButton, {}, first.center());
    EXPECT_EQ(list_->SelectedRow(), 0);

    // A right click reports the row under the pointer and where the pointer is
    // on the screen; the context-menu request is what a right click raises.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, second.center(),
                                list_->viewport()->mapToGlobal(second.center()));
    QApplication::sendEvent(list_->viewport(), &menuEvent);
    EXPECT_EQ(rightClicked, 2);
    EXPECT_EQ(rightAt, list_->viewport()->mapToGlobal(second.center()));

    // Below the last row there is no item.
    const QPoint empty(10, list_->viewport()->height() - 5);
    QContextMenuEvent emptyEvent(QContextMenuEvent::Mouse, empty, list_->viewport()->mapToGlobal(empty));
    QApplication::sendEvent(list_->viewport(), &emptyEvent);
    EXPECT_EQ(rightClicked, -1);
}

TEST_F(ListViewTest, BulkFillShowsExactlyTheTable) {
    AddRows(7);
    list_->SetSelectedRow(5);

    TextTable table(10000, 4);
    for (std::size_t r = 1; r <= table.Rows(); ++r) {
        table.At(r, 1) = kName + IntToText(static_cast<long long>(r));
        table.At(r, 2) = "http://site/" + IntToText(static_cast<long long>(r));
        table.At(r, 3) = "\xD7\xF7\xD5\xDF";  // 作者
        table.At(r, 4) = "";
    }
    table.At(2, 1) = "\x81";  // a cut-off GBK character must not shift the other cells
    // The running number, then columns 1 and 3 of the table.
    const auto cells = [&](std::size_t r) {
        return std::vector<const Text*>{nullptr, &table.At(r, 1), &table.At(r, 3)};
    };
    list_->SetRows(table.Rows(), cells);

    EXPECT_EQ(list_->RowCount(), 10000);
    EXPECT_EQ(list_->SelectedRow(), -1);
    EXPECT_EQ(list_->CellText(0, 0), "1");
    EXPECT_EQ(list_->CellText(0, 1), kName + "1");
    EXPECT_EQ(list_->CellText(2, 1), kName + "3");
    EXPECT_EQ(list_->CellText(2, 2), "\xD7\xF7\xD5\xDF");
    EXPECT_EQ(list_->CellText(9999, 0), "10000");
    EXPECT_EQ(list_->CellText(9999, 1), kName + "10000");

    // The empty table empties the list.
    list_->SetRows(0, cells);
    EXPECT_EQ(list_->RowCount(), 0);
}

}  // namespace
}  // namespace novel::gui
