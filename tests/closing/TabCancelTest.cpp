// Cancelling a whole tab: the audit rows and what is left of the tabs, a
// failure half-way, the window with its ticket through a port file, and the
// order screen's command naming who authorised it.
#include "TabCancelFixture.h"
#include "RulesFixture.h"
#include "closing/TabMaintenance.h"
#include "closing/UnitExcCom.h"
#include "orders/UnitBalcao.h"
#include "support/ModalDriver.h"
#include "support/WindowDriver.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

namespace {

using closing::CancelTabInput;
using tabcancel::OrderSeed;

class TabCancelTest : public tabcancel::Fixture {};

const QStringList kOtherTab{"CABMESA 000012", "MESA 000012 11 4", "MESA 000012 12 0", "COZINHA2 000012 601 4"};

TEST_F(TabCancelTest, TheAuditRowsAndTheTabGone) {
    const QString reason30 = QStringLiteral("CLIENTE FOI EMBORA SEM PAGAR X");  // 30 characters
    const QStringList lines{"AGUA MINERAL|000005|U|1|3", "BATATA FRITA|000005|U|2|25", "REFRIGERANTE LATA|000005|U|3|5"};
    const struct {
        const char *name;
        QString label, reason, authoriser;
        bool cashRow;         // CONTCAIXA has its row
        QString log;          // OPERADOR|MOTIVO|CAIXA|ACAO
        QString user;         // ITEMDELETE.COSUSER ("G": the user GERENTE)
        QStringList items;    // NOMEPRODUTO|COMANDA|COSUSER|QUANT|VALOR in name order
        QStringList left;     // the tabs afterwards
    } cases[] = {
        {"three lines; the reason cut after the label", " 000005 ", reason30, "gerente", true,
         "gerente|000005 CLIENTE FOI E|7|Cmd Excl :000005", "G", lines, kOtherTab},
        {"an authoriser who is no user; no cash period row", "000005", "ERRO", "FULANO", false,
         "FULANO|000005 ERRO|0|Cmd Excl :000005", "0", lines, kOtherTab},
        {"a label holding nothing: the event alone", "VIP 9", "", "gerente", true,
         "gerente|VIP 9|7|Cmd Excl :VIP 9", "", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Seed();
        if (!c.cashRow)
            db.exec("delete from contcaixa");
        const QStringList before = Tabs();
        const closing::CancelledTab done =
            closing::CancelTab(db.logon(), {c.label, c.reason, c.authoriser, QDateTime::currentDateTime()});

        ASSERT_EQ(LogIds(), QList<int>{done.logId});
        EXPECT_EQ(Log(), QStringList{c.log});
        const QString hora = db.scalar("select hora from log").toString();
        EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(hora).hasMatch())
            << hora.toStdString();
        QStringList items;
        for (QString i : c.items)
            items << QString::number(done.logId) + "|" +
                         i.replace("|U|", "|" + (c.user == "G" ? QString::number(gerente) : c.user) + "|");
        EXPECT_EQ(Items(), items);
        EXPECT_EQ(Tabs(), c.left.isEmpty() ? before : c.left);
        if (!c.cashRow)
            OrderSeed::OpenCash(db);
    }
}

// A failure half-way (the second audit line refused) leaves no audit row and
// the tab exactly as it was.
TEST_F(TabCancelTest, AFailureHalfWayLeavesTheTabAsItWas) {
    const QStringList before = Tabs();
    FailSecondAuditLine();
    EXPECT_THROW(closing::CancelTab(db.logon(), {"000005", "X", "gerente", QDateTime::currentDateTime()}),
                 fb::Error);
    EXPECT_EQ(Tabs(), before);
    EXPECT_TRUE(Log().isEmpty());
    EXPECT_TRUE(Items().isEmpty());
}

// A label longer than any tab's is refused by the routine, naming the label
// field, and writes nothing; the window keeps such a label from being typed.
TEST_F(TabCancelTest, ALabelLongerThanAnyTabsIsRefused) {
    const QStringList before = Tabs();
    try {
        closing::CancelTab(db.logon(), {QString(31, '5'), "X", "gerente", QDateTime::currentDateTime()});
        ADD_FAILURE() << "cancelled";
    } catch (const closing::TabChangeRefused &r) {
        EXPECT_EQ(r.message(), "Comanda longa demais: no máximo 30 caracteres.");
        EXPECT_EQ(r.field(), "Edit2");
    }
    EXPECT_EQ(Tabs(), before);
    EXPECT_TRUE(Log().isEmpty());
    TFormExcCom f;
    ASSERT_TRUE(support::ShowActive(&f));
    f.Edit2->setFocus();
    QTest::keyClicks(f.Edit2, QString(40, 'A'));
    EXPECT_EQ(f.Edit2->text(), QString(30, 'A'));
    f.close();
}

// The ticket, with and without the items, through the port; the window
// normalises the typed label; a failed print is offered again and the
// cancellation stays.
TEST_F(TabCancelTest, TheWindowAndItsTicket) {
    const QString refri = QStringLiteral("3    ") + " " + "5,00   " + " " + "REFRIGERANTE LATA       ";
    const QString agua = QStringLiteral("1    ") + " " + "3,00   " + " " + "AGUA MINERAL            ";
    const QString batata = QStringLiteral("2    ") + " " + "25,00  " + " " + "BATATA FRITA            ";
    const struct {
        const char *name;
        QString typed;
        bool items;
        QStringList block;
    } cases[] = {
        {"with items", "5", true, {"Produtos", agua, batata, refri}},
        {"without items", "000005", false, {""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Seed();
        QFile::remove(port());
        support::MessageRecorder messages;
        TFormExcCom f;
        f.Edit2->setText(c.typed);
        f.Label6->setText("000005");
        f.Authoriser = "GERENTE";
        ASSERT_TRUE(support::ShowActive(&f));
        EXPECT_EQ(f.windowTitle(), "Excluir Comanda");
        EXPECT_TRUE(f.RadioSim->isChecked());
        f.Edit2->setFocus();
        QTest::keyClick(f.Edit2, Qt::Key_Return);  // leaving the field normalises it
        EXPECT_EQ(f.Edit2->text(), "000005");
        QTest::keyClicks(f.Edit1, "conta errada");
        f.RadioNao->setChecked(!c.items);
        f.BitBtn2->click();

        EXPECT_EQ(messages.texts(), QStringList{"Deseja imprimir comprovante ?"});
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(Tabs(), kOtherTab);
        QStringList ticket{"****     EXCLUIR COMANDA/MESA    *****", "CANTINA DO PORTO", "RUA DAS FLORES, 100",
                           "SANTOS  -  SP", "--------------------------------------", "Mesa :000005",
                           "Garcom :000005", "Observacao:", " CONTA ERRADA"};
        ticket << c.block << "" << "" << "--------------------------------------" << "Ass. Gerencia" << "" << ""
               << "" << ""
               << "\x1bvd";
        EXPECT_EQ(slips::PortLines(port()), ticket);
    }

    // A port that cannot be written: reported and offered again; "Não" ends
    // it with the tab cancelled all the same.
    Seed();
    db.root().writeBytes("rizav/portas.INI", slips::Crlf({"", out.filePath("no/such/folder/lpt")}));
    int asked = 0;
    support::MessageRecorder messages(
        [&](const QString &text) { return text != "Deseja imprimir comprovante ?" || ++asked == 1; });
    TFormExcCom f;
    f.Edit2->setText("000005");
    ASSERT_TRUE(support::ShowActive(&f));
    f.BitBtn2->click();
    ASSERT_EQ(messages.texts().size(), 3);
    EXPECT_EQ(messages.texts()[2], "Deseja imprimir comprovante ?");
    EXPECT_TRUE(messages.texts()[1].contains("A exclusão da comanda foi gravada.")) << messages.texts()[1].toStdString();
    EXPECT_EQ(Tabs(), kOtherTab);
    EXPECT_EQ(Log().size(), 1);
}

// The order screen's command: the audit names who authorised THIS command,
// the supervisor of its prompt or, with the prompt waived, the operator;
// never a name left from an earlier prompt. Afterwards the tab field is empty.
TEST_F(TabCancelTest, TheCommandRecordsWhoAuthorisedIt) {
    const struct {
        const char *name;
        int scc4;
        QString recorded;
    } cases[] = {
        {"prompt waived", 2, "JOSE"},
        {"supervisor of the prompt", 0, "GERENTE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Seed();
        OrderSeed::Options(db, 0, c.scc4);
        LoginRights = CurrentRights = 0;
        TFormBalcao screen;
        screen.Timer1Timer();  // its first refresh, which empties the tab field, is over
        AuthoriserName = "ANTIGO";  // left over from an earlier prompt
        screen.Edit1->setText("000005");
        std::shared_ptr<support::Expectation> prompt;
        if (c.scc4 == 0)
            prompt = rules::AnswerPrompt("GERENTE", "ger");
        support::MessageRecorder messages([](const QString &) { return false; });
        auto window = support::WhenShown<TFormExcCom>([](TFormExcCom *f) {
            EXPECT_EQ(f->Edit2->text(), "000005");
            EXPECT_EQ(f->Label6->text(), "000005");
            f->Edit1->setText("DUPLICADA");
            f->BitBtn2->click();
        });
        EXPECT_TRUE(screen.ClickCommand("dxBarLargeButton261"));
        EXPECT_TRUE(window->handled);
        if (prompt) {
            EXPECT_TRUE(prompt->handled);
        }
        EXPECT_EQ(Log(), QStringList{c.recorded + "|000005 DUPLICADA|7|Cmd Excl :000005"});
        EXPECT_EQ(screen.Edit1->text(), "");
        EXPECT_EQ(Tabs(), kOtherTab);
    }
}

} // namespace
