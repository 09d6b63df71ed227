/*
 * Takings report over a range of cash periods. The user picks a first and a last cash period and a
 * payment form code, where "00" means every form. Build validates both numbers, gathers the
 * takings, composes them into implomva and always sends the text to the preview.
 */
#include "reports/UnitFecMes.h"

#include "platform/NumberText.h"
#include "reports/PaymentFormList.h"
#include "reports/PaymentReports.h"
#include "reportkit/ReportText.h"
#include "shell/FormKit.h"
#include "shell/UnitLogon.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace reports;

TFormFecMes::TFormFecMes(QWidget *parent)
    : ReportFrame(parent, "FormFecMes", QStringLiteral("Faturamento por Periodo"),
                  QStringLiteral("Faturamento por período"), QSize(600, 300)) {
    QLabel *heading = MakeLabel(Panel1, "Label3", QStringLiteral("Fechamento do Caixa - Não Fiscal"),
                                QRect(12, 8, Panel1->width() - 24, 24));
    heading->setFont(PixelFont(14, true));
    const CashRange cash = AddCashRange(QStringLiteral("Caixa Numero de"), 44, "Edit1", "Edit2", "SpeedButton1",
                                        "SpeedButton2", true);
    Edit1 = cash.from;
    Edit2 = cash.to;
    SpeedButton1 = cash.pickFrom;
    SpeedButton2 = cash.pickTo;
    QLabel *formLabel = MakeLabel(Panel1, nullptr, QStringLiteral("Tipo Pagamento"), QRect(12, 84, 166, 28));
    formLabel->setFont(PixelFont(14, true));
    ComboBox1 = Child<QComboBox>(Panel1, "ComboBox1", QRect(182, 84, Panel1->width() - 194, 28));
    ComboBox1->setFont(PixelFont(14, true));
    ComboBox1->addItem(QStringLiteral("00  Todos"));
    ComboBox1->addItems(payreports::PaymentFormEntries());
    ComboBox1->setCurrentIndex(0);
    BitBtn3->setToolTip(QStringLiteral("Retornar ao menu principal"));
    ChainEnter({Edit1, Edit2});
}

void TFormFecMes::Build() {
    const int from = payreports::CashNumberOf(Edit1->text());
    const int to = payreports::CashNumberOf(Edit2->text());
    payreports::Takings takings;
    try {
        takings = payreports::GatherTakings(Logon()->Connection(), from, to, ComboBox1->currentText().left(2));
    } catch (const MoneyOverflow &e) {
        throw ConversionError(e.userMessage());
    }
    Progress(1, 2);
    implomva.clear();
    // The header shows both fields as typed, not the parsed numbers.
    payreports::ComposeTakings(implomva, Edit1->text(), Edit2->text(), takings);
    SendToPreview(implomva, this);
}
