/*
 * Tests the product category window against a fresh test database for each test: proposing a code
 * and inserting, renaming or inserting by typed code, refusing bad codes and database-refused
 * saves while keeping the fields, deleting after a confirmation, and storing a scaled picture. The
 * helpers seed TIPOS rows, retype fields key by key, click grid rows where they are drawn and
 * write PNG files under the database's root folder. Each test seeds its rows before building the
 * Window, so the list opens on them.
 */
#include "catalog/Pictures.h"
#include "catalog/UnitTipos.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The values are bound as parameters, so a name with a quote needs no escaping; ID comes from the
// OUTROS generator, and the active flag is a QVariant so a test can pass "N" or another value.
void AddGroup(TestDatabase &db, int code, const QString &name, const QVariant &active = QStringLiteral("S")) {
    db.exec(QStringLiteral("insert into TIPOS (ID, CODIGO, NOME, ATIVO) values (GEN_ID(OUTROS, 1), ?, ?, ?)"),
            {code, name, active});
}

void Type(QLineEdit *edit, const QString &text) {
    support::Retype(edit, text);  // as the window system sends the keys
}

// Scrolling first keeps the row's visual rectangle inside the viewport; a click at the centre of a
// row out of view would miss it.
void ClickRow(QTableView *grid, int row) {
    const QModelIndex index = grid->model()->index(row, 0);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

// Reads the model's display data, which is what the window put there, not what the grid paints.
QString Cell(QTableView *grid, int row, int column) { return grid->model()->index(row, column).data().toString(); }

// The EXPECT marks the test failed on a save error but still returns the path; the picture test
// writes 470x94 and expects the stored picture back at 235x47.
QString WritePng(TestDatabase &db, const QString &name, const QSize &size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = db.root().path() + QLatin1Char('/') + name;
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// The window is shown and expected active as soon as it is built, so the tests can click and type
// into it at once.
struct Window {
    TFormTipos f;
    Window() { EXPECT_TRUE(support::ShowActive(&f)); }
};

} // namespace

TEST(Tipos, EmptyTableProposesOneAndInsertsIt) {
    TestDatabase db;
    Window w;
    EXPECT_EQ(w.f.windowTitle(), ".: CATEGORIAS DOS PRODUTOS :.");
    EXPECT_EQ(w.f.Panel2->text(), "Cadastro de Categorias");
    EXPECT_EQ(w.f.RadioGroup1->title(), "| Ativar no Cardapio |");
    EXPECT_EQ(w.f.DBGrid1->model()->rowCount(), 0);
    EXPECT_TRUE(w.f.Edit1->text().isEmpty());

    w.f.SpeedButton1->click();
    // The stored code is the integer 1, but Edit1 shows it padded to six digits while the grid's
    // code column shows 1.
    EXPECT_EQ(w.f.Edit1->text(), "000001");
    EXPECT_EQ(w.f.focusWidget(), w.f.Edit1);
    QTest::keyClick(w.f.Edit1, Qt::Key_Return);
    EXPECT_EQ(w.f.focusWidget(), w.f.Edit2);
    QTest::keyClicks(w.f.Edit2, "bebidas");
    w.f.RadioNao->click();
    QTest::keyClick(w.f.Edit2, Qt::Key_Return);
    EXPECT_EQ(w.f.focusWidget(), w.f.BitBtn1);
    w.f.BitBtn1->click();

    auto rows = db.query("select CODIGO, NOME, ATIVO from TIPOS");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0].toInt(), 1);
    EXPECT_EQ(rows.rows[0][1].toString(), "BEBIDAS");
    EXPECT_EQ(rows.rows[0][2].toString(), "N");
    ASSERT_EQ(w.f.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(Cell(w.f.DBGrid1, 0, 0), "1");
    EXPECT_EQ(Cell(w.f.DBGrid1, 0, 2), "N");
    EXPECT_EQ(w.f.Edit1->text(), "000001");

    // The next proposal follows the highest code.
    AddGroup(db, 41, "LANCHES");
    // With codes 1 and 41 stored, the proposal is 42: the highest code plus one, not the row count
    // plus one (which would give 3).
    w.f.SpeedButton1->click();
    EXPECT_EQ(w.f.Edit1->text(), "000042");
    EXPECT_TRUE(w.f.Edit2->text().isEmpty());
}

