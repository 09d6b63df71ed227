/*
 * Tests ProductStore, with a fresh TestDatabase in each case so no rows carry over. It covers code
 * normalisation and proposal, creating a product once, a proposed code taken meanwhile, dropping
 * products left unsaved, saving edits together with the size names, padding of size names,
 * refusing deletion when there is history, stock rows, accompaniments, posted columns and the
 * pizza option. The helpers write rows straight into produtos, catch the Refused an operation
 * throws, and read one column by product code.
 */
#include "catalog/ProductStore.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <functional>

using catalog::ProductStore;
using catalog::Refused;

namespace {

// Inserts the row with plain SQL, bypassing ProductStore, taking the id from the produtos
// generator with composicao 'N'; the price defaults to 0, so every product added here has a
// non-null valor.
void AddProduct(TestDatabase &db, const QString &code, const QString &name, double price = 0) {
    db.exec(QStringLiteral("insert into produtos (id, codigo, nome, valor, composicao) "
                           "values (gen_id(produtos, 1), ?, ?, ?, 'N')"),
            {code, name, price});
}

// Returns the Refused thrown by the operation, or nullopt when it returns normally; any other
// exception, such as fb::Error, is not caught and fails the test instead of counting as a refusal.
std::optional<Refused> RefusalOf(const std::function<void()> &operation) {
    try {
        operation();
    } catch (const Refused &r) {
        return r;
    }
    return std::nullopt;
}

QVariant Column(TestDatabase &db, const QString &code, const char *column) {
    // The column name is spliced into the SQL text, so only literal column names belong here; a
    // code with no row yields a null QVariant.
    return db.scalar(QStringLiteral("select %1 from produtos where codigo = ?").arg(QLatin1String(column)), {code});
}

} // namespace

TEST(ProductStore, CodesNormalizedAndProposed) {
    // A short numeric code is padded with zeros to six digits ("7" becomes "000007"); a longer
    // code or one with letters is returned unchanged.
    EXPECT_EQ(ProductStore::NormalizedCode("7"), "000007");
    EXPECT_EQ(ProductStore::NormalizedCode("1234567"), "1234567");
    EXPECT_EQ(ProductStore::NormalizedCode("ABC"), "ABC");

    struct Case {
        QStringList codes;
        const char *proposed;
    };
    // With no products the first proposal is "000001"; the other two cases show that the proposal
    // follows the code that sorts last as text, not the greatest number.
    const Case cases[] = {
        {{}, "000001"},
        {{"000099", "99"}, "000100"},   // "99" sorts last in text order
        {{"000099", "A1"}, ""},         // A1 sorts last and is no number
    };
    for (const Case &c : cases) {
        // The trace label is the expected code, which is empty for the third case.
        SCOPED_TRACE(c.proposed);
        TestDatabase db;
        for (const QString &code : c.codes)
            AddProduct(db, code, "P" + code);
        // A store is built on the case's own database, so earlier cases cannot change the
        // proposal.
        EXPECT_EQ(ProductStore(db.conn()).NextCode(), QString::fromUtf8(c.proposed));
    }
}

TEST(ProductStore, CreatedOnceAndFoundByItsFirstRow) {
    TestDatabase db;
    ProductStore store(db.conn());
    EXPECT_FALSE(store.Find("000012").has_value());
    store.Create("000012");
    // The count below proves that the second Create inserted no second row for the same code.
    store.Create("000012");  // created meanwhile at another workstation: not twice
    EXPECT_EQ(db.scalar("select count(*) from produtos where codigo = '000012' and composicao = 'N'").toInt(), 1);
    const std::optional<catalog::StoredProduct> found = store.Find("000012");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->code, "000012");
    EXPECT_GT(found->id, 0);
    // The columns map is keyed by upper-case column name.
    EXPECT_EQ(found->columns.value("COMPOSICAO").toString(), "N");
    // With only one product, FirstCode(false) is expected to give that product's code.
    EXPECT_EQ(store.FirstCode(false), "000012");
}

