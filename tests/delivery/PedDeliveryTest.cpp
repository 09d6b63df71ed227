// The delivery desk driven as the operator does: phones typed on the
// new-order panel, the customer's data window answered, courier and district
// chosen from their lists, the selection following the order list, items and
// orders deleted; with no cash period open the desk refuses its keys and
// buttons. The couriers and district fee registers as typed into.
#include "app/Commands.h"
#include "delivery/DeliveryItems.h"
#include "delivery/DeliveryStore.h"
#include "delivery/UnitInsItens2.h"
#include "delivery/UnitEntregador.h"
#include "delivery/UnitPedDelivery.h"
#include "delivery/UnitTaxaEnt.h"
#include "delivery/UnitVenRapida.h"
#include "delivery/UnitVerCliente.h"
#include "shell/Globals.h"
#include "shell/Pickers.h"
#include "support/DatabaseOnServer.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "shell/RowCheck.h"
#include "support/OtherStation.h"
#include "support/SavedGlobals.h"
#include "support/SystemKeys.h"
#include "support/TestDatabase.h"
#include "support/XServer.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using support::MessageRecorder;
using support::OrderSeed;
using support::WhenShown;

namespace {

struct DeskTest : ::testing::Test {
    support::SavedGlobals globals;
    TestDatabase db;

