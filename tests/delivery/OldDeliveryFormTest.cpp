// The older delivery order window driven as the operator does: a new order
// from "0000", the phone and its customer, items typed by code, by scale
// label and with complements and sizes, the cash-closed refusal, deleting
// without a password when the option waives it, the payment panel's change,
// the save on closing; and the order list's three ways into the window.
#include "delivery/OldDeliveryOrders.h"
#include "delivery/UnitCadPedDeli.h"
#include "shell/Globals.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using support::MessageRecorder;
using support::WhenShown;

namespace {

struct OldDeliveryFormTest : ::testing::Test {
    support::SavedGlobals globals;
    TestDatabase db;

    OldDeliveryFormTest() {
        OpenCashNumber = 7;
        OptionMaskA = 4;  // the price may be typed
        OptionMaskB = 0;
        Product("000012", "AGUA MINERAL", 3.00, 1);
        Product("000123", "QUEIJO KG", 50.00, 1);
        db.exec("insert into PRODUTOS (ID, CODIGO, NOME, VALOR, VFAMILIA, VGRANDE, CLASSE, CLAS, ATIVO) "
                "values (900, '000020', 'PIZZA CALABRESA', 40, 60, 50, 2, '1', 'S')");
        db.exec("insert into COMPLEMENTO (ID, CODIGO, NOME, GRUPO, VALOR) values (GEN_ID(OUTROS, 1), 1, "
                "'BORDA CATUPIRY', 2, 6)");
        db.exec("insert into ENTREGA (ID, BAIRRO, TAXA) values (4, 'CENTRO', 5)");
    }
    void Product(const char *code, const char *name, double price, int group) {
        db.exec("insert into PRODUTOS (ID, CODIGO, NOME, VALOR, CLASSE, CLAS, ATIVO) "
                "values ((select coalesce(max(ID), 0) + 1 from PRODUTOS), ?, ?, ?, ?, '1', 'S')",
                {QString::fromLatin1(code), QString::fromLatin1(name), price, group});
    }
    QString Row(const QString &sql, const QVariantList &params = {}) { return db.scalar(sql, params).toString(); }
    int Count(const QString &sql, const QVariantList &params = {}) { return db.scalar(sql, params).toInt(); }

