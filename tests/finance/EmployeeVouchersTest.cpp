// Employee vouchers: the rows a debit and a credit write, the refusals that
// write nothing, the roll and page receipts, and the statement with a balance
// brought forward on the roll and on the page.
#include "finance/EmployeeVouchers.h"
#include "finance/UnitDebCreFunc.h"
#include "finance/VoucherPages.h"
#include "reports/UnitValeFic.h"
#include "reportkit/engine/TFormPreview.h"
#include "shell/Globals.h"
#include "shell/UnitVisao.h"
#include "support/ModalDriver.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

using namespace finance;

const char *const kBadAmount = "Valor inválido: informe um número maior que zero, como 25,50.\nNada foi gravado.";

class EmployeeVouchersTest : public ::testing::Test {
protected:
    EmployeeVouchersTest() {
        db.exec("insert into vendedor (codigo, nome) values (7, 'ANA SOUZA')");
        db.exec("insert into vendedor (codigo, nome) values (3, 'BRUNO LIMA')");
        db.exec("insert into empresa (empresa) values ('CANTINA BOA MESA')");
        CompanyName = QStringLiteral("CANTINA BOA MESA");
        CompanyCity = QStringLiteral("CAMPINAS");
        CompanyState = QStringLiteral("SP");
    }
    fb::Result Rows() { return db.query("select codigo, data, historico, debito, credito from vales order by id"); }
    Voucher Make(int code, QDate date, const QString &hist, qint64 cents, VoucherKind kind) {
        Voucher v;
        v.code = code;
        v.date = date;
        v.historico = hist;
        v.amount = Money::fromCents(cents);
        v.kind = kind;
        return v;
    }

    TestDatabase db;
    support::SavedGlobals globals;
};

