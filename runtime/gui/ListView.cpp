#include "runtime/gui/ListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>

#include "runtime/core/Gbk.h"
#include "runtime/gui/DisplayText.h"
#include "runtime/gui/ListViewModel.h"

namespace novel::gui {
namespace {

// Converts every cell of a table in one pass: the cells are joined with zero
// bytes (a cell never holds one, and GBK never uses it inside a character),
// converted once and split again. Tens of thousands of separate conversions
// would dominate filling a long list.
std::vector<QStringList> ConvertRows(std::size_t count, const ListView::RowCells& project) {
    std::vector<std::vector<const Text*>> cells(count);
    Text joined;
    bool joinable = true;
    for (std::size_t r = 1; r <= count; ++r) {
        cells[r - 1] = project(r);
        for (const Text* cell : cells[r - 1]) {
            if (cell != nullptr && joinable) {
                if (cell->find('\0') != Text::npos) joinable = false;
                joined += *cell;
            }
            joined += '\0';
        }
    }

    std::vector<QStringList> rows(count);
    QStringList pieces;
    if (joinable) pieces = ToDisplay(joined).split(QChar(u'\0'));
    std::size_t next = 0;
    for (std::size_t r = 1; r <= count; ++r) {
        QStringList& row = rows[r - 1];
        row.reserve(static_cast<qsizetype>(cells[r - 1].size()));
        for (const Text* cell : cells[r - 1]) {
            QString text;
            if (cell == nullptr) {
                text = QString::number(r);
            } else if (joinable) {
                text = pieces.value(static_cast<qsizetype>(next));
            } else {
                text = ToDisplay(*cell);
            }
            ++next;
            row.push_back(std::move(text));
        }
    }
    return rows;
}

}  // namespace

ListView::ListView(QWidget* parent) : QTreeView(parent), Control(static_cast<QTreeView&>(*this)) {
    model_ = new ListViewModel(this);
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);  // keeps long lists fast to lay out
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setTextElideMode(Qt::ElideRight);
    // The last column takes whatever width the others leave, so the header
    // runs to the list's right edge; its own width is what it keeps when
    // the others leave less.
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);

    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);

    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && onItemDoubleClicked) onItemDoubleClicked(index.row());
    });
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = indexAt(at);
        if (onItemRightClicked)
            onItemRightClicked(index.isValid() ? index.row() : -1, viewport()->mapToGlobal(at));
    });
}

void ListView::SetColumns(std::span<const ListColumn> columns) {
    QStringList captions;
    for (const ListColumn& column : columns) captions.push_back(ToDisplay(column.caption));
    model_->SetColumns(captions);
    for (std::size_t i = 0; i < columns.size(); ++i)
        header()->resizeSection(static_cast<int>(i), columns[i].width);
}

void ListView::SetListFont(const FontSpec& font) {
    setFont(MakeFont(font));
    header()->setFont(MakeFont(font));
}

int ListView::RowCount() const { return model_->RowCount(); }

int ListView::AppendRow() { return model_->AppendRow(); }

bool ListView::DeleteRow(int row) {
    const bool wasSelected = row >= 0 && row == SelectedRow();
    if (!model_->DeleteRow(row)) return false;
    // The view would move the selection to the next row; a deleted selection
    // leaves none, so nothing is acted on that the user did not pick.
    if (wasSelected) selectionModel()->clear();
    return true;
}

bool ListView::SetCellText(int row, int column, std::string_view gbk) {
    return model_->SetCell(row, column, ToDisplay(gbk));
}

Text ListView::CellText(int row, int column) const { return FromDisplay(model_->Cell(row, column)); }

int ListView::SelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void ListView::SetSelectedRow(int row) {
    if (row < 0 || row >= RowCount()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = model_->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ListView::SetRows(std::size_t rows, const RowCells& cells) {
    model_->ReplaceRows(ConvertRows(rows, cells));
}

void ListView::SetEmptyText(std::string_view gbk) {
    emptyText_ = ToDisplay(gbk);
    viewport()->update();
}

void ListView::keyPressEvent(QKeyEvent* event) {
    if (onKeyPressed && onKeyPressed(event->key())) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ListView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (emptyText_.isEmpty() || model_->rowCount() > 0) return;
    QPainter painter(viewport());
    painter.setPen(QColor(0x80, 0x80, 0x80));
    const QRect area = viewport()->rect().adjusted(12, 12, -12, -12);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, emptyText_);
}

}  // namespace novel::gui
