/*
 * Drives the stock movement window (TFormMovEst) and the correction windows (TFormAltLan, which
 * opens the list TFormAltLan2) against a TestDatabase built in each test, typing into their fields
 * as a user would. Each test seeds products and ledger rows by SQL and shows the window active. It
 * then alternates typing, clicking or calling the confirm handlers with reading back what landed
 * in estfic and produtos through db.scalar and catalog::CurrentStock. Messages the windows raise
 * are caught by a support::MessageRecorder scoped around the action. The modal list is answered by
 * a handler registered with support::WhenShown before the call that opens it.
 */
#include "catalog/StockLedger.h"
#include "catalog/UnitAltLan.h"
#include "catalog/UnitAltLan2.h"
#include "catalog/UnitMovEst.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace {

// Seeds a product with medio and custo both at `cost`, and with valor and contabil both at twice
// it, so a product added at 4 shows a cost of 4,00 and a price of 8,00. No ledger row is written,
// so its stock starts at zero.
void AddProduct(TestDatabase &db, const QString &code, double cost) {
    db.exec("insert into produtos (id, codigo, nome, medio, custo, valor, contabil, fornecedor) "
            "values (gen_id(produtos, 1), ?, ?, ?, ?, ?, ?, 0)",
            {code, "PRODUTO " + code, cost, cost, cost * 2, cost * 2});
}

// Replaces the field's text through support::Retype without sending Return, so handlers that run
// on leaving a field with Enter do not fire; EnterCode adds that key.
void Type(QLineEdit *edit, const QString &text) {
    support::Retype(edit, text);  // as the window system sends the keys
}

// Types the code and leaves the field with Enter, as a user does.
void EnterCode(TFormMovEst &f, const QString &code) {
    Type(f.Edit1, code);
    QTest::keyClick(f.Edit1, Qt::Key_Return);
}

} // namespace