// A debit fills DEBITO and a credit CREDITO, the other left null; the
// history is kept in capitals and the balance is debits minus credits.
TEST_F(EmployeeVouchersTest, DebitAndCreditRowsAndBalance) {
    fb::Attachment &att = db.logon().Connection();
    EXPECT_GT(RecordVoucher(att, Make(7, QDate(2026, 5, 1), "adiantamento", 10000, VoucherKind::Debit)), 0);
    RecordVoucher(att, Make(7, QDate(2026, 5, 20), "desconto folha", 3050, VoucherKind::Credit));
    RecordVoucher(att, Make(3, QDate(2026, 5, 2), "vale", 999, VoucherKind::Debit));
    const fb::Result r = Rows();
    ASSERT_EQ(r.rows.size(), 3);
    EXPECT_EQ(r.rows[0][2].toString(), "ADIANTAMENTO");
    EXPECT_DOUBLE_EQ(r.rows[0][3].toDouble(), 100.0);
    EXPECT_TRUE(r.rows[0][4].isNull());
    EXPECT_TRUE(r.rows[1][3].isNull());
    EXPECT_DOUBLE_EQ(r.rows[1][4].toDouble(), 30.5);
    EXPECT_EQ(EmployeeBalance(att, 7), Money::fromCents(6950));
    EXPECT_EQ(EmployeeBalance(att, 99), Money());

    // Refusals write nothing.
    const struct {
        Voucher v;
        const char *message;
    } refused[] = {
        {Make(99, QDate(2026, 5, 1), "X", 100, VoucherKind::Debit), "Funcionário não encontrado."},
        {Make(7, QDate(2026, 5, 1), "X", 0, VoucherKind::Debit), kBadAmount},
        {Make(7, QDate(2026, 5, 1), "X", -500, VoucherKind::Credit), kBadAmount},
        {Make(7, QDate(), "X", 100, VoucherKind::Debit), "Informe a data do movimento."},
        {Make(7, QDate(2026, 5, 1), QString(41, u'A'), 100, VoucherKind::Debit),
         "O histórico tem mais de 40 caracteres."},
    };
    for (const auto &c : refused) {
        try {
            RecordVoucher(att, c.v);
            ADD_FAILURE() << c.message;
        } catch (const VoucherRefused &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    EXPECT_EQ(Rows().rows.size(), 3);
}

// The roll receipt line by line, the amount in words wrapped at 38.
TEST_F(EmployeeVouchersTest, RollReceiptLines) {
    const VoucherReceipt r{QStringLiteral("CANTINA BOA MESA"), QStringLiteral("ANA SOUZA"),
                           QDateTime(QDate(2026, 5, 3), QTime(14, 5, 9)), Money::fromCents(2134567),
                           QStringLiteral("ADIANTAMENTO"), QDate(2026, 5, 1)};
    const QStringList expected = {
        "CONTROLE DE VALES",
        "======================================",
        "Emp: CANTINA BOA MESA",
        "Funcionario: ANA SOUZA",
        "Emissão:03/05/26 14:05:09",
        "--------------------------------------",
        " ",
        "              R E C I B O",
        " ",
        "                  R$- 21345,67",
        " ",
        "Recebi(emos) de ",
        "CANTINA BOA MESA",
        "a importancia de ",
        "(vinte e um mil trezentos e quarenta e",
        "cinco Reais e sessenta e sete",
        "Centavos)",
        "Referente a: ",
        "ADIANTAMENTO",
        " ",
        "Data 01/05/26",
        " ",
        " ",
        "--------------------------------------",
        "ANA SOUZA",
        " ", " ", " ", " ", " ",
        ".",
    };
    EXPECT_EQ(VoucherReceiptLines(r), expected);
}

// The A4 receipt: the title, the amount at the top right, the company, the
// history, the place and date, and the employee's name to sign.
TEST_F(EmployeeVouchersTest, PageReceiptTexts) {
    report::Company company;
    company.empresa = QStringLiteral("CANTINA BOA MESA");
    const Voucher v = Make(7, QDate(2026, 5, 1), "adiantamento", 1250, VoucherKind::Debit);
    const report::Layout layout =
        report::Paginate(VoucherReceiptPage(company, "CAMPINAS", "SP"), VoucherReceiptPageRows(v, "ANA SOUZA"));
    ASSERT_EQ(layout.pageCount(), 1);
    EXPECT_EQ(layout.paper, report::Paper::A4);
    QStringList texts = layout.texts();
    texts.sort();
    QStringList expected{"R E C I B O", "R$ 12,50", "Recebemos da", "CANTINA BOA MESA",
                         "Referente a", "ADIANTAMENTO", "CAMPINAS-SP 01/05/26", "ANA SOUZA"};
    expected.sort();
    EXPECT_EQ(texts, expected);
}

// Debit 100,00 on the 1st and credit 30,00 on the 20th, statement from the
// 10th: 100,00 brought forward, one credit line, and 70,00 owed at the end on
// the roll as on the page. A voucher dated after today is listed as well.
TEST_F(EmployeeVouchersTest, StatementWithBalanceBroughtForward) {
    fb::Attachment &att = db.logon().Connection();
    RecordVoucher(att, Make(7, QDate(2026, 5, 1), "adiantamento", 10000, VoucherKind::Debit));
    RecordVoucher(att, Make(7, QDate(2026, 5, 20), "devolucao do adiantamento de maio", 3000, VoucherKind::Credit));
    RecordVoucher(att, Make(3, QDate(2026, 5, 15), "outro", 777, VoucherKind::Debit));
    const Statement s = EmployeeStatement(att, 7, QDate(2026, 5, 10));
    EXPECT_EQ(s.previous, Money::fromCents(10000));
    ASSERT_EQ(s.rows.size(), 1);
    EXPECT_EQ(s.rows[0].hist, "DEVOLUCAO DO ADIANTA");
    EXPECT_EQ(s.finalBalance(), Money::fromCents(7000));

    const QStringList roll = StatementRollLines("CANTINA BOA MESA", "ANA SOUZA", QDate(2026, 5, 10),
                                                QDate(2026, 5, 12), s);
    const QStringList head = {
        "FICHA DE CONTA CORRENTE (VALES)",
        "======================================",
        "Emp: CANTINA BOA MESA",
        "Funcionario: ANA SOUZA",
        "Periodo: 10/05/26 a 12/05/26",
        "--------------------------------------",
        "            Saldo anterior      100,00",
        "20/05/26 DEVOLUCAO DO ADIA C     30,00",
        "--------------------------------------",
        "       Saldo devedor Total       70,00",
    };
    EXPECT_EQ(roll.mid(0, head.size()), head);
    EXPECT_EQ(roll.size(), head.size() + 7);
    EXPECT_EQ(roll.last(), ".");
    for (int i = 5; i < head.size(); ++i)
        EXPECT_EQ(roll[i].size(), 38) << i;

    report::Company company;
    const report::Layout page = report::Paginate(StatementPage(company, "7 - ANA SOUZA", s), StatementPageRows(s));
    const QStringList texts = page.texts();
    EXPECT_TRUE(texts.contains("7 - ANA SOUZA"));
    EXPECT_EQ(texts.mid(texts.indexOf("20/05/2026"), 5),
              (QStringList{"20/05/2026", "DEVOLUCAO DO ADIANTA", "0,00", "30,00", "70,00"}));
    EXPECT_EQ(texts.mid(texts.size() - 2), (QStringList{"Total", "70,00"}));

    // More credit than owed: the balance is negative on both, "credor" on the roll.
    RecordVoucher(att, Make(7, QDate(2026, 5, 21), "acerto", 9000, VoucherKind::Credit));
    const Statement after = EmployeeStatement(att, 7, QDate(2026, 5, 10));
    const QStringList roll2 = StatementRollLines("X", "ANA SOUZA", QDate(2026, 5, 10), QDate(2026, 5, 12), after);
    EXPECT_TRUE(roll2.contains("        Saldo credor Total      -20,00"));
    const QStringList texts2 =
        report::Paginate(StatementPage(company, "7", after), StatementPageRows(after)).texts();
    EXPECT_EQ(texts2.last(), "-20,00");

    // Nobody's vouchers: nothing brought forward, no lines, 0,00 at the end.
    const Statement none = EmployeeStatement(att, 3, QDate(2026, 6, 1));
    EXPECT_EQ(none.previous, Money::fromCents(777));
    const Statement empty = EmployeeStatement(att, 99, QDate(2026, 6, 1));
    EXPECT_TRUE(empty.rows.isEmpty());
    EXPECT_TRUE(StatementRollLines("X", "Y", QDate(2026, 6, 1), QDate(2026, 6, 1), empty)
                    .contains("       Saldo devedor Total        0,00"));
    EXPECT_EQ(report::Paginate(StatementPage(company, "99", empty), StatementPageRows(empty)).texts().last(), "0,00");
}

// A voucher dated on the statement's first day is listed, not brought
// forward: each voucher counts once in the final balance.
TEST_F(EmployeeVouchersTest, VoucherOfTheFirstDayIsListedNotBroughtForward) {
    fb::Attachment &att = db.logon().Connection();
    RecordVoucher(att, Make(7, QDate(2026, 5, 9), "vespera", 1000, VoucherKind::Debit));
    RecordVoucher(att, Make(7, QDate(2026, 5, 10), "primeiro dia", 2500, VoucherKind::Debit));
    RecordVoucher(att, Make(7, QDate(2026, 5, 10), "acerto do dia", 300, VoucherKind::Credit));
    RecordVoucher(att, Make(7, QDate(2026, 5, 11), "seguinte", 400, VoucherKind::Debit));
    const Statement s = EmployeeStatement(att, 7, QDate(2026, 5, 10));
    EXPECT_EQ(s.previous.cents(), 1000);
    QStringList listed;
    for (const StatementRow &r : s.rows)
        listed << r.date.toString("dd/MM") + u' ' + r.hist;
    EXPECT_EQ(listed, QStringList({"10/05 PRIMEIRO DIA", "10/05 ACERTO DO DIA", "11/05 SEGUINTE"}));
    EXPECT_EQ(s.finalBalance().cents(), 1000 + 2500 - 300 + 400);
    EXPECT_EQ(s.finalBalance().cents(), EmployeeBalance(att, 7).cents());
}

// The window: "Confirme" without an employee does nothing; 12,50 typed is
// recorded as 12,50, the receipt goes to the roll preview at Cupom.INI's
// size, the balance then counts the voucher, and the amount and history are
// emptied.
TEST_F(EmployeeVouchersTest, WindowRecordsAndPrintsTheRollReceipt) {
    QStringList cupom(12);
    cupom[10] = QStringLiteral("9");
    QByteArray bytes;
    for (const QString &l : cupom)
        bytes += l.toLatin1() + "\r\n";
    db.root().writeBytes("Zapleo/Cupom.INI", bytes);

    TFormDebCreFunc form;
    ASSERT_TRUE(support::ShowActive(&form));
    EXPECT_EQ(form.DBLookupComboBox1->currentIndex(), -1);
    form.Edit3->setText("12,50");
    {
        support::MessageRecorder messages;
        EXPECT_FALSE(form.BitBtn1Click());
        EXPECT_TRUE(messages.seen.empty());
    }
    EXPECT_TRUE(Rows().rows.isEmpty());

    form.DBLookupComboBox1->setCurrentIndex(0);
    EXPECT_EQ(form.EmployeeCode(), 7);
    EXPECT_EQ(form.Edit1->text().trimmed(), "0,00");
    form.DateTimePicker1->setDate(QDate(2026, 5, 1));
    QTest::keyClicks(form.Edit2, "vale.1");
    form.Edit3->clear();
    QTest::keyClicks(form.Edit3, "12.,50");
    EXPECT_EQ(form.Edit3->text(), "12,50");
    form.Creditar->setChecked(true);

    QStringList shown;
    int size = 0;
    auto preview = support::WhenShown<TFormVisao>([&](TFormVisao *v) {
        shown = v->Lines();
        size = v->implomva->font().pointSize();
        v->close();
    });
    support::MessageRecorder messages;
    EXPECT_TRUE(form.BitBtn1Click());
    EXPECT_EQ(messages.texts(), QStringList{"Deseja Imprimir recibo?"});
    EXPECT_TRUE(preview->handled);
    EXPECT_EQ(size, 9);
    EXPECT_TRUE(shown.contains("                  R$- 12,50"));
    EXPECT_TRUE(shown.contains("(doze Reais e cinquenta Centavos)"));
    EXPECT_TRUE(shown.contains("VALE.1"));
    const fb::Result r = Rows();
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_TRUE(r.rows[0][3].isNull());
    EXPECT_DOUBLE_EQ(r.rows[0][4].toDouble(), 12.5);
    EXPECT_EQ(form.Edit1->text().trimmed(), "-12,50");  // paid back more than was taken
    EXPECT_TRUE(form.Edit2->text().isEmpty());
    EXPECT_TRUE(form.Edit3->text().isEmpty());
    EXPECT_EQ(form.EmployeeCode(), 7);

    // A second press with the amount emptied writes nothing more.
    EXPECT_FALSE(form.BitBtn1Click());
    EXPECT_EQ(Rows().rows.size(), 1);
}

// A "Valor" that is no number, zero or below zero is told naming the field,
// which keeps what was typed and gets the cursor; nothing is written.
TEST_F(EmployeeVouchersTest, WindowRefusesAnAmountThatIsNoVoucher) {
    TFormDebCreFunc form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.DBLookupComboBox1->setCurrentIndex(0);
    support::MessageRecorder messages;
    for (const char *valor : {"nan", "abc", "0", "0,00", "-5", ""}) {
        SCOPED_TRACE(valor);
        form.Edit2->setText("VALE");
        form.Edit3->setText(valor);
        form.Edit2->setFocus();
        const qsizetype before = messages.texts().size();
        EXPECT_FALSE(form.BitBtn1Click());
        EXPECT_EQ(messages.texts().mid(before), QStringList{QString::fromUtf8(kBadAmount)});
        EXPECT_EQ(form.Edit3->text(), valor);
        EXPECT_EQ(form.focusWidget(), form.Edit3);
    }
    EXPECT_TRUE(Rows().rows.isEmpty());
}

// The database refuses the voucher: the window's "Erro no preenchimento"
// over the database's reason; nothing is written and what was typed stays
// for another try.
TEST_F(EmployeeVouchersTest, WindowKeepsTheVoucherTheDatabaseRefuses) {
    db.exec("alter table VALES add constraint VALES_TESTE check (HISTORICO <> 'RECUSADO')");
    TFormDebCreFunc form;
    form.DBLookupComboBox1->setCurrentIndex(0);
    form.Edit2->setText("RECUSADO");
    form.Edit3->setText("5");
    support::MessageRecorder messages;
    EXPECT_FALSE(form.BitBtn1Click());
    EXPECT_EQ(messages.titles(), QStringList{"Banco de Dados"});
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith("|   Erro no preenchimento...    |\n")) << messages.texts()[0].toStdString();
    EXPECT_TRUE(messages.texts()[0].contains("VALES_TESTE")) << messages.texts()[0].toStdString();
    EXPECT_EQ(form.Edit2->text(), "RECUSADO");
    EXPECT_EQ(form.Edit3->text(), "5");
    EXPECT_TRUE(Rows().rows.isEmpty());
}

// The page receipt cannot be made (the company row unreadable): the same
// sentence; the voucher stays written and the fields are emptied.
TEST_F(EmployeeVouchersTest, WindowTellsAReceiptThatFails) {
    db.exec("alter table EMPRESA drop CNPJ");
    TFormDebCreFunc form;
    form.DBLookupComboBox1->setCurrentIndex(0);
    form.NoPapel->setChecked(true);
    form.Edit2->setText("VALE");
    form.Edit3->setText("5");
    support::MessageRecorder messages([](const QString &) { return true; });
    EXPECT_TRUE(form.BitBtn1Click());
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(messages.texts()[0], "Deseja Imprimir recibo?");
    EXPECT_TRUE(messages.texts()[1].startsWith("|   Erro no preenchimento...    |\n")) << messages.texts()[1].toStdString();
    EXPECT_EQ(Rows().rows.size(), 1);
    EXPECT_TRUE(form.Edit2->text().isEmpty());
    EXPECT_TRUE(form.Edit3->text().isEmpty());
}

// The statement window: nothing without an employee; the roll in the text
// preview, then the page, both ending on the same balance.
TEST_F(EmployeeVouchersTest, StatementWindowOnRollAndPage) {
    fb::Attachment &att = db.logon().Connection();
    RecordVoucher(att, Make(7, QDate(2026, 5, 1), "adiantamento", 10000, VoucherKind::Debit));
    RecordVoucher(att, Make(7, QDate(2026, 5, 20), "acerto", 3000, VoucherKind::Credit));
    TFormValeFic form;
    ASSERT_TRUE(support::ShowActive(&form));
    EXPECT_EQ(form.DateTimePicker1->date(), QDate::currentDate().addDays(-30));
    {
        support::MessageRecorder messages;
        EXPECT_TRUE(form.BitBtn2Click());
        EXPECT_TRUE(messages.seen.empty());
    }
    form.DBLookupComboBox1->setCurrentIndex(0);
    EXPECT_EQ(form.Edit1->text().trimmed(), "70,00");
    form.DateTimePicker1->setDate(QDate(2026, 5, 10));
    QStringList roll;
    auto preview = support::WhenShown<TFormVisao>([&roll](TFormVisao *v) {
        roll = v->Lines();
        v->close();
    });
    EXPECT_TRUE(form.BitBtn2Click());
    EXPECT_TRUE(preview->handled);
    EXPECT_TRUE(roll.contains("            Saldo anterior      100,00"));
    EXPECT_TRUE(roll.contains("       Saldo devedor Total       70,00"));

    form.RadioGroup1.item1->setChecked(true);
    QStringList page;
    auto pages = support::WhenShown<report::TFormPreview>([&page](report::TFormPreview *p) {
        page = p->layout().texts();
        p->close();
    });
    EXPECT_TRUE(form.BitBtn2Click());
    EXPECT_TRUE(pages->handled);
    EXPECT_TRUE(page.contains("7 - ANA SOUZA"));
    EXPECT_EQ(page.last(), "70,00");
}

} // namespace
