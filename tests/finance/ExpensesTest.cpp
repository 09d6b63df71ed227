// The shop expense register: the row it writes (ID from its generator, the
// open cash period, the workstation, the cost centre), corrections, the
// refusals that write nothing, the window's flow (fields emptied after a
// record, a question before a deletion, zero expenses dropped on leaving),
// the voucher, and the order screen's command while no cash period is open.
#include "finance/ShopExpenses.h"
#include "finance/UnitDesp.h"
#include "reportkit/engine/Report.h"
#include "shell/Globals.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <gtest/gtest.h>

using support::OrderSeed;

namespace {

const char *const kBadAmount = "Valor inválido: informe um número maior que zero, como 25,50.\nNada foi gravado.";

class ExpensesTest : public ::testing::Test {
protected:
    ExpensesTest() {
        db.exec("insert into centrocusto (id, codigo, nome) values (1, 1, 'COZINHA')");
        db.exec("insert into centrocusto (id, codigo, nome) values (2, 12, 'LIMPEZA')");
        TerminalNumber = QStringLiteral("03");
    }
    ~ExpensesTest() override { TerminalNumber = terminal_; }
    fb::Result Rows() {
        return db.query("select id, data, caixa, terminal, historico, valor, ccusto from desploja order by id");
    }
    finance::ExpenseEntry Entry(const QString &historico, qint64 cents, int cash = 7) {
        finance::ExpenseEntry e;
        e.historico = historico;
        e.valor = Money::fromCents(cents);
        e.costCentre = 12;
        e.today = QDate(2026, 12, 13);
        e.cashNumber = cash;
        e.terminal = 3;
        return e;
    }

    TestDatabase db;
    support::SavedGlobals globals;

private:
    QString terminal_ = TerminalNumber;
};

TEST_F(ExpensesTest, RecordCorrectAndRefuse) {
    const int first = finance::RecordExpense(db.conn(), Entry("GAS", 11000));
    const int blank = finance::RecordExpense(db.conn(), Entry("  ", 250));
    EXPECT_GT(blank, first);
    EXPECT_EQ(db.scalar("select gen_id(despesas, 0) from rdb$database").toInt(), blank);

    fb::Result r = Rows();
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0], (QVector<QVariant>{first, QDate(2026, 12, 13), 7, 3, "GAS", 110.0, 12}));
    EXPECT_EQ(r.rows[1].at(4), QVariant("*"));

    // A correction changes the description and the amount only.
    auto fix = Entry("GAS 13KG", 11550, 7);
    fix.id = first;
    fix.read = finance::ExpenseList(db.conn(), 7)[0];
    fix.costCentre = 1;
    EXPECT_EQ(finance::RecordExpense(db.conn(), fix), first);
    r = Rows();
    EXPECT_EQ(r.rows[0], (QVector<QVariant>{first, QDate(2026, 12, 13), 7, 3, "GAS 13KG", 115.5, 12}));

    // Refusals write nothing; a correction to 0 leaves the row as it was.
    fix.valor = Money();
    const struct {
        finance::ExpenseEntry entry;
        finance::ExpenseRefused::Reason reason;
        QString message;
    } refusals[] = {
        {Entry("GELO", 500, 0), finance::ExpenseRefused::Reason::CashClosed,
         QStringLiteral(" caixa fechado... abra primeiro um caixa")},
        {Entry(QString(41, u'X'), 500), finance::ExpenseRefused::Reason::TooLong,
         QStringLiteral("O histórico tem mais de 40 caracteres.")},
        // An expense adds to what the drawer should hold: 0 and below are no expense.
        {Entry("GELO", 0), finance::ExpenseRefused::Reason::BadAmount, QString::fromUtf8(kBadAmount)},
        {Entry("GELO", -5000), finance::ExpenseRefused::Reason::BadAmount, QString::fromUtf8(kBadAmount)},
        {fix, finance::ExpenseRefused::Reason::BadAmount, QString::fromUtf8(kBadAmount)},
    };
    for (const auto &c : refusals) {
        try {
            finance::RecordExpense(db.conn(), c.entry);
            ADD_FAILURE() << "recorded " << c.message.toStdString();
        } catch (const finance::ExpenseRefused &e) {
            EXPECT_EQ(e.reason(), c.reason);
            EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(e.field(), c.reason == finance::ExpenseRefused::Reason::BadAmount ? "Edit2" : "");
        }
    }
    EXPECT_EQ(Rows().rows, r.rows);

    EXPECT_EQ(finance::DeleteZeroExpenses(db.conn()), 0);
    db.exec("insert into desploja (data, caixa, terminal, historico, valor) values (current_date, 2, 1, 'NADA', 0)");
    EXPECT_EQ(finance::DeleteZeroExpenses(db.conn()), 1);
    EXPECT_EQ(Rows().rows.size(), 2);
}

