// Compositions: the cost of a composite from its parts, the parts the store
// refuses, a sold composite broken into its parts by the sale writer and
// then kept from deletion, the recipe card and kit list as laid out by the
// report engine, and the composite code column on an older database.
#include "catalog/KitReports.h"
#include "catalog/KitStore.h"
#include "closing/SaleWriter.h"
#include "shell/SchemaUpgrade.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QMap>
#include <gtest/gtest.h>

using catalog::KitStore;
using catalog::Refused;

namespace {

// Each test gets a fresh TestDatabase holding three plain products. The members are built in
// declaration order, so db must stay above store, because store is built from db's connection.
class KitStoreTest : public ::testing::Test {
protected:
    KitStoreTest() {
        // These three costs (3,10, 4,75 and 0,45) are the ones the cost arithmetic in the tests
        // below is traced from.
        Product("000010", "REFRIGERANTE LATA 350ML GELADO", 3.10);
        Product("000030", "BATATA FRITA", 4.75);
        Product("000031", "OVO", 0.45);
    }
    // Writes the row straight into produtos and bypasses the store, with the price set to three
    // times the cost. Passing "S" as composite makes a composite registered in the product
    // register, as the refusal cases below need.
    void Product(const QString &code, const QString &name, double cost, const QString &composite = "N") {
        db.exec("insert into produtos (id, codigo, nome, custo, valor, composicao) "
                "values (gen_id(produtos, 1), ?, ?, ?, ?, ?)",
                {code, name, cost, cost * 3, composite});
    }
    // A composite with its name and price stored through the store.
    void Composite(const QString &code, const QString &name, double price) {
        store.Create(code);
        store.Save({code, name, "3", Money::fromDouble(price), {}});
    }
    // Reads the single value of a one-row query as an int, for example a count(*).
    int Count(const QString &sql, const QVariantList &params = {}) { return db.scalar(sql, params).toInt(); }

    TestDatabase db;
    KitStore store{db.conn()};
};

// Runs f and returns the reason carried by a Refused it throws. If f returns normally, a non-fatal
// failure is recorded and Reserved is returned only so the function has a value. Other exception
// types pass through.
Refused::Reason RefusalOf(const std::function<void()> &f) {
    try {
        f();
    } catch (const Refused &r) {
        return r.reason();
    }
    ADD_FAILURE() << "not refused";
    return Refused::Reason::Reserved;
}

} // namespace

TEST_F(KitStoreTest, CostSumsQuantityTimesCurrentCostOfTheParts) {
    Composite("K1", "COMBO", 25.90);
    EXPECT_EQ(store.Cost("K1"), Money());  // no parts yet: 0,00
    // Quantities may be fractional. The 0.5 below yields half a cent (2,375), which the expected
    // sum rounds up to 2,38.
    store.AddPart("K1", "000010", 2);
    store.AddPart("K1", "000030", 0.5);
    store.AddPart("K1", "000031", 3);
    // 2 x 3,10 + 0,5 x 4,75 (2,375 -> 2,38) + 3 x 0,45
    EXPECT_EQ(store.Cost("K1"), Money::fromCents(620 + 238 + 135));

    // The cost follows the parts' current cost; a part whose product was
    // deleted adds nothing and keeps the name it was added with.
    db.exec("update produtos set custo = 5 where codigo = '000010'");
    // Deleting the product leaves its kitprod row in place, so Parts still lists three entries but
    // reports this one as not found.
    db.exec("delete from produtos where codigo = '000031'");
    const QVector<catalog::KitPart> parts = store.Parts("K1");
    ASSERT_EQ(parts.size(), 3);
    // The stored name is captured when AddPart runs, so the later cost update on produtos does not
    // touch it.
    EXPECT_EQ(parts[0].storedName, "REFRIGERANTE LATA 3");  // the first 19 characters
    EXPECT_FALSE(parts[2].found);
    EXPECT_EQ(parts[2].storedName, "OVO");
    // CompositeCost works on the parts list alone: 2 x 5,00 = 10,00 plus 2,38 for the half of
    // 4,75, plus 0 for the deleted egg, gives 1238 cents.
    EXPECT_EQ(KitStore::CompositeCost(parts), Money::fromCents(1000 + 238));
    // Reads back what Save stored: the name, the class and the price, joined by '|' in the
    // database's own number format.
    EXPECT_EQ(db.scalar("select nome || '|' || clas || '|' || valor from produtos where codigo = 'K1'").toString(),
              "COMBO|3|25.90");
}

