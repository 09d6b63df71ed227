// Advance payments: the ANTECIPADO row and its receipt through a port file,
// the tab and amount checks, a row that could not be written (nothing
// printed, the window stays), a receipt that could not be printed (the row
// stays, the window closes), and the order screen's command.
#include "closing/UnitPagaantes.h"
#include "shell/Passwords.h"
#include "support/ModalDriver.h"
#include "support/RecordingPrinter.h"
#include "support/TestRows.h"
#include "support/WindowDriver.h"
#include "RulesFixture.h"
#include "SlipFixture.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <optional>

using support::OrderSeed;

namespace {

using slips::Crlf;
using slips::PortLines;

QStringList Receipt(const QString &label, const QString &payer, const QString &value) {
    QStringList lines{"RECIBO PAGTO PACIAL",
                      "CANTINA DO PORTO",
                      "RUA DAS FLORES, 100",
                      "SANTOS  -  SP",
                      "=========================================",
                      "",
                      "Mesa       " + label,
                      "",
                      "Data       " + QDate::currentDate().toString("dd/MM/yy"),
                      "",
                      "Pagante  " + payer,
                      "",
                      "Valor      " + value,
                      "",
                      "",
                      "Caixa __________________________"};
    for (int i = 0; i < 4; ++i)
        lines << QString();
    return lines;
}

// The restaurant with its tabs (000012 has id `tab12`), a second payment
// form, the company header of the receipt, and the receipt sent to a port
// file through portas.INI line 1.
class PagaantesTest : public slips::SlipTest {
protected:
    PagaantesTest() {
        OrderSeed::RestaurantWithTabs(db);
        tab12 = db.scalar("select id from cabmesa where mesa = '000012'").toInt();
        db.exec("insert into formapaga (id, cd, nome, valor, bx, dav) "
                "values (gen_id(formapaga, 1), 3, 'CARTAO CREDITO', 99, 'S', 'N')");
        CompanyName = QStringLiteral("CANTINA DO PORTO");
        CompanyAddress = QStringLiteral("RUA DAS FLORES, 100");
        CompanyCity = QStringLiteral("SANTOS");
        CompanyState = QStringLiteral("SP");
    }

    std::unique_ptr<TFormPagaantes> Show(const QString &label) {
        auto f = std::make_unique<TFormPagaantes>(nullptr);
        f->Edit1->setText(label);
        EXPECT_TRUE(support::ShowActive(f.get()));
        return f;
    }
    // ANTECIPADO as "IDMESA|CLIENTE|TIPO|VALOR".
    QStringList Rows() {
        QStringList rows;
        for (const auto &r : db.query("select idmesa, cliente, tipo, valor from antecipado order by id").rows)
            rows << QStringList{r[0].toString(), r[1].toString(), r[2].toString(), QString::number(r[3].toDouble())}
                        .join('|');
        return rows;
    }

    int tab12 = 0;
};

} // namespace

TEST_F(PagaantesTest, AnAdvanceIsRecordedAndItsReceiptPrinted) {
    OrderSeed::Advance(db, tab12, 20.0);
    support::MessageRecorder messages;
    auto f = Show("000012");
    EXPECT_EQ(f->windowTitle(), ".: Pagamento Parcial :. ");
    EXPECT_EQ(f->Panel2->text(), "Antecipação de Pagamento");
    EXPECT_EQ(f->Edit3->text(), "PAG CLIENTE");
    EXPECT_EQ(f->Edit2->text(), "0");
    EXPECT_EQ(f->Label4->text(), "20,00");
    ASSERT_EQ(f->DBGrid1->rowCount(), 1);
    EXPECT_EQ(f->DBGrid1->item(0, 0)->text(), "CONSUMIDOR");
    // Opening the window zeroes the payment forms' scratch totals.
    EXPECT_EQ(db.scalar("select sum(valor) from formapaga").toDouble(), 0.0);
    ASSERT_EQ(f->ComboBox1->count(), 2);
    EXPECT_EQ(f->ComboBox1->currentText(), "01 DINHEIRO");
    f->ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(f->ComboBox1->currentText(), "03 CARTAO CREDITO");

    f->Edit2->setFocus();
    f->Edit2->selectAll();
    QTest::keyClicks(f->Edit2, "25.5");
    EXPECT_EQ(f->Edit2->text(), "25,5");
    QTest::keyClick(f->Edit2, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->BitBtn1);
    f->BitBtn1->click();

    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->Edit2->text(), "25,50");
    EXPECT_EQ(Rows(), (QStringList{QString("%1|CONSUMIDOR|01|20").arg(tab12),
                                   QString("%1|PAG CLIENTE/03 CARTAO CREDITO|03|25.5").arg(tab12)}));
    EXPECT_EQ(PortLines(port()), Receipt("000012", "PAG CLIENTE/03 CARTAO CREDITO", "25,50"));
    EXPECT_TRUE(printer->jobs.isEmpty());

    // The next opening lists both and shows their sum.
    auto again = Show("000012");
    EXPECT_EQ(again->Label4->text(), "45,50");
    EXPECT_EQ(again->DBGrid1->rowCount(), 2);
}