// Takes one product through an entry and an exit. It checks the fields loaded from the code, the
// layout switched by the combo, the repricing by markup on leaving the cost, the figures written
// to estfic and produtos, and the refusal of an unknown code.
TEST(StockWindows, MovementLayoutAndWrittenKindAgree) {
    TestDatabase db;
    AddProduct(db, "000012", 4);
    // Ten units of opening stock at the product's cost of 4, the base the later entry is averaged
    // with.
    db.exec("insert into estfic (id, codigo, data, historico, entrada) "
            "values (gen_id(estfic, 1), '000012', '2024-01-01', 'Estoque Inicial', 10)");
    // Markup zero in the company row, so the 30 read back from empresa later can only have come
    // from the window.
    db.exec("update empresa set contabil = 0");
    TFormMovEst f;
    ASSERT_TRUE(support::ShowActive(&f));
    EXPECT_EQ(f.windowTitle(), "Movimenta Estoque");
    EXPECT_EQ(f.Label13->text(), "0");  // no product yet: no decimal point

    // A short code is padded with zeros to six digits; the product's name, stock and cost are then
    // loaded from it.
    EnterCode(f, "12");
    EXPECT_EQ(f.Edit1->text(), "000012");
    EXPECT_EQ(f.Label2->text(), "PRODUTO 000012");
    EXPECT_EQ(f.Label13->text(), "10");
    EXPECT_EQ(f.Edit4->text(), "4,00");

    // The layout follows the combo, and so does the hidden type field.
    EXPECT_EQ(f.ComboBox1->currentText(), "Saida");
    // Index 0 ("Saida") hides the cost and disables the validity date, and MaskEdit2 carries 0;
    // index 1 shows and enables them and carries 1.
    EXPECT_FALSE(f.Edit4->isVisibleTo(&f));
    EXPECT_FALSE(f.MaskEdit3->isEnabled());
    EXPECT_EQ(f.MaskEdit2->text(), "0");
    f.ComboBox1->setCurrentIndex(1);
    EXPECT_TRUE(f.Edit4->isVisibleTo(&f));
    EXPECT_TRUE(f.MaskEdit3->isEnabled());
    EXPECT_EQ(f.MaskEdit2->text(), "1");

    // The markup is kept as the company's when left; leaving the cost
    // prices the product by it.
    Type(f.Edit8, "30");
    Type(f.Edit4, "6.0");
    // Typing into Edit8 alone already stores 30 in empresa.contabil, before anything is confirmed.
    EXPECT_DOUBLE_EQ(db.scalar("select contabil from empresa").toDouble(), 30);
    // Enter on the cost reprices with the 30 markup: 6 × 1.30 = 7,80, put into both the sale price
    // and the book value, while the cost text stays as typed with a decimal comma.
    QTest::keyClick(f.Edit4, Qt::Key_Return);
    EXPECT_EQ(f.Edit4->text(), "6,0");
    EXPECT_EQ(f.Edit5->text(), "7,80");
    EXPECT_EQ(f.Edit9->text(), "7,80");
    Type(f.Edit3, "10");
    f.MaskEdit1->setDate(QDate(2024, 5, 10));
    f.MaskEdit3->setDate(QDate(2024, 8, 1));
    {
        support::MessageRecorder messages;
        // BitBtn1Click returns true when the movement is written; a valid entry must raise no
        // message at all.
        EXPECT_TRUE(f.BitBtn1Click());
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
    }
    // The entry row has '->' as its historico and records the sale price 7.80 as its valor.
    EXPECT_EQ(db.scalar("select historico || '|' || entrada || '|' || saida || '|' || valor from estfic "
                        "where data = '2024-05-10'")
                  .toString(),
              "->|10.000|0.000|7.80");
    // medio is the weighted average of the 10 units at 4 and the 10 entered at 6: (40 + 60) / 20 =
    // 5.00. custo takes the entry's 6, and validade takes the typed date.
    EXPECT_EQ(db.scalar("select medio || '|' || custo || '|' || valor || '|' || validade from produtos").toString(),
              "5.00|6.00|7.80|2024-08-01");
    // A written movement clears the code, so the next one starts empty.
    EXPECT_TRUE(f.Edit1->text().isEmpty());

    // Back to "Saida": an exit, whatever the cost field held.
    EnterCode(f, "000012");
    // The 10 of opening stock plus the 10 just entered.
    EXPECT_EQ(f.Label13->text(), "20");
    f.ComboBox1->setCurrentIndex(0);
    Type(f.Edit3, "2.5");
    // The hidden cost field is set to 99; an exit must ignore it, leaving medio and custo as they
    // were.
    f.Edit4->setText("99");
    EXPECT_TRUE(f.BitBtn1Click());
    // 20 − 2.5 = 17.5. The exit also stamps datasaida with the current date.
    EXPECT_DOUBLE_EQ(catalog::CurrentStock(db.conn(), "000012"), 17.5);
    EXPECT_EQ(db.scalar("select medio || '|' || custo || '|' || iif(datasaida = current_date, 'hoje', 'nao') "
                        "from produtos").toString(),
              "5.00|6.00|hoje");

    // An unknown code is told at once and nothing is written on confirming.
    {
        support::MessageRecorder messages;
        EnterCode(f, "77");
        // The not-found message is raised by Enter itself, padding spaces included.
        EXPECT_EQ(messages.texts(), QStringList{"        Produto Nao Localizado          "});
        Type(f.Edit3, "1");
        EXPECT_FALSE(f.BitBtn1Click());
        // Still only the opening stock, the entry and the exit.
        EXPECT_EQ(db.scalar("select count(*) from estfic").toInt(), 3);
    }
}

