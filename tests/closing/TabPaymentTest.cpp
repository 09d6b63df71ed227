// Paying a tab: the exact rows of one sale (advances, payment lines, change,
// loyalty points, header, service per waiter, cover, stock issues with a
// composite product and a half-and-half pizza), receivables, the service
// shares under a minimum consumption, the refusals that write nothing, a
// failure half-way that leaves no row, and two workstations on one tab.
#include "closing/TabPayment.h"
#include "platform/NumberText.h"
#include "support/OrderSeed.h"
#include "support/OtherStation.h"
#include "support/SaleFixture.h"

#include <QDate>
#include <QMutex>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using closing::PaidSale;
using closing::PaymentLine;
using closing::PaymentRefused;
using closing::TabPaymentInput;
using support::OrderSeed;

namespace {

// Wraps a double as Money so the expected figures below read as plain amounts, while comparisons
// go through Money equality rather than floating-point equality.
Money R(double v) { return Money::fromDouble(v); }

// Each case starts from the SaleFixture database plus these products and three customers. Code 57
// holds 1.5 points. Codes 1 and 0 are the two that the loyalty case expects never to earn
// anything.
class TabPaymentTest : public support::SaleFixture {
protected:
    TabPaymentTest() {
        // Product 40 is the combo that the main case expects to issue components 10 and 30. The
        // pizza parts 000021 and 000022 carry the costs 11.5 and 9.25, which reappear as estfic
        // custo on the half rows.
        AddProducts({
            {"40", "COMBO", 20.00, 0, "S"},
            {"000021", "CALABRESA", 50.00, 11.5, "N"},
            {"000022", "MUSSARELA", 50.00, 9.25, "N"},
        });
        AddCombo();
        db.exec("insert into clientes (id, codigo, nome, fidelidade) values (1, 1, 'CONSUMIDOR', 0)");
        db.exec("insert into clientes (id, codigo, nome, fidelidade) values (2, 57, 'JOSE DA SILVA', 1.5)");
        db.exec("insert into clientes (id, codigo, nome, fidelidade) values (3, 0, 'SEM CODIGO', 0)");
    }


