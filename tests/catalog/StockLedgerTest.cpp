/*
 * Checks the stock ledger end to end: the pure helpers for average cost, markup price and code
 * padding; the readers that turn estfic rows into stock figures; StockMovement, which writes an
 * entry or exit row and updates the product; StockCorrection, which lists, edits and deletes rows;
 * sale cancellation after such edits; and the schema upgrade with its kept totals. Each test
 * builds its own TestDatabase, seeds produtos and estfic by raw SQL through the helpers below,
 * then reads tables back as joined text. Refusal tests compare the exact message and then assert
 * the tables did not change. The kept-totals test reruns one check lambda after each kind of
 * change, comparing every reader with direct sums over estfic.
 */
#include "catalog/StockCorrection.h"
#include "catalog/StockLedger.h"
#include "catalog/StockMovement.h"
#include "closing/SaleWriter.h"
#include "finance/SaleCancellation.h"
#include "platform/FbReads.h"
#include "shell/SchemaUpgrade.h"
#include "support/OrderSeed.h"
#include "support/SaleFixture.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <iterator>
#include <stdexcept>

using namespace catalog;

namespace {

// Lets the case tables be written as plain doubles; the assertions then compare Money by cents, so
// any rounding happens in fromDouble.
Money R(double v) { return Money::fromDouble(v); }

// The same figure goes into valor and contabil. Defaults of zero give a product with no costs, and
// the name is "PRODUTO " plus the code.
void AddProduct(TestDatabase &db, const QString &code, double medio = 0, double custo = 0, double valor = 0) {
    db.exec("insert into produtos (id, codigo, nome, medio, custo, valor, contabil) "
            "values (gen_id(produtos, 1), ?, ?, ?, ?, ?, ?)",
            {code, "PRODUTO " + code, medio, custo, valor, valor});
}

// A hand-made row, a sale line, a part row of a composite sold and an
// invoice line, as their writers leave them.
void AddRows(TestDatabase &db, const QString &code) {
    // Hand-made row: id from the generator, entrada 10, saida 0. The running total for the five
    // rows is 10 - 3 - 1 + 4 + 2 = 12.
    db.exec("insert into estfic (id, codigo, data, historico, entrada, saida) "
            "values (gen_id(estfic, 1), ?, '2024-03-01', 'AJUSTE', 10, 0)", {code});
    // Sale line: saida 3, with nfiscal and pedido both 77 plus seller, customer, cash and terminal
    // filled in. No id column is named in this insert.
    db.exec("insert into estfic (codigo, data, historico, saida, valor, nfiscal, pedido, vendedor, cliente, caixa, "
            "terminal) values (?, '2024-03-15', 'Cli: 1   Valor: 5,00', 3, 5, 77, 77, 1, 1, 4, 1)", {code});
    // Part row of a composite: only pedido 78 ties it to a sale, with no nfiscal. The tests use
    // this to tell it apart from the sale line.
    db.exec("insert into estfic (codigo, data, historico, saida, pedido, caixa, terminal) "
            "values (?, '2024-03-16', 'parte', 1, 78, 4, 1)", {code});
    // Invoice line dated on the last day of March: entrada 4, nfiscal 123, valor 2.
    db.exec("insert into estfic (id, codigo, data, historico, entrada, nfiscal, valor) "
            "values (gen_id(estfic, 1), ?, '2024-03-31', 'NF:123 OBS:', 4, 123, 2)", {code});
    // The only row on 2024-04-01, so a one-day period on that date lists it alone.
    db.exec("insert into estfic (id, codigo, data, historico, entrada) "
            "values (gen_id(estfic, 1), ?, '2024-04-01', 'Estoque Inicial', 2)", {code});
}

// Builds a valid entry dated 2024-05-10, valid until 2024-06-10. The sale price is reused as the
// book value, so tests that care about contabil set bookValue afterwards.
StockMovementInput Entry(const QString &code, double qty, double cost, double price = 0) {
    StockMovementInput in;
    in.code = code;
    in.date = QDate(2024, 5, 10);
    in.kind = MovementKind::Entry;
    in.quantity = qty;
    in.cost = R(cost);
    in.price = R(price);
    in.bookValue = R(price);
    in.validity = QDate(2024, 6, 10);
    return in;
}

} // namespace

// Pure helpers, checked without a database.
TEST(StockLedger, AverageCostFollowsTheStockBeforeTheEntry) {
    struct Case {
        double average, stock, cost, quantity, expected;
        bool fromCost;
    };
    // Worked rows: (4*10 + 6*10) / 20 = 5; (2*1500 + 6*500) / 2000 = 3; 3.33*3 / 4 = 2.4975, which
    // rounds to 2.50. With stock 0.0004 the stock counts as none, so 6*1/1 = 6 comes from the
    // ordinary formula and fromEntryCost stays false.
    const Case cases[] = {
        {0, 0, 5, 10, 5, false},         // no rows yet: an ordinary first entry
        {4, 10, 6, 10, 5, false},        // 10 at 4,00 then 10 at 6,00
        {2, 1500, 6, 500, 3, false},
        {9, -5, 7, 5, 7, true},          // stock + quantity is 0: no division
        {9, -3, 7, 10, 7, true},         // negative stock weighs nothing
        {3.33, 3, 0, 1, 2.50, false},    // 2,4975 to the cent
        {4, 0.0004, 6, 1, 6, false},     // below the ledger's three decimals: none
    };
    // The streamed values name the failing case, since the loop has no trace of its own.
    for (const Case &c : cases) {
        const AverageCost a = NewAverageCost(R(c.average), c.stock, R(c.cost), c.quantity);
        EXPECT_EQ(a.average.cents(), R(c.expected).cents()) << c.average << " " << c.stock << " " << c.cost;
        EXPECT_EQ(a.fromEntryCost, c.fromCost) << c.stock;
    }

    // 10,00 plus 30% is 13,00, i.e. 1300 cents. 3,33 plus 10% is 3,663, which lands on 366 cents.
    // A markup of zero or below yields ok = false rather than a price.
    EXPECT_EQ(PriceByMarkup(R(10), 30).price.cents(), 1300);
    EXPECT_EQ(PriceByMarkup(R(3.33), 10).price.cents(), 366);
    EXPECT_FALSE(PriceByMarkup(R(10), 0).ok);
    EXPECT_FALSE(PriceByMarkup(R(10), -5).ok);

    // Only an all-digit code is trimmed and left-padded to six digits. A code with letters is only
    // trimmed, and "-3" is returned as it stands.
    EXPECT_EQ(NormalizedStockCode(" 12 "), "000012");
    EXPECT_EQ(NormalizedStockCode(" ab12 "), "ab12");
    EXPECT_EQ(NormalizedStockCode("-3"), "-3");
}

