// Removing items from a tab: the rows after each kind of choice, a failure
// half-way, a quantity changed meanwhile at another workstation, the
// window's selection rules, its ticket through a port file, and the order
// screen's "Excluir Item".
#include "TabCancelFixture.h"
#include "closing/TabMaintenance.h"
#include "closing/UnitExcItemCom.h"
#include "orders/UnitBalcao.h"
#include "platform/NumberText.h"
#include "support/ModalDriver.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

using closing::RemovalLine;
using tabcancel::OrderSeed;

class TabCancelItemsTest : public tabcancel::Fixture {
protected:
    // The tab's lines as the window reads them, with the quantities chosen by code.
    QVector<RemovalLine> Chosen(const QMap<QString, double> &remove) {
        QVector<RemovalLine> lines = closing::ReadRemovalLines(db.logon(), "000005");
        for (RemovalLine &l : lines)
            l.remove = remove.value(l.codigo, 0);
        return lines;
    }
    closing::RemovedItems Remove(const QMap<QString, double> &remove, const QString &reason = "ERRO DO GARCOM") {
        return closing::RemoveItems(db.logon(),
                                    {"000005", reason, "gerente", QDateTime::currentDateTime(), Chosen(remove)});
    }
};

const QStringList kOther{"CABMESA 000012", "MESA 000012 11 4", "MESA 000012 12 0", "COZINHA2 000012 601 4"};

QStringList With(QStringList rows, const QStringList &tab) {
    rows = tab + rows;
    std::sort(rows.begin(), rows.end(), [](const QString &a, const QString &b) {
        // CABMESA, MESA, COZINHA2, ACOMPMESA as Tabs() lists them
        auto rank = [](const QString &s) {
            return s.startsWith("CABMESA") ? 0 : s.startsWith("MESA") ? 1 : s.startsWith("COZINHA2") ? 2 : 3;
        };
        return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
    });
    return rows;
}

