/*
 * Tests the payment-forms window TFormFPaga over FORMAPAGA: Edit1 is the code, Edit2 the name,
 * Edit3 BX and Edit4 DAV. Window makes the form active on construction, AddForm inserts rows
 * directly, and Fill retypes an edit as real key events. The tests cover validating codes 1..99
 * and showing them with two digits, loading the stored form when focus leaves the code field, and
 * proposing the next code. They also cover confirming or refusing deletion, and a save rejected by
 * a check constraint that keeps what was typed.
 */
#include "catalog/UnitFPaga.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The ID comes from the FORMAPAGA generator; dav defaults to "N".
void AddForm(TestDatabase &db, int code, const QString &name, const QString &bx, const QString &dav = "N") {
    db.exec(QStringLiteral("insert into FORMAPAGA (ID, CD, NOME, BX, DAV) values (GEN_ID(FORMAPAGA, 1), ?, ?, ?, ?)"),
            {code, name, bx, dav});
}

void Fill(QLineEdit *edit, const QString &text) {
    support::Retype(edit, text);  // as the window system sends the keys
}

struct Window {
    TFormFPaga f;
    // EXPECT rather than ASSERT, since a constructor cannot return early; a failure is recorded
    // and the test continues.
    Window() { EXPECT_TRUE(support::ShowActive(&f)); }
};

} // namespace

TEST(FPaga, CodesAreTwoDigitsFromOneTo99) {
    TestDatabase db;
    db.exec("delete from FORMAPAGA");
    Window w;
    EXPECT_EQ(w.f.windowTitle(), ":: Formas de Pagamentos ::");
    EXPECT_EQ(w.f.Panel2->text(), "Formas de Pagamentos");
    EXPECT_TRUE(w.f.Memo1->toPlainText().startsWith("Considerações:\n\n- Nunca mude o codigo 01 - Dinheiro, "));
    // On an empty table the proposed code is 01.
    w.f.SpeedButton1->click();
    EXPECT_EQ(w.f.Edit1->text(), "01");
    QTest::keyClick(w.f.Edit1, Qt::Key_Return);
    EXPECT_EQ(w.f.focusWidget(), w.f.Edit2);
    QTest::keyClicks(w.f.Edit2, "dinheiro");
    QTest::keyClick(w.f.Edit2, Qt::Key_Return);
    QTest::keyClicks(w.f.Edit3, "s");
    QTest::keyClick(w.f.Edit3, Qt::Key_Return);
    QTest::keyClicks(w.f.Edit4, "n");
    QTest::keyClick(w.f.Edit4, Qt::Key_Return);
    EXPECT_EQ(w.f.focusWidget(), w.f.BitBtn1);
    w.f.BitBtn1->click();
    // CD is numeric, so the concatenation shows 1, not 01: "1" + "DINHEIRO" + "S" + "N".
    EXPECT_EQ(db.scalar("select CD || NOME || BX || DAV from FORMAPAGA").toString(), "1DINHEIROSN");

    // Codes outside 1..99 are refused; the fields stay as typed.
    for (const char *code : {"0", "00", "100", "-1", "AB", "7,5"}) {
        // A fresh recorder per code, so each iteration expects exactly one message.
        support::MessageRecorder messages;
        Fill(w.f.Edit1, code);
        // Leaving the code field runs the lookup, which may overwrite the name, so the name is
        // filled only afterwards.
        w.f.Edit2->setFocus();
        Fill(w.f.Edit2, "CARTAO");
        w.f.BitBtn1->click();
        ASSERT_EQ(messages.texts().size(), 1) << code;
        EXPECT_EQ(messages.texts()[0], "O código da forma de pagamento deve ser um número de 01 a 99.");
        EXPECT_EQ(w.f.Edit2->text(), "CARTAO");
    }
    // None of the refused codes reached the table.
    EXPECT_EQ(db.scalar("select count(*) from FORMAPAGA").toInt(), 1);

    // Leaving "Codigo" shows the code with two digits and the stored form.
    ASSERT_TRUE(support::ShowActive(&w.f));  // the message windows took the focus
    Fill(w.f.Edit1, "1");
    w.f.Edit2->setFocus();
    // "1" is redisplayed as "01", and the stored name for code 1 is loaded.
    EXPECT_EQ(w.f.Edit1->text(), "01");
    EXPECT_EQ(w.f.Edit2->text(), "DINHEIRO");
    Fill(w.f.Edit1, "7");
    w.f.Edit2->setFocus();
    EXPECT_EQ(w.f.Edit1->text(), "07");
    // Code 7 is unknown, so the name and BX are cleared while DAV keeps "N".
    EXPECT_TRUE(w.f.Edit2->text().isEmpty());
    EXPECT_TRUE(w.f.Edit3->text().isEmpty());
    EXPECT_EQ(w.f.Edit4->text(), "N");  // DAV keeps its text
    QTest::keyClicks(w.f.Edit2, "conta cliente");
    Fill(w.f.Edit3, "N");
    w.f.BitBtn1->click();
    // "CONTA CLIENTE" + "N".
    EXPECT_EQ(db.scalar("select NOME || BX from FORMAPAGA where CD = 7").toString(), "CONTA CLIENTEN");

    // The next proposal.
    w.f.SpeedButton1->click();
    // The highest stored code is 7, so the proposal is 08; the free codes 02 to 06 are not
    // offered.
    EXPECT_EQ(w.f.Edit1->text(), "08");
}

