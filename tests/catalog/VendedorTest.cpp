/*
 * Tests the employee window: codes proposed and loaded by Enter, edits held as pending changes
 * until BitBtn4Click confirms them all together, passwords stored hashed and checked through the
 * order screen's waiter dialog, failed or refused confirms that keep every pending change, a
 * conflict with a change made at another workstation, and deletion refused for employees with
 * history. The helpers insert VENDEDOR rows with the password hash in column CEP, read one stored
 * column and type a code followed by Enter.
 */
#include "catalog/UnitVendedor.h"
#include "shell/Globals.h"
#include "shell/Passwords.h"
#include "shell/UnitSenGarcom.h"
#include "support/OtherStation.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

void AddEmployee(TestDatabase &db, qint64 code, const QString &name, const QString &password = {}) {
    // An empty password stores NULL; any other is hashed with HashPassword before it reaches the
    // CEP column.
    db.exec(QStringLiteral("insert into VENDEDOR (ID, CODIGO, NOME, CEP) values (GEN_ID(VENDEDOR, 1), ?, ?, ?)"),
            {code, name, password.isEmpty() ? QVariant() : QVariant(HashPassword(password))});
}

QVariant Stored(TestDatabase &db, qint64 code, const char *column) {
    // The column name is spliced into the SQL text and the code is bound; the tests read an empty
    // QVariant as "no such row stored".
    return db.scalar(QStringLiteral("select %1 from VENDEDOR where CODIGO = ?").arg(QLatin1String(column)), {code});
}

void TypeCode(TFormVendedor &f, const QString &code) {
    support::Retype(f.Edit1, code, true);
    // Enter is what makes the window load the employee of that code, or start a new one.
    QTest::keyClick(f.Edit1, Qt::Key_Return);
}

// The waiter identification of the order screen: true when it lets the
// waiter in with that code and password.
bool WaiterPasses(const QString &code, const QString &password) {
    // The guard is kept alive for the whole of the dialog's run.
    support::SavedPick guard;
    TFormSenGarcom f;
    EXPECT_TRUE(support::ShowActive(&f));
    support::Retype(f.Edit42, code, true);
    QTest::keyClick(f.Edit42, Qt::Key_Return);
    support::Retype(f.Edit43, password, true);
    f.BitBtn1->click();
    // The dialog passes the waiter when the global SelectedCode ends up equal to the code as
    // typed, unpadded, e.g. "1".
    return SelectedCode == code;
}

struct Window {
    TFormVendedor f;
    Window() { EXPECT_TRUE(support::ShowActive(&f)); }
};

} // namespace

TEST(Vendedor, NewWaiterIsStoredOnConfirmWithAHashedPasswordTheWaiterDialogAccepts) {
    TestDatabase db;
    {
        support::MessageRecorder messages;
        Window w;
        EXPECT_EQ(w.f.RowCount(), 0);
        w.f.BitBtn1->click();
        EXPECT_EQ(w.f.Edit1->text(), "000001");
        QTest::keyClick(w.f.Edit1, Qt::Key_Return);
        // No message on Enter: the proposed code is taken as the new employee's, not looked up as
        // a missing one.
        EXPECT_TRUE(messages.texts().isEmpty());  // the proposed code is the new employee's
        EXPECT_EQ(w.f.Edit1->text(), "1");
        EXPECT_EQ(w.f.focusWidget(), w.f.DBEdit1);

        // Enter walks the fields; Enter in "Afastamento" confirms.
        const QStringList typed{"joao", "rua b", "recife", "pe", "segredo", "123", "456", "8199", "01/02/24", ""};
        for (const QString &text : typed) {
            QWidget *focus = w.f.focusWidget();
            QTest::keyClicks(focus, text);
            // Checked before each Enter: no row with code 1 exists until the last Enter, in
            // "Afastamento", confirms.
            EXPECT_EQ(Stored(db, 1, "NOME"), QVariant());  // nothing stored before the confirm
            QTest::keyClick(focus, Qt::Key_Return);
        }
        EXPECT_FALSE(w.f.HasPendingChanges());
        EXPECT_EQ(w.f.DBEdit5->text(), "");  // the password is never shown back
    }
    EXPECT_EQ(Stored(db, 1, "NOME").toString(), "JOAO");
    EXPECT_EQ(Stored(db, 1, "CIDADE").toString(), "RECIFE");
    EXPECT_EQ(Stored(db, 1, "ADMISSAO").toDate(), QDate(2024, 2, 1));
    EXPECT_TRUE(Stored(db, 1, "AFASTA").isNull());
    const QString stored = Stored(db, 1, "CEP").toString();
    EXPECT_TRUE(IsPasswordHash(stored));
    // Only a hash is stored: the plain password, in any case, never appears in CEP.
    EXPECT_FALSE(stored.contains("SEGREDO", Qt::CaseInsensitive));

    EXPECT_TRUE(WaiterPasses("1", "segredo"));
    EXPECT_FALSE(WaiterPasses("1", "outra"));
}