// The dates are typed as in every date field: over the one shown, after
// Ctrl+A. The movement and the validity are written as typed; a validity
// that is no date is told naming "Validade" and nothing is written.
TEST(StockWindows, MovementDatesAreTypedAndAMistypedOneIsToldByName) {
    TestDatabase db;
    AddProduct(db, "000012", 4);
    TFormMovEst f;
    ASSERT_TRUE(support::ShowActive(&f));
    EnterCode(f, "12");
    f.ComboBox1->setCurrentIndex(1);
    Type(f.Edit3, "3");
    // Focus, then Ctrl+A to select what the field shows, then the keys, which overwrite the
    // selection.
    auto typeDate = [](DateField *field, const char *typed) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, typed);
    };
    typeDate(f.MaskEdit1, "14/12/2026");
    // February has no 31st, so this validity is no date.
    typeDate(f.MaskEdit3, "31/02/27");
    {
        support::MessageRecorder messages;
        EXPECT_FALSE(f.BitBtn1Click());
        EXPECT_EQ(messages.texts(), QStringList{BadDateMessage(QStringLiteral("Validade"))});
    }
    // The cursor is put in the mistyped field.
    EXPECT_EQ(f.focusWidget(), f.MaskEdit3);
    EXPECT_EQ(db.scalar("select count(*) from estfic").toInt(), 0);
    // Six digits with no separators are read as day, month and two-digit year: 28/02/2027.
    typeDate(f.MaskEdit3, "280227");
    {
        support::MessageRecorder messages;
        EXPECT_TRUE(f.BitBtn1Click());
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
    }
    // The movement date as typed, 14/12/2026, with the quantity 3 as an entry.
    EXPECT_EQ(db.scalar("select data || '|' || entrada from estfic").toString(), "2026-12-14|3.000");
    EXPECT_EQ(db.scalar("select validade from produtos").toDate(), QDate(2027, 2, 28));
}

// Two products at cost 9 and price 18. 000013 is oversold to −5 by a sale row, and 000014 has no
// rows at all; each then gets an entry of 5 at 7 with markup 0.
TEST(StockWindows, EntryOntoNegativeStockTakesTheEntryCostAndSaysSo) {
    TestDatabase db;
    AddProduct(db, "000013", 9);
    // A sale row with five units out and none in, so the stock reads −5.
    db.exec("insert into estfic (codigo, data, saida, pedido, caixa, terminal) "
            "values ('000013', '2024-01-01', 5, 1, 1, 1)");
    AddProduct(db, "000014", 9);  // never moved: its first entry is an ordinary one
    // Per case: the code as typed, the stock Label13 must show, and whether the one warning about
    // the average is expected.
    const struct {
        const char *code, *stock;
        bool warned;
    } cases[] = {{"14", "0", false}, {"13", "-5", true}};
    TFormMovEst f;
    ASSERT_TRUE(support::ShowActive(&f));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EnterCode(f, c.code);
        EXPECT_EQ(f.Label13->text(), c.stock);
        f.ComboBox1->setCurrentIndex(1);
        // Markup 0, and the cost is never left with Enter, so the sale price written stays the
        // product's 18.00.
        Type(f.Edit8, "0");
        Type(f.Edit4, "7");
        Type(f.Edit3, "5");
        support::MessageRecorder messages;
        EXPECT_TRUE(f.BitBtn1Click());
        // From stock −5 the entry is not averaged in: the entry's 7,00 becomes medio and one
        // message says so. From zero stock the same figure comes silently.
        if (c.warned) {
            ASSERT_EQ(messages.texts().size(), 1);
            EXPECT_TRUE(messages.texts()[0].contains("custo médio do produto passa a ser o custo desta entrada, 7,00"))
                << messages.texts()[0].toStdString();
        } else {
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
        }
        // Both cases end with medio and custo at 7.00 and the price at 18.00.
        EXPECT_EQ(db.scalar("select medio || '|' || custo || '|' || valor from produtos where codigo = ?",
                            {"0000" + QString(c.code)})
                      .toString(),
                  "7.00|7.00|18.00");
    }
}

