/*
 * Refits the columns on each model reset, insert or data change, then once at once.
 */
#include "shell/FitColumns.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

void FitColumns(QTableView *grid) {
    grid->horizontalHeader()->setStretchLastSection(true);
    const auto fit = [grid] { grid->resizeColumnsToContents(); };
    // Only the model set at call time is followed; without one the columns fit just once.
    if (QAbstractItemModel *model = grid->model()) {
        QObject::connect(model, &QAbstractItemModel::modelReset, grid, fit);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, grid, fit);
        QObject::connect(model, &QAbstractItemModel::dataChanged, grid, fit);
    }
    fit();
}
