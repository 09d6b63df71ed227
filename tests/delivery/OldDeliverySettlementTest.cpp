// Settling an older delivery order: the exact rows of a sale paid over a
// settled and an open payment form, an order with no amounts taken as paid
// in cash, a failure half-way that leaves no row and the order intact, and
// the refusals that write nothing.
#include "delivery/OldDeliverySettlement.h"
#include "platform/FbClient.h"
#include "delivery/OldDeliveryOrders.h"
#include "support/OrderSeed.h"
#include "support/OtherStation.h"
#include "support/SaleFixture.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>

using delivery::OldDeliveryRefused;
using delivery::OldSettlementInput;
using support::OrderSeed;

namespace {

class OldDeliverySettlementTest : public support::SaleFixture {
protected:
    OldDeliverySettlementTest() {
        db.exec("insert into formapaga (id, cd, nome, valor, bx, dav) values (gen_id(formapaga, 1), 3, 'CARTAO', 0, "
                "'N', 'N')");
        db.exec("insert into entrega (id, bairro, taxa) values (4, 'CENTRO', 5)");
        db.exec("insert into delicad (id, codigo, nome) values (1, 3, 'JOAO')");
        db.exec("insert into clientes (id, codigo, nome) values (gen_id(cliente, 1), 33334444, 'MARIA')");
        // Order 57: a pizza of 42,00 and two drinks of 5,00; 50,00 in cash
        // and 10,00 on the card (an open receivable).
        Order(57, 50, 10);
        OrderSeed::Line(db, "D57", "20", "PIZZA CALABRESA", 1, 42);
        OrderSeed::Line(db, "D57", "10", "REFRIGERANTE LATA", 2, 5);
        db.exec("insert into cozinha2 (id, mesa, produto, quant) values (gen_id(cozinha2, 1), 'D57', 'PIZZA', 1)");
        // Another order stays untouched.
        Order(58, 0, 0);
        OrderSeed::Line(db, "D58", "12", "AGUA MINERAL", 1, 3);
        db.exec("insert into cozinha2 (id, mesa, produto, quant) values (gen_id(cozinha2, 1), 'D58', 'AGUA', 1)");
    }

    void Order(int id, double cash, double card) {
        db.exec("insert into deliped (id, mesa, nome, vendedor, valor, status, taxa, pagamento, hora, obs, recebido, "
                "recebido2, recebido3, fp1, fp2, fp3) values (?, '33334444', 'MARIA', 3, 0, 'PEDIDO', 4, 0, "
                "'11:30:00', '', ?, ?, 0, 1, 3, 3)",
                {id, cash, card});
    }

    OldSettlementInput Input(int id = 57) {
        OldSettlementInput in;
        in.orderId = id;
        in.phone = "33334444";
        in.customerName = "MARIA";
        in.terminal = "02";
        in.now = QDateTime(today, QTime(14, 3, 5));
        return in;
    }

    int Scalar(const QString &sql) { return db.scalar(sql).toInt(); }

