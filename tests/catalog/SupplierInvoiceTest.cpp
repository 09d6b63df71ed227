/*
 * Tests the posting of a supplier invoice into stock through catalog::SupplierInvoicePosting.
 * Posting reads a purchase order into invoice lines, writes one estfic entry per line, updates
 * each product's cost, average and any prices given, and removes the order. Fixture seeds a
 * supplier, two products and order 42, and FromOrder builds an invoice from it. Snapshot
 * serialises the tables posting touches, so a refused or failed post can be compared with the
 * state before it. The afterLine hook, called with a line's index, is used to throw mid-posting
 * and show the whole invoice rolls back.
 */
#include "catalog/StockLedger.h"
#include "catalog/SupplierInvoice.h"
#include "platform/FbClient.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

using catalog::InvoiceLine;
using catalog::SupplierInvoice;
using catalog::SupplierInvoicePosting;

namespace {

// medio and custo both take `medio`; the sale price and book value are set apart, so a posting
// that leaves them can be seen.
void AddProduct(TestDatabase &db, const QString &code, double medio, double price, double book) {
    db.exec("insert into produtos (id, codigo, nome, medio, custo, valor, contabil) "
            "values (gen_id(produtos, 1), ?, ?, ?, ?, ?, ?)",
            {code, "PRODUTO " + code, medio, medio, price, book});
}

// An entry row dated 2024-01-01 that gives the product its opening stock.
void AddStock(TestDatabase &db, const QString &code, double quantity) {
    db.exec("insert into estfic (id, codigo, data, historico, entrada) "
            "values (gen_id(estfic, 1), ?, '2024-01-01', 'Estoque Inicial', ?)",
            {code, quantity});
}

void AddOrder(TestDatabase &db, int number, int supplier) {
    db.exec("insert into compras (id, codigo, forne) values (gen_id(compras, 1), ?, ?)", {number, supplier});
}

void AddOrderLine(TestDatabase &db, int order, const QString &code, double quant, double cost, int ipi) {
    // icm is always 0; ipi is a whole percentage added to the unit cost when the order is read, so
    // 10 at 10,00 reads as 11,00.
    db.exec("insert into compped (id, codped, codigo, quant, custo, ipi, icm) "
            "values (gen_id(outros, 1), ?, ?, ?, ?, ?, 0)",
            {order, code, quant, cost, ipi});
}

// Reads one numeric column of the product with the given code.
double Col(TestDatabase &db, const QString &column, const QString &code) {
    return db.scalar("select " + column + " from produtos where codigo = ?", {code}).toDouble();
}

int Count(TestDatabase &db, const QString &sql) { return db.scalar(sql).toInt(); }

// Two products with stock, an order of both (one with IPI), supplier 7.
struct Fixture {
    TestDatabase db;
    // 000001 starts with 10 in stock at medio 8, while 000002 has no stock and medio 0. Order 42
    // holds 10 of 000001 at 10,00 with 10 % IPI and 2,5 of 000002 at 4,00.
    Fixture() {
        db.exec("insert into fornecedor (id, codigo, nome) values (1, 7, 'MOINHO SUL')");
        AddProduct(db, "000001", 8.00, 15.00, 12.00);
        AddProduct(db, "000002", 0.00, 30.00, 20.00);
        AddStock(db, "000001", 10);
        AddOrder(db, 42, 7);
        AddOrderLine(db, 42, "000001", 10, 10.00, 10);
        AddOrderLine(db, 42, "000002", 2.5, 4.00, 0);
    }
    // Invoice 123456 of 10 May with order 42's lines and its number set, so posting removes the
    // order.
    SupplierInvoice FromOrder() {
        const auto order = SupplierInvoicePosting(db.conn()).Order(42);
        EXPECT_TRUE(order.has_value());
        SupplierInvoice inv;
        inv.number = "123456";
        inv.date = QDate(2024, 5, 10);
        inv.observation = "ENTREGA PARCIAL DO PEDIDO";
        inv.lines = order->lines;
        inv.order = 42;
        return inv;
    }
    // Everything posting may change, to compare before and after.
    QString Snapshot() {
        QStringList out;
        // Cells are joined by '|' and rows by newlines; ledger and order lines are ordered by id,
        // so equal contents compare equal.
        for (const char *sql : {"select codigo, medio, custo, valor, contabil, dataentrada from produtos order by codigo",
                                "select codigo, entrada, nfiscal, valor, historico from estfic order by id",
                                "select codigo from compras", "select codped, codigo from compped order by id"}) {
            for (const auto &row : db.query(sql).rows) {
                QStringList cells;
                for (const QVariant &v : row)
                    cells << v.toString();
                out << cells.join('|');
            }
        }
        return out.join('\n');
    }
};

} // namespace

