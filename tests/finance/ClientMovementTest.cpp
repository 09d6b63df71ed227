// What one customer took: analytic and synthetic lines, the current-account
// filter, lines without a product code, and the page with its total.
#include "finance/ClientMovement.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using namespace finance;

// Fixture seeding customer 12's movements across cash periods 3 to 9, plus one row of customer 13
// that every filter on customer 12 must leave out.
class ClientMovementTest : public ::testing::Test {
protected:
    ClientMovementTest() {
        db.exec("insert into produtos (id, codigo, nome) values (1, '10', 'PIZZA GRANDE')");
        db.exec("insert into produtos (id, codigo, nome) values (2, '20', 'REFRIGERANTE')");
        const QDate d(2026, 3, 1);
        // Rows whose history starts with "*C" are the only ones the accountOnly case keeps, as the
        // third expected list shows.
        Move("10", "*C VENDA", 3, d, 1, 50, 100);
        Move("20", "VENDA", 3, d.addDays(1), 2, 5, 101);
        // No product code: the expected lines show this row named by its history, "TAXA DE
        // ENTREGA", in period 4.
        Move("", "TAXA DE ENTREGA", 4, d.addDays(2), 1, 7, 102);
        Move("10", "*C VENDA", 5, d.addDays(3), 2, 55, 103);
        Move("20", "VENDA", 5, d.addDays(4), 1, 5, {});      // no sale number: not a sale
        Move("20", "VENDA", 9, d.addDays(5), 1, 5, 104);      // out of the range
        db.exec("insert into estfic (id, codigo, cliente, caixa, data, saida, valor, nfiscal, historico) "
                "values (gen_id(estfic, 1), '10', 13, 3, ?, 1, 50, 200, 'VENDA')", {d});
    }
    // Every row goes to customer 12; nf may be null, and such a row is not listed as a sale.
    void Move(const QString &cod, const QString &hist, int caixa, const QDate &d, double q, double v, QVariant nf) {
        db.exec("insert into estfic (id, codigo, cliente, caixa, data, saida, valor, nfiscal, historico) "
                "values (gen_id(estfic, 1), ?, 12, ?, ?, ?, ?, ?, ?)",
                {cod, caixa, d, q, v, nf, hist});
    }
    // Flattens each line to nome|caixa|sai|cents so a whole result compares as one list; e.g. 2 at
    // 55 in period 5 gives "PIZZA GRANDE|5|2|11000".
    static QStringList Describe(const std::vector<ClientMovementLine> &lines) {
        QStringList out;
        for (const auto &l : lines)
            out << l.nome + u'|' + QString::number(l.caixa) + u'|' + QString::number(l.sai) + u'|' +
                       QString::number(l.amount.cents());
        return out;
    }
    TestDatabase db;
    support::SavedGlobals globals;
};

TEST_F(ClientMovementTest, AnalyticSyntheticAndAccountOnly) {
    // Each case pairs the synthetic and account flags with the exact lines expected for periods 3
    // to 5, so period 9 and customer 13 never appear.
    struct Case {
        bool synthetic, accountOnly;
        QStringList lines;
    } const cases[] = {
        {false, false, {"PIZZA GRANDE|3|1|5000", "REFRIGERANTE|3|2|1000", "TAXA DE ENTREGA|4|1|700",
                        "PIZZA GRANDE|5|2|11000"}},
        {true, false, {"REFRIGERANTE|3|2|1000", "TAXA DE ENTREGA|4|1|700", "PIZZA GRANDE|5|3|16500"}},
        {true, true, {"PIZZA GRANDE|5|3|16500"}},
    };
    // Synthetic merges the two pizza rows: quantity 1+2=3, amount 5000+11000=16500, shown under
    // period 5.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines.join(", ").toStdString());
        ClientMovementFilter f;
        f.customer = 12;
        f.fromCash = 3;
        f.toCash = 5;
        f.synthetic = c.synthetic;
        f.accountOnly = c.accountOnly;
        EXPECT_EQ(Describe(ClientMovementLines(db.conn(), f)), c.lines);
    }
    ClientMovementFilter f;
    f.customer = 12;
    f.fromCash = 3;
    f.toCash = 5;
    const auto lines = ClientMovementLines(db.conn(), f);
    const QStringList texts = ClientMovementPages(report::Company{}, "12 - MARIA").layout(lines).texts();
    for (const char *t : {"Controle de Estoque - Movimento por Cliente", "Caixa", "Produto", "Saida", "Saldo", "Total",
                          "182,00", "55,00", "3,0"})
        EXPECT_TRUE(texts.contains(t)) << t;
}

// More than nine lines keep the order of the sales (line 10 after line 9).
TEST_F(ClientMovementTest, ManyLinesKeepTheirOrder) {
    // Clears the fixture's rows so only the eleven items below are counted.
    db.exec("delete from estfic");
    for (int i = 1; i <= 11; ++i)
        Move(QString(), QStringLiteral("ITEM %1").arg(i, 2, 10, QLatin1Char('0')), 3, QDate(2026, 3, i), 1, 1, 300 + i);
    ClientMovementFilter f;
    f.customer = 12;
    // The range 0 to 10 takes in period 3, so all eleven rows qualify.
    f.fromCash = 0;
    f.toCash = 10;
    const auto lines = ClientMovementLines(db.conn(), f);
    ASSERT_EQ(lines.size(), 11u);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(lines[std::size_t(i)].nome, QStringLiteral("ITEM %1").arg(i + 1, 2, 10, QLatin1Char('0')));
}

} // namespace