    // The window's handover for the tab as it stands now.
    TabPaymentInput Input(const QString &key) {
        // Builds what the payment window hands over. It reads the tab id from cabmesa and each
        // mesa line, in id order, as a shown item. It sums quantity times price as the subtotal
        // and the antecipado rows as advances. Service, cover, fee and discount stay zero, so
        // totalToPay is items minus advances. Cases that set those figures must call Total
        // afterwards.
        TabPaymentInput in;
        in.tabKey = key;
        in.tabId = db.scalar("select id from cabmesa where mesa = ?", {key}).toInt();
        Money items;
        // The shown items are the snapshot PayTab compares against the stored lines. Altering one
        // quantity, or a line added elsewhere, makes the payment refuse with TabChanged.
        for (const auto &r : db.query("select id, quant, valor from mesa where mesa = ? order by id", {key}).rows) {
            in.shownItems.append({r[0].toInt(), r[1].toDouble(), Money::fromDouble(r[2].toDouble())});
            items += Money::fromDouble(r[2].toDouble()).times(r[1].toDouble());
        }
        in.advances = Money::fromDouble(
            db.scalar("select coalesce(sum(valor), 0) from antecipado where idmesa = ?", {in.tabId}).toDouble());
        in.subtotal = items;
        in.totalToPay = items - in.advances;
        // Defaults to the walk-in customer code 1 and its name. Cases that pick another customer
        // overwrite only the code, which is enough because the sale's rows take the name stored
        // for that code.
        in.customerCode = "1";
        in.customerName = "CONSUMIDOR";
        in.customerCaption = key + " - CONSUMIDOR";
        in.people = "1";
        in.dueDate = DateToStr(today);
        in.days = "0";
        in.ticketFlag = "S";
        in.cashDate = DateToStr(today);
        in.terminal = "1";
        return in;
    }
    // Recomputes the amount due with the same sign rules PayTab is expected to check. For example,
    // delivery 50 + 8 − 5 = 53.
    void Total(TabPaymentInput &in) {
        in.totalToPay = in.subtotal + in.service + in.cover + in.deliveryFee - in.discount - in.advances;
    }
    // Nothing of a sale anywhere.
    void ExpectNoSale() {
        EXPECT_EQ(Count("fatura"), 0);
        EXPECT_EQ(Count("recarq"), 0);
        EXPECT_EQ(Count("servico"), 0);
        EXPECT_EQ(Count("estfic"), 0);
    }
};

// The sale of the issue: two forms with change, an advance, two waiters, a
// combo and a half-and-half pizza, service and cover.
TEST_F(TabPaymentTest, WritesEveryRowOfTheSaleAndRemovesTheTab) {
    // Items are 2 × 5 by waiter 3, then 3 × 20 and 1 × 50 by waiter 5, so 10 + 60 + 50 = 120. The
    // advance of 20 is on form 03.
    const int tab = OrderSeed::Tab(db, "000012", 3);
    const int l1 = OrderSeed::Line(db, "000012", "10", "REFRIGERANTE LATA", 2, 5.00, 3);
    const int l2 = OrderSeed::Line(db, "000012", "40", "COMBO", 3, 20.00, 5);
    OrderSeed::Line(db, "000012", "/21/22/", "CALABRESA ##MUSSARELA ##", 1, 50.00, 5);
    OrderSeed::Advance(db, tab, 20.00, "03");
    // Kitchen and accompaniment rows tied to this tab's key and line id. The case expects them
    // removed with the tab, while the same rows of tab 000005 stay.
    db.exec("insert into cozinha2 (id, mesa, produto) values (1, '000012', 'COMBO')");
    db.exec("insert into acompmesa (id, produto, codigo, idmesa, quant) values (1, 'GELO', ?, ?, 0)",
            {QString::number(l1), l1});
    // Another tab's rows stay.
    OrderSeed::Tab(db, "000005", 3);
    const int other = OrderSeed::Line(db, "000005", "12", "AGUA MINERAL", 1, 3.00, 3);
    db.exec("insert into cozinha2 (id, mesa, produto) values (2, '000005', 'AGUA')");
    db.exec("insert into acompmesa (id, produto, codigo, idmesa, quant) values (2, 'LIMAO', ?, ?, 0)",
            {QString::number(other), other});
    (void)l2;

    TabPaymentInput in = Input("000012");
    ASSERT_EQ(in.subtotal, R(120));
    in.customerCode = "57";
    in.customerName = "JOSE DA SILVA";
    in.service = R(10);
    in.cover = R(6);
    Total(in);  // 120 + 10 + 6 - 20 = 116
    // Card 20 plus cash 100 makes 120 against 116 due, so the change is 4.
    in.lines = {{4, "CARTAO", R(20), true}, {1, "DINHEIRO", R(100), true}};

    const PaidSale sale = closing::PayTab(db.logon(), in);
    const QString n = QString::number(sale.number);
    // s6 is the sale number padded to six digits with zeros. It becomes the suffix of every
    // duplicata, after a two-digit form code.
    EXPECT_EQ(sale.s6, QStringLiteral("%1").arg(sale.number, 6, 10, QChar('0')));
    EXPECT_EQ(sale.cashPeriod, OrderSeed::kCashNumber);
    EXPECT_EQ(sale.change, R(4));
    const QString d = today.toString(Qt::ISODate);

    // valor is 120 + 10 service + 6 cover = 136, before the advance and change come off. cliente
    // is the caption, comanda is the numeric value of key 000012, and nomecomanda is the key
    // itself.
    EXPECT_EQ(Rows("select nota, tipo, caixa, data, cliente, valor, vendedor, comanda, nomecomanda, delyentrega, "
                   "delytaxa, terminal, balcao from fatura"),
              QStringList{n + "|1|7|" + d + "|000012 - JOSE DA SILVA|136.000|3|12|000012|0|0.000|1|null"});
    const QString s6 = sale.s6;
    // Rows are ordered as follows: the advance first under its own form 03, then each payment line
    // under its form code, and last the change as −4 on form 01 named with the caption. Every line
    // here is settled, so emission, due date and settlement are all today.
    EXPECT_EQ(Rows("select duplicata, codigo, nome, emissao, vencimento, baixa, vendedor, nfiscal, caixa, terminal, "
                   "valor from recarq order by id"),
              (QStringList{"03-" + s6 + "|57|JOSE DA SILVA|" + d + "|" + d + "|" + d + "|3|" + n + "|7|1|20.000",
                           "04-" + s6 + "|57|JOSE DA SILVA|" + d + "|" + d + "|" + d + "|3|" + n + "|7|1|20.000",
                           "01-" + s6 + "|57|JOSE DA SILVA|" + d + "|" + d + "|" + d + "|3|" + n + "|7|1|100.000",
                           "01-" + s6 + "|57|000012 - JOSE DA SILVA|" + d + "|" + d + "|" + d + "|3|" + n +
                               "|7|1|-4.000"}));
    // The payment rows must add up to the header: 20 + 20 + 100 − 4 = 136.
    EXPECT_DOUBLE_EQ(db.scalar("select sum(valor) from recarq").toDouble(),
                     db.scalar("select valor from fatura").toDouble());
    // Every payment row, the advances' included, carries the time of the sale.
    const QStringList horas = Rows("select distinct coalesce(hora, 'null') from recarq");
    ASSERT_EQ(horas.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(horas[0]).hasMatch())
        << horas[0].toStdString();
    // 1,5 points before, 120,00 / 20 = 6 earned.
    EXPECT_DOUBLE_EQ(db.scalar("select fidelidade from clientes where codigo = 57").toDouble(), 7.5);
    // Service 10,00 over 10,00 (waiter 3) and 110,00 (waiter 5): 0,83 and the rest.
    EXPECT_EQ(Rows("select data, tipo, caixa, valor, codigo, controle, terminal from servico order by id"),
              (QStringList{d + "|1|7|0.830|3|" + n + "|1", d + "|1|7|9.170|5|" + n + "|1",
                           d + "|2|7|6.000|null|" + n + "|1"}));
    // Each tab line gets a row carrying nfiscal. Component and pizza-half rows have nfiscal null
    // and the historico "Cli: 57   Valor: <line price>". Three combos issue 6 of product 10 and 3
    // of product 30. Each pizza half issues 0.5 at its product cost.
    EXPECT_EQ(
        Rows("select codigo, historico, saida, valor, custo, nfiscal, pedido, vendedor, cliente, caixa, terminal, data "
             "from estfic order by id"),
        (QStringList{
            "10|Cli: 57   Valor: 5|2.000|5.000|null|" + n + "|" + n + "|3|57|7|1|" + d,
            "10|Cli: 57   Valor: 20|6.000|20.000|null|null|" + n + "|5|57|7|1|" + d,
            "30|Cli: 57   Valor: 20|3.000|20.000|null|null|" + n + "|5|57|7|1|" + d,
            "40|COMBO|3.000|20.000|null|" + n + "|" + n + "|5|57|7|1|" + d,
            "/21/22/|CALABRESA ##MUSSARELA ##|1.000|50.000|null|" + n + "|" + n + "|5|57|7|1|" + d,
            "000021|Cli: 57   Valor: 50|0.500|50.000|11.500|null|" + n + "|5|57|7|1|" + d,
            "000022|Cli: 57   Valor: 50|0.500|50.000|9.250|null|" + n + "|5|57|7|1|" + d,
        }));
    // Every plain item, component and pizza part issued gets today's datasaida. The combo product
    // itself does not, as the next check shows. Codes sort as strings.
    EXPECT_EQ(Rows("select codigo from produtos where datasaida = ? order by codigo", {today}),
              (QStringList{"000021", "000022", "10", "30"}));
    EXPECT_TRUE(db.query("select datasaida from produtos where codigo = '40'").rows[0][0].isNull());

    // Only tab 000005 is left in the header, line, kitchen and accompaniment tables.
    EXPECT_EQ(Rows("select mesa from cabmesa"), QStringList{"000005"});
    EXPECT_EQ(Rows("select mesa from mesa"), QStringList{"000005"});
    EXPECT_EQ(Rows("select mesa from cozinha2"), QStringList{"000005"});
    EXPECT_EQ(Rows("select produto from acompmesa"), QStringList{"LIMAO"});
    // The advance stays, tied to the paid header's id.
    EXPECT_EQ(Count("antecipado"), 1);

    // What the receipt prints, taken from the same sale.
    EXPECT_EQ(sale.receipt.s6, s6);
    // The receipt lists one item per tab line (three lines) and reports the change of 4 under the
    // label "Troco".
    EXPECT_EQ(sale.receipt.waiterName, "JOAO");
    EXPECT_EQ(sale.receipt.items.size(), 3);
    EXPECT_EQ(sale.receipt.missingLabel, "Troco");
    EXPECT_EQ(sale.receipt.missingValue, R(4));
}

// A delivery tab: courier and fee on the header, the fee and a discount as
// extra lines, pizza parts issued as delivery; long texts cut to their
// columns rather than failing.
TEST_F(TabPaymentTest, DeliveryFeeDiscountAndLongTexts) {
    // The label fills 30 characters. The header's cliente keeps its first 24, and the caption
    // "label - CONSUMIDOR" is cut to 30 in recarq, leaving the label exactly.
    const QString label = "ENTREGA RUA DAS FLORES 1234 AP";  // 30 characters
    OrderSeed::Tab(db, label, 5);
    // These cabmesa fields flow to the header: delyentrega 4 and delytaxa 8.
    db.exec("update cabmesa set delivery = 8, delyentrega = 4, delytaxa = 8");
    OrderSeed::Line(db, label, "/21/22/", "CALABRESA ##MUSSARELA ##", 1, 50.00, 5);
    // A 40-character name: recarq keeps its first 30 characters.
    db.exec("insert into clientes (id, codigo, nome, fidelidade) values (4, 88, ?, 0)",
            {QString("MARIA APARECIDA DOS SANTOS FERREIRA LIMA")});
    TabPaymentInput in = Input(label);
    in.customerCode = "88";
    in.deliveryFee = R(8);
    in.discount = R(5);
    // Paying 60 against 53 leaves change of 7, written as −7 under the cut caption.
    Total(in);  // 50 + 8 - 5 = 53
    in.lines = {{1, "DINHEIRO", R(60), true}};
    const PaidSale sale = closing::PayTab(db.logon(), in);
    const QString n = QString::number(sale.number);
    // A key that is not a number gives comanda 0. The vendedor is the tab's waiter 5.
    EXPECT_EQ(Rows("select cliente, valor, vendedor, comanda, nomecomanda, delyentrega, delytaxa from fatura"),
              QStringList{"ENTREGA RUA DAS FLORES 1|53.000|5|0|" + label + "|4|8.000"});
    // The fee becomes a tipo 9 row carrying waiter 5. The discount becomes a tipo 6 row with no
    // code.
    EXPECT_EQ(Rows("select tipo, valor, codigo from servico order by id"), (QStringList{"9|8.000|5", "6|5.000|null"}));
    EXPECT_EQ(Rows("select nome, valor from recarq order by id"),
              (QStringList{"MARIA APARECIDA DOS SANTOS FER|60.000", "ENTREGA RUA DAS FLORES 1234 AP|-7.000"}));
    // Delivery pizza parts use a "#DELIvery " historico, cut to 29 characters.
    EXPECT_EQ(Rows("select historico from estfic where nfiscal is null order by id"),
              (QStringList{"#DELIvery CALABRESA ##MUSSARE", "#DELIvery CALABRESA ##MUSSARE"}));
}

// A receivable line: due date plus the days, and no BAIXA; a settled line
// due on the date typed and settled on the sale date. A pizza of three parts
// with quantity 2 issues 0,66 of each.
TEST_F(TabPaymentTest, ReceivableLineStaysOpenUntilItsDueDate) {
    OrderSeed::Tab(db, "BAR", 5);
    // One three-part pizza line at quantity 2 and price 10: subtotal 20, split 15 on credit and 5
    // cash.
    OrderSeed::Line(db, "BAR", "/21/22/23/", "A##B##C##", 2, 10.00, 5);
    TabPaymentInput in = Input("BAR");
    in.customerCode = "57";
    in.dueDate = "10/03/25";
    in.days = "30";
    in.lines = {{2, "PRAZO", R(15), false}, {1, "DINHEIRO", R(5), true}};
    const PaidSale sale = closing::PayTab(db.logon(), in);
    // Credit line: due 10/03/25 plus 30 days gives 2025-04-09, with no settlement. Cash line: due
    // on the typed date, settled today.
    EXPECT_EQ(Rows("select duplicata, vencimento, baixa, valor from recarq order by id"),
              (QStringList{"02-" + sale.s6 + "|2025-04-09|null|15.000",
                           "01-" + sale.s6 + "|2025-03-10|" + today.toString(Qt::ISODate) + "|5.000"}));
    EXPECT_EQ(Rows("select comanda, nomecomanda from fatura"), QStringList{"0|BAR"});
    // Two three-flavour pizzas issue exactly two whole pizzas between their parts.
    EXPECT_EQ(Rows("select codigo, saida from estfic where nfiscal is null order by id"),
              (QStringList{"000021|0.667", "000022|0.666", "000023|0.667"}));
}

// Runs one case per customer code: only 57 earns, 1.5 + 90 / 20 = 6.0. The walk-in code 1 and code
// 0 stay at 0.
TEST_F(TabPaymentTest, LoyaltyPointsOnlyForARealCustomer) {
    const struct {
        const char *code;
        double subtotal;
        double before, after;
    } cases[] = {{"57", 90.00, 1.5, 6.0}, {"1", 90.00, 0, 0}, {"0", 90.00, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // The tab is recreated on each pass, while points stay. The customer loop order therefore
        // matters only for code 57, which comes first.
        db.exec("delete from cabmesa");
        db.exec("delete from mesa");
        OrderSeed::Tab(db, "000020", 3);
        // 3.6 × 25 = 90, paid exactly, so no change row is written.
        OrderSeed::Line(db, "000020", "30", "BATATA FRITA", 3.6, 25.00, 3);
        TabPaymentInput in = Input("000020");
        ASSERT_EQ(in.subtotal, R(c.subtotal));
        in.customerCode = c.code;
        in.lines = {{1, "DINHEIRO", R(90), true}};
        closing::PayTab(db.logon(), in);
        EXPECT_DOUBLE_EQ(db.scalar("select fidelidade from clientes where codigo = ?", {QString(c.code).toInt()})
                             .toDouble(),
                         c.after);
        // Code and name never disagree on the sale's rows.
        const QString name = db.scalar("select first 1 nome from recarq order by id desc").toString();
        EXPECT_EQ(name, db.scalar("select nome from clientes where codigo = ?", {QString(c.code).toInt()}).toString());
    }
    // Direct check of the rate: 90 earns 4.5, that is, one point per 20.
    EXPECT_DOUBLE_EQ(closing::LoyaltyPoints(R(90)), 4.5);
}

// A minimum consumption of 200,00 raises the items (60,00 + 40,00): the
// service of 20,00 is shared 12,00 and 8,00, and the top-up goes to stock.
TEST_F(TabPaymentTest, ServiceSharesAddUpUnderAMinimumConsumption) {
    // Items are 2.4 × 25 = 60 by waiter 3 and 5 × 8 = 40 by waiter 5, so 100 in all. The minimum
    // of 200 replaces the subtotal. The service of 20 is split by item value 60 : 40, giving 12
    // and 8, not by the raised subtotal.
    OrderSeed::Tab(db, "000030", 3);
    OrderSeed::Line(db, "000030", "30", "BATATA FRITA", 2.4, 25.00, 3);
    OrderSeed::Line(db, "000030", "120", "SUCO DE LARANJA", 5, 8.00, 5);
    TabPaymentInput in = Input("000030");
    in.minimumConsumption = R(200);
    in.subtotal = R(200);
    in.service = R(20);
    Total(in);
    in.lines = {{1, "DINHEIRO", R(220), true}};
    const PaidSale sale = closing::PayTab(db.logon(), in);
    EXPECT_EQ(Rows("select tipo, valor, codigo from servico order by id"),
              (QStringList{"1|12.000|3", "1|8.000|5"}));
    // The top-up 200 − 100 = 100 is issued as code 1 with quantity 0, carrying the sale number and
    // waiter 5.
    EXPECT_EQ(Rows("select codigo, historico, saida, valor, nfiscal, vendedor from estfic where codigo = '1'"),
              QStringList{"1|Cli: 1   Consumacao |0.000|100.000|" + QString::number(sale.number) + "|5"});
    EXPECT_DOUBLE_EQ(db.scalar("select valor from fatura").toDouble(), 220.0);

    // Three waiters and an odd amount: the last one takes the remainder.
    const auto shares = closing::ServiceShares(R(10), {{3, R(1)}, {5, R(1)}, {7, R(1)}});
    ASSERT_EQ(shares.size(), 3);
    EXPECT_EQ(shares[0].share, R(3.33));
    EXPECT_EQ(shares[1].share, R(3.33));
    EXPECT_EQ(shares[2].share, R(3.34));
}

// Tab 000040 holds 2 × 5 = 10. Each case alters one thing on a fresh Input and expects that
// reason. The text is compared only where one is given. After every refusal, the tab's line and
// header must still exist and no sale row may be present.
TEST_F(TabPaymentTest, RefusalsWriteNothing) {
    OrderSeed::Tab(db, "000040", 3);
    OrderSeed::Line(db, "000040", "10", "REFRIGERANTE LATA", 2, 5.00, 3);
    const struct {
        const char *what;
        std::function<void(TabPaymentInput &)> change;
        PaymentRefused::Reason reason;
        QString message = QString();
    } cases[] = {
        {"walk-in on credit", [](TabPaymentInput &in) { in.lines = {{2, "PRAZO", R(10), false}}; },
         PaymentRefused::Reason::WalkInReceivable},
        {"amount missing", [](TabPaymentInput &in) { in.lines = {{1, "DINHEIRO", R(9.99), true}}; },
         PaymentRefused::Reason::AmountMissing},
        {"bad due date",
         [](TabPaymentInput &in) {
             in.lines = {{1, "DINHEIRO", R(10), true}};
             // 31 February does not exist.
             in.dueDate = "31/02/25";
         },
         PaymentRefused::Reason::BadDueDate},
        {"bad customer",
         [](TabPaymentInput &in) {
             in.lines = {{1, "DINHEIRO", R(10), true}};
             in.customerCode = "abc";
         },
         PaymentRefused::Reason::BadCustomerCode},
        {"tab gone",
         [](TabPaymentInput &in) {
             in.lines = {{1, "DINHEIRO", R(10), true}};
             // Only the key changes, while tabId still names 000040's header. A key with no header
             // is refused as TabGone.
             in.tabKey = "000041";
         },
         PaymentRefused::Reason::TabGone},
        {"line changed",
         [](TabPaymentInput &in) {
             in.lines = {{1, "DINHEIRO", R(10), true}};
             // Shown quantity 1 against a stored 2.
             in.shownItems[0].quant = 1;
         },
         PaymentRefused::Reason::TabChanged},
        // Figures no payment window lets through, handed over by another caller.
        {"negative discount",
         [](TabPaymentInput &in) {
             // Lines of 15 match 10 + 5, so only the sign of the discount is wrong.
             in.discount = R(-5);
             in.lines = {{1, "DINHEIRO", R(15), true}};
         },
         PaymentRefused::Reason::BadFigure, "Desconto inválido: informe um valor de 0,00 para cima."},
        {"discount above the bill",
         [](TabPaymentInput &in) {
             // totalToPay is left at 10, and the discount alone exceeds the bill.
             in.discount = R(999);
             in.lines = {{1, "DINHEIRO", R(0), true}};
         },
         PaymentRefused::Reason::BadFigure, "Desconto inválido: maior que o total da conta."},
        {"negative service", [](TabPaymentInput &in) { in.service = R(-1); }, PaymentRefused::Reason::BadFigure,
         "Serviço inválido: informe um valor de 0,00 para cima."},
        {"negative payment line",
         [](TabPaymentInput &in) { in.lines = {{1, "DINHEIRO", R(20), true}, {4, "CARTAO", R(-10), true}}; },
         PaymentRefused::Reason::BadFigure, "Valor inválido em CARTAO: informe um valor de 0,00 para cima."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TabPaymentInput in = Input("000040");
        c.change(in);
        try {
            closing::PayTab(db.logon(), in);
            ADD_FAILURE() << "paid";
        } catch (const PaymentRefused &e) {
            EXPECT_EQ(e.reason(), c.reason);
            EXPECT_FALSE(e.message().isEmpty());
            if (!c.message.isEmpty()) {
                EXPECT_EQ(e.message(), c.message);
            }
            if (c.reason == PaymentRefused::Reason::AmountMissing) {
                EXPECT_EQ(e.missing(), R(0.01));
            }
        }
        ExpectNoSale();
        EXPECT_EQ(Count("mesa"), 1);
        EXPECT_EQ(Count("cabmesa"), 1);
    }
}

// A row refused by the database half-way through the stock issues: the
// payment lines, points and header written before it are rolled back too.
TEST_F(TabPaymentTest, AFailureHalfWayLeavesNoRow) {
    OrderSeed::Tab(db, "000050", 3);
    OrderSeed::Line(db, "000050", "10", "REFRIGERANTE LATA", 2, 5.00, 3);
    OrderSeed::Line(db, "000050", "/21/22/", "CALABRESA ##MUSSARELA ##", 1, 50.00, 5);
    db.exec("alter table estfic add constraint estfic_no_mussarela check (codigo is distinct from '000022')");
    TabPaymentInput in = Input("000050");
    in.customerCode = "57";
    in.lines = {{1, "DINHEIRO", R(60), true}};
    // Rollback checks: points stay 1.5, product 10 keeps no datasaida, both lines remain, and the
    // logon holds no open transaction.
    EXPECT_THROW(closing::PayTab(db.logon(), in), fb::Error);
    ExpectNoSale();
    EXPECT_EQ(Count("mesa"), 2);
    EXPECT_EQ(Count("cabmesa"), 1);
    EXPECT_DOUBLE_EQ(db.scalar("select fidelidade from clientes where codigo = 57").toDouble(), 1.5);
    EXPECT_TRUE(db.query("select datasaida from produtos where codigo = '10'").rows[0][0].isNull());
    EXPECT_EQ(db.logon().CurrentTransaction(), nullptr);
}

// An item added at another workstation after the window read the tab, even
// while this payment holds the tab, is never deleted unpaid.
TEST_F(TabPaymentTest, AnItemAddedElsewhereStopsThePayment) {
    OrderSeed::Tab(db, "000060", 3);
    OrderSeed::Line(db, "000060", "10", "REFRIGERANTE LATA", 2, 5.00, 3);
    TabPaymentInput in = Input("000060");
    in.lines = {{1, "DINHEIRO", R(10), true}};

    // A second connection on the same database file. Answering false to the connection prompt
    // keeps a failure from waiting on a dialog.
    TLogon other;
    other.askConnectionProblem = [] { return false; };
    ASSERT_TRUE(other.ConnectTo(db.path()));
    // Committed after Input read the tab, so the shown items lack it.
    other.Connection().execute("insert into mesa (id, mesa, codigo, nomep, quant, valor, vend) "
                               "values (gen_id(mesa, 1), '000060', '12', 'AGUA MINERAL', 1, 3, 3)");
    try {
        closing::PayTab(db.logon(), in);
        ADD_FAILURE() << "paid";
    } catch (const PaymentRefused &e) {
        EXPECT_EQ(e.reason(), PaymentRefused::Reason::TabChanged);
    }
    ExpectNoSale();
    // The unpaid line added elsewhere is kept.
    EXPECT_EQ(Count("mesa"), 2);

    // Added while the payment is under way (committed before its deletes).
    in = Input("000060");
    closing::PayTabHooks hooks;
    hooks.afterClaim = [&] {
        other.Connection().execute("insert into mesa (id, mesa, codigo, nomep, quant, valor, vend) "
                                   "values (gen_id(mesa, 1), '000060', '11', 'CERVEJA', 1, 7.5, 3)");
    };
    in.lines = {{1, "DINHEIRO", R(13), true}};
    try {
        closing::PayTab(db.logon(), in, hooks);
        ADD_FAILURE() << "paid";
    } catch (const PaymentRefused &e) {
        EXPECT_EQ(e.reason(), PaymentRefused::Reason::TabChanged);
    }
    ExpectNoSale();
    EXPECT_EQ(Count("mesa"), 3);
    EXPECT_EQ(Count("cabmesa"), 1);
}

// Two workstations press F11 on the same tab at the same moment.
TEST_F(TabPaymentTest, TwoWorkstationsPayOneTabOnce) {
    OrderSeed::Tab(db, "000070", 3);
    OrderSeed::Line(db, "000070", "10", "REFRIGERANTE LATA", 2, 5.00, 3);
    OrderSeed::Line(db, "000070", "30", "BATATA FRITA", 1, 25.00, 5);
    TabPaymentInput in = Input("000070");
    in.lines = {{1, "DINHEIRO", R(35), true}};

    TLogon other;
    other.askConnectionProblem = [] { return false; };
    ASSERT_TRUE(other.ConnectTo(db.path()));
    std::atomic<int> paid{0}, refused{0}, failed{0};
    std::atomic<int> ready{0};
    const auto run = [&](TLogon *logon) {
        closing::PayTabHooks hooks;
        // Both hold their claim attempt until the other has started.
        ready++;
        while (ready < 2)
            std::this_thread::yield();
        try {
            closing::PayTab(*logon, in, hooks);
            paid++;
        } catch (const PaymentRefused &) {
            refused++;
        } catch (const fb::Error &) {
            failed++;
        }
    };
    std::thread a(run, &db.logon());
    std::thread b(run, &other);
    a.join();
    b.join();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(Count("fatura"), 1);
    EXPECT_EQ(Count("recarq"), 1);
    EXPECT_EQ(Count("estfic"), 2);
    EXPECT_EQ(Count("cabmesa"), 0);
}

// Two workstations paying two tabs that sell the same products at the
// same moment both get their sale.
TEST_F(TabPaymentTest, TwoTabsWithTheSameProductsPaidAtOnce) {
    // Both tabs sell product 10 and combo 40, which issues 10 and 30, so both sales write to the
    // same products at once. Errors are collected under the mutex and printed if fewer than two
    // sales succeed.
    for (const QString label : {"000090", "000091"}) {
        OrderSeed::Tab(db, label, 3);
        OrderSeed::Line(db, label, "10", "REFRIGERANTE LATA", 2, 5.00, 3);
        OrderSeed::Line(db, label, "40", "COMBO", 1, 20.00, 3);
    }
    const TabPaymentInput a = [&] {
        TabPaymentInput in = Input("000090");
        in.lines = {{1, "DINHEIRO", R(30), true}};
        return in;
    }();
    const TabPaymentInput b = [&] {
        TabPaymentInput in = Input("000091");
        in.lines = {{1, "DINHEIRO", R(30), true}};
        return in;
    }();
    TLogon other;
    other.askConnectionProblem = [] { return false; };
    ASSERT_TRUE(other.ConnectTo(db.path()));
    std::atomic<int> paid{0};
    std::atomic<int> ready{0};
    QStringList errors;
    QMutex mutex;
    const auto run = [&](TLogon *logon, const TabPaymentInput *in) {
        ready++;
        while (ready < 2)
            std::this_thread::yield();
        try {
            closing::PayTab(*logon, *in);
            paid++;
        } catch (const std::exception &e) {
            QMutexLocker lock(&mutex);
            errors << QString::fromUtf8(e.what());
        }
    };
    std::thread ta(run, &db.logon(), &a);
    std::thread tb(run, &other, &b);
    ta.join();
    tb.join();
    EXPECT_EQ(paid, 2) << errors.join("\n").toStdString();
    EXPECT_EQ(Count("fatura"), 2);
    EXPECT_EQ(Count("cabmesa"), 0);
}

// A second payment started while the first holds the tab waits on its claim
// and then finds the tab paid.
TEST_F(TabPaymentTest, APaymentWaitingOnAnotherFindsTheTabPaid) {
    // The second payment runs on another station's connection. It starts from inside afterClaim,
    // so it begins while the first holds the tab.
    OrderSeed::Tab(db, "000080", 3);
    OrderSeed::Line(db, "000080", "10", "REFRIGERANTE LATA", 2, 5.00, 3);
    TabPaymentInput in = Input("000080");
    in.lines = {{1, "DINHEIRO", R(10), true}};
    OtherStation other(db.path());
    other.logon().askConnectionProblem = [] { return false; };

    std::atomic<bool> claimed{false};
    // −1 if the second never ran, 0 if it paid, 100 for a database error, otherwise the refusal
    // reason.
    std::atomic<int> secondResult{-1};
    closing::PayTabHooks hooks;
    hooks.afterClaim = [&] {
        // The first one commits only once the second one waits on its claim.
        other.Start([&](TLogon &logon) {
            try {
                closing::PayTab(logon, in);
                secondResult = 0;
            } catch (const PaymentRefused &e) {
                secondResult = int(e.reason());
            } catch (const fb::Error &) {
                secondResult = 100;
            }
        });
        claimed = true;
    };
    closing::PayTab(db.logon(), in, hooks);
    other.Join();
    EXPECT_TRUE(claimed);
    // waited() confirms the second attempt was blocked on the first's claim, rather than simply
    // running after it. It may then see the tab gone or busy.
    EXPECT_TRUE(other.waited());
    EXPECT_TRUE(secondResult == int(PaymentRefused::Reason::TabGone) ||
                secondResult == int(PaymentRefused::Reason::TabBusy))
        << secondResult;
    EXPECT_EQ(Count("fatura"), 1);
}

} // namespace

// Each waiter's service row is his share rounded to the cent, the last one
// taking what rounding left: 3,37 over items of 20,00 and 10,00 is 2,2467
// and 1,1233, stored 2,25 and 1,12.
TEST_F(TabPaymentTest, EachWaitersServiceShareIsRounded) {
    // Items are 4 × 5 = 20 for waiter 3 and 0.4 × 25 = 10 for waiter 5. For 3.35, 2.2333 rounds to
    // 2.23 and the remainder 1.12 goes to waiter 5. For 0.05, 0.0333 rounds to 0.03 and the
    // remainder is 0.02.
    const struct {
        double service;
        QStringList rows;
    } cases[] = {
        {3.37, {"1|2.250|3", "1|1.120|5"}},
        {3.35, {"1|2.230|3", "1|1.120|5"}},
        {0.05, {"1|0.030|3", "1|0.020|5"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.service);
        // The previous pass's sale removed the tab, so it is seeded again. Only servico must be
        // cleared for the row comparison.
        db.exec("delete from servico");
        OrderSeed::Tab(db, "000031", 3);
        OrderSeed::Line(db, "000031", "10", "REFRIGERANTE LATA", 4, 5.00, 3);
        OrderSeed::Line(db, "000031", "30", "BATATA FRITA", 0.4, 25.00, 5);
        TabPaymentInput in = Input("000031");
        ASSERT_EQ(in.subtotal, R(30));
        in.service = R(c.service);
        Total(in);
        // Paying exactly the total keeps a change row out of the sale.
        in.lines = {{1, "DINHEIRO", in.totalToPay, true}};
        (void)closing::PayTab(db.logon(), in);
        EXPECT_EQ(Rows("select tipo, valor, codigo from servico order by id"), c.rows);
    }
}
