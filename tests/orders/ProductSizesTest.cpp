/*
 * Checks the pizza size and fraction pricing rules against a test database, using plain widgets in
 * place of a real window. Size texts map to a number, a name, a price column and a price. Typed
 * codes take a six-digit form. Fraction codes such as "/12/34/" join, split and price their parts
 * by the mean or the highest price. Pizzas() seeds four products whose zero prices make a product
 * sizeless or a part unpriced. Page holds the widgets that RecalculatePrice reads and writes, and
 * MessageRecorder captures the dialogs it raises.
 */
#include "orders/ProductSizes.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace orders;

namespace {

// One produtos row as AddProduct inserts it; the five numbers go to valor, vfamilia, vgrande,
// vpequena and peso in that order, and clas is stored as given.
struct PizzaRow {
    const char *code;
    const char *name;
    double valor, familia, grande, pequena, peso;
    const char *clas;
};

void AddProduct(TestDatabase &db, const PizzaRow &p) {
    // The id comes from the produtos generator in its own statement, so each product has a
    // distinct id before the insert runs.
    const int id = db.scalar(QStringLiteral("select gen_id(produtos, 1) from rdb$database")).toInt();
    db.exec(QStringLiteral("insert into produtos (id, codigo, nome, valor, vfamilia, vgrande, vpequena, peso, clas) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, QString::fromUtf8(p.code), QString::fromUtf8(p.name), p.valor, p.familia, p.grande, p.pequena,
             p.peso, QString::fromUtf8(p.clas)});
}

void AddKit(TestDatabase &db, const QString &code, const QString &name, double value, const QString &printer) {
    // Kit ids are the table's highest id plus one, so the first kit in an empty kitmaster gets id
    // 1.
    const int id = db.scalar(QStringLiteral("select coalesce(max(id), 0) + 1 from kitmaster")).toInt();
    db.exec(QStringLiteral("insert into kitmaster (id, codigo, nome, valot, impfiscal) values (?, ?, ?, ?, ?)"),
            {id, code, name, value, printer});
}

// Pizzas of the tests:      VALOR  FAMILIA GRANDE PEQUENA PESO  printer
void Pizzas(TestDatabase &db) {
    // The zeros matter. MUSSARELA has no GRANDE, so size 3 leaves it unpriced. PORTUGUESA has only
    // VALOR, so it has no sizes. AGUA is zero everywhere, so it never adds to a fraction price.
    // The last field is the printer that fraction pricing reports, e.g. "2" for a fraction ending
    // in MUSSARELA.
    AddProduct(db, {"000012", "CALABRESA", 30.00, 50.00, 42.00, 20.00, 0, "1"});
    AddProduct(db, {"000034", "MUSSARELA", 40.00, 60.00, 0, 25.00, 0, "2"});
    AddProduct(db, {"000056", "PORTUGUESA", 45.00, 0, 0, 0, 0, "3"});
    AddProduct(db, {"000078", "AGUA", 0, 0, 0, 0, 0, "0"});
}

// The arguments follow the ProductPrices field order: valor, familia, grande, pequena, peso.
ProductPrices Prices(double valor, double familia, double grande, double pequena, double peso) {
    return {Money::fromDouble(valor), Money::fromDouble(familia), Money::fromDouble(grande),
            Money::fromDouble(pequena), Money::fromDouble(peso)};
}

// The fields of a page, as plain widgets.
struct Page {
    QLineEdit code, price, printer;
    QComboBox sizes;
    QLabel caption;
    // The list texts match the sizes table's default rows, so combo index i is size i+1.
    explicit Page(SizePage page = SizePage::Tab) : page_(page) {
        sizes.addItems({"1 FAMILIA", "2 NORMAL", "3 GRANDE", "4 PEQUENA", "5 BROTO"});
        // Both start hidden, so the page test can see RecalculatePrice show them for a fraction
        // code.
        sizes.hide();
        caption.hide();
    }
    // Hands out pointers to this Page's own widgets, so the Page must outlive any SizeFields taken
    // from it.
    SizeFields fields() { return {&code, &price, &printer, &sizes, &caption, page_}; }
    SizePage page_;
};

} // namespace

