/*
 * Shows a tab's lines as a read-only table of five columns, reading them from a vector the model
 * points to but does not own. The table kColumns gives each column its header, its pixel width
 * (through ColumnWidth) and its text length (through the kFieldLengthRole header role). After the
 * vector changes, Reload must be called so that the views read it again.
 */
#include "orders/TabLinesModel.h"

#include "platform/NumberText.h"
#include "shell/LayoutHelpers.h"

namespace {
// One grid column: its header title, its width for ColumnWidth, and the text length that
// headerData returns under kFieldLengthRole.
struct ColumnDef {
    const char *title;
    int width;
    int length;  // text length of the field; 0 for numbers
};
const ColumnDef kColumns[] = {
    {"CODIGO", 75, 30}, {"GARC", 44, 10}, {"NOMEP", 125, 120}, {"QTDE", 42, 0}, {"TOTAL", 55, 0},
};
} // namespace

TabLinesModel::TabLinesModel(const QVector<orders::TabLine> *rows, QObject *parent)
    : QAbstractTableModel(parent), rows_(rows) {}

void TabLinesModel::Reload() {
    // An empty reset is enough, since every count and cell is read from rows_ when asked.
    beginResetModel();
    endResetModel();
}

int TabLinesModel::rowCount(const QModelIndex &parent) const {
    // A flat table, so a valid parent has no child rows.
    return parent.isValid() ? 0 : int(rows_->size());
}

int TabLinesModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(std::size(kColumns));
}

int TabLinesModel::ColumnWidth(int column) {
    return column >= 0 && column < int(std::size(kColumns)) ? kColumns[column].width : 0;
}

QVariant TabLinesModel::data(const QModelIndex &index, int role) const {
    // Gives nothing for a row past the vector's end, which happens when rows_ shrank and Reload
    // was not yet called.
    if (!index.isValid() || index.row() >= rows_->size())
        return {};
    const orders::TabLine &line = rows_->at(index.row());
    // Columns 3 and 4, QTDE and TOTAL, are aligned right.
    if (role == Qt::TextAlignmentRole)
        return index.column() >= 3 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return line.CODIGO;
    case 1:
        return line.VEND;
    case 2:
        return line.NOMEP;
    case 3:
        return FormatFloat(QStringLiteral("0.###"), line.QTDE);
    case 4:
        return FormatFloat(QStringLiteral("0.00"), line.TOTAL().toDouble());
    default:
        return {};
    }
}

QVariant TabLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= int(std::size(kColumns)))
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(kColumns[section].title);
    if (role == kFieldLengthRole)
        return kColumns[section].length;
    return {};
}
