// The texts of the report selection windows as the user reads them: the
// titles of their groups of choices, the captions of their buttons and
// labels, the hints of their dates; and the controls they are made of where
// that is what the user sees (three choices side by side, a date field).
#include "finance/CashBookReports.h"
#include "finance/ClientIssues.h"
#include "finance/ClientMovement.h"
#include "finance/ReceivablesReports.h"
#include "reportkit/ReportFrame.h"
#include "reports/StockReports.h"
#include "reports/UnitComissao.h"
#include "ReportFixture.h"
#include "support/WindowDriver.h"

#include <QLabel>
#include <QRadioButton>
#include <functional>
#include <memory>

namespace {

using ReportCaptionsTest = reporttest::ReportTest;

const QString kPeriodHint = QStringLiteral("Informar o periodo em que o sistema deva\r"
                                           "Gerar o balancete, pode ser de qualquer\rperiodo");

TEST_F(ReportCaptionsTest, TextsAsTheWindowsShowThem) {
    const struct {
        const char *window;
        std::function<reports::ReportFrame *()> make;
        const char *control;
        const char *property;  // "title" of a group, "text" of a label or button, "toolTip"
        QString text;
    } cases[] = {
        {"TFormFicCli", [] { return new TFormFicCli; }, "RadioGroup1", "title", "| Tipo de Filtro |"},
        {"TFormRelEmi", [] { return new TFormRelEmi; }, "RadioGroup2", "title", "| Tipo Relatório |"},
        {"TFormRelEmi", [] { return new TFormRelEmi; }, "RadioGroup1", "title", "Opção"},
        {"TFormRelBaixa", [] { return new TFormRelBaixa; }, "RadioGroup1", "title", "Opção"},
        {"TFormImp", [] { return new TFormImp; }, "BitBtn2", "text", "&2-Imprimir"},
        {"TFormImp", [] { return new TFormImp; }, "BitBtn3", "text", "&1-Retornar"},
        {"TFormMedia", [] { return new TFormMedia(QStringLiteral("CONTA : 00001 - CAIXA")); }, "BitBtn2", "text",
         "&Gerar"},
        {"TFormComissao", [] { return new TFormComissao; }, "Label3", "text", "Relatorio Comissão"},
        {"TFormBalCli", [] { return new TFormBalCli; }, "RadioGroup1", "title", "| Selecione |"},
        {"TFormBalCli", [] { return new TFormBalCli; }, "MaskEdit1", "toolTip", kPeriodHint},
        {"TFormBalCli", [] { return new TFormBalCli; }, "MaskEdit2", "toolTip", kPeriodHint},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.control);
        std::unique_ptr<reports::ReportFrame> form(c.make());
        const QWidget *control = form->findChild<QWidget *>(c.control);
        ASSERT_TRUE(control);
        EXPECT_EQ(control->property(c.property).toString(), c.text);
    }
}

// "| Selecione |": "Valor Custo", "Valor Venda", "Valor C Medio" side by
// side, the cost chosen.
TEST_F(ReportCaptionsTest, ClientIssuesValueChoiceInThreeColumns) {
    TFormBalCli form;
    ASSERT_TRUE(support::ShowActive(&form));
    const QStringList items{"Valor Custo", "Valor Venda", "Valor C Medio"};
    int left = -1;
    for (int i = 0; i < items.size(); ++i) {
        const auto *item = form.findChild<QRadioButton *>(QStringLiteral("RadioItem%1").arg(i));
        ASSERT_TRUE(item) << i;
        EXPECT_EQ(item->text(), items[i]);
        EXPECT_EQ(item->isChecked(), i == 0);
        EXPECT_EQ(item->y(), form.findChild<QRadioButton *>(QStringLiteral("RadioItem0"))->y());
        EXPECT_GT(item->x(), left);
        left = item->x() + item->width() - 1;
    }
}

// The minimum-stock window's "Data", today.
TEST_F(ReportCaptionsTest, MinimumStockHasItsDateField) {
    TFormEstMin form;
    const auto *date = form.findChild<DateField *>(QStringLiteral("DateTimePicker1"));
    ASSERT_TRUE(date);
    EXPECT_EQ(date->date(), QDate::currentDate());
    bool labelled = false;
    for (const QLabel *l : form.Panel1->findChildren<QLabel *>())
        labelled = labelled || (l->text() == QStringLiteral("Data") && l->geometry().top() == date->geometry().top());
    EXPECT_TRUE(labelled);
}

} // namespace