    static void Phone(TFormCadPedDeli &f, const QString &typed) {
        f.Edit1->setText(typed);
        f.Edit1Exit();
    }
    static void Code(TFormCadPedDeli &f, const QString &typed) {
        f.Edit2Enter();
        f.Edit2->setText(typed);
        f.Edit2Exit();
    }
};

TEST_F(OldDeliveryFormTest, ANewOrderFromItsPhoneThroughItsItemsToClosing) {
    MessageRecorder messages;
    auto form = std::make_unique<TFormCadPedDeli>();
    EXPECT_EQ(form->Label1->text(), "0000");
    ASSERT_TRUE(support::ShowActive(form.get()));
    const int id = form->Label1->text().toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(Row("select STATUS || '|' || NOME || '|' || FP1 || FP2 || FP3 from DELIPED where ID = ?", {id}),
              "PEDIDO| |123");

    // A phone that is not a number is refused and emptied.
    Phone(*form, "11-9876");
    EXPECT_EQ(messages.texts(), QStringList{" Informe o telefone sem DDD,somente numeros  "});
    EXPECT_TRUE(form->Edit1->text().isEmpty());
    Phone(*form, "123");
    EXPECT_EQ(form->Edit1->text(), "000123");
    EXPECT_EQ(Count("select count(*) from CLIENTES where CODIGO = 123"), 1);
    form->DBEdit2->setText("ANA SOUZA");
    form->DBEdit3->setText("RUA B, 10");
    form->DBLookupComboBox2->setCurrentIndex(form->DBLookupComboBox2->findData(4));

    // A plain code, padded; its group offers a complement the operator takes.
    Code(*form, "20");
    EXPECT_EQ(form->Edit2->text(), "000020");
    EXPECT_EQ(form->Edit3->text(), "PIZZA CALABRESA");
    ASSERT_TRUE(form->ComboBox1->isVisible());  // sold in sizes: the first size, FAMILIA, is chosen
    form->ComboBox1Exit();
    EXPECT_EQ(form->Edit5->text(), "60,00");
    ASSERT_EQ(form->Acompanha.size(), 1);
    EXPECT_EQ(form->Acompanha[0].X, "X");
    form->DBGrid4DblClick(0);
    form->Edit4->setText("2");
    form->SpeedButton1->click();
    EXPECT_TRUE(form->Edit2->text().isEmpty());
    EXPECT_TRUE(form->Acompanha.isEmpty());

    // A code without complements, its offer left marked: nothing added.
    Code(*form, "12");
    form->SpeedButton1->click();

    const QString label = QStringLiteral("D%1").arg(id);
    const fb::Result rows =
        db.query("select NOMEP, QUANT, VALOR, ID from MESA where MESA = ? order by ID", {label});
    ASSERT_EQ(rows.rows.size(), 2);
    EXPECT_EQ(rows.rows[0][0].toString(), "FAMILIA  PIZZA CALABRESA");
    EXPECT_DOUBLE_EQ(rows.rows[0][1].toDouble(), 2);
    EXPECT_DOUBLE_EQ(rows.rows[0][2].toDouble(), 66);  // the size's 60,00 and the border's 6,00
    EXPECT_EQ(Row("select PRODUTO from ACOMPMESA where IDMESA = ?", {rows.rows[0][3]}), "BORDA CATUPIRY 6,00");
    EXPECT_EQ(Count("select count(*) from ACOMPMESA where IDMESA = ?", {rows.rows[1][3]}), 0);
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 2);
    // 2 x 66,00 + 3,00 + the district's 5,00.
    EXPECT_EQ(form->Label7->text(), "140,00");

    form->DBEdit8->setText("TROCO PARA 200");
    form->SpeedButton8->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Row("select MESA || '|' || NOME || '|' || VALOR || '|' || TAXA || '|' || OBS from DELIPED where ID = ?",
                  {id}),
              "000123|ANA SOUZA|140.00|4|TROCO PARA 200");
    EXPECT_EQ(Row("select NOME || '|' || ENDERECO from CLIENTES where CODIGO = 123"), "ANA SOUZA|RUA B, 10");
    EXPECT_EQ(messages.texts().size(), 1);

    // Opened again by its number, the order shows as it was left.
    TFormCadPedDeli again;
    again.Label1->setText(QString::number(id));
    ASSERT_TRUE(support::ShowActive(&again));
    EXPECT_EQ(again.Label1->text(), QString::number(id));
    EXPECT_EQ(again.Edit1->text(), "000123");
    EXPECT_EQ(again.DBEdit2->text(), "ANA SOUZA");
    EXPECT_EQ(again.DBLookupComboBox2->currentData().toInt(), 4);
    EXPECT_EQ(again.Label7->text(), "140,00");
    EXPECT_EQ(Count("select count(*) from DELIPED"), 1);
    again.close();
}

TEST_F(OldDeliveryFormTest, ScaleLabelsGiveTheProductAndTheWeight) {
    const struct {
        const char *label;
        const char *code;   // empty: refused
        const char *quantity;
        const char *message;
    } cases[] = {
        {"2012300012509", "000123", "0,250", ""},  // 12,50 of a product at 50,00
        {"2001200009007", "000012", "3,000", ""},  // 9,00 of a product at 3,00
        {"2099900012509", "", "", "        Produto Nao Localizado          "},
    };
    TFormCadPedDeli form;
    ASSERT_TRUE(support::ShowActive(&form));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        MessageRecorder messages;
        Code(form, QString::fromLatin1(c.label));
        if (*c.code) {
            EXPECT_EQ(form.Edit2->text(), c.code);
            EXPECT_EQ(form.Edit4->text(), c.quantity);
            EXPECT_TRUE(messages.texts().isEmpty());
        } else {
            EXPECT_EQ(messages.texts(), QStringList{QString::fromLatin1(c.message)});
        }
        EXPECT_FALSE(form.ComboBox1->isVisible());
    }
    // The first label once more, confirmed: the weight is the item's quantity.
    Phone(form, "555");
    Code(form, "2012300012509");
    form.SpeedButton1->click();
    EXPECT_EQ(Row("select CODIGO || '|' || QUANT || '|' || VALOR from MESA where MESA = ?",
                  {delivery::OldOrderLabel(form.OrderId())}),
              "000123|0.250|50.00");
    form.close();
}