// Stock readers and row kinds, checked over the rows AddRows leaves.
TEST(StockLedger, StockAndKindsOfEveryWriter) {
    TestDatabase db;
    AddProduct(db, "000001");
    AddProduct(db, "000002");
    AddRows(db, "000001");
    fb::Attachment &att = db.conn();

    // Every row counts, whatever its kind, including the part row without nfiscal.
    EXPECT_DOUBLE_EQ(CurrentStock(att, "000001"), 10 - 3 - 1 + 4 + 2);
    // A product with no rows reads as zero, not as an error.
    EXPECT_DOUBLE_EQ(CurrentStock(att, "000002"), 0);
    // Rows dated on the given day are excluded: the invoice line of 2024-03-31 is left out, giving
    // 10 - 3 - 1 = 6.
    EXPECT_DOUBLE_EQ(StockBefore(att, "000001", QDate(2024, 3, 31)), 6);

    // Without a list of codes, only codes that have rows appear, so 000002 is absent.
    const QHash<QString, double> all = CurrentStocks(att);
    EXPECT_EQ(all.size(), 1);
    EXPECT_DOUBLE_EQ(all.value("000001"), 12);
    // With a list, every code asked for gets an entry, even one with no rows (000002) or no
    // product at all (999999).
    const QHash<QString, double> some = CurrentStocks(att, {"000001", "000002", "999999"});
    EXPECT_EQ(some.size(), 3);
    // The default of -1 proves 000002 is present with 0 rather than missing.
    EXPECT_DOUBLE_EQ(some.value("000002", -1), 0);

    // Both ends of the period included.
    const QVector<StockRow> march = Movements(att, "000001", QDate(2024, 3, 1), QDate(2024, 3, 31));
    // The April initial-stock row falls outside the period. The four March rows come back in date
    // order.
    ASSERT_EQ(march.size(), 4);
    EXPECT_EQ(march[0].kind, StockRowKind::ManualEntry);
    EXPECT_EQ(march[1].kind, StockRowKind::SaleLine);
    EXPECT_EQ(march[1].nfiscal, 77);
    EXPECT_EQ(march[2].kind, StockRowKind::SaleLine);  // a part row: no NFISCAL
    EXPECT_EQ(march[3].kind, StockRowKind::InvoiceLine);
    EXPECT_EQ(march[3].valor.cents(), 200);
    // The only row on 2024-04-01 is the one AddRows labels 'Estoque Inicial'.
    EXPECT_EQ(Movements(att, "000001", QDate(2024, 4, 1), QDate(2024, 4, 1))[0].kind, StockRowKind::InitialStock);
    // Of these rows, only the manual entry counts as hand-made. Sale and invoice lines do not.
    EXPECT_TRUE(march[0].handMade());
    EXPECT_FALSE(march[1].handMade());
    EXPECT_FALSE(march[3].handMade());
}

// One entry and one exit through StockMovement, then an entry onto negative stock.
TEST(StockMovementTest, EntryAndExitWriteTheRowAndTheProduct) {
    TestDatabase db;
    AddProduct(db, "000012", 4, 4, 8);
    db.exec("insert into estfic (id, codigo, data, historico, entrada) "
            "values (gen_id(estfic, 1), '000012', '2024-01-01', 'Estoque Inicial', 10)");
    StockMovement mov(db.conn());

    // Entry of 10 at cost 6,00 over 10 already held at medio 4,00: (40 + 60) / 20 = 5,00, the
    // ordinary average. The book value is set apart from the price so both columns can be told
    // apart.
    StockMovementInput in = Entry("000012", 10, 6, 7.8);
    in.bookValue = R(7.5);
    const StockMovementResult r = mov.Record(in);
    EXPECT_DOUBLE_EQ(r.stockBefore, 10);
    EXPECT_DOUBLE_EQ(r.stockAfter, 20);
    EXPECT_FALSE(r.average.fromEntryCost);
    // The row takes the sale price as valor. With no history given it holds "->", and caixa stays
    // null, read here as -1.
    EXPECT_EQ(db.scalar("select codigo || '|' || valor || '|' || data || '|' || historico || '|' || saida || '|' || "
                        "entrada || '|' || coalesce(caixa, -1) from estfic where id = ?",
                        {r.id})
                  .toString(),
              "000012|7.80|2024-05-10|->|0.000|10.000|-1");
    // The product takes the new average as medio, the entry cost as custo, the price and book
    // value, the movement date as dataentrada and the validity. datasaida stays null after an
    // entry.
    EXPECT_EQ(db.scalar("select medio || '|' || custo || '|' || valor || '|' || cast(contabil as numeric(15,2)) || '|' || dataentrada || "
                        "'|' || validade || '|' || coalesce(datasaida, 'none') from produtos")
                  .toString(),
              "5.00|6.00|7.80|7.50|2024-05-10|2024-06-10|none");

    // kind is left at its default, which the assertions below show records an exit.
    StockMovementInput out;
    out.code = "000012";
    out.date = QDate(2024, 5, 11);
    out.history = "QUEBRA";
    out.quantity = 2.5;
    out.price = R(7.8);
    out.cost = R(99);  // an exit never takes a cost
    const StockMovementResult e = mov.Record(out);
    // 20 - 2.5 = 17.5, with the quantity written to three decimals.
    EXPECT_DOUBLE_EQ(e.stockAfter, 17.5);
    EXPECT_EQ(db.scalar("select historico || '|' || saida || '|' || entrada from estfic where id = ?", {e.id})
                  .toString(),
              "QUEBRA|2.500|0.000");
    // An exit leaves medio, custo, valor and contabil as the entry set them and only stamps
    // datasaida with its own date.
    EXPECT_EQ(db.scalar("select medio || '|' || custo || '|' || valor || '|' || cast(contabil as numeric(15,2)) || '|' || datasaida "
                        "from produtos")
                  .toString(),
              "5.00|6.00|7.80|7.50|2024-05-11");
    EXPECT_DOUBLE_EQ(CurrentStock(db.conn(), "000012"), 17.5);

    // Stock -5, entry of 5: the average becomes the entry's cost.
    AddProduct(db, "000013", 9, 9, 9);
    // An undated sale row of 5 leaves 000013 at -5 before the entry.
    db.exec("insert into estfic (codigo, saida, pedido, caixa, terminal) values ('000013', 5, 1, 1, 1)");
    // -5 + 5 = 0, so there is nothing to divide by: medio and custo both become the entry cost of
    // 7,00.
    const StockMovementResult neg = mov.Record(Entry("000013", 5, 7, 10));
    EXPECT_TRUE(neg.average.fromEntryCost);
    EXPECT_DOUBLE_EQ(neg.stockAfter, 0);
    EXPECT_EQ(db.scalar("select medio || '|' || custo from produtos where codigo = '000013'").toString(),
              "7.00|7.00");
}