TEST(ProductSizes, SizeNumbersNamesAndColumns) {
    const ProductPrices p = Prices(40.00, 55.00, 48.00, 30.00, 45.00);
    struct Case {
        QString text;
        int number;
        QString name;
        QString column;
        std::optional<Money> price;
    } cases[] = {
        {"1 FAMILIA", 1, "FAMILIA", "VFAMILIA", Money::fromCents(5500)},
        {"2 NORMAL", 2, "NORMAL", "VALOR", Money::fromCents(4000)},
        {"3 GRANDE", 3, "GRANDE", "VGRANDE", Money::fromCents(4800)},
        {"4 PEQUENA", 4, "PEQUENA", "VPEQUENA", Money::fromCents(3000)},
        {"5 BROTO", 5, "BROTO", "PESO", Money::fromCents(4500)},
        {"5", 5, "", "PESO", Money::fromCents(4500)},
        {"", 0, "", "", std::nullopt},
        {"6 GIGANTE", 0, "GIGANTE", "", std::nullopt},
        {"0 NADA", 0, "NADA", "", std::nullopt},
        {"X 1", 0, "1", "", std::nullopt},
    };
    // Only 1 to 5 are sizes: "6 GIGANTE", "0 NADA" and "X 1" all give 0, with no column and no
    // price. The name is the text after the number even when the number fails ("X 1" gives "1"). A
    // bare "5" gives size 5 with an empty name.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SizeNumber(c.text), c.number);
        EXPECT_EQ(SizeName(c.text), c.name);
        EXPECT_EQ(SizePriceColumn(c.number), c.column);
        EXPECT_EQ(SizePrice(p, c.number), c.price);
    }
    EXPECT_EQ(SizeListText(3, "GRANDE"), "3 GRANDE");
}

TEST(ProductSizes, WhichProductsHaveSizes) {
    EXPECT_FALSE(HasSizes(Prices(40, 0, 0, 0, 45)));   // VALOR and PESO are not looked at
    EXPECT_TRUE(HasSizes(Prices(40, 55, 0, 0, 0)));
    EXPECT_TRUE(HasSizes(Prices(40, 0, 48, 0, 0)));
    // One cent of PEQUENA is enough to count as having sizes.
    EXPECT_TRUE(HasSizes(Prices(0, 0, 0, 0.01, 0)));
    EXPECT_FALSE(HasSizes(Prices(0, 0, 0, 0, 0)));
}

TEST(ProductSizes, SixDigitCodes) {
    const std::pair<QString, QString> cases[] = {
        {"123", "000123"}, {" 12 ", "000012"}, {"1234567", "1234567"}, {"-5", "-000005"},
        {"0", "000000"},   {"*5", "*5"},       {" ABC ", "ABC"},       {"/12/34/", "/12/34/"},
        {"", ""},          {"12,5", "12,5"},
    };
    // Whole numbers are trimmed and padded to six digits, keeping a minus sign ("-5" becomes
    // "-000005"). Anything else, such as "*5", "12,5" or a fraction code, stays as typed apart
    // from the trimming.
    for (const auto &[typed, code] : cases)
        EXPECT_EQ(SixDigitCode(typed), code) << typed.toStdString();
}

TEST(ProductSizes, SizeListReadFromTheSizesTable) {
    TestDatabase db;
    // Each entry joins a moeda row's number with its local text, which is why renaming size 3
    // changes only the third entry.
    EXPECT_EQ(ReadSizeList(), QStringList({"1 FAMILIA", "2 NORMAL", "3 GRANDE", "4 PEQUENA", "5 BROTO"}));
    db.exec(QStringLiteral("update moeda set local = 'GIGANTE' where moeda = 3"));
    EXPECT_EQ(ReadSizeList().at(2), "3 GIGANTE");
    // An empty sizes table gives an empty list, not the five defaults.
    db.exec(QStringLiteral("delete from moeda"));
    EXPECT_TRUE(ReadSizeList().isEmpty());
}

