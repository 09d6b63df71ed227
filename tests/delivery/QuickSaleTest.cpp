// Invoicing a delivery order: the exact rows of a sale paid over two forms
// with a discount and a fee (a pizza of fractions first, every line issued,
// a name longer than its columns), a failure half-way that leaves no row and
// the order on the desk, the refusals that write nothing, and sale numbers
// that never meet a tab sale's, in this cash period or the next.
#include "closing/TabPayment.h"
#include "delivery/CourierSettlement.h"
#include "delivery/DeliveryItems.h"
#include "delivery/DeliveryStore.h"
#include "delivery/QuickSale.h"
#include "platform/FbClient.h"
#include "shell/UnitBiblioteca.h"
#include "support/OrderSeed.h"
#include "support/OtherStation.h"
#include "support/SaleFixture.h"

#include <QDate>
#include <gtest/gtest.h>

using delivery::QuickSaleHooks;
using delivery::QuickSaleInput;
using delivery::QuickSaleRefused;
using support::OrderSeed;

namespace {

Money R(double v) { return Money::fromDouble(v); }

// 35 characters: longer than the name columns of the sale rows.
const QString kName = QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA");

class QuickSaleTest : public support::SaleFixture {
protected:
    QuickSaleTest() {
        AddProducts({{"000021", "SABOR", 50, 11.5, "N"}, {"000022", "SABOR", 50, 9.25, "N"}});
        db.exec("insert into formapaga (id, cd, nome, valor, bx, dav) values (gen_id(formapaga, 1), 5, 'PRAZO', 0, "
                "'N', 'N')");
        db.exec("insert into clientes (id, codigo, nome) values (gen_id(cliente, 1), 33334444, ?)", {kName});
        db.exec("insert into entrega (id, bairro, taxa) values (1, 'CENTRO', 5)");
    }

    // An open desk order of two lines (the pizza first) and its items, to
    // CENTRO (a fee of 5,00), no courier chosen.
    int Order(int id, const QString &phone) {
        db.exec("insert into delivere (id, codigo, fone, cliente, valor, entrega) values (?, ?, ?, ?, 65, 1)",
                {id, phone.toLongLong(), phone, kName});
        db.exec("insert into deliitem (id, pedido, codigo, nome, quant, valor, impressora) values "
                "(gen_id(deliitem, 1), ?, '/000021/000022/', 'CALABRESA ##MUSSARELA ##', 1, 50, '2')",
                {QString::number(id)});
        db.exec("insert into deliitem (id, pedido, codigo, nome, quant, valor, impressora) values "
                "(gen_id(deliitem, 1), ?, '10', 'REFRIGERANTE LATA', 2, 5, '5')",
                {QString::number(id)});
        return id;
    }

    // 60,00 of items and the district's fee of 5,00; 5,00 of discount;
    // 40,00 handed over in cash and 25,00 on the customer's account.
    QuickSaleInput Sale(int orderId) {
        QuickSaleInput in;
        in.orderId = orderId;
        in.customerCode = "33334444";
        in.customerName = kName;
        in.lines = {{"/000021/000022/", "CALABRESA ##MUSSARELA ##", 1, R(50)},
                    {"10", "REFRIGERANTE LATA", 2, R(5)}};
        in.itemsTotal = R(60);
        in.fee = R(5);
        in.feeLine.present = true;
        in.feeLine.value = R(5);
        in.feeLine.courier = "3";
        in.discount = R(5);
        const auto forms = delivery::LoadPaymentForms(db.conn());
        EXPECT_EQ(forms.size(), 2);
        in.payments = {{forms[0], R(40)}, {forms[1], R(25)}};
        in.terminal = "02";
        in.now = QDateTime(today, QTime(14, 3, 5));
        return in;
    }