// Every refusal and every failure inside Record leaves estfic empty and the product as AddProduct
// wrote it.
TEST(StockMovementTest, RefusalsAndFailuresWriteNothing) {
    TestDatabase db;
    AddProduct(db, "000001", 4, 4, 8);
    StockMovement mov(db.conn());
    // Also checks that dataentrada is still null, which a completed entry would have set.
    const auto untouched = [&] {
        EXPECT_EQ(db.scalar("select count(*) from estfic").toInt(), 0);
        EXPECT_EQ(db.scalar("select medio || '|' || custo || '|' || valor || '|' || coalesce(dataentrada, 'none') "
                            "from produtos")
                      .toString(),
                  "4.00|4.00|8.00|none");
    };

    // Figures and texts a second caller might hand over, whatever the window
    // lets through: each refused by the routine, naming the field.
    const struct {
        const char *name;
        std::function<void(StockMovementInput &)> change;
        QString message;
    } bad[] = {
        {"no such product", [](StockMovementInput &in) { in.code = "000099"; },
         "Produto 000099 não localizado: nada foi gravado."},
        {"code longer than any product's", [](StockMovementInput &in) { in.code = QString(31, '1'); },
         "Produto 1111111111111111111111111111111 não localizado.\nNada foi gravado."},
        {"quantity 0", [](StockMovementInput &in) { in.quantity = 0; }, "Informe uma quantidade maior que zero."},
        {"negative quantity", [](StockMovementInput &in) { in.quantity = -2; },
         "Informe uma quantidade maior que zero."},
        {"quantity beyond an item line's", [](StockMovementInput &in) { in.quantity = 100000; },
         "Quantidade inválida: informe de 0,001 a 99999,999.\nNada foi gravado."},
        {"quantity of eleven digits", [](StockMovementInput &in) { in.quantity = 99999999999; },
         "Quantidade inválida: informe de 0,001 a 99999,999.\nNada foi gravado."},
        {"quantity beyond the ledger", [](StockMovementInput &in) { in.quantity = 1e13; },
         "Quantidade inválida: informe de 0,001 a 99999,999.\nNada foi gravado."},
        {"negative cost", [](StockMovementInput &in) { in.cost = R(-3.5); },
         "Custo inválido: o custo não pode ser negativo.\nNada foi gravado."},
        {"negative sale price", [](StockMovementInput &in) { in.price = R(-1); },
         "Venda inválida: o preço de venda não pode ser negativo.\nNada foi gravado."},
        {"negative book value", [](StockMovementInput &in) { in.bookValue = R(-1); },
         "Valor Contabil inválido: o valor não pode ser negativo.\nNada foi gravado."},
        {"history longer than its column", [](StockMovementInput &in) { in.history = QString(121, 'X'); },
         "Historico longo demais: no máximo 120 caracteres.\nNada foi gravado."},
    };
    // Each case starts from a valid entry, breaks exactly one field, and must throw Refused with
    // the exact text.
    for (const auto &c : bad) {
        SCOPED_TRACE(c.name);
        StockMovementInput in = Entry("000001", 10, 6, 9);
        c.change(in);
        try {
            mov.Record(in);
            // Reached only if Record returned, meaning the bad input was written.
            ADD_FAILURE() << "not refused";
        } catch (const Refused &r) {
            EXPECT_EQ(r.message(), c.message);
        }
        untouched();
    }
    // An exit takes no cost: a negative one in its fields is no reason to refuse.
    StockMovementInput exit = Entry("000001", 1, -3, 8);
    exit.kind = MovementKind::Exit;
    EXPECT_NO_THROW(mov.Record(exit));
    // Undoes the accepted exit, row and datasaida, so the later untouched() checks start from the
    // seeded state again.
    db.exec("delete from estfic");
    db.exec("update produtos set datasaida = null");

    // A failure between the row and the product's update leaves neither.
    mov.afterLedgerRow = [] { throw std::runtime_error("disco cheio"); };
    EXPECT_THROW(mov.Record(Entry("000001", 10, 6, 9)), std::runtime_error);
    untouched();
    // The same with the database refusing the product's update.
    mov.afterLedgerRow = nullptr;
    // This trigger rejects any product update that sets custo to 6, so the entries below at cost 6
    // fail inside the database.
    db.exec("create exception E_RECUSA 'recusado'");
    db.exec("create trigger T_RECUSA for produtos before update as begin "
            "if (new.custo = 6) then exception E_RECUSA; end");
    // The database error reaches the caller as fb::Error, and the row already written is undone
    // with it.
    EXPECT_THROW(mov.Record(Entry("000001", 10, 6, 9)), fb::Error);
    untouched();
    // A history of exactly the column's width is written.
    StockMovementInput full = Entry("000001", 10, 7, 9);
    full.history = QString(120, 'X');
    EXPECT_NO_THROW(mov.Record(full));

    // The markup is stored and read back through the same object.
    mov.SaveMarkup(30);
    EXPECT_DOUBLE_EQ(mov.Markup(), 30);
}