    void ExpectNothingWrittenAndOrderIntact() {
        for (const char *t : {"fatura", "recarq", "estfic", "servico", "delific"})
            EXPECT_EQ(Count(t), 0) << t;
        EXPECT_EQ(Scalar("select count(*) from deliped where id = 57"), 1);
        EXPECT_EQ(Scalar("select count(*) from mesa where mesa = 'D57'"), 2);
        EXPECT_EQ(Scalar("select count(*) from cozinha2 where mesa = 'D57'"), 1);
        EXPECT_EQ(db.logon().CurrentTransaction(), nullptr);
    }
};

TEST_F(OldDeliverySettlementTest, WritesTheSaleAndRemovesTheOrder) {
    const delivery::OldSettlementResult r = delivery::SettleOldOrder(db.logon(), Input());
    const QString n = QString::number(r.number), s6 = r.s6, d = today.toString(Qt::ISODate);
    EXPECT_EQ(s6, QString::number(r.number).rightJustified(6, '0'));
    EXPECT_EQ(r.cash, OrderSeed::kCashNumber);

    // Items 52,00 + fee 5,00: the cash line less the card's amount, settled;
    // the card open as a receivable.
    EXPECT_EQ(Rows("select duplicata, codigo, nome, emissao, vencimento, baixa, vendedor, nfiscal, caixa, terminal, "
                   "valor from recarq order by duplicata"),
              QStringList({"01-" + s6 + "|33334444|MARIA|" + d + "|" + d + "|" + d + "|0|" + n + "|7|2|47.000",
                           "03-" + s6 + "|33334444|MARIA|" + d + "|" + d + "|null|0|" + n + "|7|2|10.000"}));
    EXPECT_EQ(Rows("select codigo, data, valorentrega, comissao from delific"),
              QStringList{"3|" + d + "|52.000|57.000"});
    EXPECT_EQ(Rows("select data, tipo, caixa, valor, codigo, controle, terminal from servico"),
              QStringList{d + "|9|7|5.000|3|" + n + "|2"});
    EXPECT_EQ(Rows("select nota, tipo, caixa, data, cliente, valor, vendedor, comanda, delyentrega, delytaxa, terminal "
                   "from fatura"),
              QStringList{n + "|3|7|" + d + "|MARIA|52.000|3|" + n + "|3|5.000|2"});
    EXPECT_EQ(Rows("select codigo, historico, saida, valor, pedido, nfiscal, cliente, caixa, terminal from estfic "
                   "order by codigo"),
              QStringList({"10|Cli: 33334444   Valor: 5|2.000|5.000|" + n + "|" + n + "|33334444|7|2",
                           "20|Cli: 33334444   Valor: 42|1.000|42.000|" + n + "|" + n + "|33334444|7|2"}));
    // The order, its items and its kitchen queue are gone; the other order stays.
    EXPECT_EQ(Rows("select id from deliped"), QStringList{"58"});
    EXPECT_EQ(Rows("select distinct mesa from mesa where mesa starting with 'D'"), QStringList{"D58"});
    EXPECT_EQ(Rows("select mesa from cozinha2"), QStringList{"D58"});
    // The closing ticket was composed from the order as settled.
    EXPECT_TRUE(r.ticket.contains("Pedido:57  Fone:33334444 Cupom:" + s6)) << r.ticket.join('\n').toStdString();

    // Settling it again (a second workstation) is refused and writes nothing.
    try {
        delivery::SettleOldOrder(db.logon(), Input());
        ADD_FAILURE() << "settled twice";
    } catch (const OldDeliveryRefused &e) {
        EXPECT_EQ(e.message(), "Este pedido já foi finalizado ou excluído em outra estação.");
    }
    EXPECT_EQ(Count("fatura"), 1);
}

TEST_F(OldDeliverySettlementTest, NoAmountsIsOneCashLineForItemsPlusFee) {
    db.exec("update deliped set recebido = 0, recebido2 = 0, fp1 = 2 where id = 57");
    const delivery::OldSettlementResult r = delivery::SettleOldOrder(db.logon(), Input());
    EXPECT_EQ(Rows("select duplicata, baixa is not null, valor from recarq"),
              QStringList{"01-" + r.s6 + "|true|57.000"});
    EXPECT_TRUE(r.ticket.contains(QStringLiteral("DINHEIRO") + QString(23, ' ') + "57,00"))
        << r.ticket.join('\n').toStdString();
}

// Three payment forms and change: the change comes out of the first amount,
// which keeps the total less both other amounts.
TEST_F(OldDeliverySettlementTest, ThreeFormsWithChange) {
    db.exec("insert into formapaga (id, cd, nome, valor, bx, dav) values (gen_id(formapaga, 1), 4, 'PIX', 0, 'S', "
            "'N')");
    db.exec("update deliped set recebido = 50, recebido2 = 5, recebido3 = 10, fp3 = 4 where id = 57");
    const delivery::OldSettlementResult r = delivery::SettleOldOrder(db.logon(), Input());
    const QString d = today.toString(Qt::ISODate);
    // 57,00 due, 65,00 handed over: 8,00 of change out of the cash.
    EXPECT_EQ(Rows("select duplicata, baixa, valor from recarq order by duplicata"),
              QStringList({"01-" + r.s6 + "|" + d + "|42.000", "03-" + r.s6 + "|null|5.000",
                           "04-" + r.s6 + "|" + d + "|10.000"}));
    EXPECT_EQ(Rows("select sum(valor) from recarq"), QStringList{"57.000"});
}

TEST_F(OldDeliverySettlementTest, AFailureHalfWayLeavesNothing) {
    const auto fail = [] { throw fb::Error(QStringLiteral("disco cheio")); };
    for (int stage = 0; stage < 2; ++stage) {
        SCOPED_TRACE(stage);
        delivery::OldSettlementHooks hooks;
        (stage == 0 ? hooks.afterPayments : hooks.beforeCommit) = fail;
        EXPECT_THROW(delivery::SettleOldOrder(db.logon(), Input(), hooks), fb::Error);
        ExpectNothingWrittenAndOrderIntact();
    }
    // A payment line that the database refuses is no longer passed over: the
    // whole sale is rolled back.
    db.exec("alter table recarq add constraint recarq_small check (valor < 20)");
    EXPECT_THROW(delivery::SettleOldOrder(db.logon(), Input()), fb::Error);
    ExpectNothingWrittenAndOrderIntact();
}

// The form's run of the settlement tells a refusal as it is and a database
// failure in Portuguese under its heading (never Firebird's text alone);
// either way nothing is written.
TEST_F(OldDeliverySettlementTest, TheFormsRunTellsWhyNothingWasWritten) {
    struct Case {
        const char *name;
        std::function<void()> change;
        QString title;
        QString startsWith;
    };
    const Case cases[] = {
        {"refused", [this] { db.exec("update deliped set vendedor = 0 where id = 57"); }, "ATENÇÃO",
         " Obrigatorio escolher um entregador"},
        {"database", [this] { db.exec("alter table recarq add constraint recarq_small check (valor < 20)"); },
         "Banco de Dados", "O pedido não foi finalizado; nada foi gravado.\nErro no banco de dados:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("update deliped set vendedor = 3 where id = 57");
        c.change();
        support::MessageRecorder messages;
        EXPECT_FALSE(delivery::RunOldSettlement(db.logon(), Input()));
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_EQ(messages.seen[0].title, c.title);
        EXPECT_TRUE(messages.seen[0].text.startsWith(c.startsWith)) << messages.seen[0].text.toStdString();
        ExpectNothingWrittenAndOrderIntact();
    }
}

TEST_F(OldDeliverySettlementTest, RefusalsWriteNothing) {
    struct Case {
        const char *name;
        std::function<void()> change;
        QString message;
    };
    const Case cases[] = {
        {"short", [this] { db.exec("update deliped set recebido = 40 where id = 57"); },
         "     Valor informado inferior a conta   "},
        {"no fee", [this] { db.exec("update deliped set taxa = 0 where id = 57"); },
         " Obrigatorio escolher uma taxa de entrega  \n\r se o custo for Zero, cadastre uma taxa com esse custo "},
        {"no courier", [this] { db.exec("update deliped set vendedor = 0 where id = 57"); },
         " Obrigatorio escolher um entregador \n\r se não tem entregador, cadastre um como Retirada Loja  "},
        {"change not from the first amount", [this] { db.exec("update deliped set recebido2 = 60 where id = 57"); },
         "O troco sai do primeiro valor: os outros valores somam mais que a conta."},
        {"cash closed", [this] { OrderSeed::CloseCash(db); }, " Caixa Fechado   "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("update deliped set recebido = 50, recebido2 = 10, taxa = 4, vendedor = 3 where id = 57");
        c.change();
        try {
            delivery::SettleOldOrder(db.logon(), Input());
            ADD_FAILURE() << "not refused";
        } catch (const OldDeliveryRefused &e) {
            EXPECT_EQ(e.message(), c.message);
        }
        ExpectNothingWrittenAndOrderIntact();
    }
}

} // namespace

// An item is added to the order at another workstation while it is being
// settled: the addition waits for the settlement, then finds the order gone;
// nothing is deleted that was not issued.
TEST_F(OldDeliverySettlementTest, AnItemAddedDuringTheSettlementWaitsAndFindsTheOrderGone) {
    OtherStation other(db.path());
    delivery::OldSettlementHooks hooks;
    hooks.afterRead = [&] {
        other.Start(
            [](TLogon &l) {
                delivery::OldItemToStore pizza{"21", "PIZZA MUSSARELA", 1, Money::fromDouble(40), {}};
                delivery::StoreOldOrderItem(l.Connection(), 57, "33334444", pizza);
            },
            QStringLiteral("update DELIPED"));
    };
    delivery::SettleOldOrder(db.logon(), Input(), hooks);
    other.Join();
    EXPECT_TRUE(other.waited());
    EXPECT_EQ(other.failure().trimmed(), "Pedido não Localizado..");
    EXPECT_EQ(Scalar("select count(*) from mesa where mesa = 'D57'"), 0);
    EXPECT_EQ(Rows("select codigo, saida from estfic where nfiscal is not null order by codigo"),
              QStringList({"10|2.000", "20|1.000"}));
}