TEST_F(OldDeliveryFormTest, WithTheCashClosedNothingIsRecordedButTheCustomerReachesTheOrder) {
    OpenCashNumber = 0;
    MessageRecorder messages;
    TFormCadPedDeli form;
    ASSERT_TRUE(support::ShowActive(&form));
    Phone(form, "777");
    form.DBEdit2->setText("CARLOS");
    Code(form, "12");
    form.SpeedButton1->click();
    EXPECT_EQ(messages.texts(), QStringList{" Caixa Fechado   "});
    EXPECT_EQ(Count("select count(*) from MESA"), 0);
    EXPECT_EQ(Row("select MESA || '|' || NOME from DELIPED where ID = ?", {form.OrderId()}), "000777|CARLOS");
    form.close();
}

// A pizza is added only when every flavour names a product: one unknown
// flavour is refused though the known one gave the pizza a name and a price.
TEST_F(OldDeliveryFormTest, APizzaWithAnUnknownFlavourIsRefused) {
    MessageRecorder messages;
    TFormCadPedDeli form;
    ASSERT_TRUE(support::ShowActive(&form));
    Phone(form, "123");
    const struct {
        const char *typed, *refusal;
    } cases[] = {
        {"/abc/def/", " Informar um Produto   "},
        {"/12/999/", "Sabor 999 não cadastrado: a pizza não foi incluída."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Code(form, c.typed);
        messages.seen.clear();
        form.SpeedButton1->click();
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_EQ(Count("select count(*) from MESA"), 0);
    }
    EXPECT_EQ(form.focusWidget(), form.Edit2);  // the code of the last one refused
    // Known flavours make a pizza.
    Product("000013", "PIZZA ATUM", 41.00, 1);
    Code(form, "/20/13/");
    form.SpeedButton1->click();
    EXPECT_EQ(Count("select count(*) from MESA where CODIGO = '/20/13/'"), 1);
    form.close();
}

// A code longer than any product's is not found, as any unknown code.
TEST_F(OldDeliveryFormTest, ACodeLongerThanAProductsIsNotFound) {
    MessageRecorder messages;
    TFormCadPedDeli form;
    ASSERT_TRUE(support::ShowActive(&form));
    for (const char *typed : {"999", "123456789012345678"}) {
        SCOPED_TRACE(typed);
        messages.seen.clear();
        Code(form, typed);
        EXPECT_EQ(messages.texts(), QStringList{"        Produto Nao Localizado          "});
        EXPECT_EQ(form.focusWidget(), form.Edit2);
    }
    form.close();
}

// A product's code read, then typed over and left by a click on "Confirma"
// (as a person clicks, or as a tap whose press and release are read
// together) or by the Alt shortcut of "&Excluir": a code no product has is
// told once, the cursor is back in the code, and no button acts - no item is
// stored, none of the product read before under the new code. A product's
// code so left lets the button act, once.
TEST_F(OldDeliveryFormTest, AButtonActsOnlyOnceTheItemsCodeLetsTheOperatorGo) {
    enum class By { Person, Tap, Shortcut };
    const QStringList notFound{"        Produto Nao Localizado          "};
    const struct {
        const char *typed;
        By by;
        QStringList told;
        QStringList items;
    } cases[] = {
        {"999", By::Person, notFound, {}},       {"999", By::Tap, notFound, {}},
        {"999", By::Shortcut, notFound, {}},     {"123", By::Person, {}, {"000123|QUEIJO KG"}},
        {"123", By::Tap, {}, {"000123|QUEIJO KG"}}, {"123", By::Shortcut, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.by == By::Person ? ", a person's click on \"Confirma\""
                                             : c.by == By::Tap  ? ", a tap on \"Confirma\""
                                                                : ", Alt+E"));
        MessageRecorder messages;
        TFormCadPedDeli form;
        ASSERT_TRUE(support::ShowActive(&form));
        Phone(form, "123");
        Code(form, "12");
        ASSERT_EQ(form.Edit3->text(), "AGUA MINERAL");
        form.Edit2->setFocus();
        QApplication::processEvents();
        support::Retype(form.Edit2, QString::fromLatin1(c.typed));
        QApplication::processEvents();
        QAbstractButton *button = c.by == By::Shortcut ? form.SpeedButton10 : form.SpeedButton1;
        int clicked = 0;
        QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicked; });
        switch (c.by) {
        case By::Person:
            support::HeldClick(button);
            break;
        case By::Tap:
            support::QuickClick(button);
            break;
        case By::Shortcut:
            support::PressKey(form.Edit2, Qt::Key_E, Qt::AltModifier);
            break;
        }
        const support::ShortcutPress press;
        // The exit runs once the focus move is over: waited for.
        ASSERT_TRUE(support::WaitUntil([&] { return clicked > 0 || !messages.texts().isEmpty(); },
                                       "the button pressed, or the code's message"));
        if (!messages.texts().isEmpty()) {
            ASSERT_TRUE(support::WaitGivenBack(&form));
        }
        ASSERT_TRUE(press.over());
        QApplication::processEvents();
        EXPECT_EQ(messages.texts(), c.told);
        EXPECT_EQ(clicked, c.told.isEmpty() ? 1 : 0);
        QStringList items;
        for (const auto &r : db.query("select CODIGO || '|' || NOMEP from MESA where MESA = ?",
                                      {QStringLiteral("D") + form.Label1->text()})
                                 .rows)
            items << r[0].toString();
        EXPECT_EQ(items, c.items);
        // Back in the code: refused, or for the next item.
        if (!c.told.isEmpty() || c.by != By::Shortcut) {
            EXPECT_EQ(form.focusWidget(), form.Edit2);
        }
        form.close();
    }
}