    // Types the phone on the new-order panel and confirms it with F4; the
    // customer window that opens is handed to `answer`.
    void NewOrder(TFormPedDelivery &desk, const QString &typed, std::function<void(TFormVerCliente *)> answer) {
        QTest::keyClick(&desk, Qt::Key_F2);
        ASSERT_TRUE(desk.Panel5->isVisible());
        QTest::keyClicks(desk.Edit1, typed);
        auto shown = WhenShown<TFormVerCliente>(std::move(answer));
        QTest::keyClick(&desk, Qt::Key_F4);
        EXPECT_TRUE(shown->handled);
        EXPECT_FALSE(desk.Panel5->isVisible());
    }
    QString Row(const QString &sql, const QVariantList &params = {}) { return db.scalar(sql, params).toString(); }
};

TEST_F(DeskTest, TwoPhonesNewAndKnownCustomerCourierDistrictItemsAndDelete) {
    OrderSeed::OpenCash(db);
    db.exec("insert into CLIENTES (ID, CODIGO, NOME, ENDERECO, REF) values (GEN_ID(CLIENTE, 1), 34567890, "
            "'CARLOS LIMA', 'RUA A, 1', 'PERTO DA PRACA')");
    delivery::CourierSave joao;
    joao.typedCode = "3";
    joao.fields.nome = "JOAO MOTO";
    const qint64 courier = delivery::SaveCourier(db.conn(), joao);
    delivery::SaveDistrict(db.conn(), "BAIRRO ALTO", "7");
    const int centro = delivery::SaveDistrict(db.conn(), "CENTRO", "5");

    MessageRecorder messages;
    TFormPedDelivery desk;
    ASSERT_TRUE(support::ShowActive(&desk));
    EXPECT_EQ(desk.windowTitle(), "Pedido de Delivery");
    EXPECT_EQ(desk.CashNumber(), OrderSeed::kCashNumber);
    EXPECT_TRUE(desk.Label10->text().isEmpty());

    // A new customer: created with its code, named in the customer window.
    NewOrder(desk, "(11) 98765-4321", [](TFormVerCliente *f) {
        EXPECT_EQ(f->Label2->text(), "87654321");
        EXPECT_TRUE(f->Edit29->text().isEmpty());
        QTest::keyClicks(f->Edit29, "ana souza");
        QTest::keyClicks(f->Edit30, "rua b, 10");
        QTest::keyClicks(f->Edit2, "sem cebola");
        f->BitBtn1->click();
    });
    const int ana = db.scalar("select ID from DELIVERE where FONE = '87654321'").toInt();
    EXPECT_EQ(Row("select NOME || '|' || ENDERECO || '|' || OBS from CLIENTES where CODIGO = 87654321"),
              "ANA SOUZA|RUA B, 10|SEM CEBOLA");
    EXPECT_EQ(Row("select CLIENTE from DELIVERE where ID = ?", {ana}), "ANA SOUZA");
    EXPECT_EQ(desk.Label10->text(), QString::number(ana));
    EXPECT_EQ(desk.Label3->text(), "87654321");
    EXPECT_EQ(desk.Label5->text(), "ANA SOUZA");
    EXPECT_EQ(desk.Label8->text(), "Selecione um Entregador");
    EXPECT_EQ(desk.Label9->text(), "Selecione Local Entrega");
    EXPECT_EQ(desk.Label6->text(), "0,00");

    // A known customer: the window shows the stored data; its close box
    // changes nothing.
    NewOrder(desk, "3456-7890", [](TFormVerCliente *f) {
        EXPECT_EQ(f->Edit29->text(), "CARLOS LIMA");
        EXPECT_EQ(f->Edit1->text(), "PERTO DA PRACA");
        EXPECT_TRUE(f->Edit2->text().isEmpty());
        f->SpeedButton2->click();
    });
    const int carlos = db.scalar("select ID from DELIVERE where CODIGO = 34567890").toInt();
    EXPECT_EQ(Row("select CLIENTE from DELIVERE where ID = ?", {carlos}), "CARLOS LIMA");
    EXPECT_EQ(Row("select REF from CLIENTES where CODIGO = 34567890"), "PERTO DA PRACA");
    EXPECT_EQ(desk.Label10->text(), QString::number(carlos));
    EXPECT_EQ(desk.DBGrid1->model()->rowCount(), 2);

    // Courier (F8) and district (F9), chosen with the keyboard.
    QTest::keyClick(&desk, Qt::Key_F8);
    ASSERT_TRUE(desk.DBGrid3->isVisible());
    QTest::keyClick(desk.DBGrid3, Qt::Key_Return);
    EXPECT_FALSE(desk.DBGrid3->isVisible());
    EXPECT_EQ(db.scalar("select MOTOBOY from DELIVERE where ID = ?", {carlos}).toLongLong(), courier);
    EXPECT_EQ(desk.Label8->text(), "JOAO MOTO");
    QTest::keyClick(&desk, Qt::Key_F9);
    ASSERT_TRUE(desk.DBGrid4->isVisible());
    QTest::keyClick(desk.DBGrid4, Qt::Key_Down);  // BAIRRO ALTO, then CENTRO
    QTest::keyClick(desk.DBGrid4, Qt::Key_Return);
    EXPECT_EQ(db.scalar("select ENTREGA from DELIVERE where ID = ?", {carlos}).toInt(), centro);
    EXPECT_EQ(desk.Label9->text(), "CENTRO R$ 5,00");
    // With no items the total is the fee, and it is stored.
    EXPECT_EQ(desk.Label6->text(), "5,00");
    EXPECT_DOUBLE_EQ(db.scalar("select VALOR from DELIVERE where ID = ?", {carlos}).toDouble(), 5.0);

    // Escape in the list does nothing: it stays open, the district as it
    // was; Enter then assigns the row under the cursor.
    QTest::keyClick(&desk, Qt::Key_F9);
    QTest::keyClick(desk.DBGrid4, Qt::Key_Up);
    QTest::keyClick(desk.DBGrid4, Qt::Key_Escape);
    EXPECT_TRUE(desk.isVisible());
    EXPECT_TRUE(desk.DBGrid4->isVisible());
    EXPECT_EQ(db.scalar("select ENTREGA from DELIVERE where ID = ?", {carlos}).toInt(), centro);
    QTest::keyClick(desk.DBGrid4, Qt::Key_Down);
    QTest::keyClick(desk.DBGrid4, Qt::Key_Return);
    EXPECT_FALSE(desk.DBGrid4->isVisible());
    EXPECT_EQ(db.scalar("select ENTREGA from DELIVERE where ID = ?", {carlos}).toInt(), centro);

    // Items of another workstation: moving through the list with the
    // keyboard selects each order with its labels, items and total.
    db.exec("insert into DELIITEM (PEDIDO, CODIGO, NOME, QUANT, VALOR, IMPRESSORA) values (?, '20', 'PIZZA', 1, 45, '2')",
            {QString::number(carlos)});
    db.exec("insert into DELIITEM (PEDIDO, CODIGO, NOME, QUANT, VALOR, IMPRESSORA) values (?, '10', 'REFRI', 2, 5, '1')",
            {QString::number(carlos)});
    desk.DBGrid1->setFocus();
    QTest::keyClick(desk.DBGrid1, Qt::Key_Up);
    EXPECT_EQ(desk.Label10->text(), QString::number(ana));
    EXPECT_EQ(desk.Label8->text(), "Selecione um Entregador");
    EXPECT_EQ(desk.Label6->text(), "0,00");
    QTest::keyClick(desk.DBGrid1, Qt::Key_Down);
    EXPECT_EQ(desk.Label10->text(), QString::number(carlos));
    EXPECT_EQ(desk.Label3->text(), "34567890");
    EXPECT_EQ(desk.Label9->text(), "CENTRO R$ 5,00");
    EXPECT_EQ(desk.Label6->text(), "60,00");
    EXPECT_DOUBLE_EQ(db.scalar("select VALOR from DELIVERE where ID = ?", {carlos}).toDouble(), 60.0);
    ASSERT_EQ(desk.DBGrid2->model()->rowCount(), 2);
    EXPECT_EQ(desk.DBGrid2->model()->index(0, 1).data().toString(), "REFRI");  // by kitchen printer

    // F4 deletes the highlighted item after the question.
    messages.seen.clear();
    QTest::keyClick(&desk, Qt::Key_F4);
    ASSERT_EQ(messages.texts(), QStringList{"Deseja Excluir Este Registro ?"});
    EXPECT_EQ(Row("select list(NOME) from DELIITEM"), "PIZZA");
    EXPECT_EQ(desk.Label6->text(), "50,00");

    // The same phone again, typed otherwise: no second order, it is selected.
    QTest::keyClick(desk.DBGrid1, Qt::Key_Up);
    NewOrder(desk, "034567890", [](TFormVerCliente *f) { f->BitBtn1->click(); });
    EXPECT_EQ(db.scalar("select count(*) from DELIVERE").toInt(), 2);
    EXPECT_EQ(desk.Label10->text(), QString::number(carlos));

    // F10 deletes the order and its items.
    messages.seen.clear();
    QTest::keyClick(&desk, Qt::Key_F10);
    EXPECT_EQ(messages.texts(), QStringList{"Deseja Excluir Este Registro ?"});
    EXPECT_EQ(db.scalar("select count(*) from DELIVERE where ID = ?", {carlos}).toInt(), 0);
    EXPECT_EQ(db.scalar("select count(*) from DELIITEM").toInt(), 0);
    EXPECT_EQ(desk.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(desk.Label10->text(), QString::number(ana));

    // An empty phone is refused on the panel.
    messages.seen.clear();
    QTest::keyClick(&desk, Qt::Key_F2);
    QTest::keyClicks(desk.Edit1, "abc");
    QTest::keyClick(&desk, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{"Informe o telefone (somente números)."});
    EXPECT_TRUE(desk.Panel5->isVisible());
    QTest::keyClick(&desk, Qt::Key_F3);
    EXPECT_FALSE(desk.Panel5->isVisible());

}

// The courier (F8) and district (F9) lists assign their highlighted row as
// they are left for another control of the desk (a click, Tab, a function
// key), once, as Enter does; a function key pressed in a list assigns first,
// then acts. A list opens on the order's own courier or district, so that
// leaving it untouched keeps it, and on the first by name when the order has
// none; its own key while it is open keeps its cursor. Another
// window taking the keyboard, the window closing and Escape leave nothing
// assigned. On an X server the keys and clicks go through the server and
// the window manager. No message shows on any road.
TEST_F(DeskTest, LeavingTheCourierOrDistrictListAssignsItsHighlightedRowOnce) {
    OrderSeed::OpenCash(db);
    // By name: ANA MOTO (12), BRUNO MOTO (13), JOAO MOTO (11); BAIRRO ALTO
    // (2), CENTRO (1), VILA NOVA (3).
    db.exec("insert into DELICAD (ID, CODIGO, NOME) values (11, 1, 'JOAO MOTO')");
    db.exec("insert into DELICAD (ID, CODIGO, NOME) values (12, 2, 'ANA MOTO')");
    db.exec("insert into DELICAD (ID, CODIGO, NOME) values (13, 3, 'BRUNO MOTO')");
    db.exec("insert into ENTREGA (ID, BAIRRO, TAXA) values (1, 'CENTRO', 5)");
    db.exec("insert into ENTREGA (ID, BAIRRO, TAXA) values (2, 'BAIRRO ALTO', 7)");
    db.exec("insert into ENTREGA (ID, BAIRRO, TAXA) values (3, 'VILA NOVA', 4)");
    db.exec("insert into DELIVERE (ID, CODIGO, FONE, CLIENTE, VALOR) values (12, 33334444, '33334444', "
            "'ANA MARIA', 0)");

    const auto press = [](QWidget *in, Qt::Key key) { support::PressKey(in, key); };
    // A click on the order's row, where no list covers it.
    const auto clickOrders = [](TFormPedDelivery &desk) {
        QWidget *rows = desk.DBGrid1->viewport();
        const QPoint at(8, desk.DBGrid1->visualRect(desk.DBGrid1->model()->index(0, 0)).center().y());
        ASSERT_EQ(QApplication::widgetAt(rows->mapToGlobal(at)), rows) << "the order's row is covered";
        support::Click(rows, at);
    };
    // Checked once the key or click was handled (the support's calls return
    // then), never awaited: a failing road ends at once.
    const auto listOpen = [](QTableView *list) {
        ASSERT_TRUE(list->isVisible()) << "the list is not open";
        ASSERT_TRUE(list->hasFocus()) << "the list has not the focus";
    };
    const auto courier = [&] { return db.scalar("select MOTOBOY from DELIVERE where ID = 12"); };
    const auto district = [&] { return db.scalar("select ENTREGA from DELIVERE where ID = 12"); };
    const auto nothingAssigned = [&](TFormPedDelivery &desk) {
        EXPECT_TRUE(courier().isNull());
        EXPECT_TRUE(district().isNull());
        EXPECT_EQ(desk.Label8->text(), "Selecione um Entregador");
    };

    struct Road {
        const char *name;
        std::function<void(TFormPedDelivery &)> go;  // from the order list, the order selected
        int courier;  // 0: none
        int district;
        const char *courierLabel;
        const char *districtLabel;
        bool closes = false;
        bool had = false;  // the order has BRUNO MOTO and VILA NOVA as the list opens
    };
    const Road roads[] = {
        {"F8, a click on the order list",
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F8);
             listOpen(d.DBGrid3);
             clickOrders(d);
         },
         12, 0, "ANA MOTO", "Selecione Local Entrega"},
        {"F8, Down, Tab",
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F8);
             listOpen(d.DBGrid3);
             press(d.DBGrid3, Qt::Key_Down);
             press(d.DBGrid3, Qt::Key_Tab);
         },
         13, 0, "BRUNO MOTO", "Selecione Local Entrega"},
        {"F9, a click on the order list",
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F9);
             listOpen(d.DBGrid4);
             clickOrders(d);
         },
         0, 2, "Selecione um Entregador", "BAIRRO ALTO R$ 7,00"},
        {"F9, Down, Tab",
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F9);
             listOpen(d.DBGrid4);
             press(d.DBGrid4, Qt::Key_Down);
             press(d.DBGrid4, Qt::Key_Tab);
         },
         0, 1, "Selecione um Entregador", "CENTRO R$ 5,00"},
        {"F8, Down, F7: the quick sale opens on the courier",
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F8);
             listOpen(d.DBGrid3);
             press(d.DBGrid3, Qt::Key_Down);
             QVariant seen;
             QString label;
             auto sale = WhenShown<TFormVenRapida>([&](TFormVenRapida *w) {
                 seen = courier();
                 label = d.Label8->text();
                 QTest::keyClick(w->EditRow[0], Qt::Key_Escape);
             });
             press(d.DBGrid3, Qt::Key_F7);
             ASSERT_TRUE(support::WaitUntil([&] { return sale->handled; }, "the quick sale"));
             EXPECT_EQ(seen.toInt(), 13);
             EXPECT_EQ(label, "BRUNO MOTO");
         },
         13, 0, "BRUNO MOTO", "Selecione Local Entrega"},
        {"F8, Down, F9: the district list opens",
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F8);
             listOpen(d.DBGrid3);
             press(d.DBGrid3, Qt::Key_Down);
             press(d.DBGrid3, Qt::Key_F9);
             listOpen(d.DBGrid4);
             EXPECT_FALSE(d.DBGrid3->isVisible());
             EXPECT_TRUE(district().isNull());
             press(d.DBGrid4, Qt::Key_Return);
         },
         13, 2, "BRUNO MOTO", "BAIRRO ALTO R$ 7,00"},
        {"F8, Down, Enter, a click on the order list",
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F8);
             listOpen(d.DBGrid3);
             press(d.DBGrid3, Qt::Key_Down);
             press(d.DBGrid3, Qt::Key_Return);
             EXPECT_FALSE(d.DBGrid3->isVisible());
             EXPECT_TRUE(d.DBGrid1->hasFocus());
             clickOrders(d);
         },
         13, 0, "BRUNO MOTO", "Selecione Local Entrega"},
        {"F8, Down, another window takes the keyboard, then Tab",
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F8);
             listOpen(d.DBGrid3);
             press(d.DBGrid3, Qt::Key_Down);
             {
                 QWidget other;
                 other.setWindowTitle(QStringLiteral("Outra janela"));
                 other.resize(200, 100);
                 ASSERT_TRUE(support::ShowActive(&other));
                 nothingAssigned(d);
                 other.close();
             }
             d.activateWindow();
             ASSERT_TRUE(support::WaitActive(&d));
             listOpen(d.DBGrid3);
             nothingAssigned(d);
             press(d.DBGrid3, Qt::Key_Tab);
         },
         13, 0, "BRUNO MOTO", "Selecione Local Entrega"},
        {"F8, Down, Escape, a click on the order list",
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F8);
             listOpen(d.DBGrid3);
             press(d.DBGrid3, Qt::Key_Down);
             press(d.DBGrid3, Qt::Key_Escape);
             EXPECT_TRUE(d.isVisible());
             listOpen(d.DBGrid3);
             nothingAssigned(d);
             clickOrders(d);
         },
         13, 0, "BRUNO MOTO", "Selecione Local Entrega"},
        {"F8, Down, the close box",
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F8);
             listOpen(d.DBGrid3);
             press(d.DBGrid3, Qt::Key_Down);
             support::CloseBox(&d);
         },
         0, 0, "", "", true},
        {"F8 on an order with a courier, a click on the order list: its own courier kept",
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F8);
             listOpen(d.DBGrid3);
             EXPECT_EQ(d.DBGrid3->currentIndex().row(), 1);  // on BRUNO MOTO
             clickOrders(d);
         },
         13, 3, "BRUNO MOTO", "VILA NOVA R$ 4,00", false, true},
        {"F9 on an order with a district, a click on the order list: its own district kept",
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F9);
             listOpen(d.DBGrid4);
             EXPECT_EQ(d.DBGrid4->currentIndex().row(), 2);  // on VILA NOVA
             clickOrders(d);
         },
         13, 3, "BRUNO MOTO", "VILA NOVA R$ 4,00", false, true},
        {"F8 on an order with a courier, Tab: its own courier kept",
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F8);
             listOpen(d.DBGrid3);
             press(d.DBGrid3, Qt::Key_Tab);
         },
         13, 3, "BRUNO MOTO", "VILA NOVA R$ 4,00", false, true},
        // Another workstation changed the order meanwhile: the list opens on
        // the order's courier or district as stored now, and leaving it keeps
        // that one.
        {"another workstation's courier, F8, a click on the order list",
         [&](TFormPedDelivery &d) {
             OtherStation other(db.path());
             delivery::AssignCourier(other.conn(), 12, 11);
             press(d.DBGrid1, Qt::Key_F8);
             listOpen(d.DBGrid3);
             EXPECT_EQ(d.DBGrid3->currentIndex().row(), 2);  // on JOAO MOTO
             clickOrders(d);
         },
         11, 3, "JOAO MOTO", "VILA NOVA R$ 4,00", false, true},
        {"another workstation's district, F9, Tab",
         [&](TFormPedDelivery &d) {
             OtherStation other(db.path());
             delivery::AssignRegion(other.conn(), 12, 1);
             press(d.DBGrid1, Qt::Key_F9);
             listOpen(d.DBGrid4);
             EXPECT_EQ(d.Label9->text(), "CENTRO R$ 5,00");
             press(d.DBGrid4, Qt::Key_Tab);
         },
         13, 1, "BRUNO MOTO", "CENTRO R$ 5,00", false, true},
        // The list's own key (or button) while it is open leaves it open with
        // its cursor where it was moved: nothing is assigned until it is left.
        {"F8, Down, F8, Down, Enter",
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F8);
             listOpen(d.DBGrid3);
             press(d.DBGrid3, Qt::Key_Down);
             press(d.DBGrid3, Qt::Key_F8);
             listOpen(d.DBGrid3);
             EXPECT_EQ(d.DBGrid3->currentIndex().row(), 1);
             nothingAssigned(d);
             press(d.DBGrid3, Qt::Key_Down);
             press(d.DBGrid3, Qt::Key_Return);
         },
         11, 0, "JOAO MOTO", "Selecione Local Entrega"},
        {"F8 on an order with a courier, Down, F8, a click on the order list",
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F8);
             listOpen(d.DBGrid3);
             press(d.DBGrid3, Qt::Key_Down);
             press(d.DBGrid3, Qt::Key_F8);
             listOpen(d.DBGrid3);
             EXPECT_EQ(d.DBGrid3->currentIndex().row(), 2);
             EXPECT_EQ(courier().toInt(), 13);
             clickOrders(d);
         },
         11, 3, "JOAO MOTO", "VILA NOVA R$ 4,00", false, true},
        {"F9 on an order with a district, Up, a click on F9, Enter",
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F9);
             listOpen(d.DBGrid4);
             press(d.DBGrid4, Qt::Key_Up);
             support::Click(d.SpeedButton9);
             listOpen(d.DBGrid4);
             EXPECT_EQ(d.DBGrid4->currentIndex().row(), 1);
             EXPECT_EQ(district().toInt(), 3);
             press(d.DBGrid4, Qt::Key_Return);
         },
         13, 1, "BRUNO MOTO", "CENTRO R$ 5,00", false, true},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        db.exec("update DELIVERE set MOTOBOY = ?, ENTREGA = ? where ID = 12",
                {road.had ? QVariant(13) : QVariant(), road.had ? QVariant(3) : QVariant()});
        MessageRecorder messages;
        TFormPedDelivery desk;
        ASSERT_TRUE(support::ShowActive(&desk));
        desk.DBGrid1->setFocus();
        desk.DBGrid1->selectRow(0);
        ASSERT_TRUE(support::WaitUntil([&] { return desk.SelectedOrder() == 12; }, "the order selected"));
        ASSERT_EQ(desk.Label8->text(), road.had ? "BRUNO MOTO" : "Selecione um Entregador");

        QStringList assignments;
        db.conn().setStatementRecorder([&](const fb::RecordedStatement &s) {
            if (s.sql.startsWith(QStringLiteral("update DELIVERE set MOTOBOY")) ||
                s.sql.startsWith(QStringLiteral("update DELIVERE set ENTREGA")))
                assignments << s.sql;
        });
        struct StopRecording {
            fb::Attachment &att;
            ~StopRecording() { att.setStatementRecorder({}); }
        } stop{db.conn()};
        road.go(desk);
        ASSERT_FALSE(HasFatalFailure());

        QApplication::processEvents();
        EXPECT_EQ(desk.isVisible(), !road.closes);
        if (!road.closes) {
            EXPECT_EQ(desk.Label8->text(), QString::fromLatin1(road.courierLabel));
            EXPECT_EQ(desk.Label9->text(), QString::fromLatin1(road.districtLabel));
            EXPECT_FALSE(desk.DBGrid3->isVisible());
            EXPECT_FALSE(desk.DBGrid4->isVisible());
        }
        EXPECT_EQ(courier().toInt(), road.courier);
        EXPECT_EQ(courier().isNull(), road.courier == 0);
        EXPECT_EQ(district().toInt(), road.district);
        EXPECT_EQ(district().isNull(), road.district == 0);
        // Each list assigned once at most.
        EXPECT_EQ(assignments.size(), road.had ? 1 : (road.courier != 0) + (road.district != 0))
            << assignments.join('\n').toStdString();
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        desk.reject();
    }
}

