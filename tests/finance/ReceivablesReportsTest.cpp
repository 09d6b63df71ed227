// The receivables listings: the customers in debt and one customer's
// statement in 80 and 40 columns, which prints the lines and balance the
// account window shows.
#include "finance/ReceivablesReports.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using namespace finance;

class ReceivablesReportsTest : public ::testing::Test {
protected:
    ReceivablesReportsTest() {
        db.exec("insert into clientes (codigo, nome) values (12, 'MARIA SILVA')");
        db.exec("insert into clientes (codigo, nome) values (13, 'JOAO PEREIRA')");
        db.exec("insert into clientes (codigo, nome) values (14, 'ANA LIMA')");
        db.exec("insert into clientes (codigo, nome) values (15, 'RUI COSTA')");
    }
    void Row(int codigo, const QString &nome, QVariant emissao, QVariant venc, QVariant baixa, double valor) {
        db.exec("insert into recarq (id, codigo, nome, emissao, vencimento, baixa, valor) "
                "values (gen_id(recarq, 1), ?, ?, ?, ?, ?, ?)",
                {codigo, nome, emissao, venc, baixa, valor});
    }
    TestDatabase db;
    support::SavedGlobals globals;
};

// Open sale lines and debit entries count alike; payments subtract; a
// settled sale counts for nothing; an exact zero and code 0 are left out; a
// code with payments only is listed negative, with no customer an empty name.
TEST_F(ReceivablesReportsTest, DebtListing) {
    const QDate d(2026, 3, 1);
    Row(12, "MARIA SILVA", d, d.addDays(30), {}, 85.5);   // open sale line
    Row(12, "TAXA", d, {}, {}, 10.0);                     // debit entry
    Row(12, "MARIA SILVA", d, {}, d, 30.0);               // payment
    Row(12, "MARIA SILVA", d, d, d, 500.0);               // settled at the sale
    Row(13, "JOAO PEREIRA", d, d, {}, 20.0);
    Row(13, "JOAO PEREIRA", d, {}, d, 20.0);              // cancels exactly
    Row(14, "ANA LIMA", d, {}, d, 15.0);                  // payments only
    Row(0, "AVULSO", d, d, {}, 9.0);
    Row(77, "SEM CADASTRO", d, {}, {}, 1.1);
    const std::vector<DebtLine> lines = DebtLines(db.conn());
    QStringList seen;
    for (const DebtLine &l : lines)
        seen << QString::number(l.codigo) + u'|' + l.nome + u'|' + QString::number(l.saldo.cents());
    EXPECT_EQ(seen, (QStringList{"12|MARIA SILVA|6550", "14|ANA LIMA|-1500", "77||110"}));

    const QStringList texts = DebtListingPages("CANTINA BOA MESA").layout(lines).texts();
    for (const char *t : {"Contas a Receber - Relatório de clientes em débito", "EMPRESA", "CANTINA BOA MESA",
                          "CODIGO", "CLIENTE", "SALDO DEVEDOR", "65,50", "-15,00", "1,10", "TOTAL GERAL", "51,60"})
        EXPECT_TRUE(texts.contains(t)) << t;
}

// The statement lines: one line per row by the account's rule (a payment
// whose history is the customer's name is a credit only), figures as plain
// numbers, and the same lines in 80 and 40 columns.
TEST_F(ReceivablesReportsTest, StatementIn80And40Columns) {
    const QDate d(2026, 3, 1);
    Row(12, "MARIA SILVA", d.addDays(9), d.addDays(39), {}, 85.5);
    Row(12, "MARIA SILVA", d.addDays(2), {}, d.addDays(2), 30.0);
    Row(12, "TAXA ENTREGA", d.addDays(4), {}, {}, 10.0);
    const AccountCustomer maria = *FindAccountCustomer(db.conn(), 12);
    const QVector<AccountLine> shown = AccountLines(db.conn(), maria);
    const std::vector<StatementLine> lines = StatementLines(shown);
    ASSERT_EQ(lines.size(), 3u);
    struct Expect {
        const char *hist, *deb, *cred, *saldo;
    } const expected[] = {{" Pagamento do Titulo ", "", "30", "-30"},
                          {"TAXA ENTREGA", "10", "", "-20"},
                          {" Debito na CC / Titulo ", "85,5", "", "65,5"}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].historico, expected[i].hist);
        EXPECT_EQ(lines[i].debito, expected[i].deb);
        EXPECT_EQ(lines[i].credito, expected[i].cred);
        EXPECT_EQ(lines[i].saldo, expected[i].saldo);
    }
    EXPECT_EQ(lines.back().saldo, PlainFigure(AccountBalance(shown)));

    struct Case {
        StatementWidth width;
        const char *title;
        const char *lastCaption;
    } const cases[] = {
        {StatementWidth::Columns80, "Contas a Receber - Relatório de Conta Corrente - Cliente", "Saldo Devedor"},
        {StatementWidth::Columns40, "Relatório de C/C - Cliente", "S Devedor"},
    };
    QList<QStringList> details;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const report::Layout l = StatementPages(c.width, "CANTINA", "12 - MARIA SILVA").layout(lines);
        const QStringList texts = l.texts();
        for (const char *t : {c.title, "EMPRESA", "CANTINA", "CLIENTE", "12 - MARIA SILVA", "Data", "Historico",
                              "Vencimento", "Débito", "Crédito", c.lastCaption})
            EXPECT_TRUE(texts.contains(t)) << t;
        QStringList detail;
        for (const auto &band : l.pages[0].bands)
            if (band.kind == report::BandKind::Detail)
                for (const auto &item : band.items)
                    if (!item.text.isEmpty())
                        detail << item.text;
        if (c.width == StatementWidth::Columns40)
            for (const auto &band : l.pages[0].bands)
                if (band.kind == report::BandKind::Detail)
                    for (const auto &item : band.items) {
                        EXPECT_LE(item.rect.right(), l.paperMm.width() / 2 + 1);
                    }
        detail.sort();  // the two forms place the same texts in another order
        details << detail;
    }
    ASSERT_EQ(details.size(), 2);
    EXPECT_EQ(details[0], details[1]);
    EXPECT_TRUE(details[0].contains("65,5"));
    EXPECT_TRUE(details[0].contains("10/03/2026"));
}

} // namespace