TEST_F(KitStoreTest, PartsThatCannotBeAddedAreRefusedAndNothingIsWritten) {
    Composite("K1", "COMBO", 20);
    Composite("K2", "OUTRO COMBO", 20);
    Product("000050", "PRATO FEITO", 12, "S");  // a composite made in the product register
    // Each row pairs an AddPart call with the reason it must be refused for. A zero quantity and
    // an empty code share NotFound, and a composite code never created (K9) gives Gone.
    const struct {
        const char *kit, *part;
        double quant;
        Refused::Reason reason;
    } cases[] = {
        {"K1", "K1", 1, Refused::Reason::InUse},        // itself
        {"K1", "K2", 1, Refused::Reason::InUse},        // another composite
        {"K1", "000050", 1, Refused::Reason::InUse},
        {"K1", "000099", 1, Refused::Reason::NotFound},  // not in the catalogue
        {"K1", "", 1, Refused::Reason::NotFound},
        {"K1", "000010", 0, Refused::Reason::NotFound},  // no quantity
        {"K9", "000010", 1, Refused::Reason::Gone},      // the composite was deleted meanwhile
    };
    // The streamed kit and part label whichever case fails.
    for (const auto &c : cases)
        EXPECT_EQ(RefusalOf([&] { store.AddPart(c.kit, c.part, c.quant); }), c.reason) << c.kit << " " << c.part;
    // None of the refused calls above may leave a kitprod row behind.
    EXPECT_EQ(Count("select count(*) from kitprod"), 0);
    try {
        // CheckPart refuses on its own, without AddPart. Its message is the same text the parts
        // window shows when a composite is typed as a part.
        store.CheckPart("K2");
        ADD_FAILURE();
    } catch (const Refused &r) {
        EXPECT_EQ(r.message(),
                  "  Esse produtos é uma composição,\n\r nao usar dentro de uma composição outra  ");
    }
    // A code any product has cannot become a new composite.
    EXPECT_EQ(RefusalOf([&] { store.Create("000010"); }), Refused::Reason::InUse);
    // The refused Create must not have added a second row with this code.
    EXPECT_EQ(Count("select count(*) from produtos where codigo = '000010'"), 1);
    // A numeric code is trimmed and zero-padded to six digits, while a code with letters is only
    // trimmed and keeps its case.
    EXPECT_EQ(KitStore::NormalizedCode(" 7 "), "000007");
    EXPECT_EQ(KitStore::NormalizedCode(" p01 "), "p01");
}

TEST_F(KitStoreTest, CompositeCodeAsLongAsAProductCodeHoldsParts) {
    // Fourteen characters is the width the widened kitprod.codigo column holds (see KitSchema
    // below).
    const QString code = "PIZZA-GRANDE-1";  // 14 characters
    Composite(code, "PIZZA GRANDE", 60);
    store.AddPart(code, "000031", 4);
    EXPECT_EQ(store.Parts(code).size(), 1);
    // A code one character longer is refused with the same InUse reason as a code that is taken.
    EXPECT_EQ(RefusalOf([&] { store.Create("PIZZA-GRANDE-15"); }), Refused::Reason::InUse);
}