TEST(ProductSizes, SizeChoiceSetsThePriceFromItsColumn) {
    TestDatabase db;
    // GRANDE is zero here, to show how a plain product treats a missing size price.
    const ProductPrices product = Prices(40.00, 55.00, 0, 30.00, 45.00);
    Page page;
    page.code.setText("000020");
    page.price.setText("99,99");
    struct Case {
        int index;
        QString price;
    } cases[] = {{1, "40,00"}, {0, "55,00"}, {2, "0,00"}, {3, "30,00"}, {4, "45,00"}};
    // Index 1 is NORMAL and reads VALOR 40,00, index 0 reads FAMILIA 55,00, index 4 reads PESO
    // 45,00. Index 2 writes 0,00: on a plain product a zero column is shown as it stands, whereas
    // a fraction part with zero counts as unpriced.
    for (const Case &c : cases) {
        page.sizes.setCurrentIndex(c.index);
        // The code 000020 is not a fraction code, so the price comes from the product passed in;
        // the last argument 0 asks for no option.
        RecalculatePrice(page.fields(), &product, 0);
        EXPECT_EQ(page.price.text(), c.price) << page.sizes.currentText().toStdString();
    }
    // No product read, or a list that names no size: the price stays.
    page.price.setText("12,34");
    RecalculatePrice(page.fields(), nullptr, 0);
    EXPECT_EQ(page.price.text(), "12,34");
    // A cleared list has no current text, so no size number is found and the price is left alone.
    page.sizes.clear();
    RecalculatePrice(page.fields(), &product, 0);
    EXPECT_EQ(page.price.text(), "12,34");
}

TEST(ProductSizes, FractionCodesAndNames) {
    struct Case {
        QStringList fields;
        QString code;
    } cases[] = {
        {{"12", "0034", "", ""}, "/12/34/"},
        {{"000012", "", "000034", ""}, "/12/34/"},   // the filled fields, whichever they are
        {{"", "", "", " 56 "}, "56"},
        {{"12", "34", "56", "78"}, "/12/34/56/78/"},
        {{"12", "34", "56", ""}, "/12/34/56/"},
        {{"*5", "12", "", ""}, "/*5/12/"},
        {{"", "", "", ""}, ""},
        {{"", " ", "", ""}, ""},
    };
    // The filled fields are trimmed, lose their leading zeros ("000012" becomes "12") and are each
    // closed by "/" behind a leading "/". A single filled field gives its bare code, e.g. "56".
    // Fields that are blank or only blanks give "".
    for (const Case &c : cases)
        EXPECT_EQ(FractionCode(c.fields), c.code) << c.fields.join('|').toStdString();

    // One name stays plain; from two names on, each name is followed by "##".
    EXPECT_EQ(FractionName({"CALABRESA"}), "CALABRESA");
    EXPECT_EQ(FractionName({"CALABRESA", "MUSSARELA"}), "CALABRESA##MUSSARELA##");
    EXPECT_EQ(FractionName({"A", "B", "C", "D"}), "A##B##C##D##");
}

TEST(ProductSizes, FractionCodeSplitIntoParts) {
    struct Case {
        QString code;
        QStringList parts;
    } cases[] = {
        {"/12/34/", {"12", "34", "", ""}},
        {"/12/34", {"12", "", "", ""}},   // a part without its "/" is lost
        {"/12//", {"12", "", "", ""}},
        {"/1/2/3/4/", {"1", "2", "3", "4"}},
        {"/*5/12/", {"*5", "12", "", ""}},
        {"/", {"", "", "", ""}},
        // Only the 20 characters after the leading "/" count.
        {"/12345678901234567890/1/", {"", "", "", ""}},
    };
    // A part counts only when a closing "/" follows it, and the result always has four entries
    // padded with "". In the long case the 20 digits fill the whole window, so their closing "/"
    // falls outside it and no part is found.
    for (const Case &c : cases)
        EXPECT_EQ(FractionParts(c.code), c.parts) << c.code.toStdString();
    EXPECT_TRUE(IsFractionCode("/12/34/"));
    EXPECT_FALSE(IsFractionCode("000012"));
}