// Every kind of row a writer leaves is listed with its kind and document
// columns, and can be corrected and deleted: the row's four fields alone
// change, its sale or invoice columns and every other row stay, the stock
// follows at once and the product's costs stay.
TEST(StockCorrectionTest, EveryKindOfRowIsListedCorrectedAndDeleted) {
    // Seeds one row of every kind for 000001, plus rows that must not be listed.
    TestDatabase db;
    AddProduct(db, "000001", 4, 4, 8);
    AddProduct(db, "000002");
    AddRows(db, "000001");
    // Manual exit: saida 2 on 2024-03-10, which sorts it second in the listing.
    db.exec("insert into estfic (id, codigo, data, historico, entrada, saida) "
            "values (gen_id(estfic, 1), '000001', '2024-03-10', 'QUEBRA', 0, 2)");
    // Gives the sale line a custo so a correction can be shown to keep it.
    db.exec("update estfic set custo = 2.5 where pedido = 77");
    // Not listed: a row before the period, another product's rows.
    db.exec("insert into estfic (id, codigo, data, historico, entrada) "
            "values (gen_id(estfic, 1), '000001', '2024-02-29', 'ANTES', 5)");
    // 000002 gets its own five rows. The final count proves neither correction nor delete reached
    // them.
    AddRows(db, "000002");
    StockCorrection cor(db.conn());
    fb::Attachment &att = db.conn();

    // Expected listing, in date order, with the document columns each kind carries. Zero stands
    // for an empty column.
    const struct {
        const char *name;
        StockRowKind kind;
        QDate date;
        double entrada, saida;
        int nfiscal, pedido, caixa;
    } kinds[] = {
        {"manual entry", StockRowKind::ManualEntry, QDate(2024, 3, 1), 10, 0, 0, 0, 0},
        {"manual exit", StockRowKind::ManualExit, QDate(2024, 3, 10), 0, 2, 0, 0, 0},
        {"sale line", StockRowKind::SaleLine, QDate(2024, 3, 15), 0, 3, 77, 77, 4},
        {"part of a kit sold", StockRowKind::SaleLine, QDate(2024, 3, 16), 0, 1, 0, 78, 4},
        {"supplier invoice line", StockRowKind::InvoiceLine, QDate(2024, 3, 31), 4, 0, 123, 0, 0},
        {"initial stock", StockRowKind::InitialStock, QDate(2024, 4, 1), 2, 0, 0, 0, 0},
    };
    // Both period ends are inclusive: the rows of 2024-03-01 and 2024-04-01 are listed, and the
    // 2024-02-29 row is not.
    const std::vector<StockRow> listed = cor.Rows("000001", QDate(2024, 3, 1), QDate(2024, 4, 1));
    ASSERT_EQ(listed.size(), std::size(kinds));
    for (size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(kinds[i].name);
        const StockRow &r = listed[i];
        EXPECT_GT(r.id, 0);
        EXPECT_EQ(r.code, "000001");
        EXPECT_EQ(r.kind, kinds[i].kind);
        EXPECT_EQ(r.date, kinds[i].date);
        EXPECT_DOUBLE_EQ(r.entrada, kinds[i].entrada);
        EXPECT_DOUBLE_EQ(r.saida, kinds[i].saida);
        EXPECT_EQ(r.nfiscal, kinds[i].nfiscal);
        EXPECT_EQ(r.pedido, kinds[i].pedido);
        EXPECT_EQ(r.caixa, kinds[i].caixa);
    }

    // ledger holds every row; others holds every row but one. untouched holds the columns a
    // correction must keep, which is all but data, historico, entrada and saida.
    const auto ledger = [&] { return support::RowTexts(db, "select * from estfic order by id"); };
    const auto others = [&](int id) { return support::RowTexts(db, "select * from estfic where id <> ? order by id", {id}); };
    const auto untouched = [&](int id) {
        return support::RowTexts(db, "select id, codigo, nfiscal, pedido, vendedor, valor, cliente, ccusto, caixa, "
                                     "vend, terminal, custo from estfic where id = ?", {id});
    };
    // Each row is corrected to the same date and quantities; the edit carries the row as listed.
    for (size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(kinds[i].name);
        const StockRow &r = listed[i];
        const QStringList rest = others(r.id), kept = untouched(r.id);
        const double stock = CurrentStock(att, "000001");
        const QString history = QStringLiteral("CORRIGIDO ") + kinds[i].name;
        cor.Correct({r.id, QDate(2024, 3, 20), history, 1.5, 0.25, r});
        EXPECT_EQ(db.scalar("select data || '|' || historico || '|' || entrada || '|' || saida from estfic "
                            "where id = ?", {r.id}).toString(),
                  "2024-03-20|" + history + "|1.500|0.250");
        EXPECT_EQ(untouched(r.id), kept);
        EXPECT_EQ(others(r.id), rest);
        // The stock drops the row's old net and adds the new one. For the manual entry that is
        // stock - 10 + 0 + 1.5 - 0.25.
        EXPECT_DOUBLE_EQ(CurrentStock(att, "000001"), stock - r.entrada + r.saida + 1.5 - 0.25);
    }
    // Corrections never touch the product's costs or price.
    EXPECT_EQ(db.scalar("select medio || '|' || custo || '|' || valor from produtos where codigo = '000001'")
                  .toString(),
              "4.00|4.00|8.00");

    // After the corrections each row holds 1.5 in and 0.25 out, so each delete lowers the stock by
    // 1.25 and removes only that row.
    for (size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(kinds[i].name);
        const QStringList rest = others(listed[i].id);
        const double stock = CurrentStock(att, "000001");
        cor.Delete(listed[i].id);
        EXPECT_EQ(ledger(), rest);
        EXPECT_DOUBLE_EQ(CurrentStock(att, "000001"), stock - 1.5 + 0.25);
    }
    EXPECT_TRUE(cor.Rows("000001", QDate(2024, 3, 1), QDate(2024, 4, 1)).empty());
    // Only the 2024-02-29 row of 5 remains for 000001.
    EXPECT_DOUBLE_EQ(CurrentStock(att, "000001"), 5);
    EXPECT_EQ(db.scalar("select count(*) from estfic where codigo = '000002'").toInt(), 5);
}