TEST_F(KitStoreTest, SoldCompositeIssuesItsPartsAndIsNeverDeleted) {
    Composite("K1", "COMBO", 20);
    store.AddPart("K1", "000010", 2);
    store.AddPart("K1", "000030", 0.5);
    {
        // The test owns the transaction. The writer's rows become visible to the queries below
        // only after the commit.
        fb::Transaction tra(db.conn());
        closing::SaleWriter w(db.conn(), tra);
        w.stamp.number = 501;
        w.stamp.date = QDate(2026, 3, 14);
        w.stamp.cash = 9;
        // Issuing "*K1" with quantity 3 writes one row per part, with the quantity times the part
        // quantity: 3 x 2 = 6 of 000010 and 3 x 0.5 = 1.5 of 000030. The composite's own row comes
        // last.
        w.Issue({"*K1", "COMBO", 3, Money::fromCents(2000), 4}, {});
        tra.commit();
    }
    // Ordered by id, so the rows appear in the order the writer inserted them.
    fb::Result r = db.query("select codigo, saida, nfiscal, pedido, caixa from estfic order by id");
    QStringList rows;
    for (const auto &row : r.rows)
        rows << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(row[0].toString(), QString::number(row[1].toDouble(), 'f', 3),
                         row[2].isNull() ? "null" : row[2].toString(), row[3].toString(), row[4].toString());
    // Only the composite's row carries the number in nfiscal. The part rows leave it null but
    // share the order number and the cash number.
    EXPECT_EQ(rows, (QStringList{"000010|6.000|null|501|9", "000030|1.500|null|501|9", "K1|3.000|501|501|9"}));

    // Its sale keeps it: refused before the question and inside the deletion.
    EXPECT_EQ(RefusalOf([&] { store.CheckDelete("K1"); }), Refused::Reason::HasHistory);
    EXPECT_EQ(RefusalOf([&] { store.Delete("K1"); }), Refused::Reason::HasHistory);
    // The refused deletion removed nothing: the ledger rows, both part rows and the product row
    // all remain.
    EXPECT_EQ(Count("select count(*) from estfic"), 3);
    EXPECT_EQ(Count("select count(*) from kitprod where codigo = 'K1'"), 2);
    EXPECT_EQ(Count("select count(*) from produtos where codigo = 'K1'"), 1);

    // One that never sold goes with its parts and its empty ledger rows.
    Composite("K2", "SEM VENDA", 10);
    store.AddPart("K2", "000031", 1);
    // A ledger row with zero in and zero out is not sale history, so it does not block the
    // deletion.
    db.exec("insert into estfic (id, codigo, historico, entrada, saida) values (gen_id(estfic, 1), 'K2', 'x', 0, 0)");
    store.Delete("K2");
    EXPECT_EQ(Count("select count(*) from produtos where codigo = 'K2'"), 0);
    EXPECT_EQ(Count("select count(*) from kitprod where codigo = 'K2'"), 0);
    // The count is back to three, because K2's empty ledger row went with it. The K1 rows are
    // untouched.
    EXPECT_EQ(Count("select count(*) from estfic"), 3);
}

