// Closing a counter sale: the exact rows of a sale paid over two forms with
// change (a kit, a pizza in thirds, a monitor kitchen line), of one with a
// percentage discount and a receivable form, the refusals that write
// nothing (the cash period closed at another workstation after the panel
// opened among them), a failure half-way that leaves no row, and a second
// F7 that never writes the sale twice.
#include "closing/CashPeriod.h"
#include "closing/CounterSale.h"
#include "platform/NumberText.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitLogon.h"
#include "support/OrderSeed.h"
#include "support/SaleFixture.h"
#include "SlipFixture.h"

#include <QDate>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <functional>

using closing::ClosedSale;
using closing::CounterSaleInput;
using closing::CounterSaleRefused;
using support::OrderSeed;

namespace {

Money R(double v) { return Money::fromDouble(v); }

class CounterSaleTest : public support::SaleFixture {
protected:
    CounterSaleTest() {
        AddProducts({
            {"40", "COMBO", 20.00, 0, "S"},
            {"000021", "CALABRESA", 60.00, 11.5, "N"},
            {"000022", "MUSSARELA", 60.00, 9.25, "N"},
            {"000023", "PORTUGUESA", 60.00, 10, "N"},
        });
        AddCombo();
        db.exec("insert into clientes (id, codigo, nome) values (1, 1, 'CONSUMIDOR')");
        db.exec("insert into clientes (id, codigo, nome) values (2, 57, 'JOSE DA SILVA SAURO')");
        db.root().writeBytes("rizav/AVULSO.INI", slips::Crlf({"12"}));
    }

    // A sale of 90,00: two soft drinks, a combo and a pizza in thirds.
    CounterSaleInput Sale() {
        CounterSaleInput in;
        in.panel = closing::OpenCounterPanel();
        in.items = {{"10", "REFRIGERANTE LATA", 2, R(5)},
                    {"*40", "COMBO", 1, R(20)},
                    {"/21/22/23/", "CALABRESA ##MUSSARELA ##PORTUGUESA ##", 1, R(60)}};
        in.kitchen = {{"2 REFRIGERANTE LATA", "SEM GELO", "1"}, {"1 COMBO", "", "3"}};
        in.lines = {{4, "CARTAO", R(45), true}, {1, "DINHEIRO", R(50), true}, {2, "PRAZO", R(0), false}};
        in.customerCode = "57";
        in.ticketText = "41";
        in.rights = 32;
        in.operatorName = " maria ";
        in.terminal = "02";
        return in;
    }

