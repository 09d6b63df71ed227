#include "catalog/UnitCompras.h"
#include "catalog/UnitMovEst.h"
#include "catalog/UnitNFEntrada.h"
#include "finance/UnitTPagar.h"
#include "shell/DateField.h"
#include "support/ModalDriver.h"
#include "support/SystemKeys.h"
#include "support/TestDatabase.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace {

void Type(QLineEdit *edit, const QString &text) {
    support::Retype(edit, text);  // as the window system sends the keys
}

// One product, FARINHA (code 1), and no accounting.
void SeedFlour(TestDatabase &db) {
    db.exec("insert into produtos (id, codigo, nome, medio, custo, valor, contabil) "
            "values (gen_id(produtos, 1), '000001', 'FARINHA', 0, 3, 6, 6)");
    db.exec("update empresa set contabil = 0");
}

// The invoice's line of 2 FARINHA, typed and added; whether it was.
bool TypeFlourLine(TFormNFEntrada &f) {
    Type(f.Edit1, "1");
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    Type(f.Edit3, "2");
    return f.BitBtn1Click();
}

} // namespace

// The movement and the invoice windows share their supplier and markup
// fields: each looks the supplier up, refuses an unknown one once and keeps
// the markup as the company's, alike. The fields are driven as a user drives
// them: clicked into, their text replaced key by key as the window system
// sends the keys, and left by Enter or Tab (the markup by a click on the
// supplier field).
TEST(SupplierInvoiceWindow, SupplierAndMarkupFieldsBehaveAlikeInBothEntryWindows) {
    TestDatabase db;
    SeedFlour(db);
    db.exec("insert into fornecedor (id, codigo, nome) values (1, 7, 'MOINHO SUL')");
    TFormMovEst movement;
    movement.ComboBox1->setCurrentIndex(1);  // an entry shows the supplier
    TFormNFEntrada invoice;
    struct Window {
        const char *label;
        QDialog *dialog;
        QLineEdit *supplier;
        QLabel *name;
        QLineEdit *markup;
        std::function<void()> start;  // what the user does before the markup
    };
    const std::vector<Window> windows = {
        // A movement starts with its product; a blank code would send the
        // focus to "Retornar".
        {"movement", &movement, movement.Edit6, movement.Label18, movement.Edit8,
         [&] { support::SendKeys(movement.Edit1, "1\r"); }},
        {"invoice", &invoice, invoice.Edit6, invoice.Label18, invoice.Edit9, [] {}},
    };
    struct Case {
        QString typed;
        Qt::Key leaveBy;
        QString code, name;  // what the fields show after leaving
        bool refused;
    };
    const std::vector<Case> cases = {
        {"7", Qt::Key_Return, "7", "MOINHO SUL", false},
        {" 7 ", Qt::Key_Tab, "7", "MOINHO SUL", false},
        {"99", Qt::Key_Return, "", "", true},
        {"7X", Qt::Key_Tab, "", "", true},
        {"7", Qt::Key_Tab, "7", "MOINHO SUL", false},
    };
    // The window active again (a message may just have closed), as the user
    // finds it.
    const auto active = [](QWidget *window) {
        window->activateWindow();
        return support::WaitActive(window);
    };
    const auto click = [](QWidget *field) { QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, 4)); };
    const auto replace = [](QLineEdit *field, const QString &text) {
        support::SendKey(field, Qt::Key_A, Qt::ControlModifier);
        support::SendKey(field, Qt::Key_Delete);
        support::SendKeys(field, text);
    };
    for (const Window &w : windows) {
        SCOPED_TRACE(w.label);
        ASSERT_TRUE(support::ShowActive(w.dialog));
        support::MessageRecorder messages;
        w.start();
        click(w.markup);
        ASSERT_TRUE(w.markup->hasFocus());
        replace(w.markup, "25");
        click(w.supplier);
        ASSERT_TRUE(w.supplier->hasFocus());
        EXPECT_DOUBLE_EQ(db.scalar("select contabil from empresa").toDouble(), 25);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        for (const Case &c : cases) {
            SCOPED_TRACE(c.typed.toStdString());
            ASSERT_TRUE(active(w.dialog));
            if (!w.supplier->hasFocus())
                click(w.supplier);
            ASSERT_TRUE(w.supplier->hasFocus());
            w.name->setText(QStringLiteral("ANTES"));
            messages.seen.clear();
            replace(w.supplier, c.typed);
            support::SendKey(w.supplier, c.leaveBy);
            EXPECT_EQ(w.supplier->text(), c.code);
            EXPECT_EQ(w.name->text(), c.name);
            EXPECT_EQ(messages.texts(),
                      c.refused ? QStringList{"        Fornecedor não Localizado          "} : QStringList{});
            EXPECT_EQ(w.dialog->focusWidget() == w.supplier, c.refused);
        }
        db.exec("update empresa set contabil = 0");
        w.dialog->hide();
    }
}