// What a second caller might hand over, whatever the window lets through:
// each refused with its message and nothing written. A row is named by its
// id alone, so an id that two rows share (nothing in the database keeps ids
// unique) changes neither.
TEST(StockCorrectionTest, RefusalsWriteNothing) {
    // Sets up a deleted id and a duplicated id next to a valid sale row.
    TestDatabase db;
    AddProduct(db, "000001", 4, 4, 8);
    AddRows(db, "000001");
    StockCorrection cor(db.conn());
    const int sale = db.scalar("select id from estfic where pedido = 77").toInt();
    // The AJUSTE row's id is taken and the row deleted, so the id names a row that is gone.
    const int gone = db.scalar("select id from estfic where historico = 'AJUSTE'").toInt();
    db.exec("delete from estfic where id = ?", {gone});
    // The invoice line takes the part row's id.
    const int shared = db.scalar("select id from estfic where pedido = 78").toInt();
    // The invoice line now has the part row's id, so two rows answer to it.
    db.exec("update estfic set id = ? where nfiscal = 123", {shared});
    // Ordering by historico as well keeps the two rows with one id in a fixed order, so snapshots
    // compare equal.
    const QStringList before = support::RowTexts(db, "select * from estfic order by id, historico");

    const QString negative = "Entrada e saída não podem ser negativas: nada foi alterado.";
    const QString tooBig = "Quantidade inválida (informe de 0 a 999999999999,999): nada foi alterado.";
    const QString goneText = "O lançamento não existe mais (excluído em outra estação).";
    const QString sharedText = "Há 2 lançamentos com este mesmo número (ID): nada foi alterado.";
    // A valid edit of the sale line. Each case changes one field of a copy.
    const StockCorrectionEdit good{sale, QDate(2024, 3, 20), "CORRIGIDO", 0, 1, MovementById(db.conn(), sale)};
    const struct {
        const char *name;
        std::function<void(StockCorrectionEdit &)> change;
        QString message;
        // Every refusal in this table carries NotFound, except the deleted row, which carries
        // Gone.
        Refused::Reason reason;
    } bad[] = {
        {"no row", [](StockCorrectionEdit &e) { e.id = 0; }, "Nenhum lançamento escolhido: nada foi alterado.",
         Refused::Reason::NotFound},
        {"invalid date", [](StockCorrectionEdit &e) { e.date = QDate(); }, "Data inválida: nada foi alterado.",
         Refused::Reason::NotFound},
        {"history longer than its column", [](StockCorrectionEdit &e) { e.history = QString(121, 'X'); },
         "Historico longo demais (no máximo 120 caracteres): nada foi alterado.", Refused::Reason::NotFound},
        {"negative entry", [](StockCorrectionEdit &e) { e.entrada = -1; }, negative, Refused::Reason::NotFound},
        {"negative exit", [](StockCorrectionEdit &e) { e.saida = -0.5; }, negative, Refused::Reason::NotFound},
        {"both negative", [](StockCorrectionEdit &e) { e.entrada = e.saida = -2; }, negative,
         Refused::Reason::NotFound},
        {"entry beyond a row", [](StockCorrectionEdit &e) { e.entrada = 1e12; }, tooBig, Refused::Reason::NotFound},
        {"exit that is no number", [](StockCorrectionEdit &e) { e.saida = std::nan(""); }, tooBig,
         Refused::Reason::NotFound},
        {"a row deleted meanwhile", [&](StockCorrectionEdit &e) { e.id = gone; }, goneText, Refused::Reason::Gone},
        {"an id two rows share", [&](StockCorrectionEdit &e) { e.id = shared; }, sharedText,
         Refused::Reason::NotFound},
    };
    // Each case must throw with the exact message and reason, then leave every estfic row as it
    // was.
    for (const auto &c : bad) {
        SCOPED_TRACE(c.name);
        StockCorrectionEdit e = good;
        c.change(e);
        try {
            cor.Correct(e);
            ADD_FAILURE() << "not refused";
        } catch (const Refused &r) {
            EXPECT_EQ(r.message(), c.message);
            EXPECT_EQ(r.reason(), c.reason);
        }
        EXPECT_EQ(support::RowTexts(db, "select * from estfic order by id, historico"), before);
    }
    // Delete refuses the same missing, deleted and shared ids with the same texts.
    const struct {
        int id;
        QString message;
    } badDeletes[] = {{0, "Nenhum lançamento escolhido: nada foi alterado."}, {gone, goneText}, {shared, sharedText}};
    for (const auto &c : badDeletes) {
        SCOPED_TRACE(c.id);
        try {
            cor.Delete(c.id);
            ADD_FAILURE() << "not refused";
        } catch (const Refused &r) {
            EXPECT_EQ(r.message(), c.message);
        }
        EXPECT_EQ(support::RowTexts(db, "select * from estfic order by id, historico"), before);
    }
    // A history of exactly the column's width, and the largest quantity a row holds, are written.
    EXPECT_NO_THROW(
        cor.Correct({sale, QDate(2024, 3, 20), QString(120, 'X'), 0, kMaxLedgerQuantity, MovementById(db.conn(), sale)}));
    EXPECT_DOUBLE_EQ(db.scalar("select saida from estfic where id = ?", {sale}).toDouble(), kMaxLedgerQuantity);
}

