// Cancelling a closed sale: a sale written as the payment writes it (a kit, a
// pizza of two flavours, a plain item, two payment forms, a service charge
// and a discount) is removed whole with its audit row, while a supplier
// invoice and another sale with rows around it stay; the closing report is
// back to what it was before the sale; a failure at any step leaves the
// database as it was; a missing sale, or a text that is no sale number,
// writes nothing; two workstations.
#include "closing/SaleWriter.h"
#include "finance/SaleCancellation.h"
#include "finance/UnitCancel.h"
#include "reports/CashClosing.h"
#include "shell/Globals.h"
#include "shell/UnitLogon.h"
#include "support/OrderSeed.h"
#include "support/OtherStation.h"
#include "support/SaleFixture.h"
#include "support/SavedGlobals.h"
#include "support/WindowDriver.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

using finance::CancelStep;
using finance::SaleCancelRefused;
using support::OrderSeed;

namespace {

constexpr int kCash = OrderSeed::kCashNumber;

class SaleCancelTest : public support::SaleFixture {
protected:
    SaleCancelTest() {
        AddProducts({{"40", "COMBO", 20.00, 0, "S"},
                     {"000021", "PIZZA CALABRESA", 50.00, 20.0, "N"},
                     {"000022", "PIZZA MUSSARELA", 48.00, 18.0, "N"}});
        AddCombo();
        db.exec("insert into formapaga (id, cd, nome) values (gen_id(formapaga, 1), 2, 'CARTAO')");
        OperatorName = QStringLiteral("SUPERVISORA DO SALAO NOITE");
    }

    // One sale as the payment writes it; answers its number.
    int WriteSale(const QString &label, Money first, Money second) {
        fb::Transaction tra(db.conn());
        closing::SaleWriter w(db.conn(), tra);
        w.stamp.number = w.DrawSaleNumber();
        w.stamp.date = QDate(2026, 5, 2);
        w.stamp.cash = kCash;
        w.stamp.terminal = 1;
        w.stamp.customer = 1;
        w.PaymentRow("01", 1, "CLIENTE", w.stamp.date, w.stamp.date, 3, first);
        w.PaymentRow("02", 1, "CLIENTE", w.stamp.date, w.stamp.date, 3, second);
        closing::SaleHeader h;
        h.tipo = 1;
        h.cliente = "CLIENTE";
        h.valor = first + second;
        h.vendedor = 3;
        h.nomecomanda = label;
        w.Header(h);
        w.Extra(1, Money::fromCents(1000), 3);
        w.Extra(6, Money::fromCents(500));
        const closing::IssueTexts texts;
        w.Issue({"*40", "COMBO", 1, Money::fromCents(2000), 3}, texts);
        w.Issue({"/21/22/", "1/2 CALABRESA 1/2 MUSSARELA", 1, Money::fromCents(5000), 3}, texts);
        w.Issue({"10", "REFRIGERANTE LATA", 2, Money::fromCents(500), 3}, texts);
        tra.commit();
        return w.stamp.number;
    }

    // A supplier invoice entry of the same number as a sale.
    void SupplierInvoice(int number) {
        db.exec("insert into estfic (codigo, data, historico, entrada, nfiscal, valor) "
                "values ('10', ?, 'NF ENTRADA', 24, ?, 2.5)",
                {QDate(2026, 5, 1), number});
    }

    QString Closing() {
        const cashclosing::ClosingFigures f =
            cashclosing::GatherClosing(db.conn(), {kCash, 1, QStringLiteral("01"), false});
        TicketBuffer t;
        cashclosing::ComposeClosing(t, f, {cashclosing::ClosingKind::Complete, true, false}, QString());
        return t.text();
    }

    // Every row a sale can touch, for "nothing changed" checks.
    QStringList Everything() {
        QStringList all;
        for (const char *sql : {"select * from fatura order by id", "select * from recarq order by id",
                                "select * from estfic order by id, codigo, saida", "select * from servico order by id",
                                "select * from excluidos order by id"})
            all << Rows(QString::fromLatin1(sql));
        return all;
    }

