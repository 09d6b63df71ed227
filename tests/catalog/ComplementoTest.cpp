/*
 * Drives the complement register window against a fresh test database through three paths:
 * proposing a code and saving it with a group and a price, refusing bad input while keeping what
 * was typed, and deleting the shown row and storing a chosen icon. Each test seeds rows with plain
 * SQL and types into a window that is shown active, as a user would. It then checks the
 * COMPLEMENTO rows and the window's controls. A MessageRecorder collects the texts of the messages
 * raised while it is in scope, so each block can count them and match them.
 */
#include "catalog/UnitComplemento.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Seeds a row directly and bypasses the window; the ID comes from the OUTROS generator and the
// code, name, group and price are bound as parameters.
void AddComplement(TestDatabase &db, int code, const QString &name, int group, double price) {
    db.exec(QStringLiteral("insert into COMPLEMENTO (ID, CODIGO, NOME, GRUPO, VALOR) values (GEN_ID(OUTROS, 1), ?, ?, ?, ?)"),
            {code, name, group, price});
}

void SetText(QLineEdit *edit, const QString &text) {
    support::Retype(edit, text);  // as the window system sends the keys
}

// The form is a member, so it lives as long as the struct; a failure to show it active is recorded
// without stopping the test.
struct Window {
    TFormComplemento f;
    Window() { EXPECT_TRUE(support::ShowActive(&f)); }
};

// Reads the display text of a model cell; in the first test, column 2 holds the group's name, not
// its code.
QString GridCell(QTableView *grid, int row, int column) { return grid->model()->index(row, column).data().toString(); }

} // namespace

TEST(Complemento, ProposesCodesAndSavesWithGroupAndPrice) {
    TestDatabase db;
    db.exec("insert into TIPOS (ID, CODIGO, NOME, ATIVO) values (GEN_ID(OUTROS, 1), 4, 'PIZZAS', 'S')");
    Window w;
    EXPECT_EQ(w.f.windowTitle(), ".: Grupos / Família :.");
    EXPECT_EQ(w.f.Panel2->text(), "Cadastro Complementos");
    // With the table empty, "Novo" proposes code 1, shown padded to six digits, and puts focus on
    // the code edit.
    w.f.SpeedButton1->click();
    EXPECT_EQ(w.f.Edit1->text(), "000001");
    EXPECT_EQ(w.f.focusWidget(), w.f.Edit1);
    // Return moves focus along code, name, price (Edit4) and then the confirm button; the price
    // uses a decimal comma.
    QTest::keyClick(w.f.Edit1, Qt::Key_Return);
    QTest::keyClicks(w.f.Edit2, "borda recheada");
    QTest::keyClick(w.f.Edit2, Qt::Key_Return);
    EXPECT_EQ(w.f.focusWidget(), w.f.Edit4);
    QTest::keyClicks(w.f.Edit4, "2,50");
    w.f.DBLookupComboBox1->setCurrentIndex(w.f.DBLookupComboBox1->findText("PIZZAS"));
    QTest::keyClick(w.f.Edit4, Qt::Key_Return);
    EXPECT_EQ(w.f.focusWidget(), w.f.BitBtn1);
    w.f.BitBtn1->click();

    auto rows = db.query("select CODIGO, NOME, GRUPO, VALOR from COMPLEMENTO");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0].toInt(), 1);
    // The name is stored in upper case and "2,50" is stored as 2.5.
    EXPECT_EQ(rows.rows[0][1].toString(), "BORDA RECHEADA");
    EXPECT_EQ(rows.rows[0][2].toInt(), 4);
    EXPECT_DOUBLE_EQ(rows.rows[0][3].toDouble(), 2.5);
    ASSERT_EQ(w.f.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(GridCell(w.f.DBGrid1, 0, 2), "PIZZAS");

    // "000007" and "7" are the same code; no group stores 0. (The list
    // shows complement 7: its code typed writes it.)
    AddComplement(db, 7, "CATUPIRY", 4, 3);
    // Codes 1 and 7 now exist, so "Novo" proposes 7 + 1 = 8.
    Window listed;
    listed.f.SpeedButton1->click();
    EXPECT_EQ(listed.f.Edit1->text(), "000008");
    // "000007" reads as code 7, so the save rewrites complement 7 instead of adding a row; the
    // count stays 2, and the empty price and the unchosen group are both stored as 0.
    SetText(listed.f.Edit1, "000007");
    SetText(listed.f.Edit2, "cheddar");
    SetText(listed.f.Edit4, "");
    listed.f.BitBtn1->click();
    EXPECT_EQ(db.scalar("select count(*) from COMPLEMENTO").toInt(), 2);
    rows = db.query("select NOME, GRUPO, VALOR from COMPLEMENTO where CODIGO = 7");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0].toString(), "CHEDDAR");
    EXPECT_EQ(rows.rows[0][1].toInt(), 0);
    EXPECT_DOUBLE_EQ(rows.rows[0][2].toDouble(), 0);

    // Picking a row shows its group; opening leaves the group empty.
    Window again;
    // A new window shows the first row (code 1, price 2,50) but leaves the group at 0 until a grid
    // row is clicked; clicking row 0 sets it to 4.
    EXPECT_EQ(again.f.Edit1->text(), "000001");
    EXPECT_EQ(again.f.Edit4->text(), "2,50");
    EXPECT_EQ(again.f.ChosenGroup(), 0);
    const QModelIndex first = again.f.DBGrid1->model()->index(0, 0);
    QTest::mouseClick(again.f.DBGrid1->viewport(), Qt::LeftButton, {}, again.f.DBGrid1->visualRect(first).center());
    EXPECT_EQ(again.f.ChosenGroup(), 4);
}

