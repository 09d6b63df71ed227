// The stock and catalogue reports over one small catalogue: entries and
// exits before, within and after a month, a sale, a product in stock that
// did not move in the month, a product created after the last stock reset
// (ESTGERAL empty), a composite, a product whose group has no register row,
// expiry dates empty, old-zero, passed and on the day. Rows, groups and
// totals of each report, and the balance window through its preview.
#include "reports/StockReports.h"
#include "ReportFixture.h"
#include "catalog/StockLedger.h"
#include "reportkit/engine/Report.h"
#include "reportkit/engine/TFormPreview.h"
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

using namespace reports;

namespace {

const QDate kFrom(2026, 3, 1);
const QDate kTo(2026, 3, 31);

class StockReportsTest : public reporttest::ReportTest {
protected:
    StockReportsTest() {
        db.exec("insert into tipos (id, codigo, nome, ativo) values (1, 1, 'BEBIDAS', 'S')");
        db.exec("insert into tipos (id, codigo, nome, ativo) values (2, 2, 'PRATOS', 'S')");
        db.exec("insert into fornecedor (id, codigo, nome) values (1, 3, 'DISTRIBUIDORA')");
        //       code      name                 group supplier cost  price  min  unit  composite expiry      estgeral
        Product("000001", "REFRIGERANTE", 1, 3, 2.00, 5.00, 10, "UN", "N", QDate(2026, 3, 10), 0);
        Product("000002", "AGUA", 1, 3, 1.00, 2.50, 5, "UN", "N", QDate(1899, 12, 30), 0);
        Product("000003", "SUCO NOVO", 1, 4, 3.00, 7.00, 4, "LT", "N", QDate(2026, 3, 15), QVariant());
        Product("000004", "LASANHA COMPOSTA", 2, 5, 30.00, 45.00, 0, "PC", "S", QDate(), 0);
        Product("000005", "ESPAGUETE", 2, 5, 3.50, 9.90, 8, "KG", "N", QDate(), 0);
        Product("000006", "LEITE", 1, 9, 4.00, 6.00, 0, "LT", "N", QDate(2026, 3, 1), 0);
        Product("000007", "AVULSO", 9, 0, 1.00, 1.50, 0, "UN", "N", QDate(), 0);
        Move("000001", QDate(2026, 2, 10), 20, 0, "->");
        Move("000002", QDate(2026, 1, 15), 3, 0, "Estoque Inicial");  // in stock, not moved in March
        Move("000005", QDate(2026, 3, 3), 10, 0, "->");
        // The kept totals are made here: what follows stands above the cut.
        catalog::RebuildStockTotals(db.conn());
        db.exec("insert into estfic (id, codigo, data, historico, entrada, saida, valor, nfiscal) "
                "values (gen_id(estfic, 1), '000001', '2026-03-05', 'NF 55', 12, 0, 2.00, 55)");
        Move("000001", QDate(2026, 3, 6), 0, 4, "AVARIA");
        db.exec("insert into estfic (id, codigo, data, historico, entrada, saida, valor, caixa, nfiscal) "
                "values (gen_id(estfic, 1), '000001', '2026-03-07', 'VENDA', 0, 2, 5.00, 3, 901)");
        Move("000004", QDate(2026, 3, 2), 5, 0, "->");
        Move("000004", QDate(2026, 3, 8), 0, 1, "->");
        Move("000005", QDate(2026, 3, 31), 0, 10, "->");  // moved, closes at 0
        Move("000005", QDate(2026, 4, 2), 7, 0, "->");    // after the period
        Move("000006", QDate(2026, 3, 1), 0, 1, "->");
        Move("000006", QDate(2026, 3, 20), 5, 0, "->");
    }

    void Product(const QString &code, const QString &name, int group, int supplier, double cost, double price,
                 double minimum, const QString &unit, const QString &composite, const QDate &expiry,
                 const QVariant &estgeral) {
        db.exec("insert into produtos (id, codigo, nome, classe, fornecedor, custo, valor, minimo, unidade, "
                "composicao, validade, estgeral) values (gen_id(produtos, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {code, name, group, supplier, cost, price, minimum, unit, composite,
                 expiry.isValid() ? QVariant(expiry) : QVariant(), estgeral});
    }
    void Move(const QString &code, const QDate &date, double in, double out, const QString &history) {
        db.exec("insert into estfic (id, codigo, data, historico, entrada, saida) "
                "values (gen_id(estfic, 1), ?, ?, ?, ?, ?)",
                {code, date, history, in, out});
    }

