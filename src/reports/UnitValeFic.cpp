/*
 * Prints one employee's voucher statement from a chosen start date, as a Letter page or as roll
 * lines in the text preview. The constructor fills the employee list once and connects the list's
 * index change to ShowBalance. ShowBalance writes that employee's current balance into the
 * read-only Edit1, or clears it when nobody is chosen. Build reads the statement once and then
 * lays it out according to RadioGroup1.
 */
#include "reports/UnitValeFic.h"

#include "finance/VoucherPages.h"
#include "reportkit/ReportPages.h"
#include "shell/FieldRows.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "closing/ClosedSales.h"
#include "reportkit/ReportText.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace finance;

TFormValeFic::TFormValeFic(QWidget *parent)
    : ReportFrame(parent, "FormValeFic", QStringLiteral(".: Ficha de acompanhamento de débito :."),
                  QStringLiteral("Ficha de Débito"), QSize(560, 380)) {
    // Captions in bold; the fields keep the panel's font.
    const FieldRows rows(Panel1, PixelFont(14, true), Panel1->font());
    rows.label("Label1", QStringLiteral("Selecione um Funcionario"), QRect(12, 10, 220, 22));
    DBLookupComboBox1 = Child<QComboBox>(Panel1, "DBLookupComboBox1", QRect(12, 34, 330, 28));
    rows.label("Label2", QStringLiteral("Saldo Devedor"), QRect(360, 10, 160, 22));
    Edit1 = Child<QLineEdit>(Panel1, "Edit1", QRect(360, 34, 160, 28));
    // Edit1 only displays the balance, so it can't be edited or focused, and it is right-aligned
    // like an amount.
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    Edit1->setAlignment(Qt::AlignRight);
    rows.label("Label3", QStringLiteral("Período a partir de "), QRect(12, 76, 180, 22));
    DateTimePicker1 = Child<DateField>(Panel1, "DateTimePicker1", QRect(196, 74, 140, 28));
    DateTimePicker1->setCaption(QStringLiteral("Período a partir de"));
    DateTimePicker1->setCalendarPopup(true);
    // The default start is thirty days before today.
    DateTimePicker1->setDate(QDate::currentDate().addDays(-30));
    RadioGroup1 = AddOutputOption(116, QStringLiteral("Na fita cupom"), QStringLiteral("No papel A4"));
    RadioGroup1.group->setTitle(QStringLiteral("Imprimir Onde?"));

    // This is connected before the list is filled, so adding the first item to the empty combo box
    // already runs ShowBalance for that employee.
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this, [this] { ShowBalance(); });
    msg::Guarded(this, [&] {
        for (const VoucherEmployee &e : VoucherEmployees(Logon()->Connection()))
            DBLookupComboBox1->addItem(e.name, e.code);
    });
    // No employee is chosen at first. The resulting index change clears Edit1, and Build does
    // nothing until the user picks one.
    DBLookupComboBox1->setCurrentIndex(-1);
}

int TFormValeFic::EmployeeCode() const {
    // An index below 0 means nothing is chosen. Otherwise the code comes from the item data, so an
    // employee stored with code 0 would also read as none.
    return DBLookupComboBox1->currentIndex() < 0 ? 0 : DBLookupComboBox1->currentData().toInt();
}

void TFormValeFic::ShowBalance() {
    const int code = EmployeeCode();
    if (code == 0) {
        Edit1->clear();
        return;
    }
    msg::Guarded(this, [&] {
        // The balance is formatted with the "0.00" mask and padded on the left to 12 characters.
        Edit1->setText(
            PadLeftNumber(QStringLiteral("0.00"), 12, EmployeeBalance(Logon()->Connection(), code).toDouble()));
    });
}

void TFormValeFic::Build() {
    const int code = EmployeeCode();
    if (code == 0)
        return;
    // When the picker gives no date, the build ends with no output.
    const std::optional<QDate> start = DateTimePicker1->checkedDate();
    if (!start)
        return;
    const QDate from = *start;
    fb::Attachment &att = Logon()->Connection();
    const Statement statement = EmployeeStatement(att, code, from);
    // The statement is read before this halfway mark.
    Progress(1, 2);
    const QString name = DBLookupComboBox1->currentText();
    // Index 1 is "No papel A4". The page heading joins code and name, for example "12 - Maria".
    if (RadioGroup1.itemIndex() == 1) {
        reports::ShowPages(this,
                           StatementPage(report::ReadCompany(att), QString::number(code) + QStringLiteral(" - ") + name,
                                         statement),
                           StatementPageRows(statement));
        return;
    }
    // The roll runs from the chosen start to today and uses the receipt reprint font size.
    reports::SendToPreview(StatementRollLines(CompanyName, name, from, QDate::currentDate(), statement),
                           closing::ReceiptReprintFontSize(), this);
}