// A sale whose ledger rows were corrected or deleted is cancelled as any
// other: the cancellation removes the rows of the sale still there, the
// invoice of the same number stays, and the stock is back where it stood
// before the sale. The correction itself touched nothing but the ledger.
class StockCorrectionSaleTest : public support::SaleFixture {
protected:
    StockCorrectionSaleTest() {
        AddProducts({{"40", "COMBO", 20.00, 0, "S"}});
        AddCombo();
    }
};

// Sells the combo and two soft drinks, edits the sale's rows, then cancels the sale.
TEST_F(StockCorrectionSaleTest, ASaleWithCorrectedOrDeletedRowsIsStillCancelledWhole) {
    const QDate day(2026, 5, 2);
    // Net stock per code over all estfic rows, compared before the sale and after the
    // cancellation.
    const auto stock = [this] {
        return Rows("select codigo, sum(coalesce(entrada, 0) - coalesce(saida, 0)) from estfic group by codigo "
                    "order by codigo");
    };
    const QStringList stockBefore = stock();
    int sale = 0;
    {
        // The sale is written in one transaction: a drawn number, a payment row, a header, an
        // extra, the combo line and a line of two drinks, then commit.
        fb::Transaction tra(db.conn());
        closing::SaleWriter w(db.conn(), tra);
        w.stamp.number = sale = w.DrawSaleNumber();
        w.stamp.date = day;
        w.stamp.cash = support::OrderSeed::kCashNumber;
        w.stamp.terminal = 1;
        w.stamp.customer = 1;
        w.PaymentRow("01", 1, "CLIENTE", day, day, 3, Money::fromCents(3000));
        closing::SaleHeader h;
        h.tipo = 1;
        h.cliente = "CLIENTE";
        h.valor = Money::fromCents(3000);
        h.vendedor = 3;
        h.nomecomanda = "MESA 2";
        w.Header(h);
        w.Extra(1, Money::fromCents(300), 3);
        const closing::IssueTexts texts;
        w.Issue({"*40", "COMBO", 1, Money::fromCents(2000), 3}, texts);
        w.Issue({"10", "REFRIGERANTE LATA", 2, Money::fromCents(500), 3}, texts);
        tra.commit();
    }
    // An incoming invoice row whose nfiscal equals the sale number, which the cancellation must
    // leave in place.
    db.exec("insert into estfic (codigo, data, historico, entrada, nfiscal, valor) "
            "values ('10', ?, 'NF ENTRADA', 24, ?, 2.5)", {day, sale});
    // Snapshot of the tables the correction must not touch.
    const auto saleTables = [this] {
        QStringList all;
        for (const char *table : {"fatura", "recarq", "servico", "produtos", "kitprod", "excluidos"})
            all << Rows(QStringLiteral("select * from %1 order by id").arg(QLatin1String(table)));
        return all;
    };
    const QStringList tablesBefore = saleTables();

    // The soft drinks sold alone: 2 become 1, on another day; the kit's chips: deleted.
    StockCorrection cor(db.conn());
    int drinks = 0, chips = 0;
    // The drinks line is picked by nfiscal, because the kit's own drink rows carry only pedido and
    // would otherwise match.
    for (const StockRow &r : cor.Rows("10", day, day))
        if (r.kind == StockRowKind::SaleLine && r.nfiscal == sale)
            drinks = r.id;
    // The kit's chips row has no nfiscal, so it is found by pedido.
    for (const StockRow &r : cor.Rows("30", day, day))
        if (r.kind == StockRowKind::SaleLine && r.pedido == sale)
            chips = r.id;
    ASSERT_NE(drinks, 0);
    ASSERT_NE(chips, 0);
    // The drinks line moves to the next day and drops from 2 to 1 out.
    cor.Correct({drinks, day.addDays(1), "DEVOLVEU 1", 0, 1, MovementById(db.conn(), drinks)});
    cor.Delete(chips);
    EXPECT_EQ(saleTables(), tablesBefore);

    finance::SaleCancelRequest r;
    r.saleText = QString::number(sale);
    // The sale is named by its number as text, as a user would type it.
    const finance::CancelledSale c = finance::CancelSale(db.conn(), r);
    EXPECT_EQ(c.stockRows, 3);  // the kit's drinks, the kit, the drinks corrected
    EXPECT_EQ(c.paymentRows, 1);
    // No row of the sale survives, edited or not.
    EXPECT_EQ(db.scalar("select count(*) from estfic where pedido = ?", {sale}).toInt(), 0);
    EXPECT_EQ(Rows("select historico, entrada from estfic where nfiscal = ?", {sale}),
              QStringList{"NF ENTRADA|24.000"});
    for (const char *sql : {"select count(*) from fatura where nota = ?", "select count(*) from recarq where nfiscal = ?",
                            "select count(*) from servico where controle = ?"})
        EXPECT_EQ(db.scalar(QString::fromLatin1(sql), {sale}).toInt(), 0) << sql;
    // The cancellation leaves exactly one row in excluidos.
    EXPECT_EQ(Count("excluidos"), 1);
    // Removing the invoice row added after stockBefore shows the stock is back where it stood
    // before the sale.
    db.exec("delete from estfic where nfiscal = ? and entrada is not null", {sale});
    EXPECT_EQ(stock(), stockBefore);
}