TEST(Vendedor, ABlankPasswordKeepsTheStoredOneAndATypedOneReplacesIt) {
    TestDatabase db;
    AddEmployee(db, 3, "ANA", "1111");
    AddEmployee(db, 5, "BETO", "2222");
    const QString anaHash = Stored(db, 3, "CEP").toString();

    Window w;
    TypeCode(w.f, "5");
    EXPECT_EQ(w.f.DBEdit1->text(), "BETO");
    EXPECT_EQ(w.f.DBEdit5->text(), "");
    support::Retype(w.f.DBEdit1, "BETO SILVA", true);
    support::Retype(w.f.DBEdit5, "9999", true);
    // BETO's name and password stay pending while ANA is shown; the single confirm below writes
    // both employees.
    TypeCode(w.f, "3");  // an edit waits in the window while another is shown
    support::Retype(w.f.DBEdit8, "3333", true);
    EXPECT_TRUE(w.f.BitBtn4Click());

    EXPECT_EQ(Stored(db, 5, "NOME").toString(), "BETO SILVA");
    EXPECT_EQ(Stored(db, 3, "FONE").toString(), "3333");
    // ANA's password field was left blank, so her stored hash stays byte for byte the same.
    EXPECT_EQ(Stored(db, 3, "CEP").toString(), anaHash);
    EXPECT_TRUE(WaiterPasses("3", "1111"));
    EXPECT_TRUE(WaiterPasses("5", "9999"));
    EXPECT_FALSE(WaiterPasses("5", "2222"));
}

TEST(Vendedor, AFailedOrRefusedConfirmKeepsEveryPendingChange) {
    TestDatabase db;
    AddEmployee(db, 1, "ANA");
    Window w;

    {
        // A date that is not one: told, nothing written.
        support::MessageRecorder messages;
        support::Retype(w.f.DBEdit1, "ANA MARIA", true);
        support::Retype(w.f.DBEdit9, "31/02/24", true);
        EXPECT_FALSE(w.f.BitBtn4Click());
        // The date check runs before any write, so the name change of the same confirm is not
        // stored either.
        EXPECT_EQ(messages.texts(), QStringList{"\"31/02/24\" não é uma data válida (dd/mm/aa).\nNada foi gravado."});
        EXPECT_EQ(Stored(db, 1, "NOME").toString(), "ANA");
    }
    {
        // The database refuses the write: told, every change kept.
        db.exec("create exception E_RECUSA 'gravacao recusada'");
        db.exec("create trigger T_RECUSA for VENDEDOR before update as begin exception E_RECUSA; end");
        support::MessageRecorder messages;
        support::Retype(w.f.DBEdit9, "28/02/24", true);
        TypeCode(w.f, "2");  // a new employee as well
        support::Retype(w.f.DBEdit1, "CAIO", true);
        EXPECT_FALSE(w.f.BitBtn4Click());
        // Two messages: typing the unknown code 2 tells that it is not registered, then the
        // refused write is told.
        ASSERT_EQ(messages.seen.size(), 2u);
        EXPECT_EQ(messages.texts()[0], "Vendedor Nao Cadastrado");
        EXPECT_TRUE(messages.texts()[1].contains("gravacao recusada"));
        EXPECT_TRUE(w.f.HasPendingChanges());
        // The trigger refuses only updates, yet employee 2's insert is not kept either: both
        // changes of the confirm are undone together.
        EXPECT_EQ(db.scalar("select count(*) from VENDEDOR").toInt(), 1);  // the insert was rolled back too
        EXPECT_EQ(Stored(db, 1, "NOME").toString(), "ANA");
    }
    db.exec("drop trigger T_RECUSA");
    // With the trigger gone, the same pending changes confirm: the corrected date, ANA MARIA and
    // the new CAIO.
    EXPECT_TRUE(w.f.BitBtn4Click());
    EXPECT_EQ(Stored(db, 1, "NOME").toString(), "ANA MARIA");
    EXPECT_EQ(Stored(db, 1, "ADMISSAO").toDate(), QDate(2024, 2, 28));
    EXPECT_EQ(Stored(db, 2, "NOME").toString(), "CAIO");
}