    void ExpectNoSaleAndTheOrderOnTheDesk(int orderId) {
        for (const char *t : {"fatura", "recarq", "estfic", "desploja"})
            EXPECT_EQ(Count(t), 0) << t;
        EXPECT_EQ(db.scalar("select count(*) from delivere where id = ?", {orderId}).toInt(), 1);
        EXPECT_EQ(db.scalar("select count(*) from deliitem where pedido = ?", {QString::number(orderId)}).toInt(), 2);
    }
};

TEST_F(QuickSaleTest, TwoFormsWithDiscountAndFeeWriteEveryRowAndRemoveTheOrder) {
    Order(12, "33334444");
    Order(13, "55551234");  // another customer's order stays
    const delivery::QuickSaleResult sale = delivery::InvoiceQuickSale(db.logon(), Sale(12));
    const QString n = QString::number(sale.number), s6 = sale.s6, d = today.toString(Qt::ISODate);
    const QString due = today.addDays(30).toString(Qt::ISODate);
    EXPECT_EQ(sale.cash, OrderSeed::kCashNumber);
    EXPECT_EQ(sale.change, R(5));
    EXPECT_TRUE(sale.receivable);

    // Cash less the change, settled today; the account open, both due in 30 days.
    // Both carry the time of the sale, as its header does.
    const QString hora = today.toString("dd/MM/yy") + " 14:03:05";
    EXPECT_EQ(Rows("select duplicata, codigo, nome, emissao, vencimento, baixa, vendedor, nfiscal, caixa, terminal, "
                   "valor, hora from recarq order by id"),
              QStringList({"01-" + s6 + "|33334444|MARIA APARECIDA DOS SANTOS OLI|" + d + "|" + due + "|" + d +
                               "|1|" + n + "|7|2|35.000|" + hora,
                           "05-" + s6 + "|33334444|MARIA APARECIDA DOS SANTOS OLI|" + d + "|" + due + "|null|1|" +
                               n + "|7|2|25.000|" + hora}));
    EXPECT_EQ(Rows("select data, caixa, terminal, historico, valor from desploja"),
              QStringList{d + "|7|2|Desconto Cupom" + s6 + "|5.000"});
    EXPECT_EQ(Rows("select nota, tipo, caixa, data, cliente, valor, vendedor, delyentrega, delytaxa, terminal, "
                   "frete, hora, delivery, balcao from fatura"),
              QStringList{n + "|3|7|" + d + "|MARIA APARECIDA DOS SANT|60.000|1|0|5.000|2|5.000|" +
                          today.toString("dd/MM/yy") + " 14:03:05|S|null"});
    // The pizza first and the drink after it: every line is issued; a plain
    // line names the customer.
    EXPECT_EQ(Rows("select codigo, historico, saida, valor, custo, vendedor, pedido, nfiscal, cliente, caixa, "
                   "terminal from estfic order by saida, codigo"),
              QStringList({"000021|#DELIvery CALABRESA ##MUSSARE|0.500|50.000|11.500|0|" + n + "|null|33334444|7|2",
                           "000022|#DELIvery CALABRESA ##MUSSARE|0.500|50.000|9.250|0|" + n + "|null|33334444|7|2",
                           "/000021/000022/|CALABRESA ##MUSSARELA ##|1.000|50.000|null|0|" + n + "|" + n +
                               "|33334444|7|2",
                           "10|Cli:MARIA APARECIDA DOS SANTOS OLIVEIRA|2.000|5.000|null|0|" + n + "|" + n + "|33334444|7|2"}));
    EXPECT_EQ(Count("servico"), 0);
    // The order is gone from the desk; the other stays.
    EXPECT_EQ(Rows("select id from delivere"), QStringList{"13"});
    EXPECT_EQ(Rows("select distinct pedido from deliitem"), QStringList{"13"});

    // Invoicing the same order again (a second workstation) is refused.
    try {
        delivery::InvoiceQuickSale(db.logon(), Sale(12));
        ADD_FAILURE() << "invoiced twice";
    } catch (const QuickSaleRefused &r) {
        EXPECT_EQ(r.message(), "Este pedido já foi faturado ou excluído em outra estação.");
    }
    EXPECT_EQ(Count("fatura"), 1);
}

// A desk order that went out with a courier: settling it before it is
// invoiced is refused and leaves the order whole; invoiced, it waits for the
// courier's settlement under the courier's code and is settled once.
TEST_F(QuickSaleTest, ADeskOrderWithACourierIsSettledOnceAfterItIsInvoiced) {
    db.exec("insert into delicad (id, codigo, nome) values (7, 3, 'JOAO')");
    Order(12, "33334444");
    db.exec("update delivere set motoboy = 7 where id = 12");
    const QDate settledOn = today.addDays(1);

    const auto listed = delivery::PendingDeliveries(db.conn());
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].id, 12);
    EXPECT_EQ(listed[0].fone, "33334444");
    try {
        delivery::SettleDelivery(db.conn(), 12, settledOn);
        ADD_FAILURE() << "an open desk order was settled";
    } catch (const delivery::SettlementRefused &r) {
        EXPECT_EQ(r.message(), delivery::SettlementRefused::NotInvoicedMessage(12));
    }
    EXPECT_EQ(Count("delific"), 0);
    ExpectNoSaleAndTheOrderOnTheDesk(12);

    // 60,00 of items, a fee of 5,00 and 2,50 of discount: kept as the tab
    // delivery window keeps a courier's delivery, VALOR the items and
    // MOTOBOY the items and the fee.
    QuickSaleInput sale = Sale(12);
    sale.discount = R(2.5);
    delivery::InvoiceQuickSale(db.logon(), sale);
    EXPECT_EQ(Count("fatura"), 1);
    EXPECT_EQ(Rows("select delyentrega, delytaxa from fatura"), QStringList{"7|5.000"});  // the order's courier
    EXPECT_EQ(db.scalar("select count(*) from deliitem where pedido = '12'").toInt(), 0);
    const fb::Result row = db.query("select fone, codigo, valor, motoboy, cliente from delivere where id = 12");
    ASSERT_EQ(row.rows.size(), 1);
    EXPECT_TRUE(row.rows[0][0].isNull());
    EXPECT_EQ(row.rows[0][1].toInt(), 3);
    EXPECT_DOUBLE_EQ(row.rows[0][2].toDouble(), 60);
    EXPECT_DOUBLE_EQ(row.rows[0][3].toDouble(), 65);
    // Off the desk: the phone takes a new order.
    EXPECT_TRUE(delivery::LoadOrders(db.conn()).isEmpty());
    EXPECT_TRUE(delivery::OpenOrder(db.conn(), "33334444", kName, QDateTime(today, QTime(15, 0)), {}).created);

    const delivery::SettledDelivery settled = delivery::SettleDelivery(db.conn(), 12, settledOn);
    EXPECT_EQ(settled.codigo, "3");
    EXPECT_THROW(delivery::SettleDelivery(db.conn(), 12, settledOn), delivery::SettlementRefused);
    const fb::Result ledger = db.query("select codigo, data, valorentrega, comissao from delific");
    ASSERT_EQ(ledger.rows.size(), 1);
    EXPECT_EQ(ledger.rows[0][0].toString(), "3");
    EXPECT_EQ(ledger.rows[0][1].toDate(), settledOn);
    EXPECT_DOUBLE_EQ(ledger.rows[0][2].toDouble(), 60);
    EXPECT_DOUBLE_EQ(ledger.rows[0][3].toDouble(), 65);
    EXPECT_EQ(Count("fatura"), 1);  // the sale stays as it was
}

