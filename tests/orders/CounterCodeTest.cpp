// The counter page's rules without the screen: the forms of the code field
// and what each fills in, the "CONTROLE VENDA" slip, the position line
// builder and the payment panel's balance.
#include "orders/CounterCode.h"
#include "support/ProductCatalogue.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using orders::CounterCodeForm;

namespace {

// Catalogue fills two tables. AddProducts adds the products, and raw inserts add the kits. This
// gives the "*" cases below both a product coded "*9" and kits numbered 15, 16 and 17, so a "*"
// code can land in either table.
void Catalogue(TestDatabase &db) {
    support::AddProducts(db, {
        {"000123", "FILE DE FRANGO A PARMEGIANA COM FRITAS", 25.00, 0, "2"},
        {"000124", "CHOPP 300ML", 10.00, 8.00, "1"},
        {"000777", "BRINDE", 0, 0, "0"},
        {"1234567", "CODIGO LONGO", 3.00, 0, "0"},
        {"*9", "PRODUTO ESTRELA", 4.00, 0, "1"},
        {"2000000000000", "EAN QUE PARECE ETIQUETA", 1.00, 0, "0"},
        {"3012300015001", "EAN COMUM", 2.50, 0, "3"},
    });
    // Kit ids count up from 1 in the order listed. Kit 15 keeps its printer "2", but kits 16 and
    // 17, stored with "5" and a blank, are both expected to resolve to printer "0".
    int id = 0;
    for (const auto &[code, name, value, printer] :
         std::initializer_list<std::tuple<const char *, const char *, double, const char *>>{
             {"15", "PRATO EXECUTIVO", 32.5, "2"}, {"16", "KIT FESTA", 80, "5"}, {"17", "KIT SEM IMPRESSORA", 9, " "}})
        db.exec("insert into kitmaster (id, codigo, nome, valot, impfiscal) values (?, ?, ?, ?, ?)",
                {++id, code, name, value, printer});
}

} // namespace

// ParseCounterCode needs no database. Numeric codes of one to six characters are zero-padded to
// six ("7" becomes "000007", "00" becomes "000000"), seven or more are kept as typed, and "0"
// alone is the finder rather than a product.
TEST(CounterCode, ParsingTheTypedCode) {
    const struct {
        const char *typed;
        CounterCodeForm form;
        const char *code, *labelProduct;
        // A value of -1 means the parse must carry no total; any other value is in cents, so 1500
        // is 15,00.
        qint64 labelCents;  // -1: none
    } cases[] = {
        {"", CounterCodeForm::Empty, "", "", -1},
        {"   ", CounterCodeForm::Empty, "", "", -1},
        {"/", CounterCodeForm::FractionDialog, "/", "", -1},
        {" / ", CounterCodeForm::FractionDialog, "/", "", -1},
        {"0", CounterCodeForm::Finder, "0", "", -1},
        {"00", CounterCodeForm::Product, "000000", "", -1},
        {"7", CounterCodeForm::Product, "000007", "", -1},
        {" 12 ", CounterCodeForm::Product, "000012", "", -1},
        {"12345", CounterCodeForm::Product, "012345", "", -1},
        {"0001234", CounterCodeForm::Product, "0001234", "", -1},      // seven digits: as typed
        {"123456789012", CounterCodeForm::Product, "123456789012", "", -1},
        {"AB1", CounterCodeForm::Product, "AB1", "", -1},
        {"*12", CounterCodeForm::Product, "*12", "", -1},
        {"/12/34/", CounterCodeForm::Fraction, "/12/34/", "", -1},
        {"2012300015001", CounterCodeForm::ScaleLabel, "2012300015001", "000123", 1500},
        {"20A1B00015001", CounterCodeForm::ScaleLabel, "20A1B00015001", "0A1B", 1500},
        {"2012300X15001", CounterCodeForm::ScaleLabel, "2012300X15001", "000123", -1},
        {"3012300015001", CounterCodeForm::Product, "3012300015001", "", -1},  // not a "2": a plain code
        {"201230001500", CounterCodeForm::Product, "201230001500", "", -1},    // twelve characters
    };
    // The rows share one loop, so SCOPED_TRACE puts the typed text into any failure message.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const orders::CounterCodeParse p = orders::ParseCounterCode(QString::fromUtf8(c.typed));
        EXPECT_EQ(p.form, c.form);
        EXPECT_EQ(p.code, QString::fromUtf8(c.code));
        EXPECT_EQ(p.labelProduct, QString::fromUtf8(c.labelProduct));
        // An empty optional is checked separately from a zero total, so a label whose price part
        // has a non-digit ("2012300X15001") is told apart from a label priced 0,00.
        if (c.labelCents < 0)
            EXPECT_FALSE(p.labelTotal.has_value());
        else
            EXPECT_EQ(p.labelTotal, Money::fromCents(c.labelCents));
    }
}