TEST_F(PagaantesTest, ATypedTableNumberIsTheTabOfSixDigits) {
    support::MessageRecorder messages;
    auto f = Show("");
    EXPECT_EQ(f->Edit1->text(), "0");  // an empty label shows as "0"
    f->Edit1->setFocus();
    f->Edit1->selectAll();
    QTest::keyClicks(f->Edit1, "12");
    QTest::keyClick(f->Edit1, Qt::Key_Return);  // to the amount, leaving the field
    EXPECT_EQ(f->Edit1->text(), "000012");
    EXPECT_EQ(QApplication::focusWidget(), f->Edit2);
    f->Edit2->setText("-5");  // negative amounts are accepted
    f->BitBtn1Click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(Rows(), QStringList{QString("%1|PAG CLIENTE/01 DINHEIRO|01|-5").arg(tab12)});
}

// Input that records nothing: the message, the focus back in the field, the
// window open, no row and no receipt.
TEST_F(PagaantesTest, RefusedInputRecordsNothing) {
    const struct {
        const char *name;
        QString label, amount, payer;
        QString message;
        bool focusLabel;
    } cases[] = {
        {"blank tab", "  ", "10", "PAG CLIENTE", "      Informe uma mesa!    ", true},
        {"tab not open", "77", "10", "PAG CLIENTE", "      Informe uma mesa Já Aberta!    ", true},
        {"label longer than any tab's", QString(40, 'A'), "10", "PAG CLIENTE",
         "      Informe uma mesa Já Aberta!    ", true},
        {"amount 0", "000012", "0", "PAG CLIENTE", "      Informe um Valor Valido!    ", false},
        {"amount not a number", "000012", "1O", "PAG CLIENTE", "      Informe um Valor Valido!    ", false},
        // A character the database's character set cannot hold: the row
        // cannot be written.
        {"row refused", "000012", "10", QStringLiteral("ANA \u2713"), "|      Erro no Preenchimento     |", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto f = Show("000012");
        support::MessageRecorder messages;
        f->Edit1->setText(c.label);
        f->Edit2->setText(c.amount);
        f->Edit3->setText(c.payer);
        f->BitBtn1Click();
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        EXPECT_EQ(messages.titles(), QStringList{"ATENÇÃO"});
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->focusWidget(), c.focusLabel ? static_cast<QWidget *>(f->Edit1) : f->Edit2);
        EXPECT_TRUE(Rows().isEmpty());
        EXPECT_FALSE(QFile::exists(port()));
    }
    // "0,00" is a value.
    support::MessageRecorder messages;
    auto f = Show("000012");
    f->Edit2->setText("0,00");
    f->BitBtn1Click();
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(Rows().size(), 1);
}

// A payer and payment form text longer than CLIENTE is cut to its 30
// characters; "Nao Imprimir" records without a receipt.
TEST_F(PagaantesTest, LongPayerTextIsCutAndNaoImprimirPrintsNothing) {
    db.exec("update formapaga set nome = 'CARTAO CREDITO PARCE' where cd = 3");
    Destination(QStringLiteral("  Nao Imprimir "));
    support::MessageRecorder messages;
    auto f = Show("000005");
    QTest::keyClicks(f->Edit3, "x");  // the name is full: 15 characters at most
    f->Edit3->clear();
    QTest::keyClicks(f->Edit3, "joao da silva santos");
    EXPECT_EQ(f->Edit3->text(), "JOAO DA SILVA S");
    f->ComboBox1->setCurrentIndex(1);
    f->Edit2->setText("12,345");
    f->BitBtn1Click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_FALSE(f->isVisible());
    const int tab5 = db.scalar("select id from cabmesa where mesa = '000005'").toInt();
    EXPECT_EQ(Rows(), QStringList{QString("%1|JOAO DA SILVA S/03 CARTAO CRED|03|12.35").arg(tab5)});
    EXPECT_FALSE(QFile::exists(port()));
    EXPECT_TRUE(printer->jobs.isEmpty());
}

