// Every row and every column a counter sale and a quick sale write, ids and
// generators included: a kit, pizzas in fractions (one of them with a kit
// half), a product sold twice, two payment forms with change, a discount, a
// monitor kitchen line, a delivery fee. The sale writers may group their
// statements however they like; what lands in the tables must stay exactly
// this, whether the rows go one by one (an embedded database) or each
// table's in one statement (through a server).
#include "closing/CounterSale.h"
#include "closing/SaleWriter.h"
#include "delivery/QuickSale.h"
#include "shell/UnitLogon.h"
#include "support/FbServer.h"
#include "support/SaleFixture.h"
#include "SlipFixture.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Shorthand for Money amounts given as doubles, used for every price, discount and payment below.
Money R(double v) { return Money::fromDouble(v); }

// The roads a sale's rows take: row by row on an embedded database, each
// table's rows in one statement on one (as through a server), and through a
// private server on this computer.
struct Road {
    // Suffix of each test's name, returned by the instantiation's name generator.
    const char *name;
    // Writing mode set on SaleWriter for the embedded database; the destructor sets it back to
    // Now.
    closing::Writing embedded;
    // When true, the seeded database moves to a private server before the sale data is added.
    bool server;
};

class SaleRowsTest : public support::SaleFixture, public ::testing::WithParamInterface<Road> {
protected:
    ~SaleRowsTest() override {
        // SetEmbeddedWriting is a static setting, so it is reset to Now here; otherwise the next
        // test would start in this road's mode.
        closing::SaleWriter::SetEmbeddedWriting(closing::Writing::Now);
        if (server.isRunning())
            db.logon().Disconnect();  // before the server goes
    }
    // The road is chosen before seeding. On the server road, the products, kits, customers and
    // payment form are therefore inserted into the server's copy of the database.
    SaleRowsTest() {
        closing::SaleWriter::SetEmbeddedWriting(GetParam().embedded);
        if (GetParam().server)
            MoveToServer();
        // The fourth figure of each product reappears as the last estfic column of the pizza-part
        // rows (11.500, 9.250, 10.000); all other rows carry null there.
        AddProducts({
            {"40", "COMBO", 20.00, 0, "S"},
            {"000021", "CALABRESA", 60.00, 11.5, "N"},
            {"000022", "MUSSARELA", 60.00, 9.25, "N"},
            {"000023", "PORTUGUESA", 60.00, 10, "N"},
            {"000045", "PIZZA COMBO", 40.00, 0, "S"},
        });
        AddCombo();
        // Kit 000045 holds two of product 10 and one of 30. Sold as half a pizza, its rows carry
        // 1.000 and 0.500, half of each.
        db.exec("insert into kitprod (id, codigo, codprod, quant) values (3, '000045', '10', 2)");
        db.exec("insert into kitprod (id, codigo, codprod, quant) values (4, '000045', '30', 1)");
        db.exec("insert into clientes (id, codigo, nome) values (1, 1, 'CONSUMIDOR')");
        // Customer 57 belongs to the counter sale; its name is cut to 15 characters, "JOSE DA
        // SILVA S", in fatura and recarq.
        db.exec("insert into clientes (id, codigo, nome) values (2, 57, 'JOSE DA SILVA SAURO')");
        db.exec("insert into formapaga (id, cd, nome, valor, bx, dav) values (gen_id(formapaga, 1), 5, 'PRAZO', 0, "
                "'N', 'N')");
        db.root().writeBytes("rizav/AVULSO.INI", slips::Crlf({"12"}));
        // Twenty CRLF lines, all empty except the fourteenth. In the expected cozinha2 rows only
        // the kitchen lines for printer 1 appear, not the COMBO line for printer 3.
        QStringList setup(20);
        setup[13] = "Monitor Cozinha";  // kitchen printer 1 is the monitor
        db.root().writeBytes("rizav/setup.INI", slips::Crlf(setup));
    }