// Two workstations on one order, on an embedded database and through a
// server: while this desk's courier or district list is open, the other
// workstation gives the order another courier or district, or invoices it.
// A list left as it opened (a click on the order list, Tab, F7) writes
// nothing over the other's choice, and the desk, and the sale F7 opens, show
// what the order holds; a row the user chose (Enter, the cursor moved, a
// click on the row) is written. An order invoiced meanwhile is never
// written: the courier delivery the sale left keeps its courier's amount,
// and a choice is told it was not written. On an X server the keys and
// clicks go through the server.
class DeskMeanwhileTest : public DeskTest, public ::testing::WithParamInterface<bool> {
protected:
    std::unique_ptr<DatabaseOnServer> onServer;
};

TEST_P(DeskMeanwhileTest, AListLeftAsItOpenedKeepsTheOtherWorkstationsChoice) {
    OrderSeed::OpenCash(db);
    // By name: ANA MOTO (12), BRUNO MOTO (13), JOAO MOTO (11); BAIRRO ALTO
    // (2), CENTRO (1), VILA NOVA (3).
    db.exec("insert into DELICAD (ID, CODIGO, NOME) values (11, 1, 'JOAO MOTO')");
    db.exec("insert into DELICAD (ID, CODIGO, NOME) values (12, 2, 'ANA MOTO')");
    db.exec("insert into DELICAD (ID, CODIGO, NOME) values (13, 3, 'BRUNO MOTO')");
    db.exec("insert into ENTREGA (ID, BAIRRO, TAXA) values (1, 'CENTRO', 5)");
    db.exec("insert into ENTREGA (ID, BAIRRO, TAXA) values (2, 'BAIRRO ALTO', 7)");
    db.exec("insert into ENTREGA (ID, BAIRRO, TAXA) values (3, 'VILA NOVA', 4)");
    if (GetParam()) {
        onServer = std::make_unique<DatabaseOnServer>(db);
        ASSERT_TRUE(onServer->ready()) << onServer->error().toStdString();
    }
    OtherStation other(onServer ? onServer->name() : db.path());

    const auto press = [](QWidget *in, Qt::Key key) { support::PressKey(in, key); };
    const auto clickOrders = [](TFormPedDelivery &desk) {
        QWidget *rows = desk.DBGrid1->viewport();
        const QPoint at(8, desk.DBGrid1->visualRect(desk.DBGrid1->model()->index(0, 0)).center().y());
        ASSERT_EQ(QApplication::widgetAt(rows->mapToGlobal(at)), rows) << "the order's row is covered";
        support::Click(rows, at);
    };
    const auto listOpen = [](QTableView *list) {
        ASSERT_TRUE(list->isVisible()) << "the list is not open";
        ASSERT_TRUE(list->hasFocus()) << "the list has not the focus";
    };
    const auto otherCourier = [&](int id) { delivery::AssignCourier(other.conn(), 12, id); };
    const auto otherDistrict = [&](int id) { delivery::AssignRegion(other.conn(), 12, id); };
    // As the quick sale leaves an order that went out with a courier.
    const auto otherInvoices = [&] {
        other.conn().execute("update DELIVERE set FONE = null, CODIGO = 3, VALOR = 45, MOTOBOY = 50 where ID = 12");
    };
    // F7 from the open list: what the sale and the desk show as it opens.
    const auto saleShows = [&](TFormPedDelivery &d, QTableView *list, const QString &courier, const QString &fee) {
        QString label, shownFee;
        auto sale = WhenShown<TFormVenRapida>([&](TFormVenRapida *w) {
            label = d.Label8->text();
            shownFee = w->Edit14->text();
            QTest::keyClick(w->EditRow[0], Qt::Key_Escape);
        });
        press(list, Qt::Key_F7);
        ASSERT_TRUE(support::WaitUntil([&] { return sale->handled; }, "the quick sale"));
        EXPECT_EQ(label, courier);
        EXPECT_EQ(shownFee, fee);
    };

    struct Road {
        const char *name;
        bool had;  // the order has BRUNO MOTO and VILA NOVA as the list opens, else none
        std::function<void(TFormPedDelivery &)> go;
        QVariant courier, district;  // the order's after the road; null: none
        const char *courierLabel;
        const char *districtLabel;
        bool invoiced = false;  // the other invoiced it
        QStringList told = {};
    };
    const Road roads[] = {
        {"F8 on BRUNO MOTO, the other gives ANA MOTO, a click on the order list", true,
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F8);
             listOpen(d.DBGrid3);
             otherCourier(12);
             clickOrders(d);
         },
         12, 3, "ANA MOTO", "VILA NOVA R$ 4,00"},
        {"F8 on BRUNO MOTO, the other gives ANA MOTO, Tab", true,
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F8);
             listOpen(d.DBGrid3);
             otherCourier(12);
             press(d.DBGrid3, Qt::Key_Tab);
         },
         12, 3, "ANA MOTO", "VILA NOVA R$ 4,00"},
        {"F9 on VILA NOVA, the other gives CENTRO, Tab", true,
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F9);
             listOpen(d.DBGrid4);
             otherDistrict(1);
             press(d.DBGrid4, Qt::Key_Tab);
         },
         13, 1, "BRUNO MOTO", "CENTRO R$ 5,00"},
        {"F8 on BRUNO MOTO, the other gives ANA MOTO, F7: the sale opens on ANA MOTO", true,
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F8);
             listOpen(d.DBGrid3);
             otherCourier(12);
             saleShows(d, d.DBGrid3, "ANA MOTO", "4,00");
         },
         12, 3, "ANA MOTO", "VILA NOVA R$ 4,00"},
        {"F9 on VILA NOVA, the other gives CENTRO, F7: the sale's fee is CENTRO's", true,
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F9);
             listOpen(d.DBGrid4);
             otherDistrict(1);
             saleShows(d, d.DBGrid4, "BRUNO MOTO", "5,00");
         },
         13, 1, "BRUNO MOTO", "CENTRO R$ 5,00"},
        {"F8 with none, the other gives JOAO MOTO, a click on the order list", false,
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F8);
             listOpen(d.DBGrid3);
             otherCourier(11);
             clickOrders(d);
         },
         11, QVariant(), "JOAO MOTO", "Selecione Local Entrega"},
        {"F9 with none, the other gives VILA NOVA, F8", false,
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F9);
             listOpen(d.DBGrid4);
             otherDistrict(3);
             press(d.DBGrid4, Qt::Key_F8);
             listOpen(d.DBGrid3);
             EXPECT_EQ(d.Label9->text(), "VILA NOVA R$ 4,00");
             press(d.DBGrid3, Qt::Key_Return);
         },
         12, 3, "ANA MOTO", "VILA NOVA R$ 4,00"},
        // The user's choice is written over the other's.
        {"F8 on BRUNO MOTO, the other gives ANA MOTO, Enter", true,
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F8);
             listOpen(d.DBGrid3);
             otherCourier(12);
             press(d.DBGrid3, Qt::Key_Return);
         },
         13, 3, "BRUNO MOTO", "VILA NOVA R$ 4,00"},
        {"F8 on BRUNO MOTO, Down, the other gives ANA MOTO, Tab", true,
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F8);
             listOpen(d.DBGrid3);
             press(d.DBGrid3, Qt::Key_Down);
             otherCourier(12);
             press(d.DBGrid3, Qt::Key_Tab);
         },
         11, 3, "JOAO MOTO", "VILA NOVA R$ 4,00"},
        {"F9 on VILA NOVA, a click on its row, the other gives CENTRO, a click on the order list", true,
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F9);
             listOpen(d.DBGrid4);
             support::Click(d.DBGrid4->viewport(), d.DBGrid4->visualRect(d.DBGrid4->currentIndex()).center());
             otherDistrict(1);
             clickOrders(d);
         },
         13, 3, "BRUNO MOTO", "VILA NOVA R$ 4,00"},
        // Invoiced meanwhile: a courier delivery now, whose MOTOBOY is what
        // the courier takes.
        {"F8 on BRUNO MOTO, the other invoices the order, Enter", true,
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F8);
             listOpen(d.DBGrid3);
             otherInvoices();
             press(d.DBGrid3, Qt::Key_Return);
         },
         50, 3, "", "", true, {delivery::DeskOrderGoneMessage()}},
        {"F9 on VILA NOVA, the other invoices the order, Tab", true,
         [&](TFormPedDelivery &d) {
             press(d.DBGrid1, Qt::Key_F9);
             listOpen(d.DBGrid4);
             otherInvoices();
             press(d.DBGrid4, Qt::Key_Tab);
         },
         50, 3, "", "", true},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        db.exec("delete from DELIVERE");
        db.exec("insert into DELIVERE (ID, CODIGO, FONE, CLIENTE, VALOR, MOTOBOY, ENTREGA) values (12, 33334444, "
                "'33334444', 'ANA MARIA', 0, ?, ?)",
                {road.had ? QVariant(13) : QVariant(), road.had ? QVariant(3) : QVariant()});
        MessageRecorder messages;
        TFormPedDelivery desk;
        ASSERT_TRUE(support::ShowActive(&desk));
        desk.DBGrid1->setFocus();
        desk.DBGrid1->selectRow(0);
        ASSERT_TRUE(support::WaitUntil([&] { return desk.SelectedOrder() == 12; }, "the order selected"));
        ASSERT_EQ(desk.Label8->text(), road.had ? "BRUNO MOTO" : "Selecione um Entregador");

        road.go(desk);
        ASSERT_FALSE(HasFatalFailure());
        QApplication::processEvents();
        EXPECT_EQ(messages.texts(), road.told);
        EXPECT_EQ(desk.Label8->text(), QString::fromLatin1(road.courierLabel));
        EXPECT_EQ(desk.Label9->text(), QString::fromLatin1(road.districtLabel));
        EXPECT_FALSE(desk.DBGrid3->isVisible());
        EXPECT_FALSE(desk.DBGrid4->isVisible());
        const fb::Result row = db.query("select MOTOBOY, ENTREGA, FONE, VALOR from DELIVERE where ID = 12");
        ASSERT_EQ(row.rows.size(), 1);
        EXPECT_EQ(row.rows[0][0].isNull(), road.courier.isNull());
        EXPECT_EQ(row.rows[0][0].toInt(), road.courier.toInt());
        EXPECT_EQ(row.rows[0][1].isNull(), road.district.isNull());
        EXPECT_EQ(row.rows[0][1].toInt(), road.district.toInt());
        EXPECT_EQ(row.rows[0][2].isNull(), road.invoiced);
        if (road.invoiced) {
            EXPECT_DOUBLE_EQ(row.rows[0][3].toDouble(), 45.0);
            EXPECT_TRUE(desk.Orders().isEmpty());
        }
        desk.reject();
    }
}

