/*
 * Puts users into a test database and reads query results back as text a failure message can show.
 * InsertUser draws the ID from the generator before the insert, so the caller gets it back.
 * WholeRow and WholeRows both format through Cells, which turns one row into one NAME=value entry
 * per column.
 */
#include "support/TestRows.h"

namespace support {

int InsertUser(TestDatabase &db, const QVariant &name, const QVariant &storedPassword, const QVariant &master,
               const QVariant &rights) {
    // GEN_ID(SENHA, 1) advances the generator by one and answers the new value, read once from the
    // one-row RDB$DATABASE.
    const int id = db.scalar("select GEN_ID(SENHA, 1) from RDB$DATABASE").toInt();
    db.exec("insert into QUORVEL (ID, NOME, SENHA, MASTER, SISTEMA) values (?, ?, ?, ?, ?)",
            {id, name, storedPassword, master, rights});
    return id;
}

namespace {

QStringList Cells(const fb::Result &r, int row) {
    QStringList out;
    for (int i = 0; i < r.columns.size(); ++i) {
        const QVariant &v = r.rows[row][i];
        out << r.columns[i].name + QLatin1Char('=') + (v.isNull() ? QStringLiteral("null") : v.toString());
    }
    return out;
}

} // namespace

QStringList WholeRow(TestDatabase &db, const QString &sql, const QVariantList &params) {
    const fb::Result r = db.query(sql, params);
    return r.rows.isEmpty() ? QStringList() : Cells(r, 0);
}

QStringList WholeRow(fb::Attachment &att, const QString &sql, const QVariantList &params) {
    const fb::Result r = att.execute(sql, params);
    return r.rows.isEmpty() ? QStringList() : Cells(r, 0);
}

QStringList WholeRows(TestDatabase &db, const QString &sql, const QVariantList &params) {
    const fb::Result r = db.query(sql, params);
    QStringList out;
    for (int i = 0; i < r.rows.size(); ++i)
        out << Cells(r, i).join(QStringLiteral("; "));
    return out;
}

} // namespace support