TEST_F(ExpensesTest, CostCentreEntries) {
    EXPECT_EQ(finance::CostCentreEntry({12, "LIMPEZA"}), QStringLiteral("012  LIMPEZA"));
    EXPECT_EQ(finance::CostCentreCode("012  LIMPEZA"), QVariant(12));
    EXPECT_TRUE(finance::CostCentreCode("LIMPEZA").isNull());
    EXPECT_TRUE(finance::CostCentreCode("").isNull());
}

// The window on the open period 7: the list shows every workstation's
// expenses of period 7 only; "&Confirmar" records and empties the fields,
// so a second press records nothing, and refuses an amount that is no
// expense; "&Excluir" asks first; "&Retornar" drops the expenses of amount 0
// (rows the window did not write).
TEST_F(ExpensesTest, WindowFlow) {
    OrderSeed::OpenCash(db, 7);
    db.exec("insert into desploja (data, caixa, terminal, historico, valor) values (current_date, 7, 1, 'PAO', 8)");
    db.exec("insert into desploja (data, caixa, terminal, historico, valor) values (current_date, 6, 1, 'OUTRO', 9)");
    TFormDesp form;
    ASSERT_TRUE(support::ShowActive(&form));
    EXPECT_EQ(form.CashNumber(), 7);
    EXPECT_EQ(form.Despesas.rowCount(), 1);
    EXPECT_EQ(form.ComboBox1->itemText(0), QStringLiteral("001  COZINHA"));
    form.ComboBox1->setCurrentIndex(1);

    form.Edit1->setText("DETERGENTE");
    form.Edit2->setText("12,9");
    support::MessageRecorder messages([](const QString &) { return false; });
    ASSERT_TRUE(form.BitBtn6Click());
    EXPECT_TRUE(form.Edit1->text().isEmpty());
    EXPECT_EQ(form.Edit3->text(), QStringLiteral("0"));
    EXPECT_EQ(form.Despesas.rowCount(), 2);
    EXPECT_EQ(db.scalar("select ccusto from desploja where historico = 'DETERGENTE'").toInt(), 12);
    EXPECT_EQ(db.scalar("select terminal from desploja where historico = 'DETERGENTE'").toInt(), 3);
    // "&Imprimir" right after shows the expense just recorded, not the empty fields.
    EXPECT_EQ(form.VoucherRowsShown(),
              finance::VoucherRows(7, form.MaskEdit1->text(), "DETERGENTE", "12,9"));
    EXPECT_EQ(form.VoucherRowsShown().first().at(2), QVariant("DETERGENTE"));
    // What is typed afterwards is what the voucher shows.
    form.Edit1->setText("GELO");
    EXPECT_EQ(form.VoucherRowsShown().first().at(2), QVariant("GELO"));
    form.Edit1->clear();

    // An amount that is no number, 0 or below 0 is told naming "Valor",
    // which keeps what was typed and gets the cursor; nothing is written.
    for (const char *valor : {"abc", "", "0", "0,00", "-50,00"}) {
        SCOPED_TRACE(valor);
        form.Edit1->setText("GELO");
        form.Edit2->setText(valor);
        form.Edit1->setFocus();
        const qsizetype before = messages.texts().size();
        EXPECT_FALSE(form.BitBtn6Click());
        EXPECT_EQ(messages.texts().mid(before), QStringList{QString::fromUtf8(kBadAmount)});
        EXPECT_EQ(form.Edit2->text(), valor);
        EXPECT_EQ(form.focusWidget(), form.Edit2);
    }
    EXPECT_EQ(db.scalar("select count(*) from desploja where caixa = 7").toInt(), 2);
    // Taken with "&Alterar" and set to 0: refused, the row keeps its amount.
    form.DBGrid1->selectRow(1);
    form.BitBtn2Click();
    form.Edit2->setText("0");
    EXPECT_FALSE(form.BitBtn6Click());
    EXPECT_DOUBLE_EQ(db.scalar("select valor from desploja where historico = 'DETERGENTE'").toDouble(), 12.9);
    form.BitBtn1Click();
    db.exec("insert into desploja (data, caixa, terminal, historico, valor) values (current_date, 7, 1, '*', 0)");

    // Deletion asks; "Não" keeps the row.
    messages.seen.clear();
    form.DBGrid1->selectRow(0);
    form.BitBtn3Click();
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(db.scalar("select count(*) from desploja").toInt(), 4);

    form.BitBtn5Click();
    EXPECT_EQ(db.scalar("select count(*) from desploja").toInt(), 3);
    EXPECT_EQ(db.scalar("select count(*) from desploja where valor = 0").toInt(), 0);
}