    // The seeded database, copied to a private server and reached there.
    void MoveToServer() {
        QString error;
        // A failed ASSERT here returns from MoveToServer only; the constructor still goes on
        // seeding.
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
        const QString file = db.path();
        // The embedded connection is closed before the file is copied. The logon is then pointed
        // at the copy, so every later statement of the test goes through the server.
        db.logon().Disconnect();
        ASSERT_TRUE(QFile::copy(file, server.dir() + "/sale.fdb"));
        ASSERT_TRUE(db.logon().ConnectTo(server.databaseName("sale.fdb")))
            << db.logon().LastConnectError().toStdString();
        ASSERT_TRUE(closing::SaleWriter::ThroughServer(db.conn()));
    }

    TestFbServer server;

    closing::CounterSaleInput Counter() {
        closing::CounterSaleInput in;
        in.panel = closing::OpenCounterPanel();
        // The *40 line yields its kit rows (10 twice, 30 once) and then a row of its own under
        // code 40. The three-part pizza gives its parts 0.333, 0.334 and 0.333 of a unit.
        in.items = {{"10", "REFRIGERANTE LATA", 2, R(5)},
                    {"*40", "COMBO", 1, R(20)},
                    {"/21/22/23/", "CALABRESA ##MUSSARELA ##PORTUGUESA ##", 1, R(60)},
                    {"/45/21/", "PIZZA COMBO ##CALABRESA ##", 1, R(50)},
                    {"10", "REFRIGERANTE LATA", 1, R(5)},
                    {"120", "SUCO DE LARANJA", 3, R(8.65)}};  // 171,95
        in.kitchen = {{"2 REFRIGERANTE LATA", "SEM GELO", "1"}, {"1 COMBO", "", "3"}, {"3 SUCO DE LARANJA", "", "1"}};
        // The items come to 2×5 + 20 + 60 + 50 + 5 + 3×8,65 = 170,95, the fatura total. Less this
        // 1,95, kept in servico, that is 169. The 70 + 110 paid then leave 11 of change, the
        // -11.000 recarq row on form 1.
        in.discount = R(1.95);
        // The PRAZO line of zero, marked false, leaves no recarq row; only forms 1 and 4 appear
        // there for this sale.
        in.lines = {{4, "CARTAO", R(70), true}, {1, "DINHEIRO", R(110), true}, {2, "PRAZO", R(0), false}};
        in.customerCode = "57";
        in.ticketText = "41";
        in.rights = 32;
        in.operatorName = " maria ";
        in.terminal = "02";
        return in;
    }

    delivery::QuickSaleInput Quick(int orderId) {
        const QString phone = QStringLiteral("33334444");
        // To CENTRO (5,00) with courier 3.
        db.exec("insert into entrega (id, bairro, taxa) values (1, 'CENTRO', 5)");
        db.exec("insert into delivere (id, codigo, fone, cliente, valor, motoboy, entrega) values "
                "(?, ?, ?, 'MARIA', 95, 3, 1)",
                {orderId, phone.toLongLong(), phone});
        delivery::QuickSaleInput in;
        in.orderId = orderId;
        in.customerCode = phone;
        // This name is cut to 24 characters in fatura and 30 in recarq, and kept whole in the
        // estfic descriptions.
        in.customerName = QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA");
        in.lines = {{"/000021/000022/", "CALABRESA ##MUSSARELA ##", 1, R(50)},
                    {"10", "REFRIGERANTE LATA", 2, R(5)},
                    {"40", "COMBO", 1, R(20)},
                    {"000021", "CALABRESA", 1, R(60)}};
        for (const auto &l : in.lines)
            db.exec("insert into deliitem (id, pedido, codigo, nome, quant, valor, impressora) values "
                    "(gen_id(deliitem, 1), ?, ?, ?, ?, ?, '2')",
                    {QString::number(orderId), l.codigo, l.nome, l.quant, l.valor.toDouble()});
        // The lines total 50 + 2×5 + 20 + 60 = 140.
        in.itemsTotal = R(140);
        in.fee = R(5);
        in.feeLine.present = true;
        in.feeLine.value = R(5);
        in.feeLine.courier = "3";
        in.discount = R(5);
        const auto forms = delivery::LoadPaymentForms(db.conn());
        in.payments = {{forms[0], R(100)}, {forms[1], R(45)}};
        in.terminal = "02";
        // A fixed time, so the quick sale's HORA cells read "<dd> 14:03:05" and Table leaves them
        // as they are.
        in.now = QDateTime(today, QTime(14, 3, 5));
        return in;
    }

