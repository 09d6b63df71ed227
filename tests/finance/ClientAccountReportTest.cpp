// The client account report: a sale paid with two forms is listed once,
// sales in numeric order across 999/1000, per-form totals worked out in
// memory (FORMAPAGA left untouched), each form's total what its own titles
// paid, the same figures from two runs at once; the window's customer code
// (blank closes the window).
#include "finance/ClientAccountReport.h"
#include "support/OtherStation.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using namespace finance;

class ClientAccountReportTest : public ::testing::Test {
protected:
    ClientAccountReportTest() {
        db.exec("insert into clientes (codigo, nome) values (12, 'MARIA SILVA')");
        db.exec("delete from formapaga");
        db.exec("insert into formapaga (id, cd, nome, valor) values (1, 1, 'DINHEIRO', 7)");
        db.exec("insert into formapaga (id, cd, nome, valor) values (2, 3, 'CONTA CLIENTE', 7)");
        db.exec("insert into produtos (id, codigo, nome) values (1, '10', 'PIZZA GRANDE')");
        db.exec("insert into produtos (id, codigo, nome) values (2, '20', 'REFRIGERANTE')");
        const QDate d(2026, 3, 10);
        // Sale 1000 paid 30,00 in cash and 40,00 on account; sale 999 on
        // account; sale 998 out of the period.
        Title("01-001000", d, 1000, 30);
        Title("03-001000", d, 1000, 40);
        Title("03-000999", d.addDays(1), 999, 25);
        Title("03-000998", d.addDays(-30), 998, 5);
        Issue(1000, "10", 1, 55);
        Issue(1000, "20", 3, 5);
        Issue(999, "20", 5, 5);
        Issue(998, "20", 1, 5);
    }
    void Title(const QString &dup, const QDate &d, int venda, double valor) {
        db.exec("insert into recarq (id, duplicata, codigo, nome, emissao, vencimento, nfiscal, valor) "
                "values (gen_id(recarq, 1), ?, 12, 'MARIA SILVA', ?, ?, ?, ?)",
                {dup, d, d, venda, valor});
    }
    void Issue(int venda, const QString &prod, double quant, double price) {
        db.exec("insert into estfic (id, codigo, saida, nfiscal, valor) values (gen_id(estfic, 1), ?, ?, ?, ?)",
                {prod, quant, venda, price});
    }
    TestDatabase db;
    support::SavedGlobals globals;
};

TEST_F(ClientAccountReportTest, SalesOnceInNumericOrder) {
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    struct Case {
        int form;
        QStringList items;
        qint64 total;
        QString formsLine;
    } const cases[] = {
        {0, {"999|20|2500", "1000|10|5500", "1000|20|1500"}, 9500,
         "DINHEIRO      30,00  CONTA CLIE    65,00  "},
        {3, {"999|20|2500", "1000|10|5500", "1000|20|1500"}, 9500, "CONTA CLIE    65,00  "},
        {1, {"1000|10|5500", "1000|20|1500"}, 7000, "DINHEIRO      30,00  "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        const ClientAccount a = ClientAccountLines(db.conn(), 12, from, to, c.form);
        QStringList seen;
        for (const ClientItemLine &l : a.items)
            seen << QString::number(l.venda) + u'|' + l.codProd + u'|' + QString::number(l.total.cents());
        EXPECT_EQ(seen, c.items);
        EXPECT_EQ(a.total.cents(), c.total);
        EXPECT_EQ(a.formsLine, c.formsLine);
    }
    EXPECT_EQ(db.scalar("select sum(valor) from formapaga").toDouble(), 14.0);

    const ClientAccount a = ClientAccountLines(db.conn(), 12, from, to, 0);
    const QStringList texts =
        ClientAccountPages("CANTINA", "01/03/26 a 31/03/26", "MARIA SILVA", a.formsLine).layout(a.items).texts();
    for (const char *t : {"Contas a Receber - Relatório de Titulos por Periodo", "Cupom :999 Emissao:11/03/26 Cliente:MARIA SILVA",
                          "Cupom :1000 Emissao:10/03/26 Cliente:MARIA SILVA", "TOTAL NOTA", "70,00", "25,00",
                          "TOTAL GERAL", "95,00", "PIZZA GRANDE", "5,000"})
        EXPECT_TRUE(texts.contains(t)) << t;
    EXPECT_LT(texts.indexOf("Cupom :999 Emissao:11/03/26 Cliente:MARIA SILVA"),
              texts.indexOf("Cupom :1000 Emissao:10/03/26 Cliente:MARIA SILVA"));
}

// Two workstations running the report at the same moment see the same
// figures: nothing is kept in shared columns between the read and the print.
TEST_F(ClientAccountReportTest, TwoRunsAtOnceGiveTheSameFigures) {
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    OtherStation other(db.path());
    std::vector<ClientAccount> theirs;
    std::thread run([&] {
        for (int i = 0; i < 5; ++i)
            theirs.push_back(ClientAccountLines(other.conn(), 12, from, to, 0));
    });
    std::vector<ClientAccount> ours;
    for (int i = 0; i < 5; ++i)
        ours.push_back(ClientAccountLines(db.conn(), 12, from, to, 0));
    run.join();
    ASSERT_EQ(theirs.size(), ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i].total.cents(), 9500);
        EXPECT_EQ(theirs[i].total.cents(), 9500);
        EXPECT_EQ(theirs[i].formsLine, ours[i].formsLine);
    }
    EXPECT_EQ(db.scalar("select sum(valor) from formapaga").toDouble(), 14.0);
}

// Leaving "Codigo do Cliente" with Enter: a blank code closes the window
// without a word; a customer's code shows the name; an unknown code says
// so and the window stays.
TEST_F(ClientAccountReportTest, LeavingTheCustomerCode) {
    struct Case {
        const char *typed;
        bool closes;
        QStringList messages;
        QString name;
    } const cases[] = {
        {"", true, {}, ""},
        {"   ", true, {}, ""},
        {"12", false, {}, "MARIA SILVA"},
        {"99", false, {"|      Não Localizado       |"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        TFormDeb form;
        ASSERT_TRUE(support::ShowActive(&form));
        support::MessageRecorder messages;
        support::Retype(form.Edit1, c.typed);
        QTest::keyClick(form.Edit1, Qt::Key_Return);
        EXPECT_EQ(form.isVisible(), !c.closes);
        EXPECT_EQ(messages.texts(), c.messages);
        EXPECT_EQ(form.Label2->text(), c.name);
        form.close();
    }
}

} // namespace