// A non-numeric or zero code, or a price with a dot or in words, is refused with its own message;
// after each case the name and the price stay as typed and BACON keeps its price of 4.
TEST(Complemento, BadInputIsRefusedAndEditsKept) {
    TestDatabase db;
    AddComplement(db, 1, "BACON", 0, 4);
    Window w;
    struct Case {
        const char *code, *price, *message;
    };
    const Case cases[] = {
        {"ABC", "1,00", "Código de complemento inválido"},
        {"0", "1,00", "Código de complemento inválido"},
        {"1", "2.50", "Valor inválido"},
        {"1", "dois", "Valor inválido"},
    };
    for (const Case &c : cases) {
        support::MessageRecorder messages;
        SetText(w.f.Edit1, c.code);
        SetText(w.f.Edit2, "OVO");
        SetText(w.f.Edit4, c.price);
        w.f.BitBtn1->click();
        ASSERT_EQ(messages.texts().size(), 1) << c.code << c.price;
        EXPECT_TRUE(messages.texts()[0].startsWith(c.message)) << messages.texts()[0].toStdString();
        EXPECT_EQ(w.f.Edit2->text(), "OVO");
        EXPECT_EQ(w.f.Edit4->text(), c.price);
    }
    // Concatenating the name with the integer price checks both columns in a single value.
    EXPECT_EQ(db.scalar("select NOME || cast(VALOR as integer) from COMPLEMENTO").toString(), "BACON4");

    // The check constraint makes the database reject a price of 1500 for code 1, which already
    // exists; the window reports that nothing was saved and keeps both edits, unlike the
    // validation messages above.
    db.exec("alter table COMPLEMENTO add constraint COMPLEMENTO_TESTE check (VALOR < 1000)");
    support::MessageRecorder messages;
    SetText(w.f.Edit1, "1");
    SetText(w.f.Edit4, "1500,00");
    w.f.BitBtn1->click();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith("O complemento não foi gravado."));
    EXPECT_EQ(w.f.Edit2->text(), "OVO");
    EXPECT_EQ(w.f.Edit4->text(), "1500,00");
    EXPECT_EQ(db.scalar("select NOME || cast(VALOR as integer) from COMPLEMENTO").toString(), "BACON4");
}

// SpeedButton3 deletes the row whose code was typed; its confirmation names the padded code and
// the name, and afterwards the grid holds one row and the window shows code 1 again.
TEST(Complemento, ExcluirDeletesTheShownOneAndIconsAreStored) {
    TestDatabase db;
    AddComplement(db, 1, "BACON", 0, 4);
    AddComplement(db, 2, "OVO", 0, 1);
    Window w;
    EXPECT_EQ(w.f.Edit1->text(), "000001");
    SetText(w.f.Edit1, "2");
    {
        support::MessageRecorder messages;
        w.f.SpeedButton3->click();
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_EQ(messages.texts()[0], "Deseja Excluir Este Registro ?\n\nComplemento 000002 - OVO");
    }
    EXPECT_EQ(db.scalar("select list(CODIGO) from COMPLEMENTO").toString(), "1");
    EXPECT_EQ(w.f.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(w.f.Edit1->text(), "000001");

    QImage picture(100, 70, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    const QString source = db.root().path() + "/icone.png";
    ASSERT_TRUE(picture.save(source));
    // Replacing choosePicture avoids a file dialog; BitBtn2 stores the picture as CP plus the
    // six-digit code under rizav/imagens, and the 100x70 source is expected at 100x47 both on disk
    // and in Image3.
    w.f.choosePicture = [&] { return source; };
    w.f.BitBtn2->click();
    EXPECT_EQ(QImageReader(db.root().path() + "/rizav/imagens/CP000001.jpg").size(), QSize(100, 47));
    EXPECT_EQ(w.f.Image3->pixmap().size(), QSize(100, 47));
}