    QStringList Stock() {
        return Rows("select codigo, sum(coalesce(entrada, 0) - coalesce(saida, 0)) from estfic group by codigo "
                    "order by codigo");
    }

    support::SavedGlobals globals;
};

TEST_F(SaleCancelTest, RemovesTheSaleWholeAndLeavesAnAuditRow) {
    const int kept = WriteSale("MESA 2", Money::fromCents(3000), Money::fromCents(1000));
    const QString closingBefore = Closing();
    const QStringList stockBefore = Stock();
    const int sale = WriteSale("MESA 14 VARANDA", Money::fromCents(6000), Money::fromCents(4000));
    SupplierInvoice(sale);
    // The sale wrote its rows: the kit's parts and the flavours carry its
    // number on PEDIDO only.
    EXPECT_EQ(Rows("select codigo, saida, nfiscal from estfic where pedido = ? order by id", {sale}),
              QStringList({"10|2.000|null", "30|1.000|null", "40|1.000|" + QString::number(sale),
                           "/21/22/|1.000|" + QString::number(sale), "000021|0.500|null", "000022|0.500|null",
                           "10|2.000|" + QString::number(sale)}));
    ASSERT_NE(Closing(), closingBefore);

    finance::SaleCancelRequest r;
    r.saleText = QString::number(sale);
    r.operatorName = OperatorName;
    r.now = QTime(21, 47, 30);
    const finance::CancelledSale c = finance::CancelSale(db.conn(), r);

    EXPECT_EQ(c.number, sale);
    EXPECT_EQ(c.paymentRows, 2);
    EXPECT_EQ(c.stockRows, 7);
    EXPECT_EQ(c.extraRows, 2);
    // The audit row: the sale cancelled, the operator cut to 20.
    EXPECT_EQ(Rows("select usuario, cupom, valor, data from excluidos"),
              QStringList{"SUPERVISORA DO SALAO|" + QString::number(sale) + "/7/MESA 14 VARANDA/21:47|100.000|2026-05-02"});
    // Nothing of the sale is left; the other sale and the invoice are.
    for (const char *sql : {"select count(*) from fatura where nota = ?", "select count(*) from recarq where nfiscal = ?",
                            "select count(*) from servico where controle = ?", "select count(*) from estfic where pedido = ?"})
        EXPECT_EQ(db.scalar(QString::fromLatin1(sql), {sale}).toInt(), 0) << sql;
    EXPECT_EQ(Rows("select historico, entrada from estfic where nfiscal = ?", {sale}),
              QStringList{"NF ENTRADA|24.000"});
    EXPECT_EQ(db.scalar("select count(*) from estfic where pedido = ?", {kept}).toInt(), 7);
    EXPECT_EQ(Rows("select nota from fatura"), QStringList{QString::number(kept)});
    // No stock effect left, and the closing report is as before the sale.
    db.exec("delete from estfic where nfiscal = ? and entrada is not null", {sale});
    EXPECT_EQ(Stock(), stockBefore);
    EXPECT_EQ(Closing(), closingBefore);
}

// The sales before and after the one cancelled keep their payment lines, and
// a purchase entry bearing its number in the same cash period keeps its
// stock: the sale's own issues alone come back.
TEST_F(SaleCancelTest, SalesAroundItAndAnEntryOfTheSameNumberStay) {
    const int before = WriteSale("MESA 1", Money::fromCents(3000), Money::fromCents(1000));
    const int sale = WriteSale("MESA 2", Money::fromCents(1500), Money::fromCents(500));
    const int after = WriteSale("MESA 3", Money::fromCents(6000), Money::fromCents(4000));
    ASSERT_LT(before, sale);
    ASSERT_LT(sale, after);
    db.exec("insert into estfic (codigo, data, historico, entrada, nfiscal, caixa, valor) "
            "values ('10', ?, 'NF ENTRADA', 24, ?, ?, 2.5)",
            {QDate(2026, 5, 2), sale, kCash});
    const auto drinks = [this] {
        return db.scalar("select sum(coalesce(entrada, 0) - coalesce(saida, 0)) from estfic where codigo = '10'")
            .toDouble();
    };
    const double drinksBefore = drinks();

    finance::SaleCancelRequest r;
    r.saleText = QString::number(sale);
    const finance::CancelledSale c = finance::CancelSale(db.conn(), r);
    EXPECT_EQ(c.paymentRows, 2);
    EXPECT_EQ(Rows("select nfiscal, valor from recarq order by id"),
              QStringList({QString::number(before) + "|30.000", QString::number(before) + "|10.000",
                           QString::number(after) + "|60.000", QString::number(after) + "|40.000"}));
    // The combo's 2 soft drinks and the 2 sold alone come back; the 24 bought stay.
    EXPECT_EQ(drinks(), drinksBefore + 4);
    EXPECT_EQ(Rows("select historico, entrada, caixa from estfic where nfiscal = ?", {sale}),
              QStringList{"NF ENTRADA|24.000|" + QString::number(kCash)});
}

TEST_F(SaleCancelTest, AFailureAtAnyStepLeavesEverythingAsItWas) {
    const int sale = WriteSale("MESA 3", Money::fromCents(1500), Money::fromCents(500));
    SupplierInvoice(sale);
    const QStringList before = Everything();
    for (CancelStep failing : {CancelStep::Audit, CancelStep::Payments, CancelStep::StockIssues, CancelStep::Header,
                               CancelStep::Extras}) {
        finance::SaleCancelRequest r;
        r.saleText = QString::number(sale);
        r.afterStep = [failing](CancelStep s) {
            if (s == failing)
                throw fb::Error(QStringLiteral("disco cheio"));
        };
        try {
            finance::CancelSale(db.conn(), r);
            ADD_FAILURE() << "no refusal at step " << int(failing);
        } catch (const SaleCancelRefused &e) {
            EXPECT_EQ(e.reason(), SaleCancelRefused::Reason::Failed);
            EXPECT_TRUE(e.text().startsWith("Erro no Processo: falhou ")) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains("Nada foi alterado")) << e.text().toStdString();
        }
        EXPECT_EQ(Everything(), before) << int(failing);
    }
    // The step names what failed.
    finance::SaleCancelRequest r;
    r.saleText = QString::number(sale);
    r.afterStep = [](CancelStep s) {
        if (s == CancelStep::Payments)
            throw fb::Error(QStringLiteral("disco cheio"));
    };
    try {
        finance::CancelSale(db.conn(), r);
    } catch (const SaleCancelRefused &e) {
        EXPECT_TRUE(e.text().contains("linhas de pagamento (RECARQ)"));
    }
}