TEST_F(OldDeliveryFormTest, DeletingAnItemAsksNoPasswordWhenTheOptionWaivesIt) {
    OptionMaskB = 256;
    MessageRecorder messages;
    TFormCadPedDeli form;
    ASSERT_TRUE(support::ShowActive(&form));
    Phone(form, "123");
    Code(form, "12");
    form.SpeedButton1->click();
    Code(form, "12");
    form.Edit4->setText("3");
    form.SpeedButton1->click();
    EXPECT_EQ(form.Label7->text(), "12,00");
    form.DBGrid1->selectRow(0);
    form.SpeedButton10->click();
    EXPECT_EQ(messages.texts(), QStringList{"Deseja Excluir Este Registro ?"});
    EXPECT_EQ(Count("select count(*) from MESA where MESA = ?", {delivery::OldOrderLabel(form.OrderId())}), 1);
    EXPECT_EQ(form.Label7->text(), "9,00");
    form.close();
}

TEST_F(OldDeliveryFormTest, ThePaymentPanelShowsChangeOrWhatIsMissing) {
    Product("000047", "COMBO", 47.00, 1);
    db.exec("insert into FORMAPAGA (ID, CD, NOME, BX, DAV) values (GEN_ID(FORMAPAGA, 1), 1, 'DINHEIRO', 'S', 'N')");
    db.exec("insert into FORMAPAGA (ID, CD, NOME, BX, DAV) values (GEN_ID(FORMAPAGA, 1), 2, 'CARTAO', 'S', 'N')");
    TFormCadPedDeli form;
    ASSERT_TRUE(support::ShowActive(&form));
    Phone(form, "123");
    Code(form, "47");
    form.SpeedButton1->click();

    form.SpeedButton11->click();
    ASSERT_TRUE(form.Panel7->isVisible());
    EXPECT_EQ(form.DBEdit10->text(), "47,00");
    EXPECT_EQ(form.Label9->text() + " " + form.Label10->text(), "Troco 0,00");
    const struct {
        const char *first, *second;
        const char *shown;
    } cases[] = {{"30,00", "20,00", "Troco 3,00"}, {"30,00", "0", "Falta 17,00"}, {"50", "", "Troco 3,00"}};
    for (const auto &c : cases) {
        form.DBEdit10->setText(c.first);
        form.DBEdit12->setText(c.second);
        form.ShowChange();
        EXPECT_EQ(form.Label9->text() + " " + form.Label10->text(), c.shown) << c.first << " " << c.second;
    }
    // Leaving the first amount puts the rest into the second.
    form.DBEdit10->setText("40,00");
    form.DBEdit10Exit();
    EXPECT_EQ(form.DBEdit12->text(), "7,00");
    form.DBLookupComboBox4->setCurrentIndex(form.DBLookupComboBox4->findData(2));
    // An amount that is no figure is told and nothing is recorded.
    for (const char *bad : {"abc", "nan", "-5"}) {
        SCOPED_TRACE(bad);
        support::MessageRecorder messages;
        form.DBEdit13->setText(bad);
        form.SpeedButton12->click();
        EXPECT_EQ(messages.texts(),
                  QStringList{"Valor recebido inválido: informe um valor de 0,00 para cima (ex.: 50,00)."});
        EXPECT_TRUE(form.Panel7->isVisible());
        EXPECT_TRUE(db.scalar("select RECEBIDO from DELIPED where ID = ?", {form.OrderId()}).isNull());
    }
    form.DBEdit13->clear();
    form.SpeedButton12->click();
    EXPECT_FALSE(form.Panel7->isVisible());
    const fb::Result paid = db.query("select RECEBIDO, RECEBIDO2, RECEBIDO3, FP1, FP2 from DELIPED where ID = ?",
                                     {form.OrderId()});
    ASSERT_EQ(paid.rows.size(), 1);
    EXPECT_DOUBLE_EQ(paid.rows[0][0].toDouble(), 40);
    EXPECT_DOUBLE_EQ(paid.rows[0][1].toDouble(), 7);
    EXPECT_DOUBLE_EQ(paid.rows[0][2].toDouble(), 0);
    EXPECT_EQ(paid.rows[0][3].toInt(), 1);
    EXPECT_EQ(paid.rows[0][4].toInt(), 2);
    EXPECT_TRUE(form.Label6->text().contains("CARTAO  7,00")) << form.Label6->text().toStdString();
    form.close();
}