TEST(ProductSizes, PartPricesCombinedByMeanOrHighest) {
    const auto m = [](double v) { return Money::fromDouble(v); };
    struct Case {
        QVector<Money> prices;
        std::optional<Money> mean, highest;
    } cases[] = {
        {{m(30), m(40), {}, {}}, m(35), m(40)},
        {{m(30), {}, m(40), {}}, m(35), m(40)},
        {{m(30), m(40), m(45), {}}, m(38.33), m(45)},
        {{m(10), m(10), m(10.01), {}}, m(10), m(10.01)},
        {{m(10.01), m(10.01), m(10), {}}, m(10.01), m(10.01)},   // 30,02 / 3 rounds up
        {{m(20), m(30), m(40), m(50)}, m(35), m(50)},
        {{m(42), {}, {}, {}}, m(42), m(42)},
        {{{}, {}, {}, {}}, std::nullopt, std::nullopt},   // no division by zero
        {{}, std::nullopt, std::nullopt},
    };
    // Empty entries are skipped and the mean is rounded to the cent. For example 115,00/3 = 38,333
    // gives 38,33; 30,01/3 = 10,003 gives 10,00; 30,02/3 = 10,007 gives 10,01. With no price left,
    // both ways give nullopt.
    for (const Case &c : cases) {
        EXPECT_EQ(CombineFractionPrices(c.prices, false), c.mean);
        EXPECT_EQ(CombineFractionPrices(c.prices, true), c.highest);
    }
}

TEST(ProductSizes, FractionPricedFromItsParts) {
    TestDatabase db;
    Pizzas(db);
    // Kit "5", worth 55,00 with printer "4", is reachable in a fraction as the part "*5".
    AddKit(db, "5", "COMBO PIZZA", 55.00, "4");

    // Two flavours: mean and highest; the printer of the last part found.
    FractionPricing r = PriceFraction("/12/34/", SizePage::Tab, false, "1 FAMILIA", false);
    // FAMILIA prices 50,00 and 60,00 give a mean of 55,00; the printer "2" comes from MUSSARELA,
    // the last part.
    EXPECT_EQ(r.price, Money::fromCents(5500));
    EXPECT_EQ(r.printer, "2");
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_TRUE(r.sizesShown);   // CALABRESA has sizes
    // The list became visible with the first part, so both parts take size 1.
    ASSERT_EQ(r.parts.size(), 2);
    EXPECT_EQ(r.parts[0].price, Money::fromCents(5000));
    EXPECT_EQ(r.parts[1].price, Money::fromCents(6000));
    // PORTUGUESA's VALOR 45,00 and MUSSARELA's FAMILIA 60,00 give 105,00/2 = 52,50.
    r = PriceFraction("/56/34/", SizePage::Tab, false, "1 FAMILIA", false);
    // PORTUGUESA has no sizes and is priced at VALOR before MUSSARELA shows the list.
    EXPECT_EQ(r.price, Money::fromCents(5250));
    // A true last argument keeps the highest price: NORMAL 30,00 and 40,00 give 40,00, where the
    // mean would be 35,00.
    r = PriceFraction("/12/34/", SizePage::Tab, true, "2 NORMAL", true);
    EXPECT_EQ(r.price, Money::fromCents(4000));

    // Size 3: MUSSARELA has no VGRANDE and counts as unpriced.
    r = PriceFraction("/12/34/", SizePage::Tab, true, "3 GRANDE", false);
    // Only CALABRESA's 42,00 counts, so the result is 42,00 and not 21,00.
    EXPECT_EQ(r.price, Money::fromCents(4200));

    // Three flavours, one unknown: its message, the mean of the others.
    r = PriceFraction("/12/99/34/", SizePage::Tab, true, "2 NORMAL", false);
    EXPECT_EQ(r.messages, QStringList({"|    Codigo não Localizado / Codigo =000099    |"}));
    // 30,00 and 40,00 average to 35,00; the unknown part is padded to "000099" in its message.
    EXPECT_EQ(r.price, Money::fromCents(3500));
    EXPECT_EQ(r.printer, "2");

    // Four flavours.
    r = PriceFraction("/12/34/56/78/", SizePage::Counter, true, "2 NORMAL", false);
    EXPECT_EQ(r.price, Money::fromCents(3833));   // 115,00 over three priced parts
    // The printer "0" is AGUA's, the last part's, even though AGUA adds nothing to the price.
    EXPECT_EQ(r.printer, "0");

    // A kit on the tab page; on the counter page "*5" is a product code.
    r = PriceFraction("/*5/12/", SizePage::Tab, true, "2 NORMAL", false);
    ASSERT_EQ(r.parts.size(), 2);
    EXPECT_TRUE(r.parts[0].composite);
    EXPECT_EQ(r.parts[0].code, "5");
    // The kit's 55,00 and CALABRESA's 30,00 give 42,50; the part's code loses its asterisk and the
    // part is marked composite.
    EXPECT_EQ(r.price, Money::fromCents(4250));
    r = PriceFraction("/*5/12/", SizePage::Counter, true, "2 NORMAL", false);
    EXPECT_EQ(r.messages, QStringList({"|    Codigo não Localizado / Codigo =*5    |"}));
    // On the counter page "*5" is an unknown product, reported unpadded; only CALABRESA's 30,00
    // remains.
    EXPECT_EQ(r.price, Money::fromCents(3000));
    r = PriceFraction("/*9/12/", SizePage::Tab, true, "2 NORMAL", false);
    // An unknown kit gets its own message, naming the code without the asterisk.
    EXPECT_EQ(r.messages, QStringList({"|    Kit não Localizado / Codigo =9    |"}));

    // Nothing priced: no price, never a division by zero.
    r = PriceFraction("/78/99/", SizePage::Tab, false, "2 NORMAL", false);
    // AGUA is unpriced and 99 is unknown, so no part is priced; no part has sizes either, so the
    // list stays hidden.
    EXPECT_FALSE(r.price.has_value());
    EXPECT_FALSE(r.sizesShown);
    // A code too long for the column matches nothing rather than failing.
    r = PriceFraction("/12/123456789012345/", SizePage::Tab, true, "2 NORMAL", false);
    // Only CALABRESA's 30,00 is priced, and the oversized code produces one not-found message.
    EXPECT_EQ(r.price, Money::fromCents(3000));
    EXPECT_EQ(r.messages.size(), 1);
}

