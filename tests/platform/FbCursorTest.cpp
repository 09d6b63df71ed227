// Reading a select row by row: the same rows as a whole read, in order,
// none kept; statements run from inside the visitor read as usual; a
// visitor that throws stops the read and the connection goes on.
#include "platform/FbCursor.h"
#include "platform/FbReads.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(FbCursor, RowsArriveOneByOneAsAWholeReadGivesThem) {
    TestDatabase db;
    fb::Attachment &att = db.conn();
    for (int i = 1; i <= 5; ++i)
        db.exec(QStringLiteral("insert into tipos (id, codigo, nome) values (?, ?, ?)"),
                {100 + i, i, i == 3 ? QVariant() : QVariant(QStringLiteral("GRUPO %1").arg(i))});
    const QString sql = QStringLiteral("select codigo, nome from tipos where codigo >= ? order by codigo");
    const fb::Result whole = fb::Read(att, sql, {2});

    QStringList columns;
    QVector<QVector<QVariant>> seen;
    QStringList inner;
    fb::SnapshotTransaction tra(att);
    fb::RowVisitor visit;
    visit.columns = [&](const QVector<fb::Column> &c) {
        EXPECT_TRUE(seen.isEmpty());
        for (const fb::Column &col : c)
            columns << col.name;
    };
    visit.row = [&](const QVector<QVariant> &row) {
        seen << row;
        // Another statement from inside the read returns its rows as usual.
        const fb::Result r =
            att.execute(QStringLiteral("select id from tipos where codigo = ?"), {row.value(0)}, &tra);
        inner << r.rows.value(0).value(0).toString();
    };
    const fb::Result streamed = fb::ExecuteEach(att, sql, {2}, tra, visit);
    tra.commit();

    EXPECT_EQ(columns, (QStringList{"CODIGO", "NOME"}));
    EXPECT_TRUE(streamed.rows.isEmpty());
    EXPECT_EQ(streamed.columns.size(), 2);
    EXPECT_EQ(seen, whole.rows);
    EXPECT_TRUE(seen.value(1).value(1).isNull());  // a null stays null
    EXPECT_EQ(inner, (QStringList{"102", "103", "104", "105"}));
}

TEST(FbCursor, AVisitorThatThrowsStopsTheReadAndTheConnectionGoesOn) {
    TestDatabase db;
    fb::Attachment &att = db.conn();
    for (int i = 1; i <= 4; ++i)
        db.exec(QStringLiteral("insert into tipos (id, codigo, nome) values (?, ?, 'G')"), {i, i});
    const QString sql = QStringLiteral("select codigo from tipos order by codigo");
    int rows = 0;
    {
        fb::Transaction tra(att, true);
        fb::RowVisitor visit;
        visit.row = [&](const QVector<QVariant> &) {
            if (++rows == 2)
                throw std::runtime_error("disco cheio");
        };
        EXPECT_THROW(fb::ExecuteEach(att, sql, {}, tra, visit), std::runtime_error);
    }
    EXPECT_EQ(rows, 2);
    // The same statement, kept prepared, reads whole again.
    EXPECT_EQ(fb::Read(att, sql).rows.size(), 4);
}

} // namespace
