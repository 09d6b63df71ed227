// The current stock print over a small catalogue: the stock of each product
// from the ledger, valued at cost or at sale price rounded to the centavo as
// printed, products without stock left out or kept, one group or all, group
// and grand totals; and the window: "Impressora" prints at once,
// "Video/Impressora" previews, and printing writes nothing to the products.
#include "reports/UnitImpRap.h"
#include "ReportFixture.h"
#include "reportkit/engine/Report.h"
#include "reportkit/engine/TFormPreview.h"
#include "support/QtPrinters.h"
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

using namespace reports;

namespace {

class StockPrintTest : public reporttest::ReportTest {
protected:
    StockPrintTest() {
        db.exec("insert into tipos (id, codigo, nome, ativo) values (1, 1, 'BEBIDAS', 'S')");
        db.exec("insert into tipos (id, codigo, nome, ativo) values (2, 2, 'MASSAS', 'S')");
        // Sale price 4,126 prints as 4,13: ten of them are worth 41,30.
        Product("000001", "REFRIGERANTE", 1, 3, 2.499, 4.126);
        Product("000002", "AGUA", 1, 3, 1.00, 2.50);
        Product("000003", "ESPAGUETE", 2, 7, 3.00, 9.90);
        Product("000004", "LASANHA", 2, 7, 8.00, 20.00);
        Move("000001", 12, 0);
        Move("000001", 0, 2);        // 10
        Move("000002", 0, 3);        // -3: more issues than entries
        Move("000003", 1.5, 0);      // 1,5
        // LASANHA has no ledger rows: stock 0.
    }

    void Product(const QString &code, const QString &name, int group, int supplier, double cost, double price) {
        db.exec("insert into produtos (id, codigo, nome, classe, fornecedor, custo, valor, estgeral, estoque) "
                "values (gen_id(produtos, 1), ?, ?, ?, ?, ?, ?, 7, 7)",
                {code, name, group, supplier, cost, price});
    }
    void Move(const QString &code, double in, double out) {
        db.exec("insert into estfic (id, codigo, data, historico, entrada, saida) "
                "values (gen_id(estfic, 1), ?, '2026-04-01', '->', ?, ?)",
                {code, in, out});
    }

    // Detail lines as "code|name|supplier|stock|price|total", group headers
    // as "G ...", footers as "F ..." and the summary as "S ...".
    static QStringList Lines(const report::Layout &layout) {
        QStringList out;
        for (const report::Page &page : layout.pages)
            for (const report::PlacedBand &band : page.bands) {
                QStringList texts;
                for (const report::Placed &p : band.items)
                    if (p.kind == report::Item::Kind::Text)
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
};

TEST_F(StockPrintTest, FiguresByValueAndSelection) {
    const struct {
        const char *name;
        StockPrintOptions options;
        QStringList lines;
    } cases[] = {
        {"sale value, in stock",
         {0, true, true},
         {"G GRUPO/FAMILIA: |1|BEBIDAS", "000002|AGUA|3|-3|2,50|-7,50", "000001|REFRIGERANTE|3|10|4,13|41,30",
          "F TOTAL |33,80", "G GRUPO/FAMILIA: |2|MASSAS", "000003|ESPAGUETE|7|1,5|9,90|14,85", "F TOTAL |14,85",
          "S TOTAL GERAL|48,65"}},
        {"cost, all products",
         {0, false, false},
         {"G GRUPO/FAMILIA: |1|BEBIDAS", "000002|AGUA|3|-3|1,00|-3,00", "000001|REFRIGERANTE|3|10|2,50|25,00",
          "F TOTAL |22,00", "G GRUPO/FAMILIA: |2|MASSAS", "000003|ESPAGUETE|7|1,5|3,00|4,50",
          "000004|LASANHA|7|0|8,00|0,00", "F TOTAL |4,50", "S TOTAL GERAL|26,50"}},
        {"one group, sale value, all products",
         {2, true, false},
         {"G GRUPO/FAMILIA: |2|MASSAS", "000003|ESPAGUETE|7|1,5|9,90|14,85", "000004|LASANHA|7|0|20,00|0,00",
          "F TOTAL |14,85", "S TOTAL GERAL|14,85"}},
    };
    const report::Company company = report::ReadCompany(db.conn());
    for (const auto &c : cases) {
        const report::Layout layout =
            StockPrintPages(company, c.options.saleValue).layout(StockPrintLines(db.conn(), c.options));
        EXPECT_EQ(Lines(layout), c.lines) << c.name;
        EXPECT_TRUE(layout.texts().contains(c.options.saleValue ? "VENDA" : "CUSTO")) << c.name;
        EXPECT_TRUE(layout.texts().contains("Controle de Estoque - Estoque ")) << c.name;
    }
}

// "Impressora" sends the pages to the printer without a preview,
// "Video/Impressora" (the default) shows them; the window closes after each,
// and the products' stock columns are left as they were.
TEST_F(StockPrintTest, PrinterOptionAndNothingWritten) {
    for (bool printer : {true, false}) {
        TFormImpRap form;
        ASSERT_TRUE(support::ShowActive(&form));
        EXPECT_EQ(form.ComboBox1->itemText(0), "0000 - Todos");
        EXPECT_EQ(form.ComboBox1->itemText(2), "0002 - MASSAS");
        EXPECT_TRUE(form.VideoImpressora->isChecked());
        EXPECT_TRUE(form.ValorVenda->isChecked());
        EXPECT_TRUE(form.SomenteEstoque->isChecked());
        QStringList printed;
        form.printNow = [&printed](QWidget *, report::Definition d, report::Rows rows) {
            printed = report::Paginate(d, rows).texts();
        };
        QStringList previewed;
        auto preview = support::WhenShown<report::TFormPreview>([&previewed](report::TFormPreview *p) {
            previewed = p->layout().texts();
            p->close();
        });
        form.ComboBox1->setCurrentIndex(1);
        form.ValorCusto->setChecked(true);
        (printer ? form.Impressora : form.VideoImpressora)->setChecked(true);
        ASSERT_TRUE(form.BitBtn2Click());
        preview->cancel();
        const QStringList &out = printer ? printed : previewed;
        EXPECT_EQ(preview->handled, !printer);
        EXPECT_TRUE((printer ? previewed : printed).isEmpty());
        EXPECT_TRUE(out.contains("CUSTO"));
        EXPECT_TRUE(out.contains("22,00"));
        EXPECT_FALSE(out.contains("ESPAGUETE"));
        EXPECT_FALSE(form.isVisible());
    }
    const fb::Result r = db.query("select count(*) from produtos where estgeral = 7 and estoque = 7");
    EXPECT_EQ(r.rows[0][0].toInt(), 4);
}

} // namespace
