// The progress bar of the report windows follows each build: the rows as the
// report copies them fill the first half of the bar, the pages as they are
// laid out the second, and the text report's rows the whole of it. What the
// bar showed is read from the bar itself, figure by figure.
#include "ReportFixture.h"
#include "finance/ClientAccountReport.h"
#include "finance/ClientIssues.h"
#include "finance/ClientMovement.h"
#include "reportkit/engine/TFormPreview.h"
#include "reports/StockReports.h"
#include "reports/UnitRelSaiABC.h"
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

const QDate kDay(2026, 4, 10);

class ReportProgressTest : public reporttest::ReportTest {
protected:
    // Three of everything a report reads: products of one supplier, each
    // with an entry and a sale to one customer on its own title, and kits.
    ReportProgressTest() {
        db.exec("insert into clientes (codigo, nome) values (7, 'ANA')");
        db.exec("insert into fornecedor (id, codigo, nome) values (1, 3, 'DISTRIBUIDORA')");
        for (int i = 1; i <= 3; ++i) {
            const QString code = QStringLiteral("00000%1").arg(i);
            db.exec("insert into produtos (id, codigo, nome, fornecedor, validade, custo, valor) "
                    "values (gen_id(produtos, 1), ?, ?, 3, ?, 2, 5)",
                    {code, QStringLiteral("PRODUTO %1").arg(i), QDate(2026, 3, 1)});
            db.exec("insert into estfic (codigo, data, historico, entrada, saida) values (?, ?, 'ENTRADA', 10, 0)",
                    {code, kDay.addDays(-9)});
            db.exec("insert into estfic (codigo, data, historico, saida, valor, vendedor, nfiscal, caixa, cliente) "
                    "values (?, ?, 'VENDA', ?, 5, 1, ?, 5, 7)",
                    {code, kDay, i, 100 + i});
            db.exec("insert into estfic (data, historico, saida, valor, caixa) values (?, ?, ?, 20, 5)",
                    {kDay, QStringLiteral("KIT %1").arg(i), i});
            db.exec("insert into recarq (id, duplicata, codigo, nome, emissao, vencimento, nfiscal, valor) "
                    "values (gen_id(recarq, 1), ?, 7, 'ANA', ?, ?, ?, 5)",
                    {QStringLiteral("01-00010%1").arg(i), kDay, kDay, 100 + i});
        }
    }

    static void Period(const reports::DateRange &dates) {
        dates.fromField->setDate(kDay.addDays(-1));
        dates.toField->setDate(kDay);
    }

    // The figures the window's bar took while its report was built; a
    // preview is closed once its pages are laid out, a text preview at once.
    static QVector<int> BarWhileBuilding(reports::ReportFrame &form) {
        QVector<int> seen;
        QObject::connect(form.ProgressBar1, &QProgressBar::valueChanged, [&seen](int v) { seen.append(v); });
        auto pages = support::WhenShown<report::TFormPreview>([](report::TFormPreview *p) {
            p->layout();
            p->close();
        });
        auto text = support::WhenShown<TFormVisao>([](TFormVisao *v) { v->close(); });
        EXPECT_TRUE(form.BitBtn2Click());
        EXPECT_TRUE(pages->handled || text->handled);
        pages->cancel();
        text->cancel();
        return seen;
    }
};

struct Case {
    const char *name;
    bool pages;
    std::function<std::unique_ptr<reports::ReportFrame>()> open;  // the window, its inputs set
};

TEST_F(ReportProgressTest, TheBarFollowsTheRowsAndThePages) {
    const Case cases[] = {
        {"movimento por cliente", true,
         [] {
             auto f = std::make_unique<TFormFicCli>();
             f->Edit3->setText("7");
             f->cash.from->setText("1");
             f->cash.to->setText("9");
             f->ComboBox1->setCurrentIndex(0);
             return f;
         }},
        {"mais vendidos", true,
         [] {
             auto f = std::make_unique<TFormRelSaiABC>();
             f->dates.fromField->setText("09/04/26");
             f->dates.toField->setText("10/04/26");
             return f;
         }},
        {"kits", true,
         [] {
             auto f = std::make_unique<TFormKitVend>();
             Period(f->dates);
             return f;
         }},
        {"saida por cliente", true,
         [] {
             auto f = std::make_unique<TFormBalCli>();
             f->ComboBox1->setCurrentIndex(f->ComboBox1->findData(7));
             Period(f->dates);
             return f;
         }},
        {"validade, folha", true,
         [] {
             auto f = std::make_unique<TFormDatValid>();
             f->MaskEdit1.fromField->setDate(kDay);
             f->RadioGroup2.item1->setChecked(true);
             return f;
         }},
        {"validade, bobina", false,
         [] {
             auto f = std::make_unique<TFormDatValid>();
             f->MaskEdit1.fromField->setDate(kDay);
             return f;
         }},
        {"por fornecedor", true,
         [] {
             auto f = std::make_unique<TFormEstFor>();
             Period(f->Periodo);
             return f;
         }},
        {"conta do cliente", true,
         [] {
             auto f = std::make_unique<TFormDeb>();
             f->Edit1->setText("7");
             Period(f->dates);
             return f;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<reports::ReportFrame> form = c.open();
        ASSERT_TRUE(support::ShowActive(form.get()));
        const QVector<int> seen = BarWhileBuilding(*form);
        form->close();
        if (seen.isEmpty()) {
            ADD_FAILURE() << "the bar never moved";
            continue;
        }
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        const int rowsEnd = c.pages ? 50 : 100;
        const auto between = [&seen](int low, int high) {
            return std::any_of(seen.begin(), seen.end(), [=](int v) { return v > low && v < high; });
        };
        EXPECT_TRUE(between(0, rowsEnd)) << "no figure while the rows were read";
        if (c.pages) {
            EXPECT_TRUE(between(50, 100)) << "no figure while the pages were laid out";
        }
        EXPECT_EQ(seen.last(), 100);
    }
}

} // namespace
