// The composition windows as a user drives them: parts typed into the
// parts window (a composite refused, a quantity that is no number kept for
// correction, the cost after each change), and the kit window creating,
// saving and refusing to delete a composite that has sold.
#include "catalog/UnitKit.h"
#include "catalog/UnitKitItens.h"
#include "catalog/UnitProd.h"
#include "reportkit/engine/TFormPreview.h"
#include "support/ModalDriver.h"
#include "support/OtherStation.h"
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

void Type(QLineEdit *edit, const QString &text) {
    support::Retype(edit, text);  // as the window system sends the keys
}

// Each test starts with a plain product costing 3,10 and a composite K1 flagged 'S' that has no
// parts.
class KitWindowsTest : public ::testing::Test {
protected:
    KitWindowsTest() {
        db.exec("insert into produtos (id, codigo, nome, custo, valor, composicao) values "
                "(gen_id(produtos, 1), '000010', 'REFRIGERANTE LATA', 3.10, 5, 'N')");
        db.exec("insert into produtos (id, codigo, nome, valor, composicao, clas) values "
                "(gen_id(produtos, 1), 'K1', 'COMBO', 20, 'S', '2')");
    }
    // Lists kitprod rows in insertion order as code:quantity joined by '|'. With no rows it
    // returns an empty string, and quantities read back with three decimals (1.500).
    QString Parts() {
        return db.scalar("select list(codprod || ':' || quant, '|') from (select * from kitprod order by id)")
            .toString();
    }
    TestDatabase db;
};

} // namespace

