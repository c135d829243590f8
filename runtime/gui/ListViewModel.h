#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <vector>

namespace novel::gui {

// The rows of a list view, already converted for display. A plain vector of
// rows keeps a 10,000-row fill to one model reset.
class ListViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetColumns(QStringList captions);
    int ColumnCount() const { return static_cast<int>(captions_.size()); }

    int RowCount() const { return static_cast<int>(rows_.size()); }
    int AppendRow();
    bool DeleteRow(int row);
    bool SetCell(int row, int column, QString text);
    QString Cell(int row, int column) const;
    void ReplaceRows(std::vector<QStringList> rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList captions_;
    std::vector<QStringList> rows_;
};

}  // namespace novel::gui