// The texts that are no sale number.
const char *const kNoSaleNumbers[] = {"0",  "abc", "",    "-1",   "1e3", "12abc", "1.0",
                                      "1,5", "2e19", "'", "99999999999", " "};

TEST_F(SaleCancelTest, AMissingSaleOrNoNumberWritesNothing) {
    const int sale = WriteSale("MESA 3", Money::fromCents(1500), Money::fromCents(500));
    const QStringList before = Everything();
    std::vector<std::pair<QString, SaleCancelRefused::Reason>> cases = {
        {QString::number(sale + 50), SaleCancelRefused::Reason::NotFound}};
    for (const char *typed : kNoSaleNumbers)
        cases.push_back({QString::fromLatin1(typed), SaleCancelRefused::Reason::BadNumber});
    for (const auto &[typed, reason] : cases) {
        SCOPED_TRACE(typed.toStdString());
        finance::SaleCancelRequest r;
        r.saleText = typed;
        try {
            finance::CancelSale(db.conn(), r);
            ADD_FAILURE() << "not refused";
        } catch (const SaleCancelRefused &e) {
            EXPECT_EQ(e.reason(), reason);
            EXPECT_EQ(e.text(), reason == SaleCancelRefused::Reason::NotFound ? finance::kSaleNotFound
                                                                               : finance::kBadSaleNumber);
        }
        EXPECT_EQ(Everything(), before);
    }
    EXPECT_EQ(finance::CheckedSaleNumber(QStringLiteral(" 0012 ")), 12);
}