TEST(StockWindows, AnEntryWithAFigureThatIsNoNumberIsRefusedAndWritesNothing) {
    TestDatabase db;
    AddProduct(db, "000012", 4);
    db.exec("update empresa set contabil = 0");
    TFormMovEst f;
    ASSERT_TRUE(support::ShowActive(&f));
    // A figure field and the exact message that refuses it.
    struct Case {
        QLineEdit *field;
        QString told;
    };
    const std::vector<Case> cases = {
        {f.Edit4, "Custo inválido: informe um número (ex.: 10,50).\nNada foi gravado."},
        {f.Edit5, "Preço de venda inválido: informe um número (ex.: 10,50).\nNada foi gravado."},
        {f.Edit9, "Valor contábil inválido: informe um número (ex.: 10,50).\nNada foi gravado."},
    };
    EnterCode(f, "12");
    f.ComboBox1->setCurrentIndex(1);
    Type(f.Edit3, "5");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field->objectName().toStdString());
        // All three figures are reset to a valid 8,00, so only this case's field is wrong.
        for (QLineEdit *figure : {f.Edit4, f.Edit5, f.Edit9})
            figure->setText("8,00");
        // A letter O in place of the zero makes the text no number.
        c.field->setText("6,O");
        support::MessageRecorder messages;
        EXPECT_FALSE(f.BitBtn1Click());
        EXPECT_EQ(messages.texts(), QStringList{c.told});
        EXPECT_EQ(f.focusWidget(), c.field);
        EXPECT_EQ(db.scalar("select count(*) from estfic").toInt(), 0);
        // The product keeps its seeded cost 4 and price 8.
        EXPECT_EQ(db.scalar("select custo || '|' || valor from produtos").toString(), "4.00|8.00");
    }
    // Blank figures are zero, as ever.
    f.Edit9->clear();
    // Edit9 held the last case's bad text; cleared, it counts as zero and the entry is written.
    EXPECT_TRUE(f.BitBtn1Click());
    EXPECT_EQ(db.scalar("select count(*) from estfic").toInt(), 1);
}

// A quantity no item line holds is refused by the movement itself; the
// window tells it and puts the cursor back in the quantity.
TEST(StockWindows, AQuantityBeyondAnItemLineIsRefusedAndWritesNothing) {
    TestDatabase db;
    AddProduct(db, "000012", 4);
    TFormMovEst f;
    ASSERT_TRUE(support::ShowActive(&f));
    // One figure far beyond the limit and one just over it: 100000 exceeds 99999,999 by 0,001.
    for (const char *typed : {"99999999999", "100000"}) {
        SCOPED_TRACE(typed);
        EnterCode(f, "12");
        // The combo stays at "Saida", so these are exits.
        Type(f.Edit3, typed);
        support::MessageRecorder messages;
        EXPECT_FALSE(f.BitBtn1Click());
        EXPECT_EQ(messages.texts(),
                  QStringList{"Quantidade inválida: informe de 0,001 a 99999,999.\nNada foi gravado."});
        EXPECT_EQ(f.focusWidget(), f.Edit3);
        EXPECT_EQ(db.scalar("select count(*) from estfic").toInt(), 0);
    }
    // The largest quantity allowed is accepted; as an exit from zero stock it leaves −99999.999.
    Type(f.Edit3, "99999,999");
    EXPECT_TRUE(f.BitBtn1Click());
    EXPECT_DOUBLE_EQ(catalog::CurrentStock(db.conn(), "000012"), -99999.999);
}

