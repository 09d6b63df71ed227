// The data reset window against a real database: the operator marks groups
// and confirms, and we look at the message, the tables and what the window
// does next. What each group empties is DataResetTest's. Also the help
// window.
#include "ResetTables.h"
#include "shell/DataReset.h"
#include "shell/UnitAjuda.h"
#include "shell/UnitLimpa.h"
#include "shell/UnitMensagem.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "support/Wait.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>

using namespace resettest;

namespace {

// The window as the main window shows it.
struct Window {
    TFormLimpa f;
    Window() {
        f.show();
        QApplication::setActiveWindow(&f);
        EXPECT_TRUE(support::WaitActive(&f));
    }
    // Types the marks into the rows, as an operator does.
    void Mark(const QList<int> &rows) {
        for (int row : rows) {
            QLineEdit *e = f.RowField(row);
            e->setFocus(Qt::TabFocusReason);
            e->selectAll();
            QTest::keyClicks(e, "s");
        }
    }
    // Presses "Confirmar" and answers the message; returns its text (empty
    // when none showed).
    QString Confirm() {
        auto seen = std::make_shared<QString>();
        auto shown = support::WhenShown<TFormMensagem>([seen](TFormMensagem *m) {
            *seen = QStringLiteral("%1|%2").arg(m->Title, m->Message);
            EXPECT_EQ(m->Kind, "1");
            m->BitBtn1->click();
        });
        QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
        EXPECT_TRUE(shown->handled);
        const QString prefix = QStringLiteral("ATENÇÃO|");
        EXPECT_TRUE(seen->startsWith(prefix)) << seen->toStdString();
        return seen->mid(prefix.size());
    }
};

} // namespace

