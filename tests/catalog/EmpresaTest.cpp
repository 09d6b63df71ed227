/*
 * Tests the company-details window TFormEmpresa. Typed fields are saved uppercased into the
 * EMPRESA row and copied into the Company* globals. CompanyGuard snapshots those globals when it
 * is declared and restores them when it is destroyed, so each test declares it before touching a
 * global. StoredRow and Globals return the seven values in the same order (FAX holds the phone),
 * so both compare against one expected list.
 */
#include "catalog/UnitEmpresa.h"
#include "shell/Globals.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Restores the company globals the window sets.
struct CompanyGuard {
    // Members initialize at construction, so the snapshot is taken where the guard is declared,
    // before the test assigns anything.
    QString saved[7] = {CompanyName, CompanyAddress, CompanyCity, CompanyState,
                        CompanyCnpj, CompanyStateRegistration, CompanyPhone};
    ~CompanyGuard() {
        CompanyName = saved[0], CompanyAddress = saved[1], CompanyCity = saved[2], CompanyState = saved[3];
        CompanyCnpj = saved[4], CompanyStateRegistration = saved[5], CompanyPhone = saved[6];
    }
};

QStringList Globals() {
    return {CompanyName, CompanyAddress, CompanyCity, CompanyState, CompanyCnpj, CompanyStateRegistration,
            CompanyPhone};
}

// Only the first row is read; on an empty table rows.value(0) is an empty list, so the result is
// empty rather than an error.
QStringList StoredRow(TestDatabase &db) {
    const fb::Result r = db.query("select EMPRESA, ENDERECO, CIDADE, ESTADO, CNPJ, IESTADUAL, FAX from EMPRESA");
    QStringList out;
    for (const QVariant &v : r.rows.value(0))
        out << v.toString();
    return out;
}

} // namespace

TEST(Empresa, ANewInstallationEntersItsCompanyAndTheTicketHeadersFollowAtOnce) {
    TestDatabase db;
    CompanyGuard guard;
    // A value the save must overwrite, showing that the globals follow the save.
    CompanyName = "ANTES";
    {
        // Scoped so this window is destroyed before the second one opens, which then shows the row
        // as read back from the database.
        TFormEmpresa f;
        ASSERT_TRUE(support::ShowActive(&f));
        // Nothing stored yet: the identity fields take typing.
        for (QLineEdit *edit : {f.DBEdit1, f.DBEdit2, f.DBEdit3, f.DBEdit4})
            EXPECT_FALSE(edit->isReadOnly());
        // Typed in lowercase; the expected values are the same text uppercased, with digits and
        // punctuation unchanged.
        const QStringList typed{"cantina da nona", "rua das flores, 5", "curitiba", "pr",
                                "12.345.678/0001-90", "isento", "(41) 3333-4444"};
        QLineEdit *edits[] = {f.DBEdit1, f.DBEdit2, f.DBEdit3, f.DBEdit4, f.DBEdit5, f.DBEdit6, f.DBEdit7};
        for (int i = 0; i < 7; ++i)
            support::Retype(edits[i], typed[i]);
        // Return on the last field only moves focus to the save button; the save itself is the
        // explicit BitBtn1Click call.
        QTest::keyClick(f.DBEdit7, Qt::Key_Return);  // to "Retornar/Salvar"
        EXPECT_EQ(f.focusWidget(), f.BitBtn1);
        EXPECT_TRUE(f.BitBtn1Click());
        EXPECT_FALSE(f.isVisible());
    }
    const QStringList expected{"CANTINA DA NONA", "RUA DAS FLORES, 5", "CURITIBA", "PR",
                               "12.345.678/0001-90", "ISENTO", "(41) 3333-4444"};
    EXPECT_EQ(StoredRow(db), expected);
    EXPECT_EQ(Globals(), expected);
    // Exactly one row after the save, so saving never adds a second company row.
    EXPECT_EQ(db.scalar("select count(*) from EMPRESA").toInt(), 1);

    // Once stored, the identity is shown only; the tax ids and phone stay editable.
    TFormEmpresa f;
    ASSERT_TRUE(support::ShowActive(&f));
    for (QLineEdit *edit : {f.DBEdit1, f.DBEdit2, f.DBEdit3, f.DBEdit4})
        EXPECT_TRUE(edit->isReadOnly());
    // The click goes to a read-only edit, so the text must stay as stored.
    QTest::keyClicks(f.DBEdit1, "X");
    EXPECT_EQ(f.DBEdit1->text(), "CANTINA DA NONA");
    support::Retype(f.DBEdit7, "");
    EXPECT_TRUE(f.BitBtn1Click());
    EXPECT_EQ(CompanyPhone, "");
    // An emptied phone is stored as NULL, while the global becomes an empty string.
    EXPECT_TRUE(db.scalar("select FAX from EMPRESA").isNull());
    EXPECT_EQ(CompanyName, "CANTINA DA NONA");
}

TEST(Empresa, AFailedSaveSaysSoKeepsTheEditsAndTheGlobals) {
    TestDatabase db;
    CompanyGuard guard;
    // Stored values that the later unchanged save must copy into the globals.
    db.exec("update EMPRESA set EMPRESA = 'BAR', CNPJ = '111', IESTADUAL = '222', FAX = '333'");
    db.exec("create exception E_RECUSA 'gravacao recusada'");
    // The trigger rejects every update, so any save that writes makes BitBtn1Click return false.
    db.exec("create trigger T_RECUSA for EMPRESA before update as begin exception E_RECUSA; end");
    // Only the CNPJ global is made to match the row; the failed save must leave all seven globals
    // as they were.
    CompanyCnpj = "111";
    const QStringList before = Globals();

    TFormEmpresa f;
    ASSERT_TRUE(support::ShowActive(&f));
    support::Retype(f.DBEdit5, "999");
    support::MessageRecorder messages;
    EXPECT_FALSE(f.BitBtn1Click());
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(messages.texts()[0].contains("gravacao recusada"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.DBEdit5->text(), "999");
    EXPECT_EQ(Globals(), before);
    EXPECT_EQ(db.scalar("select CNPJ from EMPRESA").toString(), "111");

    // Saving without changes writes nothing, and still refreshes the globals.
    support::Retype(f.DBEdit5, "111");
    // Retyping the stored CNPJ leaves nothing to write, so the trigger never fires and the save
    // succeeds; the globals are then filled from the row.
    EXPECT_TRUE(f.BitBtn1Click());
    EXPECT_EQ(CompanyName, "BAR");
    EXPECT_EQ(CompanyStateRegistration, "222");
    EXPECT_EQ(CompanyPhone, "333");
}

TEST(Empresa, ADatabaseWithoutTheCompanyRowGetsItOnTheFirstSave) {
    TestDatabase db;
    CompanyGuard guard;
    // With the row gone, the first save must insert it.
    db.exec("delete from EMPRESA");
    TFormEmpresa f;
    ASSERT_TRUE(support::ShowActive(&f));
    support::Retype(f.DBEdit1, "LANCHONETE");
    support::Retype(f.DBEdit5, "123");
    EXPECT_TRUE(f.BitBtn1Click());
    EXPECT_EQ(db.scalar("select count(*) from EMPRESA").toInt(), 1);
    // mid(0, 1) keeps only the name column.
    EXPECT_EQ(StoredRow(db).mid(0, 1), QStringList{"LANCHONETE"});
    EXPECT_EQ(CompanyCnpj, "123");
}