TEST_F(OldDeliveryFormTest, KitchenAndDeliveryButtonsMoveTheStatusAndSettlingClosesTheOrder) {
    support::OrderSeed::OpenCash(db);
    OpenCashNumber = support::OrderSeed::kCashNumber;
    const QString port = db.root().path() + "/porta.txt";
    QStringList setup(20);
    setup[12] = "Informa porta";
    setup[13] = " Monitor Cozinha ";
    db.root().writeBytes("rizav/setup.INI", (setup.join("\r\n") + "\r\n").toLatin1());
    db.root().writeBytes("rizav/portas.INI", (port + "\r\n").toLatin1());

    db.exec("insert into DELICAD (ID, CODIGO, NOME) values (1, 3, 'JOAO')");

    // No closing-ticket printer here: the offer to print again is declined.
    MessageRecorder messages([](const QString &text) { return !text.contains("Imprimir novamente"); });
    TFormCadPedDeli form;
    ASSERT_TRUE(support::ShowActive(&form));
    const int id = form.OrderId();
    const QString label = delivery::OldOrderLabel(id);
    Phone(form, "123");
    form.DBEdit2->setText("ANA");
    Code(form, "12");
    form.Edit4->setText("2");
    form.SpeedButton1->click();

    form.SpeedButton5->click();
    EXPECT_EQ(Row("select STATUS from DELIPED where ID = ?", {id}), "MONTANDO");
    EXPECT_EQ(Row("select MESA || '|' || PRODUTO || '|' || cast(QUANT as integer) from COZINHA2"),
              label + "|AGUA MINERAL|2");

    form.SpeedButton6->click();
    EXPECT_EQ(Row("select STATUS from DELIPED where ID = ?", {id}), "SAIU P/ENTREGA");
    EXPECT_TRUE(QFile::exists(port));

    // Settling asks for the courier and the district's fee first.
    form.SpeedButton7->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Count("select count(*) from DELIPED where ID = ?", {id}), 1);
    form.DBLookupComboBox1->setCurrentIndex(form.DBLookupComboBox1->findData(3));
    EXPECT_EQ(form.CourierEntry(), "00003 - JOAO");
    form.DBLookupComboBox2->setCurrentIndex(form.DBLookupComboBox2->findData(4));
    form.SpeedButton7->click();
    EXPECT_FALSE(form.isVisible()) << messages.texts().join('/').toStdString();
    EXPECT_EQ(Count("select count(*) from DELIPED where ID = ?", {id}), 0);
    EXPECT_EQ(Count("select count(*) from MESA where MESA = ?", {label}), 0);
    EXPECT_EQ(Count("select count(*) from COZINHA2 where MESA = ?", {label}), 0);
}

