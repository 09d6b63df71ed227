/*
 * Closing report of one cash period restricted to one payment form. The combo lists the forms from
 * FORMAPAGA as "code name". Build reads the sales paid with the chosen form's two-digit code and
 * composes them into implomva. It then sends the text to the preview when "Visualizar" is checked;
 * otherwise it follows the receipt destination setting to the preview, the printer, a port or
 * nowhere. PaymentFormEntries and CashNumberOf in payreports are shared with the period takings
 * form.
 */
#include "reports/UnitFecDiaPag.h"

#include "platform/NumberText.h"
#include "platform/Printing.h"
#include "reports/PaymentFormList.h"
#include "reports/PaymentReports.h"
#include "reportkit/ReportText.h"
#include "shell/FormKit.h"
#include "shell/Messages.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitLogon.h"
#include "shell/UnitPorta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace reports;

namespace payreports {

// Each entry is the code padded to two digits, a space and the name: code 1 named DINHEIRO gives
// "01 DINHEIRO". Callers read the code back as the first two characters. A database error is shown
// as a message and the list returned is empty.
QStringList PaymentFormEntries() {
    QStringList entries;
    try {
        const fb::Result r = ReadRows(Logon()->Connection(), QStringLiteral("select CD, NOME from FORMAPAGA order by CD"));
        for (const auto &row : r.rows)
            entries << QStringLiteral("%1 %2").arg(row.value(0).toLongLong(), 2, 10, QLatin1Char('0')).arg(row.value(1).toString());
    } catch (const fb::Error &e) {
        msg::DatabaseError(e.userMessage());
    }
    return entries;
}

// Trims and accepts only a whole number, so " 7 " gives 7. Anything else throws ConversionError
// with a Portuguese message.
int CashNumberOf(const QString &text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("Número do caixa inválido: informe somente números."));
    return n;
}

} // namespace payreports

TFormFecDiaPag::TFormFecDiaPag(QWidget *parent)
    : ReportFrame(parent, "FormFecDiaPag", QStringLiteral("Fechamento por tipo de Pagamento"),
                  QStringLiteral("Fechamento p/tipo Pagamento"), QSize(560, 330)) {
    QLabel *heading =
        MakeLabel(Panel1, "Label3", QStringLiteral("Tipo de Pagamento"), QRect(12, 8, Panel1->width() - 24, 24));
    heading->setFont(PixelFont(14, true));
    const CashRange cash = AddCashRange(QStringLiteral("Caixa Numero de"), 44, "Edit1", nullptr, "SpeedButton1",
                                        nullptr, false);
    Edit1 = cash.from;
    SpeedButton1 = cash.pickFrom;
    QLabel *formLabel = MakeLabel(Panel1, nullptr, QStringLiteral("Tipo Pagamento"), QRect(12, 84, 166, 28));
    formLabel->setFont(PixelFont(14, true));
    ComboBox1 = Child<QComboBox>(Panel1, "ComboBox1", QRect(182, 84, Panel1->width() - 194, 28));
    ComboBox1->setFont(PixelFont(14, true));
    ComboBox1->addItems(payreports::PaymentFormEntries());
    ComboBox1->setCurrentIndex(0);
    CheckBox2 = Child<QCheckBox>(Panel1, "CheckBox2", QRect(12, 124, Panel1->width() - 24, 26));
    CheckBox2->setText(QStringLiteral("Visualizar o relatório"));
    CheckBox2->setFont(PixelFont(14, true));
    CheckBox2->setChecked(true);
    BitBtn3->setToolTip(QStringLiteral("Retornar ao menu principal"));
    ChainEnter({Edit1});
}

void TFormFecDiaPag::Build() {
    const int cash = payreports::CashNumberOf(Edit1->text());
    // The field is rewritten with the parsed number, so " 007" becomes "7" before it is used in
    // the report header.
    Edit1->setText(QString::number(cash));
    std::vector<payreports::SaleOfForm> sales;
    try {
        // A money overflow is rethrown as ConversionError carrying its user message, the same
        // error type as bad input.
        sales = payreports::SalesOfForm(Logon()->Connection(), cash, ComboBox1->currentText().left(2));
    } catch (const MoneyOverflow &e) {
        throw ConversionError(e.userMessage());
    }
    Progress(1, 2);
    implomva.clear();
    payreports::ComposeSalesOfForm(implomva, Edit1->text(), ComboBox1->currentText(), sales);
    if (CheckBox2->isChecked()) {
        SendToPreview(implomva, this);
        return;
    }
    // The destination code comes from the receipt destination line of setup.INI, and RoadOf picks
    // the route from it.
    const QString code = PrinterCode(setupini::Line(setupini::ReceiptDestination));
    switch (payreports::RoadOf(code)) {
    case payreports::SelectorRoad::Preview:
        SendToPreview(implomva, this);
        break;
    case payreports::SelectorRoad::Printer: {
        // The current printer, over as many pages as the text needs; when it
        // cannot print, the text is shown instead.
        QString error;
        const QString queue = printing::ResolvePrinter(QString());
        if (queue.isEmpty() || !printing::PrintLines(queue, implomva.lines(), implomva.fontSize(), &error))
            SendToPreview(implomva, this);
        break;
    }
    case payreports::SelectorRoad::Port:
        // Lines go to the port until the first failed write. ClosePort runs even when opening
        // failed.
        if (OpenPort(PrinterCodePort(code))) {
            for (const QString &line : implomva.lines())
                if (!WritePortLine(line))
                    break;
        }
        ClosePort();
        break;
    case payreports::SelectorRoad::Nothing:
        break;
    }
}