INSTANTIATE_TEST_SUITE_P(DeskMeanwhile, DeskMeanwhileTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("ThroughAServer") : std::string("Embedded");
                         });

// A customer of the register is found by the phone typed, however it was
// written there, and keeps its own record; picked by name, the order gets
// the customer's phone, never its code.
TEST_F(DeskTest, TheRegisterCustomerIsFoundByPhoneAndTheOrderCarriesThePhone) {
    OrderSeed::OpenCash(db);
    db.exec("insert into CLIENTES (ID, CODIGO, NOME, FONE) values (GEN_ID(CLIENTE, 1), 2, 'JOSE', '(11) 98765-4321')");
    db.exec("insert into CLIENTES (ID, CODIGO, NOME, FONE) values (GEN_ID(CLIENTE, 1), 3, 'MARIA', '3333-4444')");
    const int customers = db.scalar("select count(*) from CLIENTES").toInt();
    MessageRecorder messages;
    TFormPedDelivery desk;
    ASSERT_TRUE(support::ShowActive(&desk));

    NewOrder(desk, "98765-4321", [](TFormVerCliente *f) {
        EXPECT_EQ(f->Label2->text(), "87654321");
        EXPECT_EQ(f->Edit29->text(), "JOSE");
        QTest::keyClicks(f->Edit30, "rua c, 5");
        f->BitBtn1->click();
    });
    EXPECT_EQ(db.scalar("select count(*) from CLIENTES").toInt(), customers);
    EXPECT_EQ(Row("select ENDERECO from CLIENTES where CODIGO = 2"), "RUA C, 5");
    EXPECT_EQ(Row("select FONE || '|' || CODIGO || '|' || CLIENTE from DELIVERE"), "87654321|87654321|JOSE");

    // Picked by name in the customer search: the phone field gets the phone.
    pick::Install({[](QWidget *) { SelectedCode = "3"; }, {}, {}, {}});
    struct Restore {
        ~Restore() { InstallCommandTables(); }
    } restore;
    QTest::keyClick(&desk, Qt::Key_F2);
    ASSERT_TRUE(desk.Panel5->isVisible());
    desk.BitBtn1->click();
    EXPECT_EQ(desk.Edit1->text(), "33334444");
    auto shown = WhenShown<TFormVerCliente>([](TFormVerCliente *f) {
        EXPECT_EQ(f->Edit29->text(), "MARIA");
        f->BitBtn1->click();
    });
    QTest::keyClick(&desk, Qt::Key_F4);
    EXPECT_TRUE(shown->handled);
    EXPECT_EQ(Row("select FONE || '|' || CLIENTE from DELIVERE where CODIGO = 33334444"), "33334444|MARIA");
    EXPECT_EQ(db.scalar("select count(*) from DELIVERE where CODIGO in (2, 3)").toInt(), 0);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

TEST_F(DeskTest, WithNoCashPeriodTheDeskRefusesItsKeysAndButtons) {
    OrderSeed::CloseCash(db);
    OpenCashNumber = 5;  // a stale copy of another window: the desk reads the table
    MessageRecorder messages;
    TFormPedDelivery desk;
    desk.show();
    EXPECT_TRUE(support::WaitUntil([&] { return !messages.texts().isEmpty(); }));
    EXPECT_EQ(messages.texts(), QStringList{TFormPedDelivery::ClosedCashMessage()});
    ASSERT_TRUE(support::ShowActive(&desk));
    EXPECT_EQ(desk.CashNumber(), 0);
    for (QWidget *bar : {desk.Panel1, desk.Panel3, desk.Panel4})
        EXPECT_FALSE(bar->isEnabled());

    for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9,
                    Qt::Key_F10}) {
        SCOPED_TRACE(key);
        messages.seen.clear();
        QTest::keyClick(&desk, Qt::Key(key));
        EXPECT_EQ(messages.texts(), QStringList{TFormPedDelivery::ClosedCashMessage()});
        EXPECT_FALSE(desk.Panel5->isVisible());
        EXPECT_FALSE(desk.DBGrid3->isVisible());
    }
    // Nor do the handlers act when reached another way.
    messages.seen.clear();
    desk.Edit1->setText("34567890");
    desk.BitBtn3Click();
    EXPECT_EQ(db.scalar("select count(*) from DELIVERE").toInt(), 0);
    EXPECT_EQ(db.scalar("select count(*) from CLIENTES where CODIGO = 34567890").toInt(), 0);
}

