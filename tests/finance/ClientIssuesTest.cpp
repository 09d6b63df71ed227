// The customer's issues by day: the period's ends included, entries listed
// with quantity 0, a product gone listed with an empty name and value 0, the
// three valuations, and the totals per day and for the period; the window's
// progress bar in its "Progresso" group.
#include "finance/ClientIssues.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QGroupBox>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

using namespace finance;

TEST(ClientIssuesTest, IssuesByDayWithEachValuation) {
    TestDatabase db;
    support::SavedGlobals globals;
    db.exec("insert into produtos (id, codigo, nome, custo, valor, medio, unidade, locacao) "
            "values (1, '10', 'PIZZA GRANDE', 20, 55, 22.5, 'UN', 'A1')");
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    auto issue = [&](const QString &cod, const QDate &d, QVariant saida, QVariant entrada, int cliente = 12) {
        db.exec("insert into estfic (id, codigo, cliente, data, saida, entrada, historico) "
                "values (gen_id(estfic, 1), ?, ?, ?, ?, ?, 'VENDA')",
                {cod, cliente, d, saida, entrada});
    };
    issue("10", from, 2, {});
    issue("99", from, 1, {});            // product gone
    issue("10", to, {}, 3);              // an entry: quantity 0
    issue("10", to.addDays(1), 1, {});   // after the period
    issue("10", from, 7, {}, 13);        // another customer
    struct Case {
        IssueValue value;
        const char *caption;
        qint64 day1;
        const char *total;
    } const cases[] = {{IssueValue::Cost, "CUSTO", 4000, "40,00"},
                       {IssueValue::Price, "VALOR", 11000, "110,00"},
                       {IssueValue::AverageCost, "MEDIO", 4500, "45,00"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        const auto lines = ClientIssueLines(db.conn(), 12, from, to, c.value);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].amount.cents(), c.day1);
        EXPECT_TRUE(lines[1].nome.isEmpty());
        EXPECT_EQ(lines[1].custo.cents(), 0);
        EXPECT_EQ(lines[2].saida, 0.0);
        const QStringList texts =
            ClientIssuePages(report::Company{}, c.value, "000012  -  MARIA", "Periodo de 01/03/26 a 31/03/26")
                .layout(lines)
                .texts();
        for (const char *t : {"Controle de Estoque - Resumo por Cliente", c.caption, "LOCAÇÂO", "TOTAL GERAL",
                              c.total, "01/03/26", "31/03/26"})
            EXPECT_TRUE(texts.contains(t)) << t;
    }
    const QStringList empty = ClientIssuePages(report::Company{}, IssueValue::Cost, "", "")
                                  .layout(ClientIssueLines(db.conn(), 77, from, to, IssueValue::Cost))
                                  .texts();
    EXPECT_TRUE(empty.contains("0,00"));
}

// The progress bar sits whole inside a group box "Progresso", which lies in
// the window's panel clear of every other control.
TEST(ClientIssuesTest, ProgressBarInItsGroup) {
    TestDatabase db;
    support::SavedGlobals globals;
    TFormBalCli form;
    ASSERT_TRUE(support::ShowActive(&form));
    const auto *box = qobject_cast<QGroupBox *>(form.ProgressBar1->parentWidget());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title(), "Progresso");
    EXPECT_TRUE(form.ProgressBar1->isVisible());
    EXPECT_TRUE(box->rect().contains(form.ProgressBar1->geometry()));
    EXPECT_TRUE(form.Panel1->rect().contains(box->geometry()));
    for (const QWidget *other : form.Panel1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (other != box && other->isVisible()) {
            EXPECT_FALSE(box->geometry().intersects(other->geometry())) << other->objectName().toStdString();
        }
}

} // namespace