TEST(Tipos, TypedCodeRenamesOrInserts) {
    TestDatabase db;
    AddGroup(db, 1, "PIZZAS");
    AddGroup(db, 2, "BEBIDAS", QStringLiteral("N"));
    Window w;
    // The list is in name order; the first row is shown.
    EXPECT_EQ(Cell(w.f.DBGrid1, 0, 1), "BEBIDAS");
    EXPECT_EQ(w.f.Edit1->text(), "000002");
    EXPECT_TRUE(w.f.RadioNao->isChecked());
    ClickRow(w.f.DBGrid1, 1);
    EXPECT_EQ(w.f.Edit1->text(), "000001");
    EXPECT_EQ(w.f.Edit2->text(), "PIZZAS");
    EXPECT_TRUE(w.f.RadioSim->isChecked());

    // An existing code typed without its zeros renames that group; the name
    // keeps at most 20 characters.
    Type(w.f.Edit1, "2");
    Type(w.f.Edit2, "refrigerantes e sucos gelados");
    // The first 20 characters: "REFRIGERANTES" is 13, the spaces and "E" bring it to 16, and
    // "SUCO" ends it at 20.
    EXPECT_EQ(w.f.Edit2->text(), "REFRIGERANTES E SUCO");
    w.f.RadioSim->click();
    w.f.BitBtn1->click();
    EXPECT_EQ(db.scalar("select NOME from TIPOS where CODIGO = 2").toString(), "REFRIGERANTES E SUCO");
    EXPECT_EQ(db.scalar("select ATIVO from TIPOS where CODIGO = 2").toString(), "S");
    EXPECT_EQ(db.scalar("select count(*) from TIPOS").toInt(), 2);

    Type(w.f.Edit1, "7");
    Type(w.f.Edit2, "sobremesas");
    w.f.BitBtn1->click();
    EXPECT_EQ(db.scalar("select NOME from TIPOS where CODIGO = 7").toString(), "SOBREMESAS");
    EXPECT_EQ(db.scalar("select count(*) from TIPOS").toInt(), 3);
    EXPECT_EQ(w.f.DBGrid1->model()->rowCount(), 3);
}

TEST(Tipos, BadCodesAndRefusedSavesKeepTheEdits) {
    TestDatabase db;
    AddGroup(db, 1, "PIZZAS");
    Window w;
    // Letters, zero, a negative, a decimal with a comma and eleven digits (beyond a 32-bit int)
    // are each refused with exactly one message, and both fields keep what was typed.
    for (const char *code : {"ABC", "0", "-3", "1,5", "99999999999"}) {
        support::MessageRecorder messages;
        Type(w.f.Edit1, code);
        Type(w.f.Edit2, "NOVO NOME");
        w.f.BitBtn1->click();
        ASSERT_EQ(messages.texts().size(), 1) << code;
        EXPECT_TRUE(messages.texts()[0].startsWith("Código de categoria inválido")) << code;
        EXPECT_EQ(w.f.Edit1->text(), code);
        EXPECT_EQ(w.f.Edit2->text(), "NOVO NOME");
    }
    EXPECT_EQ(db.scalar("select count(*) from TIPOS").toInt(), 1);
    EXPECT_EQ(db.scalar("select NOME from TIPOS").toString(), "PIZZAS");

    // The database refuses the name: the message says so, the fields stay.
    db.exec("alter table TIPOS add constraint TIPOS_TESTE check (NOME <> 'RECUSADO')");
    support::MessageRecorder messages;
    Type(w.f.Edit1, "1");
    Type(w.f.Edit2, "recusado");
    w.f.RadioNao->click();
    w.f.BitBtn1->click();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(messages.titles()[0], "Banco de Dados");
    EXPECT_TRUE(messages.texts()[0].startsWith("A categoria não foi gravada."));
    EXPECT_EQ(w.f.Edit1->text(), "1");
    EXPECT_EQ(w.f.Edit2->text(), "RECUSADO");
    EXPECT_TRUE(w.f.RadioNao->isChecked());
    // The concatenation checks name and flag together: "PIZZAS" plus "S" means neither the name
    // nor the switch to "N" was written.
    EXPECT_EQ(db.scalar("select NOME || ATIVO from TIPOS").toString(), "PIZZASS");
}