    int SaleNumbers() { return db.scalar("select gen_id(borda, 0) from rdb$database").toInt(); }
    void ExpectNoSale() {
        for (const char *t : {"fatura", "recarq", "servico", "estfic", "cozinha2"})
            EXPECT_EQ(Count(t), 0) << t;
        EXPECT_TRUE(db.query("select datasaida from produtos where codigo = '10'").rows[0][0].isNull());
    }
    QString File(const QString &name) { return QString::fromLatin1(db.root().readBytes("rizav/" + name)); }
};

TEST_F(CounterSaleTest, TwoFormsWithChangeWriteEveryRow) {
    // Kitchen printer 1 is the monitor; printer 3 has no destination.
    QStringList setup(20);
    setup[13] = "Monitor Cozinha";
    db.root().writeBytes("rizav/setup.INI", slips::Crlf(setup));

    const ClosedSale sale = closing::CloseCounterSale(db.logon(), Sale());
    const QString n = QString::number(sale.number), s6 = sale.s6, d = today.toString(Qt::ISODate);
    EXPECT_EQ(s6, QStringLiteral("%1").arg(sale.number, 6, 10, QChar('0')));
    EXPECT_EQ(sale.total, R(90));
    EXPECT_EQ(sale.change, R(5));
    EXPECT_EQ(sale.seller, 5);

    EXPECT_EQ(Rows("select nota, tipo, caixa, data, cliente, valor, vendedor, comanda, nomecomanda, terminal, balcao "
                   "from fatura"),
              QStringList{n + "|2|7|" + d + "|JOSE DA SILVA S|90.000|5|null|null|2|1"});
    EXPECT_EQ(Rows("select duplicata, codigo, nome, emissao, vencimento, baixa, vendedor, nfiscal, caixa, terminal, "
                   "valor from recarq order by id"),
              (QStringList{"01-" + s6 + "|57|JOSE DA SILVA S|" + d + "|" + d + "|" + d + "|5|" + n + "|7|2|50.000",
                           "04-" + s6 + "|57|JOSE DA SILVA S|" + d + "|" + d + "|" + d + "|5|" + n + "|7|2|45.000",
                           "01-" + s6 + "|57|JOSE DA SILVA S|" + d + "|" + d + "|" + d + "|5|" + n + "|7|2|-5.000"}));
    // Every payment row carries the time of the sale, the same on each.
    const QStringList horas = Rows("select distinct hora from recarq");
    ASSERT_EQ(horas.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(horas[0]).hasMatch())
        << horas[0].toStdString();
    EXPECT_EQ(Count("servico"), 0);
    EXPECT_EQ(
        Rows("select codigo, historico, saida, valor, custo, nfiscal, pedido, vendedor, cliente, caixa, terminal, data "
             "from estfic order by id"),
        (QStringList{
            "10|Venda Balcao Valor: 5|2.000|5.000|null|" + n + "|" + n + "|5|57|7|2|" + d,
            "10|Cli: 57   Valor: 20|2.000|20.000|null|null|" + n + "|5|57|7|2|" + d,
            "30|Cli: 57   Valor: 20|1.000|20.000|null|null|" + n + "|5|57|7|2|" + d,
            "40|COMBO|1.000|20.000|null|" + n + "|" + n + "|5|57|7|2|" + d,
            "/21/22/23/|CALABRESA ##MUSSARELA ##PORTUGUESA ##|1.000|60.000|null|" + n + "|" + n + "|5|57|7|2|" + d,
            "000021|#DELIvery CALABRESA ##MUSSARE|0.333|60.000|11.500|null|" + n + "|5|57|7|2|" + d,
            "000022|#DELIvery CALABRESA ##MUSSARE|0.334|60.000|9.250|null|" + n + "|5|57|7|2|" + d,
            "000023|#DELIvery CALABRESA ##MUSSARE|0.333|60.000|10.000|null|" + n + "|5|57|7|2|" + d,
        }));
    // The three thirds are one whole pizza.
    EXPECT_EQ(support::CellText(db.scalar("select sum(saida) from estfic where codigo starting with '0000'")), "1.000");
    EXPECT_EQ(Rows("select codigo from produtos where datasaida = current_date order by codigo"),
              (QStringList{"000021", "000022", "000023", "10", "30"}));
    // Only the monitor printer's line is queued.
    EXPECT_EQ(Rows("select mesa, garcom, caixa, produto, quant, compl from cozinha2"),
              QStringList{"Balcao|0|7|REFRIGERANTE LATA|2.000|SEM GELO"});

    // The counter moves on: next ticket and walk-in numbers.
    EXPECT_EQ(sale.ticket, 41);
    EXPECT_EQ(File("Senha.INI"), "42\r\n");
    EXPECT_EQ(File("AVULSO.INI"), "13\r\n");
    EXPECT_EQ(sale.walkInLabel, "AV000013");
    EXPECT_TRUE(sale.fileErrors.isEmpty());
}

// A pizza of two halves, one of them a kit: the kit's parts leave the stock
// for the kit's half only, the other half for its own.
TEST_F(CounterSaleTest, AKitInsideAPizzaIssuesThePartsOfItsShare) {
    db.exec("insert into produtos (id, codigo, nome, valor, custo, classe, clas, juntar, ativo, cubagem, composicao) "
            "values (950, '000045', 'PIZZA COMBO', 40, 0, 1, '0', 'N', 'S', 0, 'S')");
    db.exec("insert into kitprod (id, codigo, codprod, quant) values (3, '000045', '10', 2)");
    db.exec("insert into kitprod (id, codigo, codprod, quant) values (4, '000045', '30', 1)");
    CounterSaleInput in = Sale();
    in.items = {{"/45/21/", "PIZZA COMBO ##CALABRESA ##", 1, R(50)}};
    in.kitchen.clear();
    in.lines = {{1, "DINHEIRO", R(50), true}};
    closing::CloseCounterSale(db.logon(), in);
    EXPECT_EQ(Rows("select codigo, saida from estfic order by codigo"),
              (QStringList{"/45/21/|1.000", "000021|0.500", "10|1.000", "30|0.500"}));
}

TEST_F(CounterSaleTest, PercentageDiscountAndAReceivableForm) {
    CounterSaleInput in = Sale();
    in.items = {{"30", "BATATA FRITA", 1, R(25)}, {"120", "SUCO DE LARANJA", 2, R(8.65)}};  // 42,30
    in.kitchen.clear();
    in.discount = R(4.23);  // 10 %
    in.lines = {{1, "DINHEIRO", R(20), true}, {2, "PRAZO", R(18.07), false}};
    in.operatorName = "CAIXA";  // no waiter of that name
    in.ticketText = "0";
    const ClosedSale sale = closing::CloseCounterSale(db.logon(), in);
    const QString n = QString::number(sale.number), s6 = sale.s6, d = today.toString(Qt::ISODate);
    EXPECT_EQ(sale.change, R(0));
    EXPECT_EQ(Rows("select tipo, cliente, valor, vendedor, balcao from fatura"),
              QStringList{"2|JOSE DA SILVA S|42.300|0|1"});
    EXPECT_EQ(Rows("select data, tipo, caixa, valor, codigo, controle, terminal from servico"),
              QStringList{d + "|6|7|4.230|null|" + n + "|2"});
    // The receivable stays open, due on the sale date; no change row.
    EXPECT_EQ(Rows("select duplicata, vencimento, baixa, vendedor, valor from recarq order by id"),
              (QStringList{"01-" + s6 + "|" + d + "|" + d + "|0|20.000", "02-" + s6 + "|" + d + "|null|0|18.070"}));
    EXPECT_EQ(Rows("select codigo, historico, saida, valor, vendedor from estfic order by id"),
              (QStringList{"30|Venda Balcao Valor: 25|1.000|25.000|0", "120|Venda Balcao Valor: 8,65|2.000|8.650|0"}));
    EXPECT_EQ(sale.ticket, 0);
    EXPECT_EQ(File("Senha.INI"), "0\r\n");
}

// Each refusal comes before anything is written: no row, no sale number, no
// file changed.
TEST_F(CounterSaleTest, RefusalsWriteNothing) {
    const struct {
        const char *name;
        std::function<void(CounterSaleInput &)> arrange;
        CounterSaleRefused::Reason reason;
        QString message = QString();
    } cases[] = {
        {"panel opened again since", [](CounterSaleInput &) { closing::OpenCounterPanel(); },
         CounterSaleRefused::Reason::PanelNotOpen},
        {"panel never opened", [](CounterSaleInput &in) { in.panel = 0; }, CounterSaleRefused::Reason::PanelNotOpen},
        {"no right 32", [](CounterSaleInput &in) { in.rights = 0xFFFF & ~32; }, CounterSaleRefused::Reason::NoRight},
        {"empty sale", [](CounterSaleInput &in) { in.items.clear(); }, CounterSaleRefused::Reason::EmptySale},
        {"unknown customer with a receivable form",
         [](CounterSaleInput &in) {
             in.customerCode = "999";
             in.lines = {{2, "PRAZO", R(90), false}};
         },
         CounterSaleRefused::Reason::UnknownCustomer},
        {"walk-in customer with a receivable form",
         [](CounterSaleInput &in) {
             in.customerCode = "1";
             in.lines = {{2, "PRAZO", R(90), false}};
         },
         CounterSaleRefused::Reason::WalkInReceivable},
        {"one centavo short", [](CounterSaleInput &in) { in.lines = {{1, "DINHEIRO", R(89.99), true}}; },
         CounterSaleRefused::Reason::AmountBelow},
        {"discount does not cover the rest",
         [](CounterSaleInput &in) {
             in.discount = R(9.99);
             in.lines = {{1, "DINHEIRO", R(80), true}};
         },
         CounterSaleRefused::Reason::AmountBelow},
        // Figures no counter field lets through, handed over by another caller.
        {"quantity 0", [](CounterSaleInput &in) { in.items[0].quant = 0; }, CounterSaleRefused::Reason::BadFigure,
         "Quantidade inválida no item REFRIGERANTE LATA: informe de 0,001 a 99999,999."},
        {"negative quantity", [](CounterSaleInput &in) { in.items[1].quant = -1; },
         CounterSaleRefused::Reason::BadFigure, "Quantidade inválida no item COMBO: informe de 0,001 a 99999,999."},
        {"negative price", [](CounterSaleInput &in) { in.items[0].valor = R(-5); },
         CounterSaleRefused::Reason::BadFigure, "Preço inválido no item REFRIGERANTE LATA: informe de 0,00 a 999999,99."},
        {"negative discount", [](CounterSaleInput &in) { in.discount = R(-1); }, CounterSaleRefused::Reason::BadFigure,
         "Desconto inválido: informe um valor de 0,00 para cima."},
        {"discount above the total",
         [](CounterSaleInput &in) {
             in.items = {{"30", "BATATA FRITA", 1, R(25)}};
             in.discount = R(999);
             in.lines = {{1, "DINHEIRO", R(0), true}};
         },
         CounterSaleRefused::Reason::BadFigure, "Desconto inválido: maior que o total da venda."},
        {"negative payment line",
         [](CounterSaleInput &in) { in.lines = {{1, "DINHEIRO", R(100), true}, {4, "CARTAO", R(-10), true}}; },
         CounterSaleRefused::Reason::BadFigure, "Valor inválido em CARTAO: informe um valor de 0,00 para cima."},
    };
    const int numbers = SaleNumbers();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CounterSaleInput in = Sale();
        c.arrange(in);
        try {
            closing::CloseCounterSale(db.logon(), in);
            ADD_FAILURE() << "not refused";
        } catch (const CounterSaleRefused &e) {
            EXPECT_EQ(e.reason(), c.reason);
            EXPECT_FALSE(e.message().trimmed().isEmpty());
            if (!c.message.isEmpty()) {
                EXPECT_EQ(e.message(), c.message);
            }
        }
        ExpectNoSale();
        EXPECT_EQ(SaleNumbers(), numbers);
        EXPECT_EQ(File("Senha.INI"), "");
        EXPECT_EQ(File("AVULSO.INI"), "12\r\n");
        EXPECT_EQ(db.logon().CurrentTransaction(), nullptr);
    }
    // Exactly enough passes.
    CounterSaleInput in = Sale();
    in.discount = R(10);
    in.lines = {{1, "DINHEIRO", R(80), true}};
    EXPECT_NO_THROW(closing::CloseCounterSale(db.logon(), in));
    EXPECT_EQ(Count("fatura"), 1);
}