TEST_F(KitStoreTest, RecipeCardAndKitListThroughTheEngine) {
    Composite("K1", "COMBO", 1234.5);
    store.AddPart("K1", "000010", 2);
    store.AddPart("K1", "000030", 0.125);
    store.AddPart("K1", "000031", 1);
    db.exec("delete from produtos where codigo = '000031'");
    // The company's name and tax number appear in the card header checked below.
    const report::Company company{"CANTINA BOA MESA", "RUA DAS FLORES 120", "CAMPINAS", "SP", "12.345.678/0001-90"};

    // The print time is fixed, so the date and time shown in the header can be compared as text.
    const report::Layout card = report::Paginate(catalog::RecipeCardPages(company, *store.FindComposite("K1")),
                                                 catalog::RecipeCardRows(store.Parts("K1")), {}, nullptr,
                                                 QDateTime(QDate(2026, 3, 14), QTime(20, 5, 9)));
    ASSERT_EQ(card.pageCount(), 1);
    QStringList details, header;
    // A QMap keyed by each item's top coordinate iterates line by line from the top. Within a
    // line, texts keep their placement order.
    QMap<double, QStringList> summaryLines;  // the summary's texts by line, left to right
    for (const report::PlacedBand &b : card.pages[0].bands)
        for (const report::Placed &p : b.items) {
            if (p.kind != report::Item::Kind::Text)
                continue;
            // Every text that is in neither a Detail nor a Summary band is counted as header,
            // which includes the column titles.
            if (b.kind == report::BandKind::Detail)
                details << p.text;
            else if (b.kind == report::BandKind::Summary)
                summaryLines[p.rect.top()] << p.text;
            else
                header << p.text;
        }
    QStringList summary;
    for (const QStringList &line : summaryLines)
        summary << line.join('|');
    for (const char *t : {"FICHA TÉCNICA", "CANTINA BOA MESA", "12.345.678/0001-90", "DATA", "14/03/26 20:05:09",
                          "Produto", "K1 / COMBO", "CODIGO", "PRODUTO", "QUANT.", "CUSTO", "TOTAL"})
        EXPECT_TRUE(header.contains(QString::fromUtf8(t))) << t << "\n" << header.join('|').toStdString();
    // 0,125 x 4,75 = 0,59375 -> 0,59; the part whose product is gone counts 0.
    EXPECT_EQ(details, (QStringList{"000010", "REFRIGERANTE LATA 3", "2,00000000", "3,10", "6,20",   //
                                    "000030", "BATATA FRITA", "0,12500000", "4,75", "0,59",          //
                                    "000031", "OVO", "1,00000000", "0,00", "0,00"}));
    // Total 6,20 + 0,59 + 0,00 = 6,79. The sale price 1234.5 is shown with a thousands separator
    // and a decimal comma.
    EXPECT_EQ(summary, (QStringList{"TOTAL GERAL|6,79", "Custo da Receita|6,79", "Preço para Venda|1.234,50",
                                    "Receita"}));

    // The code 000040 sorts before K1, so its row comes first in the kit list.
    Composite("000040", "PRATO DO DIA", 18);
    const report::Layout list =
        report::Paginate(catalog::KitListPages(company), catalog::KitListRows(store.Composites()));
    const QStringList texts = list.texts();
    // The rows are located by the first code rather than by a fixed index, so header texts ahead
    // of them do not shift the check.
    const int first = int(texts.indexOf("000040"));
    ASSERT_GE(first, 0) << texts.join('|').toStdString();
    EXPECT_EQ(texts.mid(first, 6), (QStringList{"000040", "PRATO DO DIA", "18,00", "K1", "COMBO", "1.234,50"}));
    EXPECT_TRUE(texts.contains("RELATÓRIO DE KITS - LISTAGEM GERAL DOS KITS"));
    EXPECT_TRUE(texts.contains("DESCRIÇÃO"));
}

TEST(KitSchema, CompositeCodeColumnIsWidenedOnAnOlderDatabase) {
    const auto length = [](TestDatabase &db) {
        // Reads the declared length of KITPROD.CODIGO from the Firebird system tables.
        return db.scalar("select f.rdb$field_length from rdb$relation_fields r join rdb$fields f "
                         "on r.rdb$field_source = f.rdb$field_name "
                         "where r.rdb$relation_name = 'KITPROD' and r.rdb$field_name = 'CODIGO'")
            .toInt();
    };
    {
        TestDatabase current;
        EXPECT_EQ(length(current), 14);
    }
    TestDatabase legacy(TestDatabase::Kind::Legacy);
    legacy.exec("insert into kitprod (id, codigo, codprod, quant) values (1, 'P01', '000010', 2)");
    // The legacy database starts with the narrower column and already holds one row.
    ASSERT_EQ(length(legacy), 10);
    UpgradeSchema();
    EXPECT_EQ(length(legacy), 14);
    // After the upgrade a fourteen-character code fits, and the row written before the upgrade is
    // still there, in id order.
    legacy.exec("insert into kitprod (id, codigo, codprod, quant) values (2, 'PIZZA-GRANDE-1', '000010', 1)");
    EXPECT_EQ(legacy.scalar("select list(codigo, '|') from (select codigo from kitprod order by id)").toString(),
              "P01|PIZZA-GRANDE-1");
}