    // Every column of every row of a table, in id order; the time-of-day
    // columns of the counter sale (the clock's) checked for form and shown
    // as "<hora>".
    QStringList Table(const QString &table, const QString &order = QStringLiteral("id")) {
        // Selecting * compares every column in table order, so an added, dropped or moved column
        // changes the rows.
        const fb::Result r = db.query("select * from " + table + " order by " + order);
        QStringList out;
        for (const auto &row : r.rows) {
            QStringList cells;
            for (int c = 0; c < row.size(); ++c) {
                QString cell = support::CellText(row[c]);
                // Only HORA cells with the clock's date-time form become "<hora>". A malformed
                // value, or the quick sale's fixed 14:03:05, stays and is compared literally.
                if (r.columns[c].name == QLatin1String("HORA") &&
                    QRegularExpression("^\\d\\d/\\d\\d/\\d{2,4} \\d\\d:\\d\\d:\\d\\d$").match(cell).hasMatch() &&
                    !cell.endsWith(QLatin1String("14:03:05")))
                    cell = QStringLiteral("<hora>");
                cells << cell;
            }
            out << cells.join('|');
        }
        return out;
    }
};

TEST_P(SaleRowsTest, ACounterSaleAndAQuickSaleWriteExactlyTheseRows) {
    db.exec("select gen_id(borda, 4000) from rdb$database");  // sale numbers unlike any other figure
    const closing::ClosedSale counter = closing::CloseCounterSale(db.logon(), Counter());
    const delivery::QuickSaleResult quick = delivery::InvoiceQuickSale(db.logon(), Quick(12));
    ASSERT_EQ(quick.number, counter.number + 1);

    // Numbers the rows carry that depend on the seed: the sale numbers and
    // today's date.
    const QString n1 = QString::number(counter.number), n2 = QString::number(quick.number);
    const QString d = today.toString(Qt::ISODate), due = today.addDays(30).toString(Qt::ISODate);
    const QString dd = today.toString("dd/MM/yy");
    const auto fill = [&](QStringList rows) {
        for (QString &r : rows)
            r.replace("<n1>", n1).replace("<n2>", n2).replace("<s1>", counter.s6).replace("<s2>", quick.s6)
                .replace("<d>", d).replace("<due>", due).replace("<dd>", dd);
        return rows;
    };
    // Each table is compared whole, so a row too many or too few fails just as a wrong cell does.
    const struct {
        const char *table;
        QStringList rows;
    } expected[] = {
        {"fatura",
         {
             "1|<n1>|2|<d>|JOSE DA SILVA S|170.950|5|null|null|7|2|null|1|null|null|null|null|null|null",
             "2|<n2>|3|<d>|MARIA APARECIDA DOS SANT|140.000|1|null|null|7|2|null|null|3|5.000|5.000|<dd> 14:03:05|S|null",
         }},
        {"recarq",
         {
             "1|01-<s1>|57|JOSE DA SILVA S|<d>|<d>|<d>|110.000|null|null|null|<n1>|null|null|5|7|null|null|null|null|2|null|<hora>",
             "2|04-<s1>|57|JOSE DA SILVA S|<d>|<d>|<d>|70.000|null|null|null|<n1>|null|null|5|7|null|null|null|null|2|null|<hora>",
             "3|01-<s1>|57|JOSE DA SILVA S|<d>|<d>|<d>|-11.000|null|null|null|<n1>|null|null|5|7|null|null|null|null|2|null|<hora>",
             "4|01-<s2>|33334444|MARIA APARECIDA DOS SANTOS OLI|<d>|<due>|<d>|95.000|null|null|null|<n2>|null|null|1|7|null|null|null|null|2|null|<dd> 14:03:05",
             "5|05-<s2>|33334444|MARIA APARECIDA DOS SANTOS OLI|<d>|<due>|null|45.000|null|null|null|<n2>|null|null|1|7|null|null|null|null|2|null|<dd> 14:03:05",
         }},
        {"servico",
         {
             "6|<d>|6|7|1.950|null|<n1>|2",
         }},
        {"estfic",
         {
             "1|10|<d>|Venda Balcao Valor: 5|null|2.000|<n1>|<n1>|5|5.000|57|null|7|null|2|null",
             "2|10|<d>|Cli: 57   Valor: 20|null|2.000|null|<n1>|5|20.000|57|null|7|null|2|null",
             "3|30|<d>|Cli: 57   Valor: 20|null|1.000|null|<n1>|5|20.000|57|null|7|null|2|null",
             "4|40|<d>|COMBO|null|1.000|<n1>|<n1>|5|20.000|57|null|7|null|2|null",
             "5|/21/22/23/|<d>|CALABRESA ##MUSSARELA ##PORTUGUESA ##|null|1.000|<n1>|<n1>|5|60.000|57|null|7|null|2|null",
             "6|000021|<d>|#DELIvery CALABRESA ##MUSSARE|null|0.333|null|<n1>|5|60.000|57|null|7|null|2|11.500",
             "7|000022|<d>|#DELIvery CALABRESA ##MUSSARE|null|0.334|null|<n1>|5|60.000|57|null|7|null|2|9.250",
             "8|000023|<d>|#DELIvery CALABRESA ##MUSSARE|null|0.333|null|<n1>|5|60.000|57|null|7|null|2|10.000",
             "9|/45/21/|<d>|PIZZA COMBO ##CALABRESA ##|null|1.000|<n1>|<n1>|5|50.000|57|null|7|null|2|null",
             "10|10|<d>|Cli: 57Cx:7 Valor:50|null|1.000|null|<n1>|5|5.000|57|null|7|null|2|null",
             "11|30|<d>|Cli: 57Cx:7 Valor:50|null|0.500|null|<n1>|5|25.000|57|null|7|null|2|null",
             "12|000021|<d>|#DELIvery PIZZA COMBO ##CALAB|null|0.500|null|<n1>|5|50.000|57|null|7|null|2|11.500",
             "13|10|<d>|Venda Balcao Valor: 5|null|1.000|<n1>|<n1>|5|5.000|57|null|7|null|2|null",
             "14|120|<d>|Venda Balcao Valor: 8,65|null|3.000|<n1>|<n1>|5|8.650|57|null|7|null|2|null",
             "15|/000021/000022/|<d>|CALABRESA ##MUSSARELA ##|null|1.000|<n2>|<n2>|0|50.000|33334444|null|7|null|2|null",
             "16|000021|<d>|#DELIvery CALABRESA ##MUSSARE|null|0.500|null|<n2>|0|50.000|33334444|null|7|null|2|11.500",
             "17|000022|<d>|#DELIvery CALABRESA ##MUSSARE|null|0.500|null|<n2>|0|50.000|33334444|null|7|null|2|9.250",
             "18|10|<d>|Cli:MARIA APARECIDA DOS SANTOS OLIVEIRA|null|2.000|<n2>|<n2>|0|5.000|33334444|null|7|null|2|null",
             "19|10|<d>|Cli:MARIA APARECIDA DOS SANTOS OLIVEIRA|null|2.000|null|<n2>|0|20.000|33334444|null|7|null|2|null",
             "20|30|<d>|Cli:MARIA APARECIDA DOS SANTOS OLIVEIRA|null|1.000|null|<n2>|0|20.000|33334444|null|7|null|2|null",
             "21|40|<d>|COMBO|null|1.000|<n2>|<n2>|0|20.000|33334444|null|7|null|2|null",
             "22|000021|<d>|Cli:MARIA APARECIDA DOS SANTOS OLIVEIRA|null|1.000|<n2>|<n2>|0|60.000|33334444|null|7|null|2|null",
         }},
        {"cozinha2",
         {
             "2|<hora>|Balcao|0|2.000|REFRIGERANTE LATA|SEM GELO|null|7|null|null|null",
             "4|<hora>|Balcao|0|3.000|SUCO DE LARANJA||null|7|null|null|null",
         }},
        {"desploja",
         {
             "1|<d>|Desconto Cupom<s2>|5.000|7|null|2|null",
         }},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.table);
        const QStringList actual = Table(e.table);
        // Printing the actual rows on failure shows every row of the table at once, not only the
        // first difference.
        EXPECT_EQ(actual, fill(e.rows)) << actual.join("\n").toStdString();
    }
    // Every product sold, kit parts and pizza parts included, gets today's date in datasaida; the
    // kit codes 40 and 000045 do not.
    EXPECT_EQ(Rows("select codigo, datasaida from produtos where datasaida is not null order by codigo"),
              fill({"000021|<d>", "000022|<d>", "000023|<d>", "10|<d>", "120|<d>", "30|<d>"}));
    // An increment of 0 reads a generator without moving it. The values must equal what both sales
    // drew, so a writer that draws extra ids fails here even when the rows match.
    EXPECT_EQ(Rows("select gen_id(estfic, 0), gen_id(recarq, 0), gen_id(fatura, 0), gen_id(outros, 0), "
                   "gen_id(cozinha2, 0), gen_id(despesas, 0) from rdb$database"),
              QStringList{"22|5|2|6|4|1"});
}