TEST_F(KitWindowsTest, PartsWindowAddsRefusesAndRemovesParts) {
    TFormKitItens f;
    // The window takes the composite it edits from Label1, which must be set before it is shown.
    f.Label1->setText("K1");
    ASSERT_TRUE(support::ShowActive(&f));
    // With no parts the cost label reads 0,00, and the entry field stays hidden until BitBtn4
    // opens it.
    EXPECT_EQ(f.Label4->text(), "0,00");
    EXPECT_FALSE(f.Edit2->isVisible());
    f.BitBtn4->click();
    ASSERT_TRUE(f.Edit2->isVisible());
    {
        support::MessageRecorder messages;
        // The lowercase code is still recognised as the composite K1. The refusal clears the field
        // rather than keeping the code.
        Type(f.Edit2, "k1");
        QTest::keyClick(f.Edit2, Qt::Key_Return);
        EXPECT_EQ(messages.texts(),
                  QStringList{"  Esse produtos é uma composição,\n\r nao usar dentro de uma composição outra  "});
        EXPECT_EQ(f.Edit2->text(), "");
        // The typed 10 is padded to 000010, the product name is filled in, and focus moves on to
        // the quantity field.
        Type(f.Edit2, "10");
        QTest::keyClick(f.Edit2, Qt::Key_Return);
        EXPECT_EQ(f.Edit2->text(), "000010");
        EXPECT_EQ(f.Edit3->text(), "REFRIGERANTE LATA");
        EXPECT_EQ(f.focusWidget(), f.Edit4);
        // A quantity that is not a number shows a message and writes nothing. The part code stays
        // in place for correction.
        Type(f.Edit4, "abc");
        f.BitBtn5->click();
        ASSERT_EQ(messages.texts().size(), 2);
        EXPECT_TRUE(messages.texts()[1].startsWith("Quantidade inválida"));
        EXPECT_EQ(Parts(), "");
        EXPECT_EQ(f.Edit2->text(), "000010");  // kept for correction
        // A dot as decimal separator is accepted. No second message follows, and the part is
        // written.
        Type(f.Edit4, "1.5");
        f.BitBtn5->click();
        EXPECT_EQ(messages.texts().size(), 2);
    }
    EXPECT_EQ(Parts(), "000010:1.500");
    // 1.5 x 3,10 = 4,65. After the part is added the entry field is hidden again and the grid
    // shows the new row.
    EXPECT_EQ(f.Label4->text(), "4,65");
    EXPECT_FALSE(f.Edit2->isVisible());
    ASSERT_EQ(f.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(f.DBGrid1->model()->index(0, 1).data().toString(), "REFRIGERANTE LATA");

    f.DBGrid1->setCurrentIndex(f.DBGrid1->model()->index(0, 0));
    {
        // This recorder answers the deletion question with false, so the part stays. The default
        // recorder further down lets the deletion go through.
        support::MessageRecorder messages([](const QString &) { return false; });
        f.BitBtn7->click();
        EXPECT_EQ(messages.texts(), QStringList{"Deseja Excluir Este Registro ?"});
    }
    EXPECT_EQ(Parts(), "000010:1.500");
    {
        support::MessageRecorder messages;
        f.BitBtn7->click();
    }
    EXPECT_EQ(Parts(), "");
    // Once the part is removed, the cost label falls back to 0,00.
    EXPECT_EQ(f.Label4->text(), "0,00");
}

TEST_F(KitWindowsTest, KitWindowCreatesSavesAndKeepsSoldComposites) {
    TFormKit f;
    ASSERT_TRUE(support::ShowActive(&f));
    // Only K1 is listed, because the plain product is not a composite.
    ASSERT_EQ(f.Composites().size(), 1);
    EXPECT_EQ(f.DBEdit2->text(), "COMBO");
    {
        support::MessageRecorder messages;
        f.BitBtn1->click();
        // 10 becomes 000010, a code already taken, so the message appears and the code field stays
        // open for another try.
        Type(f.Edit1, "10");
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        EXPECT_EQ(messages.texts(), QStringList{"         Codigo Ja Existe, escolha outro..       "});
        EXPECT_TRUE(f.Edit1->isVisible());
        // 7 becomes 000007, which no product has. The window asks whether to register it, and with
        // the recorder's answer it goes on to the new record.
        Type(f.Edit1, "7");
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        EXPECT_EQ(messages.texts().last(), "Produto nao Localizado, Cadastra?");
    }
    EXPECT_FALSE(f.Edit1->isVisible());
    EXPECT_EQ(f.DBEdit1->text(), "000007");
    EXPECT_EQ(f.focusWidget(), f.DBEdit2);
    // Typed in lowercase, the name is held in uppercase, as the check after the refused save
    // shows.
    QTest::keyClicks(f.DBEdit2, "prato do dia");
    {
        support::MessageRecorder messages;
        // A price that is not a number is refused with one message. The typed fields stay as they
        // are.
        Type(f.DBEdit6, "12,x");
        f.BitBtn6->click();
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts()[0].startsWith("Valor inválido"));
    }
    EXPECT_EQ(f.DBEdit2->text(), "PRATO DO DIA");  // the typed fields stay
    // With a dot as separator the save succeeds and stores 18.50, marking the new row as a
    // composite ('S').
    Type(f.DBEdit6, "18.5");
    f.BitBtn6->click();
    EXPECT_EQ(db.scalar("select nome || '|' || valor || '|' || composicao from produtos where codigo = '000007'")
                  .toString(),
              "PRATO DO DIA|18.50|S");

    // A sold composite stays, with its sale row.
    db.exec("insert into estfic (id, codigo, saida, nfiscal, pedido, caixa) values (gen_id(estfic, 1), 'K1', 1, 9, 9, 2)");
    // The grid is ordered by code, so row 1 is K1 (000007 comes first).
    f.DBGrid2->setCurrentIndex(f.DBGrid2->model()->index(1, 0));  // by code: 000007, K1
    ASSERT_EQ(f.DBEdit1->text(), "K1");
    {
        support::MessageRecorder messages;
        // The sale row inserted above makes the deletion refused, with one message naming the
        // reason.
        f.BitBtn2->click();
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts()[0].contains("não pode ser excluída")) << messages.texts()[0].toStdString();
    }
    EXPECT_EQ(db.scalar("select count(*) from produtos where codigo = 'K1'").toInt(), 1);
    EXPECT_EQ(db.scalar("select count(*) from estfic").toInt(), 1);
}

