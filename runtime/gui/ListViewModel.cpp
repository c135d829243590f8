/*
 * Holds a list view's captions and rows as ready-made Qt strings and serves them to a table view.
 * Each row is kept at exactly as many cells as there are captions, so any row and column in range
 * can be read or written directly. Whole changes go through a model reset, single rows through
 * insert and remove notifications, single cells through dataChanged.
 */
#include "runtime/gui/ListViewModel.h"

namespace novel::gui {

void ListViewModel::SetColumns(QStringList captions) {
    beginResetModel();
    captions_ = std::move(captions);
    // Existing rows follow the new column count: surplus cells are dropped and missing ones become
    // empty strings.
    for (QStringList& row : rows_) row.resize(captions_.size());
    endResetModel();
}

int ListViewModel::AppendRow() {
    const int row = RowCount();
    // The invalid parent index makes the new row top-level, at the end.
    beginInsertRows({}, row, row);
    QStringList cells;
    cells.resize(captions_.size());
    rows_.push_back(std::move(cells));
    endInsertRows();
    return row;
}

bool ListViewModel::DeleteRow(int row) {
    // Out-of-range rows, including -1 for no selection, report false without touching the model.
    if (row < 0 || row >= RowCount()) return false;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
    return true;
}

bool ListViewModel::SetCell(int row, int column, QString text) {
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount()) return false;
    rows_[static_cast<std::size_t>(row)][column] = std::move(text);
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at, {Qt::DisplayRole});
    return true;
}

QString ListViewModel::Cell(int row, int column) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount()) return {};
    return rows_[static_cast<std::size_t>(row)].value(column);
}

void ListViewModel::ReplaceRows(std::vector<QStringList> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    // Rows from the caller may have any length; resizing keeps every row at the caption count.
    for (QStringList& row : rows_) row.resize(captions_.size());
    endResetModel();
}

// A valid parent has no children, so the view shows a flat table.
int ListViewModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : RowCount(); }

int ListViewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount();
}

QVariant ListViewModel::data(const QModelIndex& index, int role) const {
    // The tooltip gives the same text as the cell, so a cell cut off with an ellipsis can still be
    // read whole.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    return Cell(index.row(), index.column());
}

QVariant ListViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Sections past the last caption give an empty caption through value().
    return captions_.value(section);
}

}  // namespace novel::gui