TEST_F(SaleCancelTest, TwoWorkstationsOneWinsTheOtherIsToldTheSaleIsGone) {
    const int sale = WriteSale("MESA 3", Money::fromCents(1500), Money::fromCents(500));
    fb::ConnectParams p;
    p.database = db.path();
    p.password = TLogon::DbaPassword();
    auto other = fb::Attachment::Connect(p);
    other->setLockTimeout(1);

    bool tried = false;
    finance::SaleCancelRequest mine;
    mine.saleText = QString::number(sale);
    mine.afterStep = [&](CancelStep s) {
        if (s != CancelStep::Extras)
            return;
        tried = true;
        // While this workstation holds the sale, the other one waits and is
        // told the sale is in use, writing nothing.
        finance::SaleCancelRequest theirs;
        theirs.saleText = QString::number(sale);
        try {
            finance::CancelSale(*other, theirs);
            ADD_FAILURE() << "the other workstation cancelled a sale in use";
        } catch (const SaleCancelRefused &e) {
            EXPECT_EQ(e.reason(), SaleCancelRefused::Reason::Failed);
            EXPECT_TRUE(e.text().contains("em uso por outra estação")) << e.text().toStdString();
        }
    };
    EXPECT_EQ(finance::CancelSale(db.conn(), mine).number, sale);
    EXPECT_TRUE(tried);

    finance::SaleCancelRequest late;
    late.saleText = QString::number(sale);
    try {
        finance::CancelSale(*other, late);
        ADD_FAILURE() << "cancelled twice";
    } catch (const SaleCancelRefused &e) {
        EXPECT_EQ(e.text(), finance::kSaleNotFound);
    }
    EXPECT_EQ(db.scalar("select count(*) from excluidos").toInt(), 1);
}

// The window: a row picked fills the fields, "Ver Prods" lists the items as
// sold, "&Cancelar Venda" asks, cancels and lists again by date.
TEST_F(SaleCancelTest, WindowListsPicksShowsAndCancels) {
    const int older = WriteSale("MESA 2", Money::fromCents(3000), Money::fromCents(1000));
    const int sale = WriteSale("MESA 9", Money::fromCents(1500), Money::fromCents(500));
    support::MessageRecorder messages;
    TFormCancel f;
    f.show();
    ASSERT_EQ(f.Fatura.rowCount(), 2);
    EXPECT_EQ(f.Fatura.Value(0, "NOTA").toInt(), sale);
    support::Click(f.DBGrid1->viewport(), f.DBGrid1->visualRect(f.Fatura.index(0, 1)).center());
    EXPECT_EQ(f.Edit1->text(), "7");
    EXPECT_EQ(f.Edit2->text(), QString::number(sale));
    EXPECT_EQ(f.Edit3->text(), "MESA 9");
    EXPECT_EQ(f.MaskEdit1->text(), "02/05/26");

    f.BitBtn1->click();
    EXPECT_EQ(f.Memo1->toPlainText().split('\n'),
              QStringList({"Data        Codigo         Quant        Produto                  ",
                           "02/05/26    40                      1   COMBO                    ",
                           "02/05/26    /21/22/                 1                            ",
                           "02/05/26    10                      2   REFRIGERANTE LATA        "}));

    f.BitBtn2->click();
    EXPECT_EQ(messages.texts().last(), "       venda Extornada          ");
    EXPECT_EQ(f.Fatura.rowCount(), 1);
    EXPECT_EQ(f.Fatura.Value(0, "NOTA").toInt(), older);
    EXPECT_TRUE(f.Edit1->text().isEmpty());
    EXPECT_TRUE(f.Memo1->toPlainText().isEmpty());

    // The same number again: the sale is gone, nothing written.
    f.Edit1->setText("7");
    f.Edit2->setText(QString::number(sale));
    f.BitBtn2->click();
    EXPECT_EQ(messages.texts().last(), finance::kSaleNotFound);
    f.Edit1->setText("7");
    f.BitBtn1->click();
    EXPECT_EQ(messages.texts().last(), finance::kSaleNotFound);
    EXPECT_EQ(db.scalar("select count(*) from excluidos").toInt(), 1);
}