// F3 opens the items window on the selected order and the desk follows each
// stored item; F5 sends the order to production.
TEST_F(DeskTest, ItemsWindowAndProductionFromTheSelectedOrder) {
    OrderSeed::OpenCash(db);
    QStringList setup(20);
    setup[12] = QStringLiteral("Nao Imprimir");
    db.root().writeBytes("rizav/setup.INI", setup.join(QStringLiteral("\r\n")).toLatin1());
    const int order = delivery::OpenOrder(db.conn(), "33334444", "ANA", QDateTime::currentDateTime()).id;
    MessageRecorder messages;
    TFormPedDelivery desk;
    ASSERT_TRUE(support::ShowActive(&desk));
    QTest::mouseClick(desk.DBGrid1->viewport(), Qt::LeftButton, {},
                      desk.DBGrid1->visualRect(desk.DBGrid1->model()->index(0, 0)).center());
    ASSERT_EQ(desk.Label10->text(), QString::number(order));

    QString totalWhileOpen;
    auto items = WhenShown<TFormInsItens2>([&](TFormInsItens2 *f) {
        EXPECT_EQ(f->Label1->text(), QString::number(order));
        delivery::DeliveryItem item;
        item.order = f->Label1->text();
        item.code = "20";
        item.name = "PIZZA CALABRESA";
        item.quantity = 2;
        item.price = Money::fromCents(4500);
        item.printer = "2";
        delivery::StoreDeliveryItem(item);
        f->itemStored();
        totalWhileOpen = desk.Label6->text();
        f->BitBtn2->click();
    });
    QTest::keyClick(&desk, Qt::Key_F3);
    EXPECT_TRUE(items->handled);
    EXPECT_EQ(totalWhileOpen, "90,00");
    EXPECT_EQ(desk.DBGrid2->model()->rowCount(), 1);
    EXPECT_DOUBLE_EQ(db.scalar("select VALOR from DELIVERE where ID = ?", {order}).toDouble(), 90.0);

    QTest::keyClick(&desk, Qt::Key_F5);
    EXPECT_EQ(db.scalar("select STATUS from DELIVERE where ID = ?", {order}).toString(), "PRUDUCAO");
    EXPECT_EQ(desk.Orders().value(0).status, "PRUDUCAO");
    EXPECT_TRUE(messages.seen.empty());
}