TEST(ProductSizes, PagePricesAFractionCode) {
    TestDatabase db;
    Pizzas(db);
    support::MessageRecorder messages;
    Page page(SizePage::Counter);
    // The printer is preset to "9" so the test can see the fraction pricing overwrite it.
    page.printer.setText("9");

    page.code.setText("/12/34/");
    // Index 1 is "2 NORMAL": 30,00 and 40,00 average to 35,00. Printer "2" comes from MUSSARELA,
    // and the fraction code shows both the list and the caption.
    page.sizes.setCurrentIndex(1);
    RecalculatePrice(page.fields(), nullptr, 0);
    EXPECT_EQ(page.price.text(), "35,00");
    EXPECT_EQ(page.printer.text(), "2");
    EXPECT_FALSE(page.sizes.isHidden());
    EXPECT_FALSE(page.caption.isHidden());
    // kKeepHighestPizzaPrice switches the page to the highest part price, giving 40,00.
    RecalculatePrice(page.fields(), nullptr, kKeepHighestPizzaPrice);
    EXPECT_EQ(page.price.text(), "40,00");
    EXPECT_TRUE(messages.texts().isEmpty());

    // An unknown part is told and counts 0.
    page.code.setText("/12/99/");
    RecalculatePrice(page.fields(), nullptr, 0);
    // Only CALABRESA is priced, so the page shows 30,00 and raises one ATENÇÃO dialog for the
    // unknown part.
    EXPECT_EQ(page.price.text(), "30,00");
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].title, "ATENÇÃO");
    EXPECT_EQ(messages.seen[0].text, "|    Codigo não Localizado / Codigo =000099    |");

    // No priced part: 0,00 and a message, the printer of the part found.
    page.code.setText("/78/99/");
    // Two more dialogs appear: the not-found message for 99, then NoPricedPartMessage. The price
    // becomes 0,00 and the printer becomes AGUA's "0".
    RecalculatePrice(page.fields(), nullptr, kKeepHighestPizzaPrice);
    EXPECT_EQ(page.price.text(), "0,00");
    EXPECT_EQ(page.printer.text(), "0");
    ASSERT_EQ(messages.seen.size(), 3u);
    EXPECT_EQ(messages.seen[2].text, NoPricedPartMessage());
}
