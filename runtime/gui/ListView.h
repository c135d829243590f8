#pragma once

#include <QTreeView>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/core/Text.h"
#include "runtime/gui/Control.h"
#include "runtime/gui/Fonts.h"

namespace novel::gui {

class ListViewModel;

struct ListColumn {
    std::string_view caption;  // GBK
    int width = 80;
};

// A list view in report mode: captioned columns (the last one stretched to
// the list's right edge), whole-row single selection, white background.
// Rows and columns count from 0. Every operation belongs to the UI thread.
class ListView : public QTreeView, public Control {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);

    void SetColumns(std::span<const ListColumn> columns);
    void SetListFont(const FontSpec& font);

    int RowCount() const;
    // Appends an empty row and returns its index.
    int AppendRow();
    // False when there is no such row.
    bool DeleteRow(int row);
    bool SetCellText(int row, int column, std::string_view gbk);
    Text CellText(int row, int column) const;

    // The selected row, -1 when none.
    int SelectedRow() const;
    void SetSelectedRow(int row);

    // What list row `row` (from 1) shows, column by column: a text of the
    // caller's row, or null for the running number.
    using RowCells = std::function<std::vector<const Text*>(std::size_t row)>;
    // Replaces every row at once with `rows` rows, each shown as `cells`
    // projects it into the list's columns. The list always ends up holding
    // exactly `rows` rows.
    void SetRows(std::size_t rows, const RowCells& cells);

    // Events: a double click on a row (its index); a right click anywhere in
    // the list (the row under the pointer or -1, and the pointer's global
    // position).
    // A line shown in the middle of the list while it has no row: why it is
    // empty (nothing found, the site did not answer). GBK; empty for none.
    void SetEmptyText(std::string_view gbk);
    QString EmptyText() const { return emptyText_; }

    std::function<void(int row)> onItemDoubleClicked;
    std::function<void(int row, QPoint globalPosition)> onItemRightClicked;
    // A key pressed while the list has the focus (a Qt::Key): true when the
    // hook took it, false to leave it to the list.
    std::function<bool(int key)> onKeyPressed;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ListViewModel* model_;
    QString emptyText_;
};

}  // namespace novel::gui