TEST_F(QuickSaleTest, AFailureHalfWayLeavesNoRowAndTheOrderIntact) {
    Order(12, "33334444");
    const auto fail = [] { throw fb::Error(QStringLiteral("disco cheio")); };
    for (int stage = 0; stage < 2; ++stage) {
        SCOPED_TRACE(stage);
        delivery::QuickSaleHooks hooks;
        (stage == 0 ? hooks.afterPayments : hooks.beforeCommit) = fail;
        EXPECT_THROW(delivery::InvoiceQuickSale(db.logon(), Sale(12), hooks), fb::Error);
        ExpectNoSaleAndTheOrderOnTheDesk(12);
        EXPECT_EQ(db.logon().CurrentTransaction(), nullptr);
    }
    // The same order invoices once the fault is gone.
    delivery::InvoiceQuickSale(db.logon(), Sale(12));
    EXPECT_EQ(Count("fatura"), 1);
}

TEST_F(QuickSaleTest, RefusalsWriteNothing) {
    Order(12, "33334444");
    struct Case {
        const char *name;
        std::function<void(QuickSaleInput &)> change;
        QString message;
    };
    const Case cases[] = {
        {"missing", [](QuickSaleInput &in) { in.payments[1].amount = R(10); }, "Faltando informar valores"},
        {"cash below the change",
         [](QuickSaleInput &in) {
             in.payments[0].amount = R(2);
             in.payments[1].amount = R(70);
         },
         "Valor informado para Dinheiro inferior ao troco"},
        // Figures a second caller might hand over, whatever the window allows.
        {"negative fee",
         [](QuickSaleInput &in) {
             in.fee = R(-5);
             in.payments[0].amount = R(30);
         },
         "Taxa de entrega inválida: informe um valor de 0,00 para cima."},
        {"negative discount",
         [](QuickSaleInput &in) {
             in.discount = R(-5);
             in.payments[0].amount = R(50);
         },
         "Desconto inválido: informe um valor de 0,00 para cima."},
        {"discount above the sale",
         [](QuickSaleInput &in) {
             in.discount = R(999);
             in.payments[0].amount = R(1000);
         },
         "Desconto inválido: maior que o valor da venda."},
        {"negative payment",
         [](QuickSaleInput &in) {
             in.payments[0].amount = R(70);
             in.payments[1].amount = R(-10);
         },
         "Valor inválido em PRAZO: informe um valor de 0,00 para cima."},
        {"line quantity beyond a sale line", [](QuickSaleInput &in) { in.lines[1].quant = 1e15; },
         "Quantidade inválida no item REFRIGERANTE LATA: informe de 0,001 a 99999,999."},
        {"negative line price", [](QuickSaleInput &in) { in.lines[0].valor = R(-50); },
         "Preço inválido no item CALABRESA ##MUSSARELA ##: informe de 0,00 a 999999,99."},
        {"cash closed", [this](QuickSaleInput &) { OrderSeed::CloseCash(db); },
         "|       Caixa Fechado...  Favor Abrir primeiro o Caixa.       |"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QuickSaleInput in = Sale(12);
        c.change(in);
        try {
            delivery::InvoiceQuickSale(db.logon(), in);
            ADD_FAILURE() << "not refused";
        } catch (const QuickSaleRefused &r) {
            EXPECT_EQ(r.message(), c.message);
        }
        ExpectNoSaleAndTheOrderOnTheDesk(12);
    }
    EXPECT_EQ(db.scalar("select gen_id(borda, 0) from rdb$database").toInt(), 0);
}

TEST_F(QuickSaleTest, NumbersNeverMeetATabSaleNumberInAnyCashPeriod) {
    QStringList numbers;
    const auto quick = [&](int orderId, const QString &phone) {
        Order(orderId, phone);
        QuickSaleInput in = Sale(orderId);
        in.customerCode = phone;
        numbers << QString::number(delivery::InvoiceQuickSale(db.logon(), in).number);
    };
    const auto tab = [&](const QString &label) {
        OrderSeed::Tab(db, label, 3);
        OrderSeed::Line(db, label, "10", "REFRIGERANTE LATA", 1, 5.00, 3);
        closing::TabPaymentInput in;
        in.tabKey = label;
        in.tabId = db.scalar("select id from cabmesa where mesa = ?", {label}).toInt();
        const int line = db.scalar("select id from mesa where mesa = ?", {label}).toInt();
        in.shownItems.append({line, 1.0, R(5)});
        in.subtotal = R(5);
        in.totalToPay = R(5);
        in.customerCode = "1";
        in.customerName = "CONSUMIDOR";
        in.customerCaption = label + " - CONSUMIDOR";
        in.people = "1";
        in.dueDate = DateToStr(today);
        in.days = "0";
        in.ticketFlag = "S";
        in.cashDate = DateToStr(today);
        in.terminal = "1";
        in.lines = {{1, "DINHEIRO", R(5), true}};
        numbers << QString::number(closing::PayTab(db.logon(), in).number);
    };
    quick(20, "33334444");
    tab("000005");
    quick(21, "55551234");
    // The next cash period: a quick sale with counter 1 of period 8 and one of
    // period 7 would have met; sale numbers never do.
    OrderSeed::CloseCash(db);
    OrderSeed::OpenCash(db, 8);
    quick(22, "33334444");
    tab("000006");
    quick(23, "55551234");
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size()) << numbers.join(' ').toStdString();
    EXPECT_EQ(Rows("select count(distinct nota), count(*) from fatura"), QStringList{"6|6"});
    EXPECT_EQ(Rows("select tipo, caixa from fatura order by id"),
              QStringList({"3|7", "1|7", "3|7", "3|8", "1|8", "3|8"}));
}

} // namespace

