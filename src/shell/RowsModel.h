#pragma once
// The one table model for lists read from the database: the rows of a query
// (TQuery or fb::Result) shown through columns described once. Searches,
// register lists, the reservation list, the people-per-table list and every
// list to come fill one of these instead of writing a model of their own.
//
//     RowsModel model({{"NOME", "NOME", 40}, {"CNPJ", "CNPJ", 18}});
//     grid->setModel(&model);
//     model.Fill(query);                 // after query.Open(...)
//     model.Value(row, "CODIGO");        // any field of the rows, shown or not
#include "platform/FbClient.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class TQuery;

// One column of a list: the field, its title, its declared text length (0 for
// numbers; read by the grid fitting through kFieldLengthRole), how its value
// is shown (plain text of the value when empty) and its alignment.
struct ListColumn {
    QString field;
    QString title;
    int length = 0;
    std::function<QString(const QVariant &)> text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

class RowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowsModel(std::vector<ListColumn> columns = {}, QObject *parent = nullptr);

    void SetColumns(std::vector<ListColumn> columns);
    const std::vector<ListColumn> &Columns() const { return columns_; }

    // Replaces the rows with those the query read (every field kept).
    void Fill(const TQuery &query);
    void Fill(fb::Result rows);
    void Clear();

    // A field of row `row` (any field the query read); invalid when absent.
    QVariant Value(int row, const QString &field) const;
    // Its text as the list shows a value: comma decimal, "dd/mm/yy" dates.
    QString Text(int row, const QString &field) const;
    const fb::Result &Rows() const { return rows_; }
    // Changes one field of one row in place (the list repaints that row, the
    // current row and the selection stay): a register shows a name as it is
    // typed, before it is stored. Does nothing for an absent row or field.
    void SetValue(int row, const QString &field, const QVariant &value);
    // The first row whose field equals the value (as text, blanks trimmed); -1 when none.
    int FindRow(const QString &field, const QString &value) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<ListColumn> columns_;
    std::vector<int> fieldIndex_;  // columns_[i] -> column of rows_, -1 when absent
    fb::Result rows_;
    void IndexFields();
};

// The rows of a list built from the values a store returned: the fields
// named in order, then one row a value, its cells (in the same order) given
// by `row`:
//
//     model.Fill(RowsOf({"ID", "CODIGO", "NOME"}, codes,
//                       [](const Code &c) { return QVariantList{c.id, c.code, c.name}; }));
template <class Items, class F>
fb::Result RowsOf(const QStringList &fields, const Items &items, F &&row) {
    fb::Result r;
    for (const QString &field : fields) {
        fb::Column c;
        c.name = field;
        r.columns.push_back(c);
    }
    for (const auto &item : items)
        r.rows.push_back(row(item));
    return r;
}