// The panel was opened while the cash period was open; another workstation
// closes it before F7: the closing reads it again and refuses.
TEST_F(CounterSaleTest, CashClosedElsewhereAfterThePanelOpened) {
    const CounterSaleInput in = Sale();
    OpenCashNumber = OrderSeed::kCashNumber;  // what this workstation last saw
    TLogon other;
    other.askConnectionProblem = [] { return false; };
    ASSERT_TRUE(other.ConnectTo(db.path()));
    ASSERT_EQ(closing::CashPeriod(other).Close("GERENTE", QDateTime::currentDateTime()), OrderSeed::kCashNumber);
    try {
        closing::CloseCounterSale(db.logon(), in);
        ADD_FAILURE() << "not refused";
    } catch (const CounterSaleRefused &e) {
        EXPECT_EQ(e.reason(), CounterSaleRefused::Reason::NoCashPeriod);
        EXPECT_EQ(e.message(), " Caixa Fechado   ");
    }
    ExpectNoSale();
    EXPECT_EQ(File("Senha.INI"), "");
}

// A row refused half-way through the stock issues takes the payment rows,
// the header and the monitor rows with it; F7 again, once the cause is gone,
// writes the sale once, and a third F7 is refused.
TEST_F(CounterSaleTest, AFailureHalfWayLeavesNoRowAndTheSaleIsWrittenOnce) {
    QStringList setup(20);
    setup[13] = "Monitor Cozinha";
    db.root().writeBytes("rizav/setup.INI", slips::Crlf(setup));
    db.exec("alter table estfic add constraint estfic_no_mussarela check (codigo is distinct from '000022')");
    const CounterSaleInput in = Sale();
    EXPECT_THROW(closing::CloseCounterSale(db.logon(), in), fb::Error);
    ExpectNoSale();
    EXPECT_EQ(File("Senha.INI"), "");
    EXPECT_EQ(db.logon().CurrentTransaction(), nullptr);

    db.exec("alter table estfic drop constraint estfic_no_mussarela");
    const ClosedSale sale = closing::CloseCounterSale(db.logon(), in);
    try {
        closing::CloseCounterSale(db.logon(), in);
        ADD_FAILURE() << "written twice";
    } catch (const CounterSaleRefused &e) {
        EXPECT_EQ(e.reason(), CounterSaleRefused::Reason::PanelNotOpen);
    }
    EXPECT_EQ(Rows("select nota from fatura"), QStringList{QString::number(sale.number)});
    EXPECT_EQ(Count("recarq"), 3);
    EXPECT_EQ(Count("cozinha2"), 1);
    EXPECT_EQ(File("Senha.INI"), "42\r\n");
}