// A pizza is added to the order at another workstation while it is being
// invoiced: the addition waits for the sale, then is refused because the
// order is gone; the sale issues and charges what it deleted, nothing more.
TEST_F(QuickSaleTest, AnItemAddedDuringTheSaleWaitsAndIsRefused) {
    Order(12, "33334444");
    OtherStation other(db.path());
    QuickSaleHooks hooks;
    hooks.afterPayments = [&] {
        // The other workstation's own data module is the program's for its store.
        SetLogon(&other.logon());
        other.Start([](TLogon &) {
            delivery::DeliveryItem pizza;
            pizza.order = "12";
            pizza.code = "000021";
            pizza.name = "PIZZA CALABRESA";
            pizza.quantity = 1;
            pizza.price = R(45);
            delivery::StoreDeliveryItem(pizza);
        });
        SetLogon(&db.logon());
    };
    delivery::InvoiceQuickSale(db.logon(), Sale(12), hooks);
    other.Join();
    EXPECT_TRUE(other.waited());
    EXPECT_EQ(other.failure(), delivery::OrderGoneMessage());
    EXPECT_EQ(db.scalar("select count(*) from deliitem").toInt(), 0);
    EXPECT_EQ(Rows("select codigo, saida from estfic where nfiscal is not null order by codigo"),
              QStringList({"/000021/000022/|1.000", "10|2.000"}));
}

