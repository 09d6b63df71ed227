#pragma once
// Tables for the data reset's tests: every table of the schema given a row,
// and which of them are empty afterwards.
#include "support/TestDatabase.h"

#include <QStringList>
#include <initializer_list>

namespace resettest {

// Gives every table of the schema one row more, so that an emptied table
// shows as empty and a kept one does not. The rows the reset updates carry
// non-zero values to see the updates by.
inline QStringList FillEveryTable(TestDatabase &db) {
    QStringList tables;
    const fb::Result r = db.query(
        "select trim(rdb$relation_name) from rdb$relations where rdb$system_flag = 0 and rdb$view_blr is null");
    for (const auto &row : r.rows)
        tables << row.at(0).toString();
    for (const QString &t : tables) {
        if (t == QLatin1String("EMPRESA") || t == QLatin1String("GERAID"))
            continue;  // one seeded row each, which must stay the only one
        if (t == QLatin1String("CONFGRAV")) {
            // The data layer's commit marks (none on this embedded
            // database): one of another workstation's, which no reset empties.
            db.exec("insert into confgrav (marca) values (900)");
            continue;
        }
        db.exec(QStringLiteral("insert into %1 (ID) values (900)").arg(t));
    }
    db.exec("update produtos set estgeral = 5");
    db.exec("update recarq set caixa = 3, caixabaixa = 4");
    db.exec("update estfic set caixa = 3");
    return tables;
}

inline QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

inline QStringList EmptyTables(TestDatabase &db, const QStringList &tables) {
    QStringList empty;
    for (const QString &t : tables)
        if (db.scalar(QStringLiteral("select count(*) from %1").arg(t)).toInt() == 0)
            empty << t;
    return Sorted(empty);
}

inline QStringList Union(std::initializer_list<QStringList> lists) {
    QStringList all;
    for (const QStringList &l : lists)
        for (const QString &t : l)
            if (!all.contains(t))
                all << t;
    return Sorted(all);
}

// The tables each group empties.
inline const QStringList kProducts = {"PRODUTOS", "ESTFIC", "TIPBAIXA", "KITMASTER", "KITPROD"};
inline const QStringList kStock = {"ESTFIC", "SERVICO"};
inline const QStringList kReceivables = {"RECFIC", "RECARQ"};
inline const QStringList kPayables = {"PAGFIC", "PAGARQ"};
inline const QStringList kCash = {"DESPLOJA", "SERVICO",    "FATURA", "CABMESA", "MESA",     "ACOMPMESA",
                                  "COZINHA2", "ANTECIPADO", "COUVER", "SANGRIA", "CONTDATA", "CONTCAIXA"};

inline const QString kDone = QStringLiteral("|       Processo Concluindo       |");

} // namespace resettest
