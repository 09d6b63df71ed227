/*
 * Drives the cost-centre window against a fresh test database, acting through its buttons, fields
 * and grid, then reading CENTROCUSTO directly to see what was written. The first test runs one
 * sequence: create, rename by code, reject a non-numeric code, delete the code shown, and refuse
 * to delete a centre that expenses use. The second test shows that a save the database rejects
 * leaves the typed text in place. MessageRecorder captures each message box raised meanwhile.
 */
#include "catalog/UnitCentroCusto.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

struct Window {
    TFormCentroCusto f;
    // The form is shown and made active before any test types, so key clicks reach its fields. A
    // failure here is recorded but the test carries on.
    Window() { EXPECT_TRUE(support::ShowActive(&f)); }
};

} // namespace

TEST(CentroCusto, CreateRenameAndDelete) {
    TestDatabase db;
    Window w;
    EXPECT_EQ(w.f.windowTitle(), "Centro de Custo Despesas");
    EXPECT_EQ(w.f.Panel2->text(), "Centro de Custo Despesas");
    w.f.SpeedButton1->click();
    // On an empty table "novo" proposes code 1, and after one save it proposes 2.
    EXPECT_EQ(w.f.Edit1->text(), "1");
    QTest::keyClick(w.f.Edit1, Qt::Key_Return);
    // The name is typed in lower case with surrounding spaces and stored trimmed and upper-cased,
    // which is why the query reads "1|COZINHA".
    QTest::keyClicks(w.f.Edit2, "  cozinha ");
    w.f.BitBtn1->click();
    EXPECT_EQ(db.scalar("select CODIGO || '|' || NOME from CENTROCUSTO").toString(), "1|COZINHA");

    w.f.SpeedButton1->click();
    EXPECT_EQ(w.f.Edit1->text(), "2");
    QTest::keyClicks(w.f.Edit2, "bar");
    w.f.BitBtn1->click();
    EXPECT_EQ(w.f.DBGrid1->model()->rowCount(), 2);
    // After a save the fields keep showing the row just written, upper-cased.
    EXPECT_EQ(w.f.Edit1->text(), "2");
    EXPECT_EQ(w.f.Edit2->text(), "BAR");

    // Renaming by code keeps one row.
    support::Retype(w.f.Edit1, "1");
    support::Retype(w.f.Edit2, "cozinha quente");
    w.f.BitBtn1->click();
    // The count stays at 2 because the save found code 1 and changed its name instead of adding a
    // row.
    EXPECT_EQ(db.scalar("select count(*) from CENTROCUSTO").toInt(), 2);
    EXPECT_EQ(db.scalar("select NOME from CENTROCUSTO where CODIGO = 1").toString(), "COZINHA QUENTE");

    // Not a number: told, nothing written, fields kept.
    {
        support::MessageRecorder messages;
        support::Retype(w.f.Edit1, "X1");
        w.f.BitBtn1->click();
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_EQ(w.f.Edit1->text(), "X1");
        // Neither a row is added nor the typed code cleared when the code is not a number.
        EXPECT_EQ(db.scalar("select count(*) from CENTROCUSTO").toInt(), 2);
    }

    // Excluir acts on the code shown, not on the row highlighted.
    const QModelIndex first = w.f.DBGrid1->model()->index(0, 0);
    // The click highlights the first grid row (code 1) while code 2 is typed, so the delete below
    // shows which of the two it uses.
    QTest::mouseClick(w.f.DBGrid1->viewport(), Qt::LeftButton, {}, w.f.DBGrid1->visualRect(first).center());
    support::Retype(w.f.Edit1, "2");
    EXPECT_EQ(w.f.Edit2->text(), "COZINHA QUENTE");  // the list does not fill the fields
    {
        support::MessageRecorder messages;
        w.f.SpeedButton3->click();
        // The recorder answers yes, so the confirmation leads to the delete of centre 2.
        EXPECT_EQ(messages.texts(), QStringList{"Deseja Excluir Este Registro ?\n\nCentro de custo 2 - BAR"});
    }
    // Firebird's list aggregate joins the remaining codes, and only "1" is left.
    EXPECT_EQ(db.scalar("select list(CODIGO) from CENTROCUSTO").toString(), "1");

    // A cost centre that expenses name stays.
    db.exec("insert into DESPLOJA (ID, CCUSTO) values (GEN_ID(DESPESAS, 1), 1)");
    support::MessageRecorder messages;
    support::Retype(w.f.Edit1, "1");
    w.f.SpeedButton3->click();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains("não pode ser excluído"));
    // The count is still 1: the refusal wrote nothing.
    EXPECT_EQ(db.scalar("select count(*) from CENTROCUSTO").toInt(), 1);
}

TEST(CentroCusto, RefusedSaveKeepsTheEdits) {
    TestDatabase db;
    db.exec("insert into CENTROCUSTO (ID, CODIGO, NOME) values (GEN_ID(CENTROCUSTO, 1), 5, 'LIMPEZA')");
    Window w;
    EXPECT_EQ(w.f.Edit1->text(), "5");
    EXPECT_EQ(w.f.Edit2->text(), "LIMPEZA");
    // The constraint is added after the window has loaded the row, so the rejection only shows up
    // when the save reaches the database.
    db.exec("alter table CENTROCUSTO add constraint CENTROCUSTO_TESTE check (NOME <> 'RECUSADO')");
    support::MessageRecorder messages;
    // "recusado" is upper-cased before it is written, so it hits the constraint's 'RECUSADO'.
    support::Retype(w.f.Edit2, "recusado");
    w.f.BitBtn1->click();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith("O centro de custo não foi gravado."));
    // The field keeps the upper-cased text, and the stored name stays LIMPEZA.
    EXPECT_EQ(w.f.Edit2->text(), "RECUSADO");
    EXPECT_EQ(db.scalar("select NOME from CENTROCUSTO").toString(), "LIMPEZA");
}
