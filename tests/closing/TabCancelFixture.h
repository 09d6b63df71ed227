#pragma once
// What the tests of cancelling tabs and removing items share: a restaurant
// with two open tabs whose lines have kitchen monitor rows and complements,
// the rows of the audit and of the tabs read back as text, and the tickets
// sent through "Informa porta" to a port file.
#include "SlipFixture.h"
#include "shell/Passwords.h"
#include "support/OrderSeed.h"
#include "support/SavedGlobals.h"
#include "support/TestRows.h"

#include <QStringList>

namespace tabcancel {

using support::OrderSeed;

class Fixture : public slips::SlipTest {
protected:
    Fixture() {
        OrderSeed::Restaurant(db);
        CompanyName = QStringLiteral("CANTINA DO PORTO");
        CompanyAddress = QStringLiteral("RUA DAS FLORES, 100");
        CompanyCity = QStringLiteral("SANTOS");
        CompanyState = QStringLiteral("SP");
        OperatorName = QStringLiteral("JOSE");
        gerente = support::InsertUser(db, "GERENTE", HashPassword("ger"), "N", 512 | 128);
        Seed();
    }

    // The two tabs, afresh: everything of the tabs and of the audit goes first.
    void Seed() {
        for (const char *table : {"cabmesa", "mesa", "cozinha2", "acompmesa", "log", "itemdelete"})
            db.exec(QStringLiteral("delete from ") + QLatin1String(table));
        OrderSeed::Tab(db, "000005", 3);
        refri = OrderSeed::Line(db, "000005", "10", "REFRIGERANTE LATA", 3, 5.00, 3);
        batata = OrderSeed::Line(db, "000005", "30", "BATATA FRITA", 2, 25.00, 3);
        agua = OrderSeed::Line(db, "000005", "12", "AGUA MINERAL", 1, 3.00, 5);
        Kitchen(refri, 501, "000005", {2, 1});  // two tickets: 2 then 1 more
        Kitchen(batata, 502, "000005", {2});
        db.exec("insert into acompmesa (id, produto, codigo, idmesa, quant) values (gen_id(acompmesa, 1), "
                "'CHEDDAR', ?, 502, 4)",
                {QString::number(batata)});

        OrderSeed::Tab(db, "000012", 5);
        cerveja = OrderSeed::Line(db, "000012", "11", "CERVEJA LATA 350ML", 4, 7.50, 5);
        Kitchen(cerveja, 601, "000012", {4});
        // A line of the other tab left without quantity: not this tab's business.
        OrderSeed::Line(db, "000012", "12", "AGUA MINERAL", 0, 3.00, 5);
    }

    // The line's link to the kitchen monitor and one monitor row per ticket.
    void Kitchen(int line, int idmesa, const QString &label, const QList<double> &tickets) {
        db.exec("update mesa set idmesa = ? where id = ?", {idmesa, line});
        for (double q : tickets)
            db.exec("insert into cozinha2 (id, mesa, produto, quant, idmesa) values (gen_id(cozinha2, 1), ?, "
                    "'X', ?, ?)",
                    {label, q, idmesa});
    }

    // Everything the tabs hold, one text per row.
    QStringList Tabs() {
        QStringList out;
        for (const auto &r : db.query("select mesa from cabmesa order by mesa").rows)
            out << "CABMESA " + r[0].toString();
        for (const auto &r : db.query("select mesa, codigo, quant from mesa order by mesa, codigo").rows)
            out << QStringLiteral("MESA %1 %2 %3").arg(r[0].toString(), r[1].toString()).arg(r[2].toDouble());
        for (const auto &r : db.query("select mesa, idmesa, quant from cozinha2 order by idmesa, quant").rows)
            out << QStringLiteral("COZINHA2 %1 %2 %3").arg(r[0].toString()).arg(r[1].toInt()).arg(r[2].toDouble());
        for (const auto &r : db.query("select codigo from acompmesa order by id").rows)
            out << "ACOMPMESA " + r[0].toString();
        return out;
    }
    // LOG as "OPERADOR|MOTIVO|CAIXA|ACAO", in insertion order.
    QStringList Log() {
        QStringList out;
        for (const auto &r : db.query("select operador, motivo, caixa, acao from log order by id").rows)
            out << QStringList{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()}.join('|');
        return out;
    }
    // ITEMDELETE as "IDLOG|NOMEPRODUTO|COMANDA|COSUSER|QUANT|VALOR".
    QStringList Items() {
        QStringList out;
        for (const auto &r :
             db.query("select idlog, nomeproduto, comanda, cosuser, quant, valor from itemdelete order by id").rows)
            out << QStringList{r[0].toString(),
                               r[1].toString(),
                               r[2].toString(),
                               r[3].toString(),
                               QString::number(r[4].toDouble()),
                               QString::number(r[5].toDouble())}
                       .join('|');
        return out;
    }
    QList<int> LogIds() {
        QList<int> ids;
        for (const auto &r : db.query("select id from log order by id").rows)
            ids << r[0].toInt();
        return ids;
    }
    // Makes the second ITEMDELETE insert of any transaction fail.
    void FailSecondAuditLine() {
        db.exec("create exception E_FALHA_TESTE 'falha no meio'");
        db.exec("create trigger T_FALHA_TESTE for ITEMDELETE before insert as begin "
                "if ((select count(*) from ITEMDELETE) >= 1) then exception E_FALHA_TESTE; end");
    }

    support::SavedGlobals globals;
    int gerente = 0;
    int refri = 0, batata = 0, agua = 0, cerveja = 0;
};

} // namespace tabcancel