// A courier delivery row of a tab (no phone) is kept for its settlement.
TEST_F(DeskTest, OpeningTheDeskKeepsCourierDeliveriesNotYetSettled) {
    OrderSeed::OpenCash(db);
    db.exec("insert into DELIVERE (ID, CODIGO, HORA, DATA, VALOR, MOTOBOY, CLIENTE) "
            "values (GEN_ID(DELIVERE, 1), 2, '20:10', current_date, 30, 35, '000123 - MESA')");
    MessageRecorder messages;
    TFormPedDelivery desk;
    ASSERT_TRUE(support::ShowActive(&desk));
    EXPECT_EQ(desk.DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(db.scalar("select count(*) from DELIVERE where FONE is null").toInt(), 1);
}

TEST_F(DeskTest, CourierRegisterProposesSavesAndDeletes) {
    MessageRecorder messages;
    TFormEntregador f;
    ASSERT_TRUE(support::ShowActive(&f));
    EXPECT_EQ(f.windowTitle(), ".:  Cadastro de Entregador  :.");
    f.SpeedButton1->click();
    EXPECT_EQ(f.Edit1->text(), "000001");
    QTest::keyClicks(f.Edit2, "joao");
    QTest::keyClicks(f.Edit6, "(11) 99999-0000");
    f.SpeedButton8->click();
    f.SpeedButton1->click();
    EXPECT_EQ(f.Edit1->text(), "000002");
    QTest::keyClicks(f.Edit2, "maria");
    f.SpeedButton8->click();
    EXPECT_EQ(Row("select list(ID || '=' || CODIGO || ':' || NOME || ':' || coalesce(FONE, '')) from DELICAD"),
              "1=1:JOAO:(11) 99999-000,2=2:MARIA:");
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(f.Edit2->text(), "MARIA");

    // Clicking a row shows it; saving its code updates it.
    const QModelIndex first = f.DBGrid1->model()->index(0, 0);
    QTest::mouseClick(f.DBGrid1->viewport(), Qt::LeftButton, {}, f.DBGrid1->visualRect(first).center());
    EXPECT_EQ(f.Edit1->text(), "000001");
    EXPECT_EQ(f.Edit2->text(), "JOAO");
    f.Edit4->setText("santos");
    f.SpeedButton8->click();
    EXPECT_EQ(Row("select CIDADE from DELICAD where ID = 1"), "SANTOS");
    EXPECT_EQ(db.scalar("select count(*) from DELICAD").toInt(), 2);

    // A code that is not a number is told and saves nothing.
    f.Edit1->setText("x1");
    f.SpeedButton8->click();
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(db.scalar("select count(*) from DELICAD").toInt(), 2);

    f.DBGrid1->setCurrentIndex(f.DBGrid1->model()->index(1, 0));
    f.SpeedButton3->click();
    EXPECT_EQ(messages.seen.back().text, "Deseja Excluir Este Registro ?");
    EXPECT_EQ(Row("select list(NOME) from DELICAD"), "JOAO");
}

// Two workstations in the couriers' register: "&Novo" at both proposes one
// code; the other saves first, and the save here takes the next code and
// says so, the other's courier left as it saved it. A courier shown here
// and changed there meanwhile is not written over: the save says so and
// shows the courier as it is now.
TEST_F(DeskTest, CourierRegisterNeverTakesAnothersCodeNorWritesOverItsChange) {
    MessageRecorder messages;
    TFormEntregador f;
    ASSERT_TRUE(support::ShowActive(&f));
    f.SpeedButton1->click();
    ASSERT_EQ(f.Edit1->text(), "000001");
    OtherStation other(db.path());  // its "&Novo" proposed 1 as well, and it saved first
    other.conn().execute("insert into DELICAD (ID, CODIGO, NOME) values (GEN_ID(DELICAD, 1), 1, 'BRUNO')");

    QTest::keyClicks(f.Edit2, "joao");
    f.SpeedButton8->click();
    EXPECT_EQ(messages.texts(), QStringList{"O código 000001 já foi usado em outra estação.\n"
                                            "O entregador foi gravado com o código 000002."});
    EXPECT_EQ(Row("select list(ID || '=' || CODIGO || ':' || NOME) from DELICAD"), "1=1:BRUNO,2=2:JOAO");
    EXPECT_EQ(f.Edit1->text(), "000002");
    EXPECT_EQ(f.Edit2->text(), "JOAO");

    other.conn().execute("update DELICAD set FONE = '9999-0000' where ID = 2");
    f.Edit4->setText("SANTOS");
    f.SpeedButton8->click();
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.texts()[1].startsWith("Este entregador foi alterado em outra estação.\nNada foi gravado"))
        << messages.texts()[1].toStdString();
    EXPECT_EQ(f.Edit6->text(), "9999-0000");
    EXPECT_EQ(f.Edit4->text(), "");
    EXPECT_EQ(Row("select coalesce(CIDADE, '') || '|' || FONE from DELICAD where ID = 2"), "|9999-0000");
    f.Edit4->setText("SANTOS");
    f.SpeedButton8->click();
    EXPECT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(Row("select CIDADE || '|' || FONE from DELICAD where ID = 2"), "SANTOS|9999-0000");
}