TEST_F(TabCancelItemsTest, TheRowsAfterEachChoice) {
    const struct {
        const char *name;
        QMap<QString, double> remove;   // by product code
        QStringList log;                // OPERADOR|MOTIVO|CAIXA|ACAO, one per line removed
        QStringList items;              // NOMEPRODUTO|COMANDA|QUANT|VALOR
        QStringList tab;                // what is left of 000005
    } cases[] = {
        {"2 of 3: the line keeps 1, its monitor keeps 1",
         {{"10", 2}},
         {"gerente|ERRO DO GARCOM|7|" + QString("C:000005 UN:2 R$:10,00 PD:REFRIGERANTE LATA").left(40)},
         {"REFRIGERANTE LATA|000005|2|5"},
         {"CABMESA 000005", "MESA 000005 10 1", "MESA 000005 12 1", "MESA 000005 30 2", "COZINHA2 000005 501 1",
          "COZINHA2 000005 502 2", "ACOMPMESA B"}},
        {"1 of 3: exactly the newest monitor row, which goes",
         {{"10", 1}},
         {"gerente|ERRO DO GARCOM|7|" + QString("C:000005 UN:1 R$:5,00 PD:REFRIGERANTE LATA").left(40)},
         {"REFRIGERANTE LATA|000005|1|5"},
         {"CABMESA 000005", "MESA 000005 10 2", "MESA 000005 12 1", "MESA 000005 30 2", "COZINHA2 000005 501 2",
          "COZINHA2 000005 502 2", "ACOMPMESA B"}},
        {"all of a line: gone with its complements and monitor rows",
         {{"30", 2}},
         {"gerente|ERRO DO GARCOM|7|C:000005 UN:2 R$:50,00 PD:BATATA FRITA"},
         {"BATATA FRITA|000005|2|25"},
         {"CABMESA 000005", "MESA 000005 10 3", "MESA 000005 12 1", "COZINHA2 000005 501 2",
          "COZINHA2 000005 501 1"}},
        {"three lines, a fraction among them",
         {{"10", 1.5}, {"30", 1}, {"12", 1}},
         {"gerente|ERRO DO GARCOM|7|C:000005 UN:1 R$:3,00 PD:AGUA MINERAL",
          "gerente|ERRO DO GARCOM|7|C:000005 UN:1 R$:25,00 PD:BATATA FRITA",
          "gerente|ERRO DO GARCOM|7|" + QString("C:000005 UN:1,5 R$:7,50 PD:REFRIGERANTE LATA").left(40)},
         {"AGUA MINERAL|000005|1|3", "BATATA FRITA|000005|1|25", "REFRIGERANTE LATA|000005|1.5|5"},
         {"CABMESA 000005", "MESA 000005 10 1.5", "MESA 000005 30 1", "COZINHA2 000005 501 1.5",
          "COZINHA2 000005 502 1", "ACOMPMESA B"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Seed();
        const closing::RemovedItems done = Remove(c.remove);
        EXPECT_EQ(Log(), c.log);
        const QList<int> ids = LogIds();
        ASSERT_EQ(ids.size(), c.items.size());
        EXPECT_EQ(QList<int>(done.logIds.begin(), done.logIds.end()), ids);
        QStringList items;
        for (int i = 0; i < ids.size(); ++i) {
            QStringList f = c.items[i].split('|');
            items << QStringList{QString::number(ids[i]), f[0], f[1], QString::number(gerente), f[2], f[3]}.join('|');
        }
        EXPECT_EQ(Items(), items);  // each pointing to its own event
        QStringList tab = c.tab;
        tab.replaceInStrings("ACOMPMESA B", "ACOMPMESA " + QString::number(batata));
        EXPECT_EQ(Tabs(), With(kOther, tab));
    }

    // Nothing chosen: refused, nothing written.
    Seed();
    const QStringList before = Tabs();
    try {
        Remove({});
        ADD_FAILURE() << "not refused";
    } catch (const closing::TabChangeRefused &e) {
        EXPECT_EQ(e.message(), "Selecione pelo menos um produto e informe quanto deseja remover.");
    }
    EXPECT_EQ(Tabs(), before);
    EXPECT_TRUE(Log().isEmpty());
}

TEST_F(TabCancelItemsTest, AFailureHalfWayLeavesTheTabAsItWas) {
    const QStringList before = Tabs();
    FailSecondAuditLine();
    EXPECT_THROW(Remove({{"10", 3}, {"30", 1}}), fb::Error);
    EXPECT_EQ(Tabs(), before);
    EXPECT_TRUE(Log().isEmpty());
    EXPECT_TRUE(Items().isEmpty());
}

// Another workstation changes the line after the window read it: the
// removal applies to what is stored now, and one that no longer fits is
// refused with nothing written.
TEST_F(TabCancelItemsTest, AQuantityChangedAtAnotherWorkstationIsNotOverwritten) {
    TLogon other;
    other.askConnectionProblem = [] { return false; };
    ASSERT_TRUE(other.ConnectTo(db.path()));
    const QVector<RemovalLine> read = Chosen({{"10", 2}});  // the window read 3

    other.Connection().execute("update mesa set quant = quant + 2 where id = ?", {refri});
    closing::RemoveItems(db.logon(), {"000005", "", "gerente", QDateTime::currentDateTime(), read});
    EXPECT_DOUBLE_EQ(db.scalar("select quant from mesa where id = ?", {refri}).toDouble(), 3.0);  // 5 - 2

    other.Connection().execute("update mesa set quant = 1 where id = ?", {refri});
    const int logs = Log().size();
    EXPECT_THROW(closing::RemoveItems(db.logon(), {"000005", "", "gerente", QDateTime::currentDateTime(), read}),
                 closing::TabChangeRefused);
    EXPECT_DOUBLE_EQ(db.scalar("select quant from mesa where id = ?", {refri}).toDouble(), 1.0);
    EXPECT_EQ(Log().size(), logs);
}

// The window: lines in name order, the buttons of the selection, typed
// quantities, then the removal and its ticket.
TEST_F(TabCancelItemsTest, TheWindowsSelectionAndTicket) {
    support::MessageRecorder messages;
    TFormExcItemCom f;
    f.Label5->setText("000005");
    f.Authoriser = "GERENTE";
    ASSERT_TRUE(support::ShowActive(&f));
    EXPECT_EQ(f.windowTitle(), "Remover itens da comanda");
    ASSERT_EQ(f.Mesa().size(), 3);
    EXPECT_EQ(f.Mesa()[0].nomep, "AGUA MINERAL");
    EXPECT_EQ(f.Mesa()[2].nomep, "REFRIGERANTE LATA");
    EXPECT_EQ(f.CurrentRow(), 0);

    // "-" at 0 stays 0; "+" stops at the available quantity; a double-click
    // there keeps it and warns.
    EXPECT_FALSE(f.BtnMenos->isEnabled());
    f.BtnMenosClick();
    EXPECT_EQ(f.Mesa()[0].remove, 0);
    f.BtnMais->click();
    EXPECT_EQ(f.Edit2->text(), "1");
    EXPECT_FALSE(f.BtnMais->isEnabled());
    EXPECT_TRUE(messages.texts().isEmpty());
    f.DBGrid1DblClick();
    EXPECT_EQ(f.Mesa()[0].remove, 1);
    EXPECT_EQ(messages.texts(), QStringList{TFormExcItemCom::TooMuchText()});
    f.BtnLimpar->click();
    EXPECT_EQ(f.Mesa()[0].remove, 0);

    // Typed quantities on REFRIGERANTE (3): "1.5" and "1,5" read alike; 9 is
    // cut with the warning; text is refused and the stored value comes back.
    f.SetCurrentRow(2);
    const struct {
        const char *typed;
        double stored;
        QString warning;
    } typed[] = {
        {"1.5", 1.5, ""}, {"1,5", 1.5, ""}, {"9", 3, TFormExcItemCom::TooMuchText()},
        {"abc", 3, TFormExcItemCom::InvalidText()}, {"-2", 0, ""}, {"2", 2, ""},
    };
    for (const auto &t : typed) {
        SCOPED_TRACE(t.typed);
        const auto seen = messages.texts().size();
        f.Edit2->setText(t.typed);
        f.SpeedButton1->click();
        EXPECT_EQ(f.Mesa()[2].remove, t.stored);
        EXPECT_EQ(messages.texts().mid(seen), t.warning.isEmpty() ? QStringList() : QStringList{t.warning});
        EXPECT_EQ(f.Edit2->text(), FormatFloat("0.###", t.stored));
    }
    // A quantity typed and not applied counts on confirming.
    f.SetCurrentRow(1);
    f.BtnTudo->click();
    EXPECT_EQ(f.Mesa()[1].remove, 2);
    f.SetCurrentRow(0);
    f.Edit2->setText("1");
    QTest::keyClicks(f.Edit1, "cliente reclamou");
    QFile::remove(port());
    const auto seen = messages.texts().size();
    f.BitBtn2->click();
    EXPECT_EQ(messages.texts().mid(seen), QStringList{"Deseja imprimir comprovante ?"});
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Tabs(), With(kOther, {"CABMESA 000005", "MESA 000005 10 1", "COZINHA2 000005 501 1"}));
    EXPECT_EQ(slips::PortLines(port()),
              (QStringList{"****     EXCLUIR ITEM COMANDA   *****", "CANTINA DO PORTO", "RUA DAS FLORES, 100",
                           "SANTOS  -  SP", "--------------------------------------", "Mesa    :000005",
                           "Garcom  :5", "Produto :AGUA MINERAL", "Total R$:3,00", "Quant   :1", "",
                           "Garcom  :3", "Produto :BATATA FRITA", "Total R$:50,00", "Quant   :2", "",
                           "Garcom  :3", "Produto :REFRIGERANTE LATA", "Total R$:10,00", "Quant   :2", "",
                           "Observacao:", " CLIENTE RECLAMOU", "", "", "--------------------------------------",
                           "Ass. Gerencia", "", "", "", ""}));
}

// Opened with the focus in the list, a keyboard alone removes an item: the
// arrow keys choose the line, Tab goes on to the quantity, its buttons and
// the reason without changing the line, Enter confirms.
TEST_F(TabCancelItemsTest, AKeyboardAloneRemovesAnItem) {
    support::MessageRecorder messages([](const QString &) { return false; });
    TFormExcItemCom f;
    f.Label5->setText("000005");
    f.Authoriser = "GERENTE";
    ASSERT_TRUE(support::ShowActive(&f));
    ASSERT_TRUE(f.DBGrid1->hasFocus());
    const QStringList before = Tabs();
    QTest::keyClick(f.DBGrid1, Qt::Key_Down);
    QTest::keyClick(f.DBGrid1, Qt::Key_Down);
    ASSERT_EQ(f.CurrentRow(), 2);
    QTest::keyClick(f.DBGrid1, Qt::Key_Tab);
    ASSERT_TRUE(f.Edit2->hasFocus());
    QTest::keyClicks(f.Edit2, "2");
    QStringList reached;
    while (!f.Edit1->hasFocus() && reached.size() < 12) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(f.CurrentRow(), 2);
    for (const char *name : {"BtnMais", "BtnTudo", "Edit1"})
        EXPECT_TRUE(reached.contains(name)) << name << " " << reached.join(' ').toStdString();
    // "-" is reached once there is a quantity to take from.
    f.Edit2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.Edit2, Qt::Key_Backtab);
    EXPECT_TRUE(f.BtnMenos->hasFocus());
    EXPECT_EQ(f.CurrentRow(), 2);
    f.Edit1->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f.Edit1, "cliente reclamou");
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(messages.texts(), QStringList{"Deseja imprimir comprovante ?"});
    EXPECT_NE(Tabs(), before);
}