// The advance is recorded before the receipt is printed: a receipt that does
// not reach its port is reported, and the window closes so that confirming
// again cannot record the money twice.
TEST_F(PagaantesTest, AReceiptThatFailsKeepsTheAdvanceAndCloses) {
    db.root().writeBytes("rizav/portas.INI", Crlf({"", out.filePath("no/such/folder/caixa.prn")}));
    support::MessageRecorder messages;
    auto f = Show("000012");
    f->Edit2->setText("30");
    f->BitBtn1Click();
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(Rows(), QStringList{QString("%1|PAG CLIENTE/01 DINHEIRO|01|30").arg(tab12)});
}

// A tab paid (removed) at another workstation after the window checked it
// gets no advance.
TEST_F(PagaantesTest, NoAdvanceForATabThatIsGone) {
    const auto recorded = closing::RecordAdvance("000012", "PAG CLIENTE", "01 DINHEIRO", Money::fromCents(1000));
    EXPECT_TRUE(recorded.recorded);
    EXPECT_EQ(recorded.tabId, tab12);
    EXPECT_EQ(db.scalar("select id from antecipado").toInt(), recorded.id);
    db.exec("delete from cabmesa where mesa = '000012'");
    const auto gone = closing::RecordAdvance("000012", "PAG CLIENTE", "01 DINHEIRO", Money::fromCents(1000));
    EXPECT_FALSE(gone.recorded);
    // A label longer than any tab's names none.
    const QString tooLong(31, '1');
    EXPECT_EQ(closing::OpenTabId(tooLong), 0);
    EXPECT_FALSE(closing::RecordAdvance(tooLong, "PAG CLIENTE", "01 DINHEIRO", Money::fromCents(1000)).recorded);
    EXPECT_EQ(Rows().size(), 1);
}

class PagaantesCommand : public rules::ScreenTest {};

TEST_F(PagaantesCommand, WaivedOrAuthorisedTheWindowOpensOnTheTab) {
    OrderSeed::RestaurantWithTabs(db);
    support::InsertUser(db, "CAIXA", HashPassword("cx"), "N", 32);
    support::InsertUser(db, "GARCOM", HashPassword("ga"), "N", 16);
    QStringList setup(20);
    setup[15] = QStringLiteral("Nao Imprimir");
    db.root().writeBytes("rizav/setup.INI", Crlf(setup));
    Open();
    const auto answer = rules::AnswerPrompt;
    support::MessageRecorder messages;
    const int tab5 = db.scalar("select id from cabmesa where mesa = '000005'").toInt();

    // Without the right: no window and no message.
    form->Edit1->setText("000005");
    auto refused = answer("GARCOM", "ga");
    // The command is done when the click returns: a window it did not open
    // is not waited for.
    auto none = support::WhenShown<TFormPagaantes>([](TFormPagaantes *p) { p->BitBtn2Click(); }, 0);
    form->dxBarLargeButton67Click();
    EXPECT_TRUE(refused->handled);
    EXPECT_FALSE(none->handled);
    none->cancel();
    EXPECT_TRUE(messages.texts().isEmpty());

    // With it: the tab's stored label, and the screen shows the advance.
    auto allowed = answer("CAIXA", "cx");
    auto window = support::WhenShown<TFormPagaantes>([](TFormPagaantes *p) {
        EXPECT_EQ(p->Edit1->text(), "000005");
        p->Edit2->setText("15");
        p->BitBtn1Click();
    });
    form->dxBarLargeButton67Click();
    EXPECT_TRUE(allowed->handled);
    EXPECT_TRUE(window->handled);
    EXPECT_EQ(form->Edit1->text(), "000005");
    EXPECT_EQ(form->Label37->text(), "15,00");
    EXPECT_EQ(form->focusWidget(), form->Edit3);

    // Option bit 16 of SCC4: no prompt, the screen's label as it is.
    OptionMaskB = 16;
    auto waived = support::WhenShown<TFormPagaantes>([](TFormPagaantes *p) {
        EXPECT_EQ(p->Edit1->text(), "000005");
        p->Edit2->setText("5");
        p->BitBtn1Click();
    });
    form->dxBarLargeButton67Click();
    EXPECT_TRUE(waived->handled);
    QStringList rows;
    for (const auto &r : db.query("select idmesa, valor from antecipado order by id").rows)
        rows << r[0].toString() + "|" + QString::number(r[1].toDouble());
    EXPECT_EQ(rows, (QStringList{QString("%1|15").arg(tab5), QString("%1|5").arg(tab5)}));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}