TEST(SupplierInvoiceWindow, OpensFromTheStockMovementWindow) {
    TestDatabase db;
    TFormMovEst movement;
    ASSERT_TRUE(support::ShowActive(&movement));
    ASSERT_TRUE(movement.BitBtn4->isEnabled());
    QString title;
    auto shown = support::WhenShown<TFormNFEntrada>([&](TFormNFEntrada *f) {
        title = f->windowTitle();
        f->BitBtn2->click();
    });
    movement.BitBtn4->click();
    EXPECT_TRUE(shown->handled);
    EXPECT_EQ(title, ".: Entrada N. Fiscais :.");
}

TEST(SupplierInvoiceWindow, LinesTypedAndImportedThenAFailedSaveKeepsThemUntilPosted) {
    TestDatabase db;
    db.exec("insert into fornecedor (id, codigo, nome) values (1, 7, 'MOINHO SUL')");
    db.exec("insert into produtos (id, codigo, nome, medio, custo, valor, contabil) "
            "values (gen_id(produtos, 1), '000001', 'FARINHA', 0, 3, 6, 6)");
    db.exec("insert into compras (id, codigo, forne) values (gen_id(compras, 1), 42, 7)");
    db.exec("insert into compped (id, codped, codigo, quant, custo, ipi, icm) "
            "values (gen_id(outros, 1), 42, '000001', 10, 10, 10, 0)");
    db.exec("update empresa set contabil = 0");
    // Ledger rows of invoice 666 cannot be written, as on a full disk.
    db.exec("create exception e_falha 'falha de gravacao'");
    db.exec("create trigger t_falha for estfic before insert as begin "
            "if (new.nfiscal = 666) then exception e_falha; end");

    TFormNFEntrada f;
    ASSERT_TRUE(support::ShowActive(&f));

    // A decimal quantity is kept; one that is no number refuses the line.
    Type(f.Edit1, "1");
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    EXPECT_EQ(f.Label2->text(), "FARINHA");
    EXPECT_EQ(f.Edit5->text(), "3,00");
    {
        support::MessageRecorder messages;
        Type(f.Edit3, "dois");
        EXPECT_FALSE(f.BitBtn1Click());
        EXPECT_EQ(messages.texts(), QStringList{"|      Erro no preenchimento...      |"});
    }
    Type(f.Edit3, "2.5");
    EXPECT_EQ(f.Edit3->text(), "2,5");
    Type(f.Edit5, "4");
    EXPECT_TRUE(f.BitBtn1Click());
    ASSERT_EQ(f.Lines().size(), 1);
    EXPECT_DOUBLE_EQ(f.Lines()[0].quantity, 2.5);
    EXPECT_EQ(f.Label14->text(), "10,00");

    // The order's line comes in at its cost plus IPI.
    auto picked = support::WhenShown<TFormVerPedComp>([](TFormVerPedComp *p) {
        p->DBGrid1->selectRow(0);
        p->BitBtn1->click();
    });
    f.BitBtn6Click();
    EXPECT_TRUE(picked->handled);
    EXPECT_EQ(f.Edit8->text(), "42");
    EXPECT_TRUE(f.BitBtn5Click());
    EXPECT_EQ(f.Edit2->text(), "Pedido n.42");
    EXPECT_EQ(f.Edit6->text(), "7");
    EXPECT_EQ(f.Label18->text(), "MOINHO SUL");
    EXPECT_EQ(f.Label14->text(), "120,00");
    EXPECT_EQ(f.DBGrid1->model()->index(1, 3).data().toString(), "11,00");

    // A failed save says so, writes nothing and keeps the list and header.
    Type(f.Edit7, "666");
    {
        support::MessageRecorder messages;
        EXPECT_FALSE(f.BitBtn3Click());
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts()[0].startsWith("A nota não foi lançada")) << messages.texts()[0].toStdString();
    }
    EXPECT_FALSE(f.BitBtn7->isEnabled());   // no payable titles before a posting
    EXPECT_EQ(f.Lines().size(), 2);
    EXPECT_EQ(f.Edit7->text(), "666");
    EXPECT_EQ(db.scalar("select count(*) from estfic").toInt(), 0);
    EXPECT_EQ(db.scalar("select count(*) from compras").toInt(), 1);
    EXPECT_DOUBLE_EQ(db.scalar("select custo from produtos").toDouble(), 3);

    Type(f.Edit7, "667");
    {
        support::MessageRecorder messages;
        EXPECT_TRUE(f.BitBtn3Click());
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
    }
    EXPECT_TRUE(f.Lines().isEmpty());
    EXPECT_EQ(f.Label14->text(), "0,00");
    EXPECT_TRUE(f.Edit7->text().isEmpty());
    EXPECT_DOUBLE_EQ(db.scalar("select sum(entrada) from estfic where nfiscal = 667").toDouble(), 12.5);
    // Typed line: price 6,00 as shown; order line: no price, the product's kept.
    EXPECT_EQ(db.scalar("select medio || '|' || custo || '|' || valor from produtos").toString(), "9.60|11.00|6.00");
    EXPECT_EQ(db.scalar("select count(*) from compras").toInt(), 0);
    EXPECT_EQ(db.scalar("select count(*) from compped").toInt(), 0);

    // The posted invoice's payable titles are reached from here.
    ASSERT_TRUE(f.BitBtn7->isEnabled());
    EXPECT_EQ(f.PostedInvoice().supplierCode, 7);
    EXPECT_EQ(f.PostedInvoice().supplierName, "MOINHO SUL");
    EXPECT_EQ(f.PostedInvoice().number, "667");
    auto titles = support::WhenShown<TFormTPagar>([](TFormTPagar *t) { t->BitBtn3->click(); });
    f.BitBtn7->click();
    EXPECT_TRUE(titles->handled);
}