// The list holds every row of the product in the period, a sale line and an
// invoice line as well as a manual exit; a sale line is corrected and an
// invoice line deleted through the window, their other columns and the
// other rows kept.
TEST(StockWindows, CorrectionListsEveryRowAndChangesOrDeletesAny) {
    TestDatabase db;
    AddProduct(db, "000001", 4);
    // An exit on 1 March; a sale line on the 15th with order, seller, customer, till and terminal
    // set; an invoice entry on the 31st; and a row of 1 April outside the period typed below.
    db.exec("insert into estfic (id, codigo, data, historico, entrada, saida) "
            "values (gen_id(estfic, 1), '000001', '2024-03-01', 'QUEBRA', 0, 3)");
    db.exec("insert into estfic (codigo, data, historico, saida, valor, nfiscal, pedido, vendedor, cliente, caixa, "
            "terminal) values ('000001', '2024-03-15', 'Cli: 1   Valor: 5,00', 2, 5, 9, 9, 3, 1, 1, 1)");
    db.exec("insert into estfic (id, codigo, data, historico, entrada, nfiscal, valor) "
            "values (gen_id(estfic, 1), '000001', '2024-03-31', 'NF:123 OBS:', 6, 123, 2)");
    db.exec("insert into estfic (id, codigo, data, historico, entrada) "
            "values (gen_id(estfic, 1), '000001', '2024-04-01', 'FORA', 1)");
    // Reads one ledger row as pipe-joined columns, with nulls made 0 so rows lacking a column
    // still compare.
    const auto row = [&](const char *where) {
        return db.scalar(QStringLiteral("select data || '|' || historico || '|' || coalesce(entrada, 0) || '|' || "
                                        "coalesce(saida, 0) || '|' || valor || '|' || coalesce(nfiscal, 0) || '|' || "
                                        "coalesce(pedido, 0) || '|' || coalesce(vendedor, 0) || '|' || "
                                        "coalesce(cliente, 0) || '|' || coalesce(caixa, 0) || '|' || "
                                        "coalesce(terminal, 0) from estfic where ") +
                         QLatin1String(where))
            .toString();
    };
    // Kept to show the exit row comes out of both changes untouched.
    const QString exitRow = row("historico = 'QUEBRA'");
    TFormAltLan f;
    ASSERT_TRUE(support::ShowActive(&f));
    EXPECT_EQ(f.windowTitle(), "Altera Lançamento");
    Type(f.Edit1, "1");
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    EXPECT_EQ(f.Edit1->text(), "000001");
    EXPECT_EQ(f.Edit2->text(), "PRODUTO 000001");
    // The period is 1 to 31 March, so the April row must not be listed.
    f.MaskEdit1->setText("01/03/24");
    f.MaskEdit2->setText("31/03/24");

    // Reads every cell of the list's model row by row, the columns joined by '|'.
    const auto grid = [](TFormAltLan2 *l) {
        QStringList shown;
        for (int r = 0; r < l->Pesquisa.rowCount(); ++r) {
            QStringList cells;
            for (int col = 0; col < l->Pesquisa.columnCount(); ++col)
                cells << l->Pesquisa.index(r, col).data().toString();
            shown << cells.join('|');
        }
        return shown;
    };
    support::MessageRecorder messages;
    QStringList listed;
    // Registered before the confirm that opens the list; the handler runs on the shown list, and
    // `handled` is checked afterwards.
    auto change = support::WhenShown<TFormAltLan2>([&](TFormAltLan2 *l) {
        listed = grid(l);
        // Moves to the second row, the sale line, whose history is checked before BitBtn1 makes
        // its fields editable.
        l->Next->click();
        EXPECT_EQ(l->DBEdit3->text(), "Cli: 1   Valor: 5,00");
        l->BitBtn1->click();
        EXPECT_TRUE(l->DBEdit5->isEnabled());
        l->DBEdit2->setText("16/03/24");
        l->DBEdit3->setText("DEVOLVEU 1");
        l->DBEdit5->setText("1");
        // Confirms the new date, history and exit of 1 for the sale line.
        l->BitBtn2->click();
    });
    EXPECT_TRUE(f.BitBtn2Click());
    EXPECT_TRUE(change->handled);
    // The three March rows and not the April one, each shown as code, date, an empty column,
    // history, entry and exit.
    EXPECT_EQ(listed, (QStringList{"000001|01/03/24||QUEBRA|0|3", "000001|15/03/24||Cli: 1   Valor: 5,00|0|2",
                                   "000001|31/03/24||NF:123 OBS:|6|0"}));
    EXPECT_EQ(messages.texts(), QStringList{"Alteração efetuada com sucesso ! "});
    // Only date, history and exit changed; valor 5, order 9, seller 3, customer, till and terminal
    // stay.
    EXPECT_EQ(row("pedido = 9"), "2024-03-16|DEVOLVEU 1|0.000|1.000|5.00|9|9|3|1|1|1");
    EXPECT_DOUBLE_EQ(catalog::CurrentStock(db.conn(), "000001"), -3 - 1 + 6 + 1);  // the sale's 2 became 1

    // The invoice line deleted after the question; the list is read again.
    messages.seen.clear();
    QStringList after;
    // Last selects the invoice line, and BitBtn3 deletes it once the question is raised. The list
    // is read again before BitBtn4.
    auto remove = support::WhenShown<TFormAltLan2>([&](TFormAltLan2 *l) {
        l->Last->click();
        l->BitBtn3->click();
        after = grid(l);
        l->BitBtn4->click();
    });
    EXPECT_TRUE(f.BitBtn2Click());
    EXPECT_TRUE(remove->handled);
    EXPECT_EQ(messages.texts(), QStringList{"Deseja Excluir Este Registro ?"});
    // The two remaining March rows, the sale line with its new date.
    EXPECT_EQ(after, (QStringList{"000001|01/03/24||QUEBRA|0|3", "000001|16/03/24||DEVOLVEU 1|0|1"}));
    EXPECT_EQ(db.scalar("select count(*) from estfic where nfiscal = 123").toInt(), 0);
    EXPECT_EQ(row("historico = 'QUEBRA'"), exitRow);
    EXPECT_EQ(row("pedido = 9"), "2024-03-16|DEVOLVEU 1|0.000|1.000|5.00|9|9|3|1|1|1");
    // −3 from the exit, −1 from the corrected sale, +1 from the April entry.
    EXPECT_DOUBLE_EQ(catalog::CurrentStock(db.conn(), "000001"), -3 - 1 + 1);

    // A period without rows: an empty list has nothing to confirm.
    f.MaskEdit1->setText("01/05/24");
    f.MaskEdit2->setText("31/05/24");
    messages.seen.clear();
    auto empty = support::WhenShown<TFormAltLan2>([&](TFormAltLan2 *l) {
        EXPECT_EQ(l->Pesquisa.rowCount(), 0);
        // Confirming on the empty list raises the error and changes nothing.
        l->BitBtn2->click();
        l->BitBtn4->click();
    });
    EXPECT_TRUE(f.BitBtn2Click());
    EXPECT_TRUE(empty->handled);
    EXPECT_EQ(messages.texts(), QStringList{" Erro na solicitação "});
    // The exit, the sale line and the April entry are left.
    EXPECT_EQ(db.scalar("select count(*) from estfic").toInt(), 3);
}