// A sale of more rows than one block holds: every row written, in the
// order of the items, ids in that order. And when the database refuses one
// row of the last block, nothing of the sale stays.
TEST_P(SaleRowsTest, ALongSaleIsWrittenWholeOrNotAtAll) {
    // 45 items alternate code 30 (even i) and 10 (odd i), valued 1 to 45 and paid in one cash line
    // of their total, 1035. With no kitchen lines and no discount, only the item rows vary.
    const auto longSale = [this] {
        closing::CounterSaleInput in = Counter();
        in.items.clear();
        in.kitchen.clear();
        in.discount = Money();
        Money total;
        for (int i = 0; i < 45; ++i) {
            in.items.append({i % 2 ? "10" : "30", "ITEM", 1, R(1 + i)});
            total += R(1 + i);
        }
        in.lines = {{1, "DINHEIRO", total, true}};
        return in;
    };
    db.exec("create exception sem_estoque 'sem estoque'");
    // The trigger refuses only the last item, valued 45, so the failure comes after every earlier
    // row of the sale has been sent.
    db.exec("create trigger estfic_recusa for estfic before insert as begin "
            "if (new.valor = 45) then exception sem_estoque; end");
    EXPECT_THROW(closing::CloseCounterSale(db.logon(), longSale()), fb::Error);
    // After the refusal no table holds a row of the sale, no product has a datasaida and no
    // transaction is left open on the logon.
    for (const char *t : {"fatura", "recarq", "servico", "estfic", "cozinha2"})
        EXPECT_EQ(Count(t), 0) << t;
    EXPECT_EQ(Count("produtos where datasaida is not null"), 0);
    EXPECT_EQ(db.logon().CurrentTransaction(), nullptr);

    db.exec("drop trigger estfic_recusa");
    // Without the trigger, the same sale is written whole.
    const closing::ClosedSale sale = closing::CloseCounterSale(db.logon(), longSale());
    QStringList expected;
    for (int i = 0; i < 45; ++i)
        expected << QStringLiteral("%1|%2|%3.000").arg(i % 2 ? "10" : "30").arg(sale.number).arg(1 + i);
    EXPECT_EQ(Rows("select codigo, nfiscal, valor from estfic order by id"), expected);
    // 45 rows, 45 distinct ids and max - min = 44 mean the ids are consecutive. With the order
    // checked just above, they follow the items.
    EXPECT_EQ(Rows("select count(*), count(distinct id), min(id) + 44 - max(id) from estfic"),
              QStringList{"45|45|0"});
    EXPECT_EQ(Rows("select codigo from produtos where datasaida is not null order by codigo"),
              (QStringList{"10", "30"}));
}

// Every test runs once per road, and its name is suffixed with the road's name, for example
// /Grouped.
INSTANTIATE_TEST_SUITE_P(Roads, SaleRowsTest,
                         ::testing::Values(Road{"RowByRow", closing::Writing::Now, false},
                                           Road{"Grouped", closing::Writing::Grouped, false},
                                           Road{"ThroughServer", closing::Writing::Now, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