// "Retornar" leaves at once from a supplier or product field that would not
// be accepted: no "não Localizado", no second click.
TEST(SupplierInvoiceWindow, RetornarLeavesFromAFieldThatIsNotAccepted) {
    TestDatabase db;
    support::MessageRecorder messages;
    TFormNFEntrada f;
    for (QLineEdit *field : {f.Edit6, f.Edit1}) {
        ASSERT_TRUE(support::ShowActive(&f));
        Type(field, "999");
        QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible()) << field->objectName().toStdString();
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

// A code no product has is told once, as it is typed; the line is still
// added with that code and no name, and the invoice is then processed with
// it as with any line: its ledger row written with the code, nothing told.
TEST(SupplierInvoiceWindow, ALineOfACodeNoProductHasIsProcessedWithTheRest) {
    TestDatabase db;
    SeedFlour(db);
    TFormNFEntrada f;
    ASSERT_TRUE(support::ShowActive(&f));
    support::MessageRecorder messages;
    Type(f.Edit7, "501");
    ASSERT_TRUE(TypeFlourLine(f));
    Type(f.Edit1, "999");
    support::SendKey(f.Edit1, Qt::Key_Return);
    EXPECT_EQ(messages.texts(), QStringList{"        Produto Nao Localizado          "});
    EXPECT_TRUE(f.Label2->text().isEmpty());
    f.Edit3->setText("3");
    f.Edit5->setText("2,50");
    ASSERT_TRUE(f.BitBtn1Click());
    ASSERT_EQ(f.Lines().size(), 2);
    EXPECT_EQ(f.Lines()[1].code, "000999");
    EXPECT_TRUE(f.Lines()[1].name.isEmpty());

    messages.seen.clear();
    EXPECT_TRUE(f.BitBtn3Click());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(f.Lines().isEmpty());
    EXPECT_EQ(db.scalar("select count(*) from estfic where nfiscal = 501").toInt(), 2);
    EXPECT_DOUBLE_EQ(db.scalar("select entrada from estfic where codigo = '000999'").toDouble(), 3);
    EXPECT_DOUBLE_EQ(db.scalar("select valor from estfic where codigo = '000999'").toDouble(), 2.5);
    EXPECT_EQ(db.scalar("select count(*) from produtos").toInt(), 1);
    EXPECT_DOUBLE_EQ(db.scalar("select custo from produtos where codigo = '000001'").toDouble(), 3);
}

// An invoice number that is not a whole number above zero is refused by the
// posting; the window tells it, keeps its lines and puts the cursor there.
TEST(SupplierInvoiceWindow, AnInvoiceNumberNotAboveZeroIsRefused) {
    TestDatabase db;
    SeedFlour(db);
    TFormNFEntrada f;
    ASSERT_TRUE(support::ShowActive(&f));
    ASSERT_TRUE(TypeFlourLine(f));
    for (const char *number : {"-5", "0"}) {
        SCOPED_TRACE(number);
        Type(f.Edit7, number);
        support::MessageRecorder messages;
        EXPECT_FALSE(f.BitBtn3Click());
        EXPECT_EQ(messages.texts(), QStringList{"Número da nota fiscal inválido: informe um número maior que zero.\n"
                                                "Nada foi lançado no estoque."});
        EXPECT_EQ(f.focusWidget(), f.Edit7);
        EXPECT_EQ(f.Lines().size(), 1);
        EXPECT_EQ(db.scalar("select count(*) from estfic").toInt(), 0);
    }
}

// A date left blank enters the invoice today; a date typed that does not
// exist is refused, naming the field, and nothing is posted.
TEST(SupplierInvoiceWindow, ABlankDateIsTodayAndADateThatDoesNotExistIsRefused) {
    TestDatabase db;
    SeedFlour(db);
    TFormNFEntrada f;
    ASSERT_TRUE(support::ShowActive(&f));
    ASSERT_TRUE(TypeFlourLine(f));
    Type(f.Edit7, "501");
    Type(f.MaskEdit1, "31/02/26");
    {
        support::MessageRecorder messages;
        EXPECT_FALSE(f.BitBtn3Click());
        EXPECT_EQ(messages.texts(), QStringList{BadDateMessage(QStringLiteral("Data"))});
    }
    EXPECT_EQ(f.focusWidget(), static_cast<QWidget *>(f.MaskEdit1));
    EXPECT_EQ(f.Lines().size(), 1);
    EXPECT_EQ(db.scalar("select count(*) from estfic").toInt(), 0);

    f.MaskEdit1->setFocus();
    f.MaskEdit1->selectAll();
    support::SendKey(f.MaskEdit1, Qt::Key_Delete);
    ASSERT_TRUE(FieldDateEmpty(f.MaskEdit1));
    {
        support::MessageRecorder messages;
        EXPECT_TRUE(f.BitBtn3Click());
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    }
    EXPECT_EQ(db.scalar("select count(*) from estfic where nfiscal = 501").toInt(), 1);
    EXPECT_EQ(db.scalar("select data from estfic where nfiscal = 501").toDate(), QDate::currentDate());
    EXPECT_EQ(f.PostedInvoice().issued, QDate::currentDate());
}