// An employee changed here and, meanwhile, at another workstation (its
// phone): the confirm writes nothing, says so and shows that employee as it
// is now; the change waiting for another employee is kept, and both go in
// when confirmed again.
TEST(Vendedor, AConfirmOverAnotherWorkstationsChangeShowsTheEmployeeAsItIsNow) {
    TestDatabase db;
    AddEmployee(db, 3, "ANA");
    AddEmployee(db, 5, "BETO");
    support::MessageRecorder messages;
    Window w;
    TypeCode(w.f, "5");
    support::Retype(w.f.DBEdit1, "BETO SILVA", true);
    TypeCode(w.f, "3");
    support::Retype(w.f.DBEdit1, "ANA MARIA", true);
    OtherStation other(db.path());
    // The other connection changes employee 3's phone after this window loaded it, so the window's
    // copy is now stale.
    other.conn().execute("update VENDEDOR set FONE = '8199' where CODIGO = 3");

    EXPECT_FALSE(w.f.BitBtn4Click());
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith("O funcionário 000003 foi alterado em outra estação.\nNada foi gravado"))
        << messages.texts()[0].toStdString();
    EXPECT_EQ(w.f.DBEdit1->text(), "ANA");
    EXPECT_EQ(w.f.DBEdit8->text(), "8199");
    EXPECT_EQ(Stored(db, 3, "NOME").toString(), "ANA");
    // BETO's change, though untouched elsewhere, is not written either: the whole confirm is
    // refused.
    EXPECT_EQ(Stored(db, 5, "NOME").toString(), "BETO");
    EXPECT_TRUE(w.f.HasPendingChanges());

    support::Retype(w.f.DBEdit1, "ANA MARIA", true);
    EXPECT_TRUE(w.f.BitBtn4Click());
    // The second confirm keeps the phone set at the other station alongside the name typed again
    // here.
    EXPECT_EQ(Stored(db, 3, "NOME").toString() + '|' + Stored(db, 3, "FONE").toString(), "ANA MARIA|8199");
    EXPECT_EQ(Stored(db, 5, "NOME").toString(), "BETO SILVA");
}

TEST(Vendedor, ProposedCodesAreDrawnAndANewCodeTakenElsewhereIsRefused) {
    TestDatabase db;
    AddEmployee(db, 40, "ANTIGO");
    support::MessageRecorder messages;
    Window w;
    w.f.BitBtn1->click();
    EXPECT_EQ(w.f.Edit1->text(), "000041");
    EXPECT_EQ(w.f.DBEdit1->text(), "");  // the new employee is shown, blank
    w.f.BitBtn1->click();
    // Each click draws a new code, so 41 is not offered a second time even though it was never
    // stored.
    EXPECT_EQ(w.f.Edit1->text(), "000042");  // the first proposal is not handed out again
    QTest::keyClick(w.f.Edit1, Qt::Key_Return);
    support::Retype(w.f.DBEdit1, "NOVO", true);

    // Another workstation stores 42 first.
    fb::ConnectParams p;
    p.database = db.path();
    p.password = TLogon::DbaPassword();
    auto other = fb::Attachment::Connect(p);
    // The other connection stores code 42 after this window drew it and before the confirm.
    other->execute("insert into VENDEDOR (ID, CODIGO, NOME) values (GEN_ID(VENDEDOR, 1), 42, 'OUTRO')");
    EXPECT_FALSE(w.f.BitBtn4Click());
    EXPECT_EQ(messages.texts().last(), "Já existe um funcionário com o código 000042.\nNada foi gravado.");
    EXPECT_EQ(Stored(db, 42, "NOME").toString(), "OUTRO");
    EXPECT_TRUE(w.f.HasPendingChanges());
}

TEST(Vendedor, DeletingAsksAndKeepsEmployeesWithHistory) {
    TestDatabase db;
    AddEmployee(db, 1, "COM VENDA");
    AddEmployee(db, 2, "SEM NADA");
    db.exec("insert into FATURA (ID, NOTA, VENDEDOR, VALOR) values (GEN_ID(FATURA, 1), 1, 1, 10)");
    Window w;
    support::MessageRecorder messages;

    w.f.BitBtn2->click();
    // The question is answered, then the refusal follows because employee 1 has a FATURA row.
    EXPECT_EQ(messages.texts(), (QStringList{"Deseja Excluir Este Registro ?",
                                             "Este funcionário tem vendas, comandas ou vales registrados\n"
                                             "e não pode ser excluído. Informe a data de Afastamento."}));
    EXPECT_EQ(db.scalar("select count(*) from VENDEDOR").toInt(), 2);

    // The highlighted row goes, whatever "Codigo" shows.
    w.f.DBGrid1->setCurrentIndex(w.f.DBGrid1->model()->index(1, 0));
    // Edit1 names employee 1, but the highlighted row, employee 2, is the one deleted.
    w.f.Edit1->setText("000001");
    w.f.BitBtn2->click();
    EXPECT_EQ(Stored(db, 2, "NOME"), QVariant());
    EXPECT_EQ(Stored(db, 1, "NOME").toString(), "COM VENDA");
    EXPECT_EQ(w.f.Edit1->text(), "1");
}

TEST(Vendedor, LeavingAnEmptyCodeClosesTheWindow) {
    TestDatabase db;
    AddEmployee(db, 1, "ANA");
    Window w;
    // An empty code followed by Enter hides the window.
    TypeCode(w.f, "");
    EXPECT_FALSE(w.f.isVisible());
}