// After the upgrade, both current and legacy databases have exactly one estfic index with codigo
// as its first column, so a current database does not get a second.
TEST(StockLedger, OlderDatabasesGetTheLedgerCodeIndex) {
    for (const auto kind : {TestDatabase::Kind::Current, TestDatabase::Kind::Legacy}) {
        TestDatabase db(kind);
        UpgradeSchema();
        // One index leads with the code (the waiter's sales index holds it
        // further on).
        EXPECT_EQ(db.scalar("select count(*) from rdb$index_segments s join rdb$indices i "
                            "on i.rdb$index_name = s.rdb$index_name "
                            "where i.rdb$relation_name = 'ESTFIC' and s.rdb$field_name = 'CODIGO' "
                            "and s.rdb$field_position = 0")
                      .toInt(),
                  1);
    }
}

// The kept totals are only a shortcut to the ledger: after entries, sales,
// corrections, a cancellation, a product's row moved to another code, a
// failed movement and a rolled-back delete, on either side of the cut,
// every product's stock read through them equals its rows' own sum, one
// product at a time and all at once; so does its stock before a date (the
// stock card's opening balance), read without a transaction, in a snapshot
// and in a read-committed one: the sum of its rows dated before it, rows
// without a date (on either side of the cut) in none. A rebuild while a
// transaction is still writing rows gives up and leaves them exact.
TEST(StockLedger, KeptTotalsEqualTheLedger) {
    // Five products with no rows to begin with.
    TestDatabase db;
    fb::Attachment &att = db.conn();
    const QStringList codes = {"000001", "000002", "000003", "000004", "000005"};
    for (const QString &code : codes)
        AddProduct(db, code, 4, 4, 8);
    // Direct sum over every row of a code, undated rows included: the figure every reader must
    // match.
    const auto ledger = [&](const QString &code) {
        return db.scalar("select coalesce(sum(entrada), 0) - coalesce(sum(saida), 0) from estfic where codigo = ?",
                         {code})
            .toDouble();
    };
    // Each reader is compared with direct SQL sums; step names the moment for the failure
    // messages.
    const auto check = [&](const char *step) {
        const QHash<QString, double> all = CurrentStocks(att);
        for (const QString &code : codes) {
            EXPECT_DOUBLE_EQ(CurrentStock(att, code), ledger(code)) << step << " " << code.toStdString();
            EXPECT_DOUBLE_EQ(all.value(code), ledger(code)) << step << " " << code.toStdString();
            // Opened per code and never committed, so CurrentStock is also read inside an open
            // transaction.
            fb::Transaction writer(att);
            EXPECT_DOUBLE_EQ(CurrentStock(att, code, &writer), ledger(code)) << step << " " << code.toStdString();
        }
        // A period's stocks: before it, its entries and exits (rows before,
        // within and after it; undated rows in no period).
        const QDate from(2024, 3, 15), to(2024, 4, 30);
        // p.before must equal StockBefore(from); entrada and saida are sums of rows dated from..to
        // inclusive. StocksOn(to) must equal the stock before the following day.
        const QHash<QString, PeriodStock> period = PeriodStocks(att, from, to);
        const QHash<QString, double> onDay = StocksOn(att, to);
        for (const QString &code : codes) {
            const PeriodStock p = period.value(code);
            EXPECT_DOUBLE_EQ(p.before, StockBefore(att, code, from)) << step << " " << code.toStdString();
            EXPECT_DOUBLE_EQ(p.entrada, db.scalar("select coalesce(sum(entrada), 0) from estfic where codigo = ? "
                                                  "and data between ? and ?", {code, from, to}).toDouble())
                << step << " " << code.toStdString();
            EXPECT_DOUBLE_EQ(p.saida, db.scalar("select coalesce(sum(saida), 0) from estfic where codigo = ? "
                                                "and data between ? and ?", {code, from, to}).toDouble())
                << step << " " << code.toStdString();
            EXPECT_DOUBLE_EQ(onDay.value(code), StockBefore(att, code, to.addDays(1)))
                << step << " " << code.toStdString();
        }
        // The stock before a date against the sum of every earlier row.
        for (const QDate &date : {QDate(2000, 1, 1), QDate(2024, 3, 1), QDate(2024, 3, 16), QDate(2024, 4, 1),
                                  QDate(2024, 5, 11), QDate(2024, 5, 12), QDate(2030, 1, 1)}) {
            fb::SnapshotTransaction snapshot(att);
            // Each StockBefore below is read without a transaction, in the snapshot, and in this
            // second transaction opened with true.
            fb::Transaction committed(att, true);
            for (const QString &code : codes) {
                const double earlier =
                    db.scalar("select coalesce(sum(entrada), 0) - coalesce(sum(saida), 0) from estfic "
                              "where codigo = ? and data < ?",
                              {code, date})
                        .toDouble();
                const std::string where = std::string(step) + " " + code.toStdString() + " " +
                                          date.toString(Qt::ISODate).toStdString();
                EXPECT_DOUBLE_EQ(StockBefore(att, code, date), earlier) << where;
                EXPECT_DOUBLE_EQ(StockBefore(att, code, date, &snapshot), earlier) << where;
                EXPECT_DOUBLE_EQ(StockBefore(att, code, date, &committed), earlier) << where;
            }
        }
    };
    // A sale row dated 2024-05-11, with nfiscal and pedido both set to number.
    const auto sale = [&](const QString &code, double quantity, int number) {
        db.exec("insert into estfic (codigo, data, historico, saida, valor, nfiscal, pedido, vendedor, cliente, "
                "caixa, terminal) values (?, '2024-05-11', 'Cli: 1', ?, 5, ?, ?, 1, 1, 4, 1)",
                {code, quantity, number, number});
    };
    StockMovement mov(att);
    StockCorrection cor(att);

    AddRows(db, "000001");
    AddRows(db, "000002");
    // Entry through StockMovement, so 000003 gets a row and a product update.
    mov.Record(Entry("000003", 20, 5));
    sale("000003", 2.5, 200);
    // Rows without a date, to be at or below the cut.
    db.exec("insert into estfic (id, codigo, historico, entrada) values (gen_id(estfic, 1), '000001', 'SEM DATA', 6)");
    db.exec("insert into estfic (id, codigo, historico, saida) values (gen_id(estfic, 1), '000003', 'SEM DATA', 2)");
    // Before any rebuild, the readers must already equal the plain sums.
    check("before any totals");
    // The rebuild keeps one estsaldo row per code that has rows: 000001, 000002 and 000003.
    ASSERT_TRUE(RebuildStockTotals(att));
    EXPECT_EQ(db.scalar("select count(*) from estsaldo").toInt(), 3);
    check("totals just made");

    // Rows above the cut.
    mov.Record(Entry("000004", 7.125, 5));
    sale("000004", 1, 201);
    sale("000001", 0.5, 202);
    db.exec("insert into estfic (id, codigo, historico, entrada) values (gen_id(estfic, 1), '000001', 'SEM DATA', 9)");
    check("sales and entries above the cut");

    // Rows at or below the cut changed, moved and removed.
    const int manual = db.scalar("select min(id) from estfic where codigo = '000001' and historico = 'AJUSTE'").toInt();
    cor.Correct({manual, QDate(2024, 3, 2), "AJUSTE CORRIGIDO", 8, 1, MovementById(db.conn(), manual)});
    const int initial = db.scalar("select id from estfic where codigo = '000002' and historico = 'Estoque Inicial'")
                            .toInt();
    cor.Delete(initial);
    // The row's quantity must leave 000002 and count under 000005.
    db.exec("update estfic set codigo = '000005' where codigo = '000002' and historico = 'AJUSTE'");
    db.exec("delete from estfic where nfiscal = 77");  // a sale cancelled
    db.exec("update estfic set caixa = 0");             // the maintenance reset: no quantity changes
    // A row without a date below the cut changed; one dated loses its date.
    db.exec("update estfic set saida = 4 where codigo = '000003' and historico = 'SEM DATA'");
    // A dated row loses its date, so from here on it counts in the current stock but in no
    // StockBefore.
    db.exec("update estfic set data = null where codigo = '000001' and historico = 'parte'");
    check("corrections and a cancellation below the cut");

    // Nothing of a failed movement or a rolled-back delete counts.
    mov.afterLedgerRow = [] { throw std::runtime_error("disco cheio"); };
    EXPECT_THROW(mov.Record(Entry("000003", 10, 6)), std::runtime_error);
    mov.afterLedgerRow = nullptr;
    {
        // The transaction ends without commit, so the delete is undone.
        fb::Transaction tra(att);
        att.execute("delete from estfic where codigo = '000003'", {}, &tra);
    }
    check("a failed movement and a rolled-back delete");

    // A transaction still writing when a rebuild starts: it gives up.
    {
        // While this transaction holds an uncommitted row, the rebuild (given 100 as its second
        // argument) returns false. After the commit the figures must still be exact.
        fb::Transaction writing(att);
        att.execute("insert into estfic (id, codigo, data, historico, entrada) "
                    "values (gen_id(estfic, 1), '000005', '2024-05-12', 'AJUSTE', 3)",
                    {}, &writing);
        EXPECT_FALSE(RebuildStockTotals(att, 100));
        writing.commit();
    }
    check("a rebuild given up");
    ASSERT_TRUE(RebuildStockTotals(att));
    // After a full rebuild, estsaldo_ajuste is empty.
    EXPECT_EQ(db.scalar("select count(*) from estsaldo_ajuste").toInt(), 0);
    // A delete and a sale after the rebuild must both reach the totals.
    cor.Delete(db.scalar("select max(id) from estfic where codigo = '000005'").toInt());
    sale("000005", 1, 203);
    check("rebuilt again, then changed");
}