// The grid shows each expense's whole date, "dd/mm/yy", never cut short
// ("14/…"): the date column is fitted wide enough for its text.
TEST_F(ExpensesTest, TheGridShowsTheWholeDate) {
    OrderSeed::OpenCash(db, 7);
    db.exec("insert into desploja (data, caixa, terminal, historico, valor) values ('2026-12-14', 7, 1, "
            "'PAO FRANCES PARA O CAFE DA MANHA DA EQUI', 1234.56)");
    db.exec("insert into desploja (data, caixa, terminal, historico, valor) values ('2026-12-28', 7, 1, 'GELO', 8)");
    TFormDesp form;
    ASSERT_TRUE(support::ShowActive(&form));
    ASSERT_EQ(form.Despesas.rowCount(), 2);
    const QTableView *grid = form.DBGrid1;
    const QFontMetrics metrics(grid->font());
    // The room a cell gives its text: the column less the text margins.
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    const int room = grid->columnWidth(0) - 2 * margin;
    QStringList dates;
    for (int row = 0; row < 2; ++row) {
        const QString shown = form.Despesas.index(row, 0).data().toString();
        dates << shown;
        EXPECT_EQ(metrics.elidedText(shown, Qt::ElideRight, room), shown) << "column " << grid->columnWidth(0);
    }
    dates.sort();
    EXPECT_EQ(dates, QStringList({"14/12/26", "28/12/26"}));
    // The columns still fit the grid.
    int total = 0;
    for (int c = 0; c < form.Despesas.columnCount(); ++c)
        total += grid->columnWidth(c);
    EXPECT_LE(total, grid->viewport()->width());
}

// With no period open, "&Confirmar" refuses and writes nothing; the order
// screen's command does not open the window.
TEST_F(ExpensesTest, NoOpenCashPeriod) {
    OrderSeed::CloseCash(db);
    {
        TFormDesp form;
        form.Edit1->setText("GELO");
        form.Edit2->setText("5");
        support::MessageRecorder messages;
        EXPECT_FALSE(form.BitBtn6Click());
        EXPECT_EQ(messages.texts(), QStringList({" caixa fechado... abra primeiro um caixa"}));
        EXPECT_EQ(form.Edit1->text(), QStringLiteral("GELO"));
    }
    EXPECT_EQ(db.scalar("select count(*) from desploja").toInt(), 0);

    support::MessageRecorder messages;
    auto opened = support::WhenShown<TFormDesp>([](TFormDesp *f) { f->close(); }, 0);
    OrderScreenExpensesCommand(nullptr);
    opened->cancel();
    EXPECT_FALSE(opened->handled);
    EXPECT_EQ(messages.texts(), QStringList({"|         Caixa Fechado, Abrir primeiro o caixa      |"}));
}

// The voucher shows what stands in the fields, the amount as "0.00" in 12
// columns (0,00 when it is no number), and the signature line.
TEST_F(ExpensesTest, VoucherLayout) {
    const report::Layout layout = report::Paginate(finance::VoucherPages({"CANTINA", "RUA 1", "CAMPINAS", "SP", "1"}),
                                                   finance::VoucherRows(7, "13/12/26", "GAS", "110,5"));
    const QStringList texts = layout.texts();
    for (const char *t : {"COMPROVANTE DE DESPESAS", "Caixa", "7", "13/12/26", "GAS", "      110,50", "Gerência"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(finance::VoucherRows(7, "", "", "dez").first().at(3), QVariant("        0,00"));
}

} // namespace