TEST(StockWindows, CorrectionListShowsTheRowsAndAFailedChangeIsToldAndWritesNothing) {
    TestDatabase db;
    AddProduct(db, "000001", 4);
    db.exec("insert into estfic (id, codigo, data, historico, entrada, saida) "
            "values (gen_id(estfic, 1), '000001', '2024-03-01', 'QUEBRA', 0, 2.5)");
    // A trigger that refuses any update setting historico to 'RECUSADO', so the database itself
    // rejects that change.
    db.exec("create exception E_TESTE 'alteração recusada'");
    db.exec("create trigger ESTFIC_TESTE for estfic active before update position 0 as "
            "begin if (new.historico = 'RECUSADO') then exception E_TESTE; end");

    // One way a confirmed change can fail, and how the window must tell it.
    struct Case {
        const char *label;
        std::function<void(TestDatabase &)> meanwhile;  // between the list and the change
        QString history;
        QString exit;  // what "Saida" holds when confirmed
        QString told;  // the start of the one message
        int kept;      // the row as it was: still there (1) or deleted meanwhile (0)
        bool whole = false;  // `told` is the whole message: nothing follows it
    };
    const auto nothing = [](TestDatabase &) {};
    // Another workstation changing the row, its transaction open while this
    // one confirms; this one waits a second for it.
    std::unique_ptr<fb::Attachment> other;
    std::unique_ptr<fb::Transaction> otherChange;
    // The attachment and its transaction are kept in the captured pointers, so the row stays held
    // after the lambda returns, until the case resets them.
    const auto changedElsewhere = [&](TestDatabase &d) {
        fb::ConnectParams p;
        p.database = d.path();
        other = fb::Attachment::Connect(p);
        otherChange = std::make_unique<fb::Transaction>(*other);
        other->execute("update estfic set historico = 'OUTRA ESTACAO' where historico = 'QUEBRA'", {},
                       otherChange.get());
        d.conn().setLockTimeout(1);
    };
    const std::vector<Case> cases = {
        {"deleted at another workstation",
         [](TestDatabase &d) { d.exec("delete from estfic where historico = 'QUEBRA'"); }, "OUTRO", "2,5",
         "O lançamento não existe mais (excluído em outra estação).", 0},
        {"the database refuses", nothing, "RECUSADO", "2,5", "O lançamento não foi alterado.\nErro no banco de dados:", 1},
        {"an exit that is no number", nothing, "OUTRO", "1O",
         "Saída inválida: informe um número (ex.: 2,5).\nNada foi alterado.", 1},
        // The engine's English ("lock time-out ... update conflicts with
        // concurrent update ...") only says it again: not shown.
        {"being changed at another workstation", changedElsewhere, "OUTRO", "2,5",
         "O lançamento não foi alterado.\nO registro está em uso em outra estação. Aguarde e tente novamente.", 1,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Every case starts from the single QUEBRA row with an exit of 2,5.
        db.exec("delete from estfic");
        db.exec("insert into estfic (id, codigo, data, historico, entrada, saida) "
                "values (gen_id(estfic, 1), '000001', '2024-03-01', 'QUEBRA', 0, 2.5)");
        // The list is built directly for product 000001 and March, without the search window.
        TFormAltLan2 l("000001", QDate(2024, 3, 1), QDate(2024, 3, 31));
        ASSERT_TRUE(support::ShowActive(&l));
        ASSERT_EQ(l.Pesquisa.rowCount(), 1);
        const QAbstractItemModel *grid = &l.Pesquisa;
        QStringList shown;
        for (int col = 0; col < grid->columnCount(); ++col)
            shown << grid->index(0, col).data().toString();
        // The exit 2.5 is shown with a decimal comma.
        EXPECT_EQ(shown, (QStringList{"000001", "01/03/24", "", "QUEBRA", "0", "2,5"}));
        EXPECT_EQ(l.DBEdit5->text(), "2,5");

        // Disturbs the row after it was listed and before editing starts.
        c.meanwhile(db);
        l.BitBtn1->click();
        l.DBEdit3->setText(c.history);
        l.DBEdit5->setText(c.exit);
        support::MessageRecorder messages;
        // A failed change returns false, leaves the window open and raises exactly one message.
        EXPECT_FALSE(l.BitBtn2Click());
        ASSERT_EQ(messages.texts().size(), 1);
        if (c.whole)
            EXPECT_EQ(messages.texts()[0], c.told);
        else
            EXPECT_TRUE(messages.texts()[0].startsWith(c.told)) << messages.texts()[0].toStdString();
        EXPECT_TRUE(l.isVisible());
        // The transaction is released before the attachment it was built on; both are empty in
        // cases that never set them.
        otherChange.reset();  // undone
        other.reset();
        // The new history reached no row.
        EXPECT_EQ(db.scalar("select count(*) from estfic where historico = ?", {c.history}).toInt(), 0);
        EXPECT_EQ(db.scalar("select count(*) from estfic where historico = 'QUEBRA' and saida = 2.5").toInt(), c.kept);
    }
}