// A database made before the kept totals gets them from the upgrade, and
// until they are made its stock figures are the ledger's sums.
TEST(StockLedger, OlderDatabasesGetTheKeptTotals) {
    // A legacy database, seeded by hand before any upgrade.
    TestDatabase db(TestDatabase::Kind::Legacy);
    fb::Attachment &att = db.conn();
    // Created here so the inserts below can draw ids from gen_id(estfic, 1).
    db.exec("create generator estfic");
    db.exec("insert into estfic (id, codigo, data, historico, entrada) "
            "values (gen_id(estfic, 1), '000001', '2024-03-01', 'AJUSTE', 10)");
    db.exec("insert into estfic (id, codigo, data, historico, saida, nfiscal, pedido, caixa) "
            "values (gen_id(estfic, 1), '000001', '2024-03-02', 'Cli: 1', 3, 77, 77, 4)");
    // Before the upgrade the readers give the plain sum: 10 - 3 = 7.
    EXPECT_DOUBLE_EQ(CurrentStock(att, "000001"), 7);
    EXPECT_DOUBLE_EQ(CurrentStocks(att).value("000001"), 7);
    // Before the upgrade the rebuild returns false.
    EXPECT_FALSE(RebuildStockTotals(att));
    UpgradeSchema();
    // After the upgrade but before a rebuild, the figure is still the sum.
    EXPECT_DOUBLE_EQ(CurrentStocks(att).value("000001"), 7);
    ASSERT_TRUE(RebuildStockTotals(att));
    // Once rebuilt, deleting the sale row must raise both readers to 10.
    db.exec("delete from estfic where nfiscal = 77");
    EXPECT_DOUBLE_EQ(CurrentStock(att, "000001"), 10);
    EXPECT_DOUBLE_EQ(CurrentStocks(att).value("000001"), 10);
}