TEST(Tipos, ExcluirDeletesTheShownGroupAfterNamingIt) {
    TestDatabase db;
    AddGroup(db, 1, "PIZZAS");
    AddGroup(db, 2, "BEBIDAS");
    AddGroup(db, 3, "LANCHES");
    // Product SUCO belongs to class 2 (BEBIDAS), which is what keeps group 2 from being deleted at
    // the end of the test.
    db.exec("insert into PRODUTOS (ID, CODIGO, NOME, CLASSE) values (GEN_ID(PRODUTOS, 1), '000010', 'SUCO', 2)");
    db.exec("insert into COMPLEMENTO (ID, CODIGO, NOME, GRUPO) values (GEN_ID(OUTROS, 1), 1, 'BORDA', 3)");
    Window w;
    ClickRow(w.f.DBGrid1, 0);  // BEBIDAS selected in the list

    // Code 1 typed: group 1 is asked about and deleted, not the selected one.
    {
        // The recorder answers no to the question, so the count stays at 3; the one built without
        // an answer below lets the deletion go ahead.
        support::MessageRecorder no([](const QString &) { return false; });
        Type(w.f.Edit1, "1");
        w.f.SpeedButton3->click();
        ASSERT_EQ(no.texts().size(), 1);
        EXPECT_EQ(no.titles()[0], "ATENÇÃO");
        // The group asked about is the one of the typed code (PIZZAS), not BEBIDAS, the row
        // clicked in the list.
        EXPECT_EQ(no.texts()[0], "Deseja Excluir Este Registro ?\n\nCategoria 000001 - PIZZAS");
        EXPECT_EQ(db.scalar("select count(*) from TIPOS").toInt(), 3);
    }
    {
        support::MessageRecorder yes;
        Type(w.f.Edit1, "1");
        w.f.SpeedButton3->click();
        ASSERT_EQ(yes.texts().size(), 1);
        EXPECT_EQ(db.scalar("select count(*) from TIPOS where CODIGO = 1").toInt(), 0);
        EXPECT_EQ(db.scalar("select count(*) from TIPOS").toInt(), 2);
        EXPECT_EQ(w.f.DBGrid1->model()->rowCount(), 2);
        EXPECT_EQ(w.f.focusWidget(), w.f.Edit1);
    }
    // A group that products still belong to stays, and the window says why
    // (every refusal: GroupStore's tests).
    support::MessageRecorder messages;
    Type(w.f.Edit1, "2");
    w.f.SpeedButton3->click();
    EXPECT_EQ(messages.texts(), QStringList{"A categoria 000002 - BEBIDAS não pode ser excluída:\n"
                                            "ainda há produtos nesta categoria."});
    EXPECT_EQ(db.scalar("select count(*) from TIPOS").toInt(), 2);
}

TEST(Tipos, PictureIsStoredScaledAndShown) {
    TestDatabase db;
    AddGroup(db, 3, "LANCHES");
    Window w;
    EXPECT_EQ(w.f.Edit1->text(), "000003");
    EXPECT_TRUE(w.f.Image3->pixmap().isNull());

    QString chosen = WritePng(db, "lanche.png", {470, 94});
    // The lambda captures chosen by reference, so each later change to chosen is what the next
    // click on BitBtn2 picks.
    w.f.choosePicture = [&chosen] { return chosen; };
    w.f.BitBtn2->click();
    // The stored file name is built from the padded code, G000003, under rizav/imagens.
    const QString stored = db.root().path() + "/rizav/imagens/G000003.jpg";
    EXPECT_EQ(QImageReader(stored).size(), QSize(235, 47));
    EXPECT_EQ(w.f.Image3->pixmap().size(), QSize(235, 47));

    // A file that is no picture: the message, and the old picture stays.
    db.root().writeBytes("texto.png", "nada");
    chosen = db.root().path() + "/texto.png";
    {
        support::MessageRecorder messages;
        w.f.BitBtn2->click();
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts()[0].contains("texto.png"));
    }
    EXPECT_EQ(QImageReader(stored).size(), QSize(235, 47));
    EXPECT_FALSE(w.f.Image3->pixmap().isNull());

    // A cancelled dialog changes nothing; so does an invalid code.
    chosen.clear();
    w.f.BitBtn2->click();
    EXPECT_TRUE(QFile::exists(stored));
    support::MessageRecorder messages;
    // A code holding a path is refused with the invalid-code message before any picture is
    // handled.
    Type(w.f.Edit1, "../x");
    w.f.BitBtn2->click();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith("Código de categoria inválido"));
}