// ResolveCounterCode reads the catalogue and returns what the entry fields show. Names are cut to
// 30 characters: "FILE DE FRANGO A PARMEGIANA COM FRITAS" becomes "FILE DE FRANGO A PARMEGIANA
// CO". Prices come back with a comma decimal.
TEST(CounterCode, WhatEachCodeFillsIn) {
    TestDatabase db;
    Catalogue(db);
    const QString notFound = orders::CounterNotFoundMessage();
    const struct {
        const char *typed;
        bool promotion;
        const char *code, *name, *price, *printer, *quantity;
        bool found, kit;
        // message stays empty whenever the code resolved; a refusal carries one of the orders
        // messages instead.
        QString message;
    } cases[] = {
        {"123", false, "000123", "FILE DE FRANGO A PARMEGIANA CO", "25,00", "2", "", true, false, ""},
        {"124", true, "000124", "CHOPP 300ML", "8,00", "1", "", true, false, ""},
        {"124", false, "000124", "CHOPP 300ML", "10,00", "1", "", true, false, ""},
        {"1234567", false, "1234567", "CODIGO LONGO", "3,00", "0", "", true, false, ""},
        {"999", false, "000999", "", "", "", "", false, false, notFound},
        // A product coded with "*" wins over the kit of the same number.
        {"*9", false, "*9", "PRODUTO ESTRELA", "4,00", "1", "", true, false, ""},
        {"*15", false, "*15", "PRATO EXECUTIVO", "32,50", "2", "", true, true, ""},
        {"*16", false, "*16", "KIT FESTA", "80,00", "0", "", true, true, ""},
        {"*17", false, "*17", "KIT SEM IMPRESSORA", "9,00", "0", "", true, true, ""},
        {"*99", false, "*99", "", "", "", "", false, false, orders::KitNotFoundMessage()},
        {"*", false, "*", "", "", "", "", false, false, notFound},
        // Scale labels: 15,00 at 25,00 a unit is 0,600.
        {"2012300015001", false, "000123", "FILE DE FRANGO A PARMEGIANA CO", "25,00", "2", "   0,600", true, false, ""},
        {"2012400015001", true, "000124", "CHOPP 300ML", "8,00", "1", "   1,875", true, false, ""},
        {"2099900015001", false, "000999", "", "", "", "", false, false, notFound},
        {"2077700015001", false, "000777", "BRINDE", "0,00", "0", "", false, false,
         orders::ItemEntry::NoUnitPriceMessage()},
        {"2012300X15001", false, "000123", "FILE DE FRANGO A PARMEGIANA CO", "25,00", "2", "", false, false,
         orders::ItemEntry::BadLabelMessage()},
        {"2000000000000", false, "000000", "", "", "", "", false, false, notFound},
        {"3012300015001", false, "3012300015001", "EAN COMUM", "2,50", "3", "", true, false, ""},
    };
    // "124" appears twice, so the trace adds "promotion" to tell the two rows apart.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.promotion ? " promotion" : ""));
        const orders::CounterCodeOutcome out = orders::ResolveCounterCode(db.conn(), QString::fromUtf8(c.typed), c.promotion);
        EXPECT_EQ(out.code, QString::fromUtf8(c.code));
        EXPECT_EQ(out.name, QString::fromUtf8(c.name));
        EXPECT_EQ(out.price, QString::fromUtf8(c.price));
        EXPECT_EQ(out.printer, QString::fromUtf8(c.printer));
        // A scale label's quantity is its total divided by the unit price, padded to eight
        // characters. For example, 15,00 / 25,00 gives "   0,600". With promotion, 15,00 / 8,00
        // gives "   1,875", so the promotional price is the divisor.
        EXPECT_EQ(out.quantity, QString::fromUtf8(c.quantity));
        // found can be false while name and price are filled. "BRINDE" has no unit price to divide
        // by, and a bad label still names its product.
        EXPECT_EQ(out.found, c.found);
        EXPECT_EQ(out.kit, c.kit);
        EXPECT_EQ(out.message, c.message);
    }
}

