/*
 * Holds a whole fb::Result and a list of shown columns. fieldIndex_ maps each shown column to its
 * position in the result and is rebuilt on every SetColumns and Fill. data() reads cells through
 * that index, while Value, Text, SetValue and FindRow look fields up by name and so also reach
 * fields that are not shown. Fills and column changes reset the whole model; SetValue repaints
 * only the cells it changes.
 */
#include "shell/RowsModel.h"

#include "platform/DataSet.h"
#include "shell/LayoutHelpers.h"

RowsModel::RowsModel(std::vector<ListColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {
    IndexFields();
}

void RowsModel::SetColumns(std::vector<ListColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    IndexFields();
    endResetModel();
}

// An inactive query leaves the list empty, the same as Clear.
void RowsModel::Fill(const TQuery &query) { Fill(query.Active() ? query.Data() : fb::Result{}); }

void RowsModel::Fill(fb::Result rows) {
    beginResetModel();
    rows_ = std::move(rows);
    IndexFields();
    endResetModel();
}

void RowsModel::Clear() { Fill(fb::Result{}); }

// Must run after either the columns or the rows change. A field the result lacks maps to -1 and
// shows as an empty value.
void RowsModel::IndexFields() {
    fieldIndex_.clear();
    for (const ListColumn &c : columns_)
        fieldIndex_.push_back(rows_.columnIndex(c.field));
}

QVariant RowsModel::Value(int row, const QString &field) const {
    const int c = rows_.columnIndex(field);
    // A row out of range or a missing field gives an invalid QVariant, never a failed access.
    if (row < 0 || row >= rows_.rows.size() || c < 0 || c >= rows_.rows[row].size())
        return {};
    return rows_.rows[row][c];
}

void RowsModel::SetValue(int row, const QString &field, const QVariant &value) {
    const int c = rows_.columnIndex(field);
    if (row < 0 || row >= rows_.rows.size() || c < 0 || c >= rows_.rows[row].size())
        return;
    rows_.rows[row][c] = value;
    // One field may be shown by several columns, and each of them is repainted. A field that is
    // not shown changes without any signal.
    for (size_t i = 0; i < fieldIndex_.size(); ++i)
        if (fieldIndex_[i] == c)
            emit dataChanged(index(row, int(i)), index(row, int(i)), {Qt::DisplayRole});
}

QString RowsModel::Text(int row, const QString &field) const { return TField(field, Value(row, field)).AsString(); }

// A linear scan where the first match wins. Comparing the trimmed list text, " 12 " finds a row
// showing "12".
int RowsModel::FindRow(const QString &field, const QString &value) const {
    const QString wanted = value.trimmed();
    for (int r = 0; r < rows_.rows.size(); ++r)
        if (Text(r, field).trimmed() == wanted)
            return r;
    return -1;
}

int RowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.rows.size()); }

int RowsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant RowsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.column() >= int(columns_.size()) || index.row() >= rows_.rows.size())
        return {};
    const ListColumn &column = columns_[size_t(index.column())];
    // The column's alignment is answered for every valid cell, whatever its value.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column.alignment);
    if (role != Qt::DisplayRole)
        return {};
    const int c = fieldIndex_[size_t(index.column())];
    const QVariant value = c >= 0 && c < rows_.rows[index.row()].size() ? rows_.rows[index.row()][c] : QVariant();
    // A column's own text function takes precedence; otherwise TField formats the value.
    return column.text ? column.text(value) : TField(column.field, value).AsString();
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return {};
    if (role == Qt::DisplayRole)
        return columns_[size_t(section)].title;
    // The declared length that the grid's fitting reads; 0 marks numbers.
    if (role == kFieldLengthRole)
        return columns_[size_t(section)].length;
    return {};
}