    // Detail lines joined by "|", group headers as "G ...", footers "F ...",
    // the summary "S ...".
    static QStringList Lines(const report::Layout &layout) {
        QStringList out;
        for (const report::Page &page : layout.pages)
            for (const report::PlacedBand &band : page.bands) {
                QStringList texts;
                for (const report::Placed &p : band.items)
                    if (p.kind == report::Item::Kind::Text && !p.text.isEmpty())
                        texts << p.text;
                const QString joined = texts.join(u'|');
                switch (band.kind) {
                case report::BandKind::Detail: out << joined; break;
                case report::BandKind::GroupHeader: out << "G " + joined; break;
                case report::BandKind::GroupFooter: out << "F " + joined; break;
                case report::BandKind::Summary: out << "S " + joined; break;
                default: break;
                }
            }
        return out;
    }

    report::Company company;
};

// Every product with a closing stock other than 0 is listed, moved in the
// month or not (AGUA); one that closes at 0 is not (ESPAGUETE), whatever
// came after the month; the composite shows no cost or value and adds to
// no total.
TEST_F(StockReportsTest, MonthlyBalance) {
    const struct {
        int group;
        QStringList lines;
    } cases[] = {
        {0,
         {"G CENTRO DE CUSTO : |1|BEBIDAS", "000002|AGUA|3|3,000|0,000|0,000|3,000|1,00|3,00",
          "000006|LEITE|9|0,000|5,000|1,000|4,000|4,00|16,00",
          "000001|REFRIGERANTE|3|20,000|12,000|6,000|26,000|2,00|52,00", "F TOTAL |17,000|7,000|71,00",
          "G CENTRO DE CUSTO : |2|PRATOS", "000004|LASANHA COMPOSTA|5|0,000|5,000|1,000|4,000",
          "F TOTAL |0,000|0,000|0,00", "S TOTAL GERAL|71,00"}},
        {2,
         {"G CENTRO DE CUSTO : |2|PRATOS", "000004|LASANHA COMPOSTA|5|0,000|5,000|1,000|4,000",
          "F TOTAL |0,000|0,000|0,00", "S TOTAL GERAL|0,00"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Lines(BalancePages(company).layout(BalanceLines(db.conn(), c.group, kFrom, kTo))), c.lines)
            << c.group;
    // The period's figures agree with the ledger read product by product.
    for (const BalanceLine &l : BalanceLines(db.conn(), 0, kFrom, kTo)) {
        EXPECT_DOUBLE_EQ(l.anterior, catalog::StockBefore(db.conn(), l.codigo, kFrom)) << l.codigo.toStdString();
        EXPECT_DOUBLE_EQ(l.atual, catalog::StockBefore(db.conn(), l.codigo, kTo.addDays(1))) << l.codigo.toStdString();
    }
}

// The ledger stock against the minimum for every product: the one created
// since the reset (ESTGERAL empty, no ledger rows) is listed with its whole
// minimum; one above its minimum is not.
TEST_F(StockReportsTest, MinimumStock) {
    EXPECT_EQ(Lines(MinimumPages(company).layout(MinimumLines(db.conn(), 0))),
              (QStringList{"G CENTRO DE CUSTO : |1", "000002|AGUA|3|3,0|1,00|5,0|UN|2,0",
                           "000003|SUCO NOVO|4|0,0|3,00|4,0|LT|4,0", "G CENTRO DE CUSTO : |2",
                           "000005|ESPAGUETE|5|7,0|3,50|8,0|KG|1,0"}));
    EXPECT_EQ(MinimumLines(db.conn(), 2).size(), 1u);
}

TEST_F(StockReportsTest, EntriesAndExitsListings) {
    EXPECT_EQ(Lines(EntryPages(company, kFrom, kTo, 0).layout(EntryLines(db.conn(), kFrom, kTo, 0))),
              (QStringList{"G Produto|000001", "000001|REFRIGERANTE|05/03/26|12,0|2,00|24,00|55", "F 24,00",
                           "G Produto|000004", "000004|LASANHA COMPOSTA|02/03/26|5,0|0,00|0,00|0", "F 0,00",
                           "G Produto|000005", "000005|ESPAGUETE|03/03/26|10,0|0,00|0,00|0", "F 0,00",
                           "G Produto|000006", "000006|LEITE|20/03/26|5,0|0,00|0,00|0", "F 0,00",
                           "S Total|24,00"}));
    const report::Layout oneInvoice = EntryPages(company, kFrom, kTo, 55).layout(EntryLines(db.conn(), kFrom, kTo, 55));
    EXPECT_EQ(Lines(oneInvoice).size(), 4);
    EXPECT_TRUE(oneInvoice.texts().contains("PERIODO DE 01/03/26 a 31/03/26   Nota fiscal n.55"));

    // The sale is an exit like any other; the product filter compares the
    // code letter for letter.
    const struct {
        int invoice;
        QString product;
        QStringList lines;
    } exits[] = {
        {0, "000001",
         {"G Produto|000001", "000001|REFRIGERANTE|06/03/26|AVARIA|4,0", "000001|REFRIGERANTE|07/03/26|VENDA|2,0",
          "F 6,0", "S Total|6,0"}},
        {901, "", {"G Produto|000001", "000001|REFRIGERANTE|07/03/26|VENDA|2,0", "F 2,0", "S Total|2,0"}},
        {0, "1", {"S Total|0,0"}},
        // A code longer than any product's (or than the ledger's column).
        {0, QString(31, '1'), {"S Total|0,0"}},
    };
    for (const auto &c : exits)
        EXPECT_EQ(Lines(ExitPages(company, kFrom, kTo).layout(ExitLines(db.conn(), kFrom, kTo, c.invoice, c.product))),
                  c.lines)
            << c.product.toStdString() << c.invoice;
    EXPECT_EQ(ExitLines(db.conn(), kFrom, kTo, 0, "").size(), 5u);
}

// Price list by group and code, product list by group and name; a group
// without a register row prints under an empty name.
TEST_F(StockReportsTest, PriceListAndProductList) {
    const QStringList prices = Lines(PricePages(company).layout(PriceLines(db.conn(), 0)));
    EXPECT_EQ(prices, (QStringList{"G CENTRO DE CUSTO : |1|BEBIDAS", "000001|REFRIGERANTE|5,00|UN",
                                   "000002|AGUA|2,50|UN", "000003|SUCO NOVO|7,00|LT", "000006|LEITE|6,00|LT",
                                   "G CENTRO DE CUSTO : |2|PRATOS", "000004|LASANHA COMPOSTA|45,00|PC",
                                   "000005|ESPAGUETE|9,90|KG", "G CENTRO DE CUSTO : |9", "000007|AVULSO|1,50|UN"}));
    EXPECT_EQ(Lines(ProductListPages(company).layout(ProductListLines(db.conn(), 2))),
              (QStringList{"G CENTRO DE CUSTO : |2", "000005|ESPAGUETE|KG", "000004|LASANHA COMPOSTA|PC"}));
    const report::Layout empty = ProductListPages(company).layout(ProductListLines(db.conn(), 5));
    EXPECT_TRUE(empty.texts().contains("Controle de Estoque - Listagem Geral dos Produtos"));
    EXPECT_TRUE(Lines(empty).isEmpty());
}

// Passed on or before the date with stock that day; no expiry date (empty
// or the old zero date) is never listed; rows after the date do not count;
// a negative stock is listed.
TEST_F(StockReportsTest, ExpiryReport) {
    const std::vector<ExpiryLine> lines = ExpiryLines(db.conn(), QDate(2026, 3, 15));
    EXPECT_EQ(Lines(ExpiryPages(company).layout(lines)),
              (QStringList{"G CENTRO DE CUSTO : |   1-BEBIDAS", "000001|REFRIGERANTE|003|10/03/26|26",
                           "000006|LEITE|000|01/03/26|-1"}));
    TicketBuffer text{TicketBuffer::Kind::Receipt};
    ComposeExpiry(text, lines);
    const QStringList out = text.lines();
    const QString rule(38, u'=');
    EXPECT_EQ(out.mid(0, 2), (QStringList{"Produtos com validade vencida", QString(29, u'=')}));
    EXPECT_EQ(out.mid(5),
              (QStringList{rule, "Codigo/Produto        Validade Estoque", rule,
                           "000001/REFRIGERANTE   10/03/26      26", "000006/LEITE          01/03/26      -1", rule}));
    // On the day of its expiry a product with stock is listed.
    Move("000003", QDate(2026, 3, 14), 2, 0, "->");
    EXPECT_EQ(ExpiryLines(db.conn(), QDate(2026, 3, 15)).size(), 3u);
}

// Entries and exits of one supplier's products in the period, one line per
// product; the exits by cost centre, with the page saying so when the
// ledger's exits carry no cost centre.
TEST_F(StockReportsTest, SupplierAndCostCentre) {
    const std::vector<SupplierLine> supplier = SupplierLines(db.conn(), 3, kFrom, kTo);
    EXPECT_EQ(Lines(SupplierPages(company, "00003 - DISTRIBUIDORA", kFrom, kTo).layout(supplier)),
              (QStringList{"G FORNECEDOR", "000001|00003|REFRIGERANTE |6,0|12,0|2,00|24,00", "F TOTAL |24,00",
                           "S TOTAL GERAL|24,00"}));

    const CostCentreReport all = CostCentreLines(db.conn(), kFrom, kTo, "");
    EXPECT_EQ(all.rowsWithCentre, 0);
    const QString note = CostCentreNote(all, "");
    EXPECT_FALSE(note.isEmpty());
    const report::Layout page = CostCentrePages(company, "Periodo de 01/03/26 a 31/03/26", "", note).layout(all.lines);
    EXPECT_TRUE(page.texts().contains(note));
    EXPECT_EQ(Lines(page), (QStringList{"G GRUPO/FAMILIA : |1", "000006|LEITE|1,0|4,00|4,00",
                                        "000001|REFRIGERANTE|6,0|2,00|12,00", "F TOTAL GERAL|16,00", "G GRUPO/FAMILIA : |2",
                                        "000005|ESPAGUETE|10,0|3,50|35,00", "000004|LASANHA COMPOSTA|1,0|30,00|30,00",
                                        "F TOTAL GERAL|65,00"}));
    EXPECT_FALSE(CostCentreNote(CostCentreLines(db.conn(), kFrom, kTo, "0007"), "0007").isEmpty());

    db.exec("insert into estfic (id, codigo, data, historico, entrada, saida, ccusto) "
            "values (gen_id(estfic, 1), '000002', '2026-03-10', 'COZINHA', 0, 1, 7)");
    const CostCentreReport kitchen = CostCentreLines(db.conn(), kFrom, kTo, "0007");
    EXPECT_TRUE(CostCentreNote(kitchen, "0007").isEmpty());
    ASSERT_EQ(kitchen.lines.size(), 1u);
    EXPECT_EQ(kitchen.lines[0].codigo, "000002");
    EXPECT_EQ(kitchen.lines[0].total.cents(), 100);
}

// The window: all groups, the month, "Video/Impressora" previews the
// balance and the window closes.
TEST_F(StockReportsTest, BalanceWindowPreviews) {
    TFormBalMen form;
    ASSERT_TRUE(support::ShowActive(&form));
    EXPECT_EQ(form.ComboBox1.combo->itemText(0), "000000-Todos");
    EXPECT_TRUE(form.RadioGroup1.item1->isChecked());
    form.Periodo.fromField->setDate(kFrom);
    form.Periodo.toField->setDate(kTo);
    QStringList previewed;
    auto preview = support::WhenShown<report::TFormPreview>([&previewed](report::TFormPreview *p) {
        previewed = p->layout().texts();
        p->close();
    });
    ASSERT_TRUE(form.BitBtn2Click());
    preview->cancel();
    EXPECT_TRUE(previewed.contains("Controle de Estoque - Balanço"));
    EXPECT_TRUE(previewed.contains("71,00"));
    EXPECT_FALSE(form.isVisible());
}

// The supplier window lists the suppliers without "Todos" and opens the
// exits by cost centre, whose list is empty while no cost centre is
// registered.
TEST_F(StockReportsTest, SupplierWindowOpensCostCentre) {
    TFormEstFor form;
    ASSERT_TRUE(support::ShowActive(&form));
    EXPECT_EQ(form.ComboBox1.combo->count(), 1);
    EXPECT_EQ(form.ComboBox1.combo->itemText(0), "00003 - DISTRIBUIDORA");
    int centres = -1;
    auto shown = support::WhenShown<TFormBalCen>([&centres](TFormBalCen *c) {
        centres = c->ComboBox1.combo->count();
        c->close();
    });
    form.CentroCusto->click();
    shown->cancel();
    EXPECT_TRUE(shown->handled);
    EXPECT_EQ(centres, 0);
}

// Every report's columns stand inside its paper's body, each wide enough
// for its caption (a caption wider than its column is cut).
TEST_F(StockReportsTest, ColumnsFitThePage) {
    const auto check = [](const char *name, const report::ColumnList &columns, const report::Definition &d) {
        report::Font caption = columns.font;
        caption.bold = true;
        for (const report::ColumnList::Spec &spec : columns.specs())
            if (spec.shown) {
                EXPECT_LE(spec.leftMm + spec.widthMm, d.bodyWidthMm() + 1e-9) << name << " " << spec.caption.toStdString();
                EXPECT_LE(report::TextWidthMm(spec.caption, caption), spec.widthMm)
                    << name << " " << spec.caption.toStdString();
            }
    };
    const auto form = [&check](const char *name, const auto &f) { check(name, f.columns, f.definition); };
    form("balance", BalancePages(company));
    form("minimum", MinimumPages(company));
    form("entries", EntryPages(company, kFrom, kTo, 0));
    form("exits", ExitPages(company, kFrom, kTo));
    form("prices", PricePages(company));
    form("products", ProductListPages(company));
    form("expiry", ExpiryPages(company));
    form("supplier", SupplierPages(company, "", kFrom, kTo));
    form("cost centre", CostCentrePages(company, "", "", ""));
}

} // namespace
