#pragma once
// Reading a long select row by row: the rows are handed over one at a time
// as they are fetched and none is kept, so a list of any length reads in
// flat memory (an export writing each row as it comes).
//
//     fb::SnapshotTransaction tra(att);
//     fb::RowVisitor visit;
//     visit.columns = [&](const QVector<fb::Column> &c) { ... header ... };
//     visit.row = [&](const QVector<QVariant> &row) { ... write it ... };
//     fb::ExecuteEach(att, sql, {}, tra, visit);
//     tra.commit();
#include "platform/FbClient.h"

#include <functional>

namespace fb {

// `columns` once before the first row, then `row` for each row. Either may
// be empty.
struct RowVisitor {
    std::function<void(const QVector<Column> &columns)> columns;
    std::function<void(const QVector<QVariant> &row)> row;
};

// Runs a select inside `tra` (as Attachment::execute does: parameters bound,
// the statement kept prepared, recorded) and hands its rows to `visit`; the
// Result carries the columns and no rows. An exception thrown by the
// visitor stops the read and reaches the caller.
Result ExecuteEach(Attachment &att, const QString &sql, const QVariantList &params, Transaction &tra,
                   const RowVisitor &visit);

} // namespace fb