TEST(SupplierInvoice, OrderReadWithIpiAndPostedWhole) {
    Fixture f;
    const auto order = SupplierInvoicePosting(f.db.conn()).Order(42);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->supplier, 7);
    EXPECT_EQ(order->supplierName, "MOINHO SUL");
    ASSERT_EQ(order->lines.size(), 2);
    // 10 % IPI on 10,00 is a unit cost of 11,00; the decimal quantity stays.
    EXPECT_EQ(order->lines[0].cost, Money::fromCents(1100));
    EXPECT_EQ(order->lines[0].name, "PRODUTO 000001");
    EXPECT_DOUBLE_EQ(order->lines[1].quantity, 2.5);
    EXPECT_EQ(order->lines[1].cost, Money::fromCents(400));
    // The order carries no sale price, so the line's price is empty.
    EXPECT_FALSE(order->lines[0].price);
    // No order 43 exists.
    EXPECT_FALSE(SupplierInvoicePosting(f.db.conn()).Order(43));

    // Two lines are posted, and the order is removed in the same call.
    const auto result = SupplierInvoicePosting(f.db.conn()).Post(f.FromOrder());
    EXPECT_EQ(result.rows, 2);
    EXPECT_TRUE(result.orderRemoved);

    const fb::Result rows = f.db.query("select codigo, data, historico, entrada, nfiscal, valor, saida, caixa "
                                       "from estfic where nfiscal is not null order by id");
    ASSERT_EQ(rows.rows.size(), 2);
    EXPECT_EQ(rows.rows[0][0].toString(), "000001");
    EXPECT_EQ(rows.rows[0][1].toDate(), QDate(2024, 5, 10));
    // The observation appears cut to "ENTREGA PARCIAL" after the invoice number.
    EXPECT_EQ(rows.rows[0][2].toString(), "NF:123456 OBS:ENTREGA PARCIAL");
    EXPECT_DOUBLE_EQ(rows.rows[0][3].toDouble(), 10);
    EXPECT_EQ(rows.rows[0][4].toInt(), 123456);
    // valor is the unit cost with IPI; saida and caixa stay null for a supplier entry.
    EXPECT_DOUBLE_EQ(rows.rows[0][5].toDouble(), 11);
    EXPECT_TRUE(rows.rows[0][6].isNull());
    EXPECT_TRUE(rows.rows[0][7].isNull());
    EXPECT_DOUBLE_EQ(rows.rows[1][3].toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(catalog::CurrentStock(f.db.conn(), "000002"), 2.5);

    // Cost 11,00; average (8 x 10 + 11 x 10) / 20 = 9,50; the order carried
    // no price, so the sale price and book value stay the product's.
    EXPECT_DOUBLE_EQ(Col(f.db, "custo", "000001"), 11);
    EXPECT_DOUBLE_EQ(Col(f.db, "medio", "000001"), 9.5);
    EXPECT_DOUBLE_EQ(Col(f.db, "valor", "000001"), 15);
    EXPECT_DOUBLE_EQ(Col(f.db, "contabil", "000001"), 12);
    // No stock before: the average is the entry's cost.
    EXPECT_DOUBLE_EQ(Col(f.db, "medio", "000002"), 4);
    EXPECT_DOUBLE_EQ(Col(f.db, "valor", "000002"), 30);
    // dataentrada is the posting day, not the invoice's date.
    EXPECT_EQ(f.db.scalar("select dataentrada from produtos where codigo = '000001'").toDate(),
              QDate::currentDate());

    // Both the order and its lines are gone.
    EXPECT_EQ(Count(f.db, "select count(*) from compras"), 0);
    EXPECT_EQ(Count(f.db, "select count(*) from compped"), 0);
}