TEST_F(TabCancelItemsTest, AnEmptyTabOffersNothingToChoose) {
    support::MessageRecorder messages;
    TFormExcItemCom f;
    f.Label5->setText("VIP 1");
    ASSERT_TRUE(support::ShowActive(&f));
    for (QWidget *w : std::initializer_list<QWidget *>{f.Edit2, f.BtnMenos, f.BtnMais, f.BtnTudo, f.BtnLimpar,
                                                       f.SpeedButton1})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    f.BitBtn2->click();
    EXPECT_EQ(messages.texts(), QStringList{closing::NothingChosenText()});
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(Log().isEmpty());
}

// "Excluir Item" on the order screen with the prompt waived: the window
// for the selected tab, the operator recorded, the tab reloaded.
TEST_F(TabCancelItemsTest, TheOrderScreensButtonRecordsTheOperatorWhenThePromptIsWaived) {
    OrderSeed::Options(db, 0, 1);
    TFormBalcao screen;
    AuthoriserName = "ANTIGO";  // left over from an earlier prompt
    screen.Edit1->setText("000005");
    support::MessageRecorder messages([](const QString &) { return false; });
    auto window = support::WhenShown<TFormExcItemCom>([](TFormExcItemCom *f) {
        EXPECT_EQ(f->Label5->text(), "000005");
        f->SetCurrentRow(2);
        f->BtnMaisClick();
        f->BitBtn2->click();
    });
    screen.SpeedButton21Click();
    EXPECT_TRUE(window->handled);
    EXPECT_EQ(Log(), QStringList{"JOSE||7|" + QString("C:000005 UN:1 R$:5,00 PD:REFRIGERANTE LATA").left(40)});
}

} // namespace