TEST(FPaga, DeletionAndRefusedSaves) {
    TestDatabase db;
    db.exec("delete from FORMAPAGA");
    AddForm(db, 1, "DINHEIRO", "S");
    AddForm(db, 2, "CARTAO", "S");
    AddForm(db, 3, "CHEQUE", "S");
    // A receivable whose DUPLICATA begins with 02; form 02 is refused deletion, while form 03,
    // with no such row, is deleted.
    db.exec("insert into RECARQ (ID, DUPLICATA, VALOR) values (GEN_ID(RECARQ, 1), '02-1234', 10)");
    Window w;
    // At opening the first form's code shows unpadded, unlike the "01" shown after leaving the
    // field.
    EXPECT_EQ(w.f.Edit1->text(), "1");
    EXPECT_EQ(w.f.DBGrid1->model()->rowCount(), 3);

    struct Case {
        const char *code;
        const char *message;
    };
    // A refusal is shown as it is (the rules: PaymentFormStore's tests).
    const Case refused[] = {
        {"2", "A forma de pagamento 02 - CARTAO já foi usada em pagamentos\ne não pode ser excluída."},
    };
    // The default recorder answers yes, so the refusal comes from the delete itself, not from a
    // declined confirmation.
    for (const Case &c : refused) {
        support::MessageRecorder messages;
        Fill(w.f.Edit1, c.code);
        w.f.SpeedButton3->click();
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)});
    }
    EXPECT_EQ(db.scalar("select count(*) from FORMAPAGA").toInt(), 3);

    // The form shown is named and deleted, whatever row the grid highlights.
    {
        support::MessageRecorder messages;
        // Typed with the leading zero; the confirmation names form 03, and the yes answer deletes
        // it.
        Fill(w.f.Edit1, "03");
        w.f.SpeedButton3->click();
        EXPECT_EQ(messages.texts(), QStringList{"Deseja Excluir Este Registro ?\n\nForma de pagamento 03 - CHEQUE"});
    }
    EXPECT_EQ(db.scalar("select list(CD) from (select CD from FORMAPAGA order by CD)").toString(), "1,2");
    // After the delete the first form is shown.
    EXPECT_EQ(w.f.Edit1->text(), "1");

    // Allows only S or N in BX, so the "X" typed below makes the save fail.
    db.exec("alter table FORMAPAGA add constraint FORMAPAGA_TESTE check (BX in ('S', 'N'))");
    support::MessageRecorder messages;
    Fill(w.f.Edit1, "2");
    w.f.Edit2->setFocus();
    Fill(w.f.Edit2, "CARTAO DEBITO");
    Fill(w.f.Edit3, "X");
    w.f.BitBtn1->click();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith("A forma de pagamento não foi gravada."));
    EXPECT_EQ(w.f.Edit2->text(), "CARTAO DEBITO");
    EXPECT_EQ(w.f.Edit3->text(), "X");
    // The stored row is unchanged: "CARTAO" + "S".
    EXPECT_EQ(db.scalar("select NOME || BX from FORMAPAGA where CD = 2").toString(), "CARTAOS");
}