// The window opens with no sale picked, whatever row the list takes as it
// gets the keyboard: "Caixa" empty, "Cupom" "0", and "&Cancelar Venda" at
// once cancels nothing, telling before any question that no sale is named.
// A key in the list then picks the row it moves to.
TEST_F(SaleCancelTest, WindowOpensWithNoSalePicked) {
    const int older = WriteSale("MESA 2", Money::fromCents(3000), Money::fromCents(1000));
    WriteSale("MESA 9", Money::fromCents(1500), Money::fromCents(500));
    const QStringList before = Everything();
    support::MessageRecorder messages;
    TFormCancel f;
    ASSERT_TRUE(support::ShowActive(&f));
    f.DBGrid1->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(f.Edit1->text().isEmpty());
    EXPECT_EQ(f.Edit2->text(), "0");
    EXPECT_TRUE(f.Edit3->text().isEmpty());

    support::Click(f.BitBtn2);
    ASSERT_TRUE(support::Answered([&] { return !messages.seen.empty(); }, "the refusal"));
    EXPECT_EQ(messages.texts(), QStringList{finance::kBadSaleNumber});
    EXPECT_EQ(Everything(), before);

    ASSERT_TRUE(support::WaitGivenBack(&f));
    f.DBGrid1->setFocus(Qt::OtherFocusReason);
    f.DBGrid1->setCurrentIndex(f.Fatura.index(0, 0));
    support::PressKey(f.DBGrid1, Qt::Key_Down);
    EXPECT_TRUE(support::Answered([&] { return f.Edit2->text() == QString::number(older); }, "the row picked"));
    EXPECT_EQ(f.Edit1->text(), "7");
    EXPECT_EQ(f.Edit3->text(), "MESA 2");
}

// A text that is no sale number is told before the question, stays typed
// with the cursor in it, and nothing is written.
TEST_F(SaleCancelTest, WindowTellsATextThatIsNoSaleNumberBeforeAsking) {
    WriteSale("MESA 9", Money::fromCents(1500), Money::fromCents(500));
    const QStringList before = Everything();
    TFormCancel f;
    ASSERT_TRUE(support::ShowActive(&f));
    for (const char *typed : kNoSaleNumbers) {
        SCOPED_TRACE(typed);
        f.Edit1->setText("7");
        f.Edit2->setText(QString::fromLatin1(typed));
        f.Edit1->setFocus();
        support::MessageRecorder messages;
        f.BitBtn2->click();
        EXPECT_EQ(messages.texts(), QStringList{finance::kBadSaleNumber});
        EXPECT_EQ(f.Edit2->text(), QString::fromLatin1(typed));
        EXPECT_EQ(f.focusWidget(), f.Edit2);
        EXPECT_EQ(Everything(), before);
    }
    EXPECT_EQ(db.scalar("select count(*) from excluidos").toInt(), 0);
}

// The real race: the other workstation asks for the sale while this one
// holds it, waits, and once this one commits is told the sale is gone.
TEST_F(SaleCancelTest, TheWaitingWorkstationFindsTheSaleGone) {
    const int sale = WriteSale("MESA 3", Money::fromCents(1500), Money::fromCents(500));
    OtherStation other(db.path());
    QString refusal;
    finance::SaleCancelRequest mine;
    mine.saleText = QString::number(sale);
    mine.afterStep = [&](CancelStep s) {
        if (s != CancelStep::Extras)
            return;
        other.Start([&](TLogon &l) {
            finance::SaleCancelRequest theirs;
            theirs.saleText = QString::number(sale);
            try {
                finance::CancelSale(l.Connection(), theirs);
            } catch (const SaleCancelRefused &e) {
                refusal = e.text();
            }
        });
    };
    EXPECT_EQ(finance::CancelSale(db.conn(), mine).number, sale);
    other.Join();
    EXPECT_TRUE(other.waited());
    EXPECT_EQ(refusal, finance::kSaleNotFound);
    EXPECT_EQ(db.scalar("select count(*) from excluidos").toInt(), 1);
}

} // namespace
