#include "support/TestRows.h"

namespace support {

int InsertUser(TestDatabase &db, const QVariant &name, const QVariant &storedPassword, const QVariant &master,
               const QVariant &rights) {
    const int id = db.scalar("select GEN_ID(SENHA, 1) from RDB$DATABASE").toInt();
    db.exec("insert into QUORVEL (ID, NOME, SENHA, MASTER, SISTEMA) values (?, ?, ?, ?, ?)",
            {id, name, storedPassword, master, rights});
    return id;
}

QStringList WholeRow(TestDatabase &db, const QString &sql, const QVariantList &params) {
    const fb::Result r = db.query(sql, params);
    QStringList out;
    if (r.rows.isEmpty())
        return out;
    for (int i = 0; i < r.columns.size(); ++i) {
        const QVariant &v = r.rows[0][i];
        out << r.columns[i].name + QLatin1Char('=') + (v.isNull() ? QStringLiteral("null") : v.toString());
    }
    return out;
}

} // namespace support