TEST(Limpa, ConfirmarEmptiesTheMarkedGroupsSaysWhichAndCloses) {
    struct Case {
        const char *label;
        QList<int> rows;
        QStringList emptied;
        QString message;
    };
    const Case cases[] = {
        {"products and cash", {1, 5}, Union({kProducts, kCash}),
         kDone + "\nArquivos zerados: Arquivo de Produtos, Controle de Caixa/Faturamento"},
        {"none marked", {}, {}, "Nenhum arquivo foi marcado com S:\nnada foi zerado."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TestDatabase db;
        const QStringList tables = FillEveryTable(db);
        Window w;
        w.Mark(c.rows);
        EXPECT_EQ(w.Confirm(), c.message);
        EXPECT_EQ(EmptyTables(db, tables), Sorted(c.emptied));
        EXPECT_FALSE(w.f.isVisible());
        EXPECT_EQ(w.f.result(), QDialog::Accepted);
    }
}

TEST(Limpa, AFailedResetKeepsTheWindowOpenWithEveryMarkForAnotherTry) {
    TestDatabase db;
    const QStringList tables = FillEveryTable(db);
    db.exec("create exception E_LIMPA_TESTE 'apagamento recusado pelo teste'");
    db.exec("create trigger T_LIMPA_TESTE for PAGARQ active before delete position 0 as "
            "begin exception E_LIMPA_TESTE; end");

    Window w;
    w.Mark({1, 4});
    const QString message = w.Confirm();
    EXPECT_TRUE(message.startsWith("Nenhum arquivo foi zerado.\n"
                                   "Arquivos NÃO zerados (nada foi apagado neles): Arquivo de Produtos, "
                                   "Contas a Pagar\n\nContas a Pagar: "))
        << message.toStdString();
    EXPECT_EQ(EmptyTables(db, tables), QStringList());

    EXPECT_TRUE(w.f.isVisible());
    EXPECT_TRUE(w.f.BitBtn3->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the wait cursor went with the failure
    for (int row = 1; row <= reset::kGroupCount; ++row)
        EXPECT_EQ(w.f.RowField(row)->text(), row == 1 || row == 4 ? "S" : "N") << row;
    w.f.BitBtn2->click();
}

TEST(Limpa, ARowLockedOnAnotherWorkstationKeepsTheWindowOpenUntilTriedAgain) {
    TestDatabase db;
    const QStringList tables = FillEveryTable(db);
    db.logon().Connection().setLockTimeout(1);
    fb::ConnectParams p;
    p.database = db.path();
    auto other = fb::Attachment::Connect(p);
    auto holder = std::make_unique<fb::Transaction>(*other);
    other->execute("update recarq set valor = 10 where id = 900", {}, holder.get());

    Window w;
    w.Mark({3});
    const QString message = w.Confirm();
    EXPECT_TRUE(message.startsWith("Nenhum arquivo foi zerado.\n"
                                   "Arquivos NÃO zerados (nada foi apagado neles): Contas a Receber\n\n"
                                   "Contas a Receber: O registro está em uso em outra estação."))
        << message.toStdString();
    EXPECT_EQ(EmptyTables(db, tables), QStringList());
    EXPECT_TRUE(w.f.isVisible());

    // The other workstation lets go; "Confirmar" again finishes the job.
    holder->rollback();
    EXPECT_EQ(w.Confirm(), kDone + "\nArquivos zerados: Contas a Receber");
    EXPECT_EQ(EmptyTables(db, tables), Sorted(kReceivables));
    EXPECT_FALSE(w.f.isVisible());
}

TEST(Limpa, FieldsTakeOnlySOrNAndEnterWalksDownToConfirmar) {
    TestDatabase db;
    Window w;
    for (int row = 1; row <= reset::kGroupCount; ++row)
        EXPECT_EQ(w.f.RowField(row)->text(), "N");
    // The focus starts in the bottom row; a lower-case s shows as S.
    ASSERT_EQ(QApplication::focusWidget(), w.f.Edit6);
    QTest::keyClicks(w.f.Edit6, "s");
    EXPECT_EQ(w.f.Edit6->text(), "S");
    QTest::keyClick(w.f.Edit6, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.f.BitBtn3);
    EXPECT_TRUE(w.f.isVisible());  // Enter in a field never confirms

    // Any other character becomes N when the field is left; Enter goes down a row.
    w.f.Edit2->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.f.Edit2, "x");
    EXPECT_EQ(w.f.Edit2->text(), "X");
    QTest::keyClick(w.f.Edit2, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.f.Edit3);
    EXPECT_EQ(w.f.Edit2->text(), "N");

    // Tab runs from the bottom row up, then the buttons.
    w.f.Edit6->setFocus(Qt::TabFocusReason);
    const QWidget *expected[] = {w.f.Edit5, w.f.Edit4, w.f.Edit3, w.f.Edit2, w.f.BitBtn2, w.f.BitBtn3};
    for (const QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    EXPECT_EQ(w.f.Label11->text(), "Marque  S para os arquivos que deseja zerar");
    EXPECT_EQ(w.f.Panel7->text(), "Inicializa Arquivos");
}

TEST(Limpa, RetornarRunsNothingAndClosesTheSharedQueries) {
    TestDatabase db;
    const QStringList tables = FillEveryTable(db);
    RunSql("atualiza", "select count(*) from produtos", "open");
    Window w;
    w.Mark({1, 2, 3, 4, 5});
    // No message either: one left unanswered would fail the test.
    QTest::mouseClick(w.f.BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(w.f.isVisible());
    EXPECT_EQ(w.f.result(), QDialog::Rejected);
    EXPECT_EQ(EmptyTables(db, tables), QStringList());
    EXPECT_FALSE(Logon()->Atualiza->Active());
}

TEST(Ajuda, ShowsWhereTheManualIsAndFecharClosesIt) {
    TFormAjuda f;
    f.show();
    ASSERT_TRUE(support::WaitExposed(&f));
    EXPECT_EQ(f.windowTitle(), "Ajuda do Sistema");
    EXPECT_EQ(f.size(), QSize(370, 170));
    EXPECT_EQ(f.Label1->text(), "O manual deste programa");
    EXPECT_EQ(f.Label2->text(), "esta disponivel  no site");
    EXPECT_TRUE(f.Label3->text().contains(TFormAjuda::kManualAddress));
    EXPECT_EQ(f.BitBtn1->text(), "&Fechar");
    f.BitBtn1->click();
    EXPECT_FALSE(f.isVisible());
}