// The customer put on a counter sale and the receivables still open beside
// the name; receivables already settled or of another customer do not count.
TEST(CounterCode, CustomerLookups) {
    // Ids come from the cliente generator. The lookups below go by the codigo column (60, 61), not
    // by id.
    TestDatabase db;
    for (const auto &[code, name, blocked, capital] :
         std::initializer_list<std::tuple<int, const char *, const char *, double>>{
             {60, "CLIENTE BLOQUEADO", "S", 0}, {61, "MARIA DA SILVA", "N", 500}})
        db.exec("insert into clientes (id, codigo, nome, bloqueio, capital) values (gen_id(cliente, 1), ?, ?, ?, ?)",
                {code, name, blocked, capital});
    // ReadCounterCustomer returns something testable as a boolean; a code no customer has (999)
    // gives an empty result.
    const auto customer60 = orders::ReadCounterCustomer(db.conn(), 60);
    ASSERT_TRUE(customer60);
    EXPECT_EQ(customer60->name, "CLIENTE BLOQUEADO");
    EXPECT_TRUE(customer60->blocked);
    const auto customer61 = orders::ReadCounterCustomer(db.conn(), 61);
    ASSERT_TRUE(customer61);
    EXPECT_FALSE(customer61->blocked);
    // The capital stored as 500 comes back as 50000 cents.
    EXPECT_EQ(customer61->capital, Money::fromCents(50000));
    EXPECT_FALSE(orders::ReadCounterCustomer(db.conn(), 999));

    // With no receivable rows at all, the total is a default Money, not a missing value.
    EXPECT_EQ(orders::OpenReceivables(db.conn(), 61), Money());
    int id = 0;
    // Settled rows get current_date in baixa and open rows get null. These go into the SQL text
    // through %1 because they are SQL words, not bound values.
    for (const auto &[code, value, settled] :
         std::initializer_list<std::tuple<int, double, bool>>{{61, 12.5, false}, {61, 7.25, false}, {61, 100, true},
                                                              {60, 3, false}})
        db.exec(QStringLiteral("insert into recarq (id, codigo, valor, baixa) values (?, ?, ?, %1)")
                    .arg(settled ? "current_date" : "null"),
                {++id, code, value});
    // 12,50 + 7,25 = 19,75. The settled 100 for customer 61 and the 3 owed by customer 60 are left
    // out.
    EXPECT_EQ(orders::OpenReceivables(db.conn(), 61), Money::fromCents(1975));
}

TEST(CounterCode, SlipCountRoundsHalvesUp) {
    const std::pair<double, int> cases[] = {{3, 3}, {0.4, 0}, {0.5, 1}, {2.5, 3}, {2.49, 2}, {0, 0}, {-2, 0}};
    for (const auto &[quantity, slips] : cases)
        EXPECT_EQ(orders::ControlSlipCount(quantity), slips) << quantity;
}