TEST_F(OldDeliveryFormTest, TheListsThreeWaysInReachTheWindow) {
    const int older = delivery::CreateOldOrder(db.conn(), QTime(9, 0));
    const int newer = delivery::CreateOldOrder(db.conn(), QTime(9, 5));
    TFormPedDeliLista list;
    ASSERT_TRUE(support::ShowActive(&list));
    ASSERT_EQ(list.Grid->model()->rowCount(), 2);
    EXPECT_EQ(list.SelectedId(), newer);  // newest first, selected

    auto seen = [](QString *caption) {
        return WhenShown<TFormCadPedDeli>([caption](TFormCadPedDeli *f) {
            *caption = f->Label1->text();
            f->close();
        });
    };
    // A new order.
    QString caption;
    auto shown = seen(&caption);
    list.BtnNovo->click();
    ASSERT_TRUE(shown->handled);
    const int created = caption.toInt();
    EXPECT_GT(created, newer);
    EXPECT_EQ(list.Grid->model()->rowCount(), 3);  // reloaded after the window closed

    // The selected order.
    list.Grid->selectRow(2);
    ASSERT_EQ(list.SelectedId(), older);
    shown = seen(&caption);
    list.BtnAbrir->click();
    ASSERT_TRUE(shown->handled);
    EXPECT_EQ(caption, QString::number(older));

    // A number typed: preset with the selected order; a number not listed is refused.
    {
        MessageRecorder messages;
        QString preset;
        auto box = WhenShown<QInputDialog>([&preset, created](QInputDialog *d) {
            preset = d->textValue();
            d->setTextValue(QString::number(created + 40));
            d->accept();
        });
        list.BtnNumero->click();
        ASSERT_TRUE(box->handled);
        EXPECT_EQ(preset, QString::number(older));
        EXPECT_EQ(messages.texts(), QStringList{" Pedido não Localizado..  "});
    }
    auto box = WhenShown<QInputDialog>([newer](QInputDialog *d) {
        d->setTextValue(QString::number(newer));
        d->accept();
    });
    shown = seen(&caption);
    list.BtnNumero->click();
    ASSERT_TRUE(box->handled);
    ASSERT_TRUE(shown->handled);
    EXPECT_EQ(caption, QString::number(newer));
    EXPECT_EQ(Count("select count(*) from DELIPED"), 3);
}

} // namespace