TEST(SupplierInvoice, TypedLinesSetPricesAndAverageOneAfterTheOther) {
    TestDatabase db;
    AddProduct(db, "000003", 0, 9.00, 9.00);
    SupplierInvoice inv;
    inv.number = "77";
    inv.date = QDate(2024, 6, 1);
    // Fields by position: code, name, quantity, cost, sale price, book value. Here 10 at 4,00 with
    // 5,20 and 5,00, then 10 at 6,00 with 7,80 and 7,00.
    InvoiceLine a{"000003", "", 10, Money::fromCents(400), Money::fromCents(520), Money::fromCents(500)};
    InvoiceLine b{"000003", "", 10, Money::fromCents(600), Money::fromCents(780), Money::fromCents(700)};
    inv.lines = {a, b};
    SupplierInvoicePosting(db.conn()).Post(inv);
    // The second line averages on the first: 10 at 4 then 10 at 6 give (40 + 60) / 20 = 5. custo,
    // valor and contabil end with the second line's figures.
    EXPECT_DOUBLE_EQ(Col(db, "medio", "000003"), 5);
    EXPECT_DOUBLE_EQ(Col(db, "custo", "000003"), 6);
    EXPECT_DOUBLE_EQ(Col(db, "valor", "000003"), 7.8);
    EXPECT_DOUBLE_EQ(Col(db, "contabil", "000003"), 7);
    // With no observation, the history ends in an empty OBS:.
    EXPECT_EQ(db.scalar("select first 1 historico from estfic").toString(), "NF:77 OBS:");
}