// "&Novo" over what was typed in the couriers' register (a new courier or a
// change of the one shown) asks before dropping it; "Não" keeps the fields.
// With nothing typed nothing is asked.
TEST_F(DeskTest, CourierNovoOverTypedTextAsksBeforeDroppingIt) {
    const QString question = "O que foi digitado neste entregador ainda não foi gravado.\n"
                             "Deseja descartar e cadastrar um novo entregador?";
    db.exec("insert into DELICAD (ID, CODIGO, NOME) values (GEN_ID(DELICAD, 1), 1, 'BRUNO')");
    const struct {
        const char *what;
        bool newCourier;
        const char *typed;
        bool drop;
    } cases[] = {
        {"nothing typed", true, nullptr, true},
        {"a new courier, kept", true, "JOAO", false},
        {"a new courier, dropped", true, "JOAO", true},
        {"a change, kept", false, "BRUNO SILVA", false},
        {"a change, dropped", false, "BRUNO SILVA", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MessageRecorder messages([&](const QString &text) { return text != question || c.drop; });
        TFormEntregador f;
        ASSERT_TRUE(support::ShowActive(&f));
        if (c.newCourier)
            f.SpeedButton1->click();
        if (c.typed)
            support::Retype(f.Edit2, QString::fromLatin1(c.typed));
        f.SpeedButton1->click();
        EXPECT_EQ(messages.texts(), c.typed ? QStringList{question} : QStringList());
        EXPECT_EQ(f.Edit2->text(), c.drop ? QString() : QString::fromLatin1(c.typed));
        EXPECT_EQ(f.Edit1->text(), c.drop || c.newCourier ? "000002" : "000001");
    }
}

// The fee register with another workstation on the database: the district
// shown here, its fee changed there meanwhile, is not written over: the save
// says so and shows it as it is now, and the next save goes in; a district
// added there meanwhile under the name typed here as a new one is refused
// the same way and shown.
TEST_F(DeskTest, FeeRegisterNeverWritesOverAnotherWorkstationsChange) {
    db.exec("insert into ENTREGA (ID, BAIRRO, TAXA) values (GEN_ID(ENTREGA, 1), 'CENTRO', 5)");
    MessageRecorder messages;
    TFormTaxaEnt f;
    ASSERT_TRUE(support::ShowActive(&f));
    ASSERT_EQ(f.Edit1->text(), "CENTRO");
    OtherStation other(db.path());
    other.conn().execute("update ENTREGA set TAXA = 6");
    support::Retype(f.Edit2, "7");
    f.BitBtn2->click();
    EXPECT_EQ(messages.texts(), QStringList{rowcheck::ChangedText("Este bairro")});
    EXPECT_EQ(f.Edit2->text(), "6,00");
    EXPECT_EQ(Row("select '' || cast(TAXA as numeric(9, 2)) from ENTREGA"), "6.00");
    support::Retype(f.Edit2, "7");
    f.BitBtn2->click();
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(Row("select '' || cast(TAXA as numeric(9, 2)) from ENTREGA"), "7.00");

    f.SpeedButton1->click();
    support::Retype(f.Edit1, "jardim");
    support::Retype(f.Edit2, "9");
    other.conn().execute("insert into ENTREGA (ID, BAIRRO, TAXA) values (GEN_ID(ENTREGA, 1), 'JARDIM', 4)");
    f.BitBtn2->click();
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(messages.texts()[1], delivery::DistrictTakenText("JARDIM"));
    EXPECT_EQ(f.Edit1->text(), "JARDIM");
    EXPECT_EQ(f.Edit2->text(), "4,00");
    EXPECT_EQ(Row("select list(BAIRRO || '=' || cast(TAXA as numeric(9, 2))) from "
                  "(select BAIRRO, TAXA from ENTREGA order by BAIRRO)"),
              "CENTRO=7.00,JARDIM=4.00");
}

// "Novo" over what was typed in the fee register asks before dropping it;
// "Não" keeps the fields. With nothing typed nothing is asked.
TEST_F(DeskTest, FeeNovoOverTypedTextAsksBeforeDroppingIt) {
    const QString question = "O que foi digitado neste bairro ainda não foi gravado.\n"
                             "Deseja descartar e cadastrar um novo bairro?";
    db.exec("insert into ENTREGA (ID, BAIRRO, TAXA) values (GEN_ID(ENTREGA, 1), 'CENTRO', 5)");
    const struct {
        const char *what;
        bool newDistrict;
        QLineEdit *TFormTaxaEnt::*field;
        const char *typed;
        bool drop;
    } cases[] = {
        {"nothing typed", false, nullptr, nullptr, true},
        {"a new district, kept", true, &TFormTaxaEnt::Edit1, "JARDIM", false},
        {"a new district, dropped", true, &TFormTaxaEnt::Edit1, "JARDIM", true},
        {"a fee changed, kept", false, &TFormTaxaEnt::Edit2, "7", false},
        {"a fee changed, dropped", false, &TFormTaxaEnt::Edit2, "7", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MessageRecorder messages([&](const QString &text) { return text != question || c.drop; });
        TFormTaxaEnt f;
        ASSERT_TRUE(support::ShowActive(&f));
        if (c.newDistrict)
            f.SpeedButton1->click();
        if (c.field)
            support::Retype(f.*c.field, QString::fromLatin1(c.typed));
        const QString district = f.Edit1->text(), fee = f.Edit2->text();
        f.SpeedButton1->click();
        EXPECT_EQ(messages.texts(), c.field ? QStringList{question} : QStringList());
        EXPECT_EQ(f.Edit1->text(), c.drop ? QString() : district);
        EXPECT_EQ(f.Edit2->text(), c.drop ? QString() : fee);
    }
}

// The customer data window with another workstation on the database: a
// field it shows changed there meanwhile refuses the confirm, the window
// showing the customer as it is now and keeping the observation typed for
// the order; the next confirm writes what was changed here and closes. A
// customer deleted there is told and the window closes.
TEST_F(DeskTest, CustomerDataChangedElsewhereIsShownAsItIsNowAndNotWrittenOver) {
    db.exec("insert into CLIENTES (ID, CODIGO, NOME, ENDERECO, REF, OBS) values "
            "(57, 33334444, 'ANA', 'RUA A', 'PERTO DA PRACA', 'PORTAO AZUL')");
    MessageRecorder messages;
    OtherStation other(db.path());
    {
        TFormVerCliente f;
        f.ShowCustomer(delivery::PhoneCustomer(db.conn(), "33334444"));
        ASSERT_TRUE(support::ShowActive(&f));
        other.conn().execute("update CLIENTES set REF = 'FUNDOS'");
        support::Retype(f.Edit30, "rua b");
        support::Retype(f.Edit2, "sem cebola");
        f.BitBtn1->click();
        EXPECT_EQ(messages.texts(), QStringList{delivery::CustomerChangedText()});
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.Edit30->text(), "RUA A");
        EXPECT_EQ(f.Edit1->text(), "FUNDOS");
        EXPECT_EQ(f.Edit2->text(), "SEM CEBOLA");
        EXPECT_EQ(Row("select ENDERECO || '|' || REF || '|' || OBS from CLIENTES where ID = 57"), "RUA A|FUNDOS|PORTAO AZUL");
        support::Retype(f.Edit30, "rua b");
        f.BitBtn1->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(Row("select ENDERECO || '|' || REF || '|' || OBS from CLIENTES where ID = 57"), "RUA B|FUNDOS|SEM CEBOLA");
    }
    TFormVerCliente f;
    f.ShowCustomer(delivery::PhoneCustomer(db.conn(), "33334444"));
    ASSERT_TRUE(support::ShowActive(&f));
    other.conn().execute("delete from CLIENTES where ID = 57");
    support::Retype(f.Edit29, "ana maria");
    f.BitBtn1->click();
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(messages.texts()[1], delivery::CustomerGoneText());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(db.scalar("select count(*) from CLIENTES where CODIGO = 33334444").toInt(), 0);
}

TEST_F(DeskTest, FeeRegisterSavesByDistrictAndUpdatesByRow) {
    MessageRecorder messages;
    TFormTaxaEnt f;
    ASSERT_TRUE(support::ShowActive(&f));
    EXPECT_EQ(f.windowTitle(), ".: Cadastro Taxa Entrega :.");
    f.SpeedButton1->click();
    QTest::keyClicks(f.Edit1, "jardim das palmeiras");  // 20 characters
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    QTest::keyClicks(f.Edit2, "7.5");
    EXPECT_EQ(f.Edit2->text(), "7,5");
    f.BitBtn2->click();
    f.SpeedButton1->click();
    QTest::keyClicks(f.Edit1, "centro");
    QTest::keyClicks(f.Edit2, "5");
    f.BitBtn2->click();
    EXPECT_EQ(f.DBGrid1->model()->index(0, 0).data().toString(), "CENTRO");  // still by district

    // The 20-character district saved again is updated, not left alone.
    f.Edit1->setText("JARDIM DAS PALMEIRAS");
    f.Edit2->setText("8,25");
    f.BitBtn2->click();
    EXPECT_EQ(Row("select list(BAIRRO || '=' || cast(TAXA as numeric(9, 2))) from "
                  "(select BAIRRO, TAXA from ENTREGA order by BAIRRO)"),
              "CENTRO=5.00,JARDIM DAS PALMEIRAS=8.25");
    EXPECT_EQ(f.Edit2->text(), "8,25");
    EXPECT_TRUE(messages.seen.empty());
}

// The fee is an upper-case field like the district: letters typed or pasted
// show in capitals, and a "." still becomes ",".
TEST_F(DeskTest, TheFeeFieldTakesCapitalsLikeTheDistrict) {
    TFormTaxaEnt f;
    ASSERT_TRUE(support::ShowActive(&f));
    f.SpeedButton1->click();
    const struct {
        const char *typed;
        const char *shown;
    } cases[] = {{"abc", "ABC"}, {"7.5", "7,5"}, {"a.b", "A,B"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        for (QLineEdit *field : {f.Edit1, f.Edit2}) {
            field->clear();
            QTest::keyClicks(field, QLatin1String(c.typed));
        }
        EXPECT_EQ(f.Edit2->text(), c.shown);
        EXPECT_EQ(f.Edit1->text(), QString::fromLatin1(c.typed).toUpper());
    }
    QApplication::clipboard()->setText(QStringLiteral("x.5"));
    f.Edit2->clear();
    f.Edit2->paste();
    EXPECT_EQ(f.Edit2->text(), "X,5");
}

// A "." typed in the middle of the fee becomes "," with the cursor left
// after it, where the next key goes: "10" mended to 12,50 by typing "2.5"
// after its "1".
TEST_F(DeskTest, APointTypedInTheMiddleOfTheFeeLeavesTheCursorAfterItsComma) {
    TFormTaxaEnt f;
    ASSERT_TRUE(support::ShowActive(&f));
    f.SpeedButton1->click();
    f.Edit2->setFocus();
    support::SendKeys(f.Edit2, QStringLiteral("10"));
    support::CursorTo(f.Edit2, 1);
    support::SendKeys(f.Edit2, QStringLiteral("2."));
    EXPECT_EQ(f.Edit2->text(), "12,0");
    EXPECT_EQ(f.Edit2->cursorPosition(), 3);
    support::SendKeys(f.Edit2, QStringLiteral("5"));
    EXPECT_EQ(f.Edit2->text(), "12,50");
}

// The desk's registers keep a new record as it was typed: "Novo", each field
// clicked and typed key by key without looking, the save button.
TEST_F(DeskTest, RegistersSaveANewRecordAsTyped) {
    const struct {
        const char *name;
        std::function<bool()> fill;
        const char *readBack;
        const char *expected;
    } registers[] = {
        {"couriers",
         [] {
             TFormEntregador f;
             EXPECT_TRUE(support::ShowActive(&f));
             return support::FillNewRecord(f.SpeedButton1, {{f.Edit2, "JOAO DA MOTO"}, {f.Edit3, "RUA DO PORTO, 9"}},
                                           f.SpeedButton8);
         },
         "select NOME || '|' || ENDERECO from DELICAD", "JOAO DA MOTO|RUA DO PORTO, 9"},
        {"district fees",
         [] {
             TFormTaxaEnt f;
             EXPECT_TRUE(support::ShowActive(&f));
             return support::FillNewRecord(f.SpeedButton1, {{f.Edit1, "JARDIM DAS FLORES"}, {f.Edit2, "5.50"}},
                                           f.BitBtn2);
         },
         "select BAIRRO || '|' || cast(TAXA as numeric(9, 2)) from ENTREGA", "JARDIM DAS FLORES|5.50"},
    };
    for (const auto &r : registers) {
        SCOPED_TRACE(r.name);
        MessageRecorder messages;
        EXPECT_TRUE(r.fill());
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        EXPECT_EQ(Row(r.readBack), r.expected);
    }
}

} // namespace
