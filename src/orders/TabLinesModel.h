#pragma once
// The grid of the selected tab's lines: CODIGO, GARC (the waiter), NOMEP,
// QTDE and TOTAL ("0.00"), one row per shown line.
#include "orders/OrderTabs.h"

#include <QAbstractTableModel>
#include <QVector>

class TabLinesModel : public QAbstractTableModel {
public:
    TabLinesModel(const QVector<orders::TabLine> *rows, QObject *parent = nullptr);

    // The rows changed: the grid shows them again.
    void Reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Column widths of the grid, in pixels.
    static int ColumnWidth(int column);

private:
    const QVector<orders::TabLine> *rows_;
};