// A failure inside the transaction after every row: still nothing.
TEST_F(CounterSaleTest, AFailureBeforeTheCommitLeavesNoRow) {
    closing::CounterSaleHooks hooks;
    hooks.beforeCommit = [] { throw fb::Error(QStringLiteral("conexão perdida")); };
    EXPECT_THROW(closing::CloseCounterSale(db.logon(), Sale(), hooks), fb::Error);
    ExpectNoSale();
    EXPECT_EQ(File("AVULSO.INI"), "12\r\n");
}

// The walk-in and ticket numbers come from files anyone can damage: a number
// out of range starts the count again at 1 instead of running negative.
TEST_F(CounterSaleTest, CountersOutOfRangeStartAgainAtOne) {
    const struct {
        const char *walkIn, *ticket;
        int nextWalkIn;
        const char *nextTicket;
    } cases[] = {
        {"2147483647", "2147483647", 1, "0"},  // a ticket beyond six digits is no ticket
        {"1e300", "999999", 1, "1"},
        {"-4", "998", 1, "999"},
        {"999998", "41", 999999, "42"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.walkIn);
        db.root().writeBytes("rizav/AVULSO.INI", slips::Crlf({c.walkIn}));
        CounterSaleInput in = Sale();
        in.ticketText = c.ticket;
        const ClosedSale sale = closing::CloseCounterSale(db.logon(), in);
        EXPECT_EQ(sale.walkIn, c.nextWalkIn);
        EXPECT_EQ(sale.walkInLabel, QStringLiteral("AV%1").arg(c.nextWalkIn, 6, 10, QChar('0')));
        EXPECT_EQ(File("Senha.INI"), QString(c.nextTicket) + "\r\n");
    }
    for (const char *stored : {"", "abc", "-1", "999999", "2147483647", "1e300"})
        EXPECT_EQ(counterfile::Next(stored), 1) << stored;
    EXPECT_EQ(counterfile::Next(" 41 "), 42);
}

} // namespace