// The order's district or its fee changed at another workstation after the
// sale was opened: the sale is refused (nothing written, the window told to
// close) rather than written with a fee the order no longer has. Its courier
// changed, the sale is written with the courier the order has now.
TEST_F(QuickSaleTest, AFeeTheOrderNoLongerHasIsRefusedAndTheCourierIsTheOrdersNow) {
    db.exec("insert into entrega (id, bairro, taxa) values (2, 'VILA', 9)");
    const struct {
        const char *name;
        const char *change;
        bool feeLine;  // the sale opened with the district's fee line
    } cases[] = {
        {"another district", "update delivere set entrega = 2 where id = 12", true},
        {"the district removed from the order", "update delivere set entrega = null where id = 12", true},
        {"the district's fee changed", "update entrega set taxa = 6 where id = 1", true},
        {"a district chosen after the sale opened without one", "update delivere set entrega = 1 where id = 12",
         false},
    };
    Order(12, "33334444");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("update delivere set entrega = ? where id = 12", {c.feeLine ? QVariant(1) : QVariant()});
        db.exec("update entrega set taxa = 5 where id = 1");
        QuickSaleInput in = Sale(12);
        if (!c.feeLine) {
            in.feeLine = {};
            in.fee = Money();
            in.payments[0].amount = R(35);
        }
        db.exec(c.change);
        try {
            delivery::InvoiceQuickSale(db.logon(), in);
            ADD_FAILURE() << "invoiced";
        } catch (const QuickSaleRefused &r) {
            EXPECT_TRUE(r.staleOrder());
            EXPECT_EQ(r.message(), "Este pedido foi alterado em outra estação depois que a venda foi aberta. Nada "
                                   "foi gravado; feche e abra a venda de novo.");
        }
        ExpectNoSaleAndTheOrderOnTheDesk(12);
    }
    db.exec("update delivere set entrega = 1 where id = 12");
    db.exec("update entrega set taxa = 5 where id = 1");
    db.exec("insert into delicad (id, codigo, nome) values (8, 4, 'ANA')");
    db.exec("update delivere set motoboy = 8 where id = 12");  // the sale opened with courier 3
    delivery::InvoiceQuickSale(db.logon(), Sale(12));
    EXPECT_EQ(Rows("select delyentrega, delytaxa, frete from fatura"), QStringList{"8|5.000|5.000"});
}

// The order changed after the sale window opened (an item added and
// committed before F7): the sale is refused, nothing is written, and the
// window is told to close so the desk shows the order as it is.
TEST_F(QuickSaleTest, AnOrderChangedSinceTheWindowOpenedIsRefused) {
    Order(12, "33334444");
    db.exec("insert into deliitem (id, pedido, codigo, nome, quant, valor, impressora) values "
            "(gen_id(deliitem, 1), '12', '000021', 'PIZZA CALABRESA', 1, 45, '2')");
    try {
        delivery::InvoiceQuickSale(db.logon(), Sale(12));
        ADD_FAILURE() << "invoiced";
    } catch (const QuickSaleRefused &r) {
        EXPECT_TRUE(r.staleOrder());
    }
    for (const char *t : {"fatura", "recarq", "estfic", "desploja"})
        EXPECT_EQ(Count(t), 0) << t;
    EXPECT_EQ(db.scalar("select count(*) from deliitem where pedido = '12'").toInt(), 3);
}