// The composite shown here has its price raised at another workstation: a
// save here writes nothing, says so and shows it as it is now; done again,
// only the name typed is written.
TEST_F(KitWindowsTest, ASaveOverAnotherWorkstationsChangeShowsTheCompositeAsItIsNow) {
    TFormKit f;
    ASSERT_TRUE(support::ShowActive(&f));
    ASSERT_EQ(f.DBEdit2->text(), "COMBO");
    support::MessageRecorder messages;
    Type(f.DBEdit2, "combo familia");
    // A second connection to the same database file stands in for the other workstation. Its
    // update commits before this window saves.
    OtherStation other(db.path());
    other.conn().execute("update produtos set valor = 22.5 where codigo = 'K1'");

    // The save sees the changed row and writes nothing. It shows one message and reloads the
    // fields, so the typed name goes back to COMBO and the price now shows 22,50.
    f.BitBtn6->click();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith("A composição K1 foi alterada em outra estação.\nNada foi gravado"))
        << messages.texts()[0].toStdString();
    EXPECT_EQ(f.DBEdit2->text(), "COMBO");
    EXPECT_EQ(f.DBEdit6->text(), "22,50");
    EXPECT_EQ(db.scalar("select nome from produtos where codigo = 'K1'").toString(), "COMBO");

    // On the second attempt the row is unchanged since the reload, so the save writes the name.
    // The other station's price of 22.5 is kept, and no new message appears.
    Type(f.DBEdit2, "combo familia");
    f.BitBtn6->click();
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(db.scalar("select nome || '|' || valor from produtos where codigo = 'K1'").toString().section('|', 0, 0),
              "COMBO FAMILIA");
    EXPECT_DOUBLE_EQ(db.scalar("select valor from produtos where codigo = 'K1'").toDouble(), 22.5);
}

TEST_F(KitWindowsTest, PartsWindowAndRecipeCardOpenFromTheKitAndProductWindows) {
    // The part row goes in directly, and its stored name is what the recipe card prints for it.
    db.exec("insert into kitprod (id, codigo, codprod, nomep, quant) values (1, 'K1', '000010', 'REFRIGERANTE', 2)");
    QStringList opened;
    // Records the code, name, price and cost labels of each parts window that opens, then closes
    // that window with SpeedButton4.
    const auto seeParts = [&opened](TFormKitItens *w) {
        opened << w->Label1->text() + "|" + w->Label2->text() + "|" + w->Label3->text() + "|" + w->Label4->text();
        w->SpeedButton4->click();
    };
    TFormKit f;
    ASSERT_TRUE(support::ShowActive(&f));
    // WhenShown arms the handler for the next TFormKitItens shown. Its handled flag is set once
    // the handler has run.
    auto parts = support::WhenShown<TFormKitItens>(seeParts);
    f.BitBtn3->click();
    EXPECT_TRUE(parts->handled);

    QStringList card;
    auto preview = support::WhenShown<report::TFormPreview>([&card](report::TFormPreview *p) {
        card = p->layout().texts();
        p->reject();
    });
    // The recipe card opens in a preview window. The handler copies its texts and rejects it, so
    // the call returns.
    f.BImprimirComposio1Click();
    ASSERT_TRUE(preview->handled);
    // The part costs 2 x 3,10 = 6,20, and the price printed for sale is K1's 20,00.
    for (const char *t : {"FICHA TÉCNICA", "K1 / COMBO", "REFRIGERANTE", "6,20", "Preço para Venda", "20,00"})
        EXPECT_TRUE(card.contains(QString::fromUtf8(t))) << t;
    f.close();

    // The product window has its fields set by hand, with no record loaded, before it opens the
    // same parts window.
    TFormProd prod;
    prod.Edit1->setText("K1");
    prod.DBEdit2->setText("COMBO");
    prod.DBEdit8->setText("20,00");
    parts = support::WhenShown<TFormKitItens>(seeParts);
    prod.SpeedButton5Click();
    EXPECT_TRUE(parts->handled);
    // Both routes open the parts window with the same code, name, price and cost 6,20.
    EXPECT_EQ(opened, (QStringList{"K1|COMBO|20,00|6,20", "K1|COMBO|20,00|6,20"}));
}