// "&Novo" at two workstations proposes one code: the one that creates its
// product second gets the next code, never the other's product.
TEST(ProductStore, AProposedCodeTakenMeanwhileMovesToTheNextFreeOne) {
    TestDatabase db;
    AddProduct(db, "000009", "CHA");
    ProductStore store(db.conn());
    // The only code is 000009, so the proposal is 000009 + 1 = 000010.
    const QString proposed = store.NextCode();
    ASSERT_EQ(proposed, "000010");
    EXPECT_EQ(store.CreateProposed(proposed), "000010");  // the other workstation's
    // The same proposal passed again finds 000010 taken and moves on to 000011; the listing then
    // shows no duplicate 000010.
    EXPECT_EQ(store.CreateProposed(proposed), "000011");
    EXPECT_EQ(db.scalar("select list(codigo, ',') from (select codigo from produtos order by codigo)").toString(),
              "000009,000010,000011");
}

// A product created and left without a name and a price goes; one with
// either, or with a ledger row, stays.
TEST(ProductStore, OnlyAProductLeftAsCreatedIsDropped) {
    const struct {
        const char *what;
        const char *fill;   // run on the created product (code 000020), or null
        bool dropped;
    } cases[] = {
        {"as created", nullptr, true},
        {"a blank name", "update produtos set nome = '  '", true},
        {"a name", "update produtos set nome = 'SUCO'", false},
        {"a price", "update produtos set valor = 0", false},
        {"a ledger row", "insert into estfic (id, codigo, entrada) values (gen_id(estfic, 1), '000020', 0)", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestDatabase db;
        ProductStore store(db.conn());
        // Create returns true when it inserted the row; the case would be meaningless if the
        // product already existed.
        ASSERT_TRUE(store.Create("000020"));
        if (c.fill)
            db.exec(QString::fromLatin1(c.fill));
        // DropUnsaved takes the product id and reports whether it deleted. A name of only spaces
        // still counts as no name, while valor = 0 counts as a price, so the presence of a value
        // decides the case, not its amount.
        EXPECT_EQ(store.DropUnsaved(store.Find("000020")->id), c.dropped);
        // The product must be findable afterwards exactly when it was not dropped.
        EXPECT_EQ(store.Find("000020").has_value(), !c.dropped);
    }
}

TEST(ProductStore, SaveWritesTheProductAndTheSizeNamesTogether) {
    TestDatabase db;
    AddProduct(db, "000001", "CAFE", 4.5);
    db.exec("update produtos set unidade = 'UN', locacao = 'A-1', clas = '2' where codigo = '000001'");
    ProductStore store(db.conn());

    // The edits carry what was read (read, sizeNamesRead) beside the new values, so Save has the
    // state it was built from to compare against.
    catalog::ProductEdits e;
    e.code = "000001";
    e.read = store.Find("000001")->Read();
    e.sizeNamesRead = store.SizeNames();
    e.name = "CAFE EXPRESSO";
    e.unit = " ";          // blank: kept
    e.location = "";       // blank: kept
    e.minimum = 2.5;
    e.keepApart = true;
    e.scale = true;
    // 6.755 is expected to come back as 676 cents, which pins down how Money::fromDouble rounds
    // this value.
    e.price = Money::fromDouble(6.755);
    e.cost = Money::fromCents(120);
    e.sizeNames = {"GIGANTE", "NORMAL", "GRANDE", "PEQUENA", "BROTINHO"};
    store.Save(e);
    EXPECT_EQ(Column(db, "000001", "NOME").toString(), "CAFE EXPRESSO");
    EXPECT_EQ(Column(db, "000001", "UNIDADE").toString(), "UN");
    EXPECT_EQ(Column(db, "000001", "LOCACAO").toString(), "A-1");
    EXPECT_EQ(Column(db, "000001", "CLAS").toString(), "2");
    // Both flags are stored as 'S', so the two columns together read "SS".
    EXPECT_EQ(Column(db, "000001", "JUNTAR").toString() + Column(db, "000001", "BALANCA").toString(), "SS");
    // The stored double is converted back through Money so the comparison is in whole cents.
    EXPECT_EQ(Money::fromDouble(Column(db, "000001", "VALOR").toDouble()), Money::fromCents(676));
    EXPECT_EQ(Money::fromDouble(Column(db, "000001", "CUSTO").toDouble()), Money::fromCents(120));
    EXPECT_TRUE(Column(db, "000001", "CUBAGEM").isNull());  // not given: left as it was
    // The size names written by the same Save come back in the given order.
    EXPECT_EQ(store.SizeNames(), QStringList({"GIGANTE", "NORMAL", "GRANDE", "PEQUENA", "BROTINHO"}));

    // A size name the database refuses leaves the product as it was.
    db.exec("alter table moeda add constraint MOEDA_TESTE check (local <> 'RECUSADO')");
    // Reread before the next Save so that the comparison state matches the row as it now stands.
    e.read = store.Find("000001")->Read();
    e.sizeNamesRead = store.SizeNames();
    e.name = "OUTRO";
    e.sizeNames[4] = "RECUSADO";
    // The check constraint makes the size-name write fail; because the product name below stays
    // unchanged, the product update and the size names are committed or rolled back together.
    EXPECT_THROW(store.Save(e), fb::Error);
    EXPECT_EQ(Column(db, "000001", "NOME").toString(), "CAFE EXPRESSO");

    // Deleted at another workstation: refused, nothing written.
    e.sizeNames[4] = "BROTO";
    // Deleting every product stands in for a removal at another workstation between reading and
    // saving.
    db.exec("delete from produtos");
    const std::optional<Refused> gone = RefusalOf([&] { store.Save(e); });
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ(gone->reason(), Refused::Reason::Gone);
    EXPECT_EQ(gone->message(), "O produto 000001 não existe mais: foi excluído em outra estação.\nNada foi gravado.");
    // The fifth size name is still BROTINHO, not BROTO, so a Gone refusal also leaves the size
    // names unwritten.
    EXPECT_EQ(db.scalar("select local from moeda where moeda = 5").toString(), "BROTINHO");
}

TEST(ProductStore, SizeNamesRepeatTheLastWhenFewerThanFive) {
    TestDatabase db;
    db.exec("delete from moeda where moeda > 2");
    // Only moeda 1 and 2 remain, so the second name, "NORMAL", is repeated until there are five
    // entries.
    EXPECT_EQ(ProductStore(db.conn()).SizeNames(), QStringList({"FAMILIA", "NORMAL", "NORMAL", "NORMAL", "NORMAL"}));
    db.exec("delete from moeda");
    // An empty moeda table gives an empty list; there is nothing to repeat.
    EXPECT_TRUE(ProductStore(db.conn()).SizeNames().isEmpty());
}

TEST(ProductStore, DeletionKeepsEveryProductWithHistory) {
    struct Case {
        const char *row;   // the ledger row's columns after CODIGO, DATA, HISTORICO
        bool kept;
    };
    const Case cases[] = {
        {"entrada = 8", true},
        {"saida = 1", true},
        {"entrada = 0, nfiscal = 10", true},
        {"entrada = 0, pedido = 3", true},
        {"entrada = 0, caixa = 1", true},
        {"entrada = 0", false},   // an initial stock of 0 moved nothing
        {"", false},              // a blank row neither
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        TestDatabase db;
        AddProduct(db, "000001", "CAFE");
        // Each case starts from a ledger row that has only CODIGO, DATA and HISTORICO set; the
        // update then gives it the case's columns.
        db.exec("insert into estfic (id, codigo, data, historico) values (gen_id(estfic, 1), '000001', current_date, "
                "'Estoque Inicial')");
        // An empty row text skips the update and leaves the blank row as inserted.
        if (*c.row)
            db.exec(QStringLiteral("update estfic set %1").arg(QLatin1String(c.row)));
        ProductStore store(db.conn());
        const int id = store.Find("000001")->id;
        const std::optional<Refused> r = RefusalOf([&] { store.Delete("000001", id); });
        // A refusal happens exactly when the product is kept; when it is not kept, the count below
        // shows its ledger row is deleted too.
        EXPECT_EQ(r.has_value(), c.kept);
        if (r) {
            EXPECT_EQ(r->reason(), Refused::Reason::HasHistory);
            EXPECT_EQ(r->message(), "O produto 000001 tem movimento de estoque ou vendas registradas\n"
                                    "e não pode ser excluído: o histórico seria perdido.");
            // CheckDelete refuses in the same case without deleting anything; the counts below
            // still see the product.
            EXPECT_EQ(RefusalOf([&] { store.CheckDelete("000001"); }).has_value(), true);
        }
        EXPECT_EQ(db.scalar("select count(*) from produtos").toInt(), c.kept ? 1 : 0);
        EXPECT_EQ(db.scalar("select count(*) from estfic").toInt(), c.kept ? 1 : 0);
    }

    // A sale written after the question keeps the product all the same.
    TestDatabase db;
    AddProduct(db, "000002", "PAO");
    ProductStore store(db.conn());
    // CheckDelete passes here because there is no ledger row yet; the sale inserted next must
    // still stop Delete, so Delete checks again itself instead of relying on the earlier answer.
    store.CheckDelete("000002");
    db.exec("insert into estfic (id, codigo, data, historico, saida, caixa) "
            "values (gen_id(estfic, 1), '000002', current_date, 'Cli: 1', 1, 1)");
    EXPECT_TRUE(RefusalOf([&] { store.Delete("000002", store.Find("000002")->id); }).has_value());
    EXPECT_EQ(db.scalar("select count(*) from produtos").toInt(), 1);
}

TEST(ProductStore, StockRowsAccompanimentsAndPostedColumns) {
    TestDatabase db;
    AddProduct(db, "000003", "SUCO", 5);
    ProductStore store(db.conn());
    EXPECT_FALSE(store.HasStockRows("000003"));
    // The initial stock is written as an entrada with historico 'Estoque Inicial' and the given
    // date, as the select below confirms.
    store.AddInitialStock("000003", 12.5, QDate(2026, 3, 1));
    EXPECT_TRUE(store.HasStockRows("000003"));
    db.exec("insert into estfic (id, codigo, saida) values (gen_id(estfic, 1), '000003', 2)");
    // Stock is entries less exits: 12.5 − 2 = 10.5.
    EXPECT_DOUBLE_EQ(store.Stock("000003"), 10.5);
    EXPECT_EQ(db.scalar("select historico || '|' || data from estfic where entrada = 12.5").toString(),
              "Estoque Inicial|2026-03-01");
    // The initial stock of a product deleted meanwhile (at another
    // workstation) is refused and writes nothing.
    const std::optional<Refused> gone = RefusalOf([&] { store.AddInitialStock("000004", 3, QDate(2026, 3, 1)); });
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ(gone->reason(), Refused::Reason::Gone);
    EXPECT_EQ(gone->message(), "O produto 000004 não existe mais: foi excluído em outra estação.\n"
                               "O estoque inicial não foi gravado.");
    EXPECT_EQ(db.scalar("select count(*) from estfic where codigo = '000004'").toInt(), 0);

    store.AddAccompaniment("000003", "GELO");
    store.AddAccompaniment("000003", "LIMAO");
    // Accompaniments come back in the order they were added, each with its own id.
    QVector<catalog::Accompaniment> lines = store.Accompaniments("000003");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].text, "LIMAO");
    // Deletion goes by the line id, not by the text.
    store.DeleteAccompaniment(lines[0].id);
    lines = store.Accompaniments("000003");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].text, "LIMAO");

    const int id = store.Find("000003")->id;
    // PostColumns takes the id, the code, the row as read and the column values; a null QVariant
    // for CUBAGEM is passed as a value to write.
    store.PostColumns(id, "000003", store.Find("000003")->Read(), {{"NOME", "SUCO DE UVA"}, {"CUBAGEM", QVariant()}});
    EXPECT_EQ(Column(db, "000003", "NOME").toString(), "SUCO DE UVA");
    // Besides the given columns, posting sets IPI to kPostedMark.
    EXPECT_EQ(Column(db, "000003", "IPI").toInt(), ProductStore::kPostedMark);

    store.SetPizzaOption(true);
    EXPECT_TRUE(store.PizzaOption());
    store.SetPizzaOption(false);
    EXPECT_FALSE(store.PizzaOption());
    // The option is kept in empresa.venda, which holds 1 after SetPizzaOption(false).
    EXPECT_EQ(db.scalar("select venda from empresa").toInt(), 1);
}