// Several rules are pinned here. The customer is upper-cased. A size puts "1    " and the size
// before the product name. The complement wraps every 35 characters. feedLines adds that many
// empty lines at the end.
TEST(CounterCode, ControlSlipLines) {
    orders::ControlSlip slip;
    slip.company = "RESTAURANTE BOM PRATO";
    slip.customer = "maria";
    slip.when = "13/12/26  -  12:30:00";
    slip.productName = "PIZZA CALABRESA";
    slip.sizeName = "GRANDE";
    slip.complement = "SEM CEBOLA / BORDA DE CATUPIRY / MASSA FINA E BEM ASSADA";
    slip.feedLines = 2;
    // The rule is 36 characters, the same width FormataLinhaItem pads its lines to.
    const QString rule(36, '=');
    EXPECT_EQ(orders::ControlSlipLines(slip),
              QStringList({"CONTROLE VENDA", "RESTAURANTE BOM PRATO", "13/12/26  -  12:30:00", "MARIA", rule,
                           "QUANT  DESCRICAO          ", rule, "1    GRANDE PIZZA CALABRESA",
                           "SEM CEBOLA / BORDA DE CATUPIRY / MA", "SSA FINA E BEM ASSADA", "", ""}));
    // No customer, no size, no complement.
    slip.customer = "  ";
    slip.sizeName.clear();
    slip.complement.clear();
    slip.feedLines = 0;
    EXPECT_EQ(orders::ControlSlipLines(slip),
              QStringList({"CONTROLE VENDA", "RESTAURANTE BOM PRATO", "13/12/26  -  12:30:00", rule,
                           "QUANT  DESCRICAO          ", rule, "PIZZA CALABRESA"}));
}

// FormataLinhaItem right-aligns "quantity x price = total", with the total padded to eight
// characters, and fills the left with the name. Quantities are trimmed and lose trailing decimal
// zeros, so " 1,500 " prints as "1,5". A long name is cut: 16 name characters plus the
// 20-character tail make 36.
TEST(CounterCode, FormataLinhaItem) {
    const struct {
        const char *name, *quantity, *price, *total, *line;
    } cases[] = {
        {"REFRIGERANTE LATA", "2", "5,00", "10,00", "REFRIGERANTE LATA    2x5,00=   10,00"},
        {" AGUA ", " 1,500 ", "3,00", "4,50", "AGUA               1,5x3,00=    4,50"},
        {"QUEIJO", "0,125", "40,00", "5,00", "QUEIJO          0,125x40,00=    5,00"},
        {"NOME MUITO COMPRIDO PARA CABER NA LINHA", "10", "100,00", "1000,00",
         "NOME MUITO COMPR  10x100,00= 1000,00"},
        {"", "0", "0,00", "0,00", "                     0x0,00=    0,00"},
        {"X", "ABC", "1", "1", "X                     ABCx1=       1"},
        // A tail of more than 34 characters leaves no room for the name.
        {"NOME", "123456789012", "123456789012", "12345678", "  123456789012x123456789012=12345678"},
    };
    for (const auto &c : cases) {
        const QString line = orders::FormataLinhaItem(c.name, c.quantity, c.price, c.total);
        EXPECT_EQ(line, QString::fromUtf8(c.line)) << c.name;
    }
    // Every line is 36 characters wide, the width of the slip rule.
    EXPECT_EQ(orders::FormataLinhaItem("REFRIGERANTE LATA", "2", "5,00", "10,00").size(), 36);
}

// BalanceOf subtracts the discount from the purchase. Received above that gives "Troco" and the
// change; otherwise it gives "Falta" and what is missing. For example, 4230 - 500 = 3730, and
// receiving 4000 gives Troco 270.
TEST(CounterCode, PaymentBalance) {
    const struct {
        qint64 purchase, received, discount;
        const char *caption;
        qint64 amount;
    } cases[] = {
        {4230, 4230, 0, "Falta", 0},   {4230, 5000, 0, "Troco", 770}, {4230, 2000, 0, "Falta", 2230},
        {4230, 3807, 423, "Falta", 0}, {4230, 4000, 500, "Troco", 270}, {0, 0, 0, "Falta", 0},
    };
    for (const auto &c : cases) {
        const orders::PaymentBalance b =
            orders::BalanceOf(Money::fromCents(c.purchase), Money::fromCents(c.received), Money::fromCents(c.discount));
        EXPECT_EQ(b.caption(), c.caption);
        EXPECT_EQ(b.amount, Money::fromCents(c.amount));
        // The received amount is handed back unchanged, not reduced by the discount or the change.
        EXPECT_EQ(b.received, Money::fromCents(c.received));
    }
}