// A line whose code no product has (added in the window after "Produto Nao
// Localizado") is posted with the rest: its ledger row carries the code as
// typed, no product is created or changed for it, and nothing is refused.
// The other lines and the order are posted as ever, in the same transaction.
TEST(SupplierInvoice, ALineOfACodeNoProductHasEntersTheLedgerAsTyped) {
    const struct {
        const char *what;
        int at;           // where the line goes in the order's two lines
        bool withPrice;   // typed with a sale price and book value
    } cases[] = {
        {"first, typed with prices", 0, true},
        {"between the order's lines", 1, false},
        {"last", 2, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        SupplierInvoice inv = f.FromOrder();
        // A code no product has, 3 at 2,50, with no prices unless the case adds them.
        InvoiceLine unknown{"000999", "", 3, Money::fromCents(250), std::nullopt, std::nullopt};
        if (c.withPrice) {
            unknown.price = Money::fromCents(500);
            unknown.bookValue = Money::fromCents(400);
        }
        // Position 0 puts it before both order lines, 1 between them, 2 after them.
        inv.lines.insert(c.at, unknown);

        // A failure right after the line rolls the whole invoice back.
        const QString before = f.Snapshot();
        SupplierInvoicePosting failing(f.db.conn());
        // Throws right after the unknown line, whose index is c.at.
        failing.afterLine = [&](int i) {
            if (i == c.at)
                throw std::runtime_error("disco cheio");
        };
        EXPECT_THROW(failing.Post(inv), std::runtime_error);
        // Nothing written for the lines before the failure survives.
        EXPECT_EQ(f.Snapshot(), before);

        const auto result = SupplierInvoicePosting(f.db.conn()).Post(inv);
        EXPECT_EQ(result.rows, 3);
        EXPECT_TRUE(result.orderRemoved);
        const fb::Result row = f.db.query("select entrada, valor, nfiscal, data, historico from estfic "
                                          "where codigo = '000999'");
        ASSERT_EQ(row.rows.size(), 1);
        EXPECT_DOUBLE_EQ(row.rows[0][0].toDouble(), 3);
        // The ledger valor is the line's cost 2,50.
        EXPECT_DOUBLE_EQ(row.rows[0][1].toDouble(), 2.5);
        EXPECT_EQ(row.rows[0][2].toInt(), 123456);
        EXPECT_EQ(row.rows[0][3].toDate(), QDate(2024, 5, 10));
        EXPECT_EQ(row.rows[0][4].toString(), "NF:123456 OBS:ENTREGA PARCIAL");
        EXPECT_EQ(Count(f.db, "select count(*) from produtos where codigo = '000999'"), 0);
        // The order's products are posted as without the line.
        EXPECT_DOUBLE_EQ(Col(f.db, "medio", "000001"), 9.5);
        EXPECT_DOUBLE_EQ(Col(f.db, "medio", "000002"), 4);
        // The two order lines and the unknown line all carry the invoice number.
        EXPECT_EQ(Count(f.db, "select count(*) from estfic where nfiscal = 123456"), 3);
        EXPECT_EQ(Count(f.db, "select count(*) from compras"), 0);
    }
}

TEST(SupplierInvoice, RefusalsAndFailuresLeaveEverythingAsBefore) {
    Fixture f;
    const QString before = f.Snapshot();

    struct Case {
        const char *what;
        std::function<void(SupplierInvoice &)> spoil;
        QString message = QString();  // its first line, when the case names it
    };
    const Case cases[] = {
        {"empty invoice keeps the order", [](SupplierInvoice &i) { i.lines.clear(); }},
        {"invoice number not a whole number", [](SupplierInvoice &i) { i.number = "12A"; }},
        {"negative invoice number", [](SupplierInvoice &i) { i.number = "-5"; },
         "Número da nota fiscal inválido: informe um número maior que zero."},
        {"invoice number 0", [](SupplierInvoice &i) { i.number = "0"; },
         "Número da nota fiscal inválido: informe um número maior que zero."},
        {"zero quantity", [](SupplierInvoice &i) { i.lines[1].quantity = 0; }},
        // Figures a second caller might hand over, whatever the window lets through.
        {"negative quantity", [](SupplierInvoice &i) { i.lines[1].quantity = -2; },
         "Quantidade inválida no produto 000002: informe um número maior que zero."},
        {"quantity beyond the ledger", [](SupplierInvoice &i) { i.lines[1].quantity = 1e13; },
         "Quantidade inválida no produto 000002: informe no máximo 999999999999,999."},
        {"negative cost", [](SupplierInvoice &i) { i.lines[1].cost = Money::fromDouble(-3.5); },
         "Custo inválido no produto 000002: o custo não pode ser negativo."},
        {"negative sale price", [](SupplierInvoice &i) { i.lines[0].price = Money::fromDouble(-1); },
         "Venda inválida no produto 000001: o preço não pode ser negativo."},
        {"negative book value", [](SupplierInvoice &i) { i.lines[0].bookValue = Money::fromDouble(-1); },
         "Contabil inválido no produto 000001: o valor não pode ser negativo."},
        {"code longer than any product's", [](SupplierInvoice &i) { i.lines[1].code = "000000000000002"; },
         "Produto 000000000000002 não localizado."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SupplierInvoice inv = f.FromOrder();
        c.spoil(inv);
        try {
            SupplierInvoicePosting(f.db.conn()).Post(inv);
            ADD_FAILURE() << "posted";
        } catch (const catalog::Refused &r) {
            // Every refusal carries a message; where the case names one, it is that text followed
            // by a fixed second line.
            EXPECT_FALSE(r.message().isEmpty());
            if (!c.message.isEmpty()) {
                EXPECT_EQ(r.message(), c.message + "\nNada foi lançado no estoque.");
            }
        }
        // Each refusal leaves every table as it was, the order included.
        EXPECT_EQ(f.Snapshot(), before);
    }

    // A failure after the first line was written and its product updated.
    SupplierInvoicePosting posting(f.db.conn());
    posting.afterLine = [](int i) {
        if (i == 0)
            throw std::runtime_error("disco cheio");
    };
    EXPECT_THROW(posting.Post(f.FromOrder()), std::runtime_error);
    EXPECT_EQ(f.Snapshot(), before);

    // And the same invoice then posts; a second workstation holding the same
    // order's lines cannot receive it again.
    const SupplierInvoice again = f.FromOrder();
    EXPECT_TRUE(SupplierInvoicePosting(f.db.conn()).Post(f.FromOrder()).orderRemoved);
    const QString posted = f.Snapshot();
    // The order's lines are gone, so the same invoice is refused a second time.
    EXPECT_THROW(SupplierInvoicePosting(f.db.conn()).Post(again), catalog::Refused);
    EXPECT_EQ(f.Snapshot(), posted);
}

// A product's row held by another workstation past the lock timeout: the
// posting gives up in its own words, once, with nothing written.
TEST(SupplierInvoice, AProductHeldByAnotherWorkstationIsRefusedInTheWindowsWords) {
    Fixture f;
    const QString before = f.Snapshot();
    // This connection gives up on a held row after one second.
    f.db.conn().setLockTimeout(1);
    fb::ConnectParams p;
    p.database = f.db.conn().databaseName();
    auto other = fb::Attachment::Connect(p);
    fb::Transaction holding(*other);
    // An update that changes nothing but still holds 000002's row until `holding` ends.
    other->execute("update produtos set valor = valor where codigo = '000002'", {}, &holding);
    try {
        SupplierInvoicePosting(f.db.conn()).Post(f.FromOrder());
        ADD_FAILURE() << "the product's row was held";
    } catch (const catalog::Refused &r) {
        // The refusal carries the Busy reason as well as the window's message.
        EXPECT_EQ(r.reason(), catalog::Refused::Reason::Busy);
        EXPECT_TRUE(r.message().startsWith("Um produto desta nota está sendo movimentado em outra estação"))
            << r.message().toStdString();
    }
    // The other workstation's transaction is undone, and nothing of the invoice is found written.
    holding.rollback();
    EXPECT_EQ(f.Snapshot(), before);
}
