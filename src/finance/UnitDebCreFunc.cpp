/*
 * Builds the employee debit and credit window, plus two free helpers for a voucher's failure text
 * and its roll receipt. The constructor loads the employees into the combo with their code as item
 * data and leaves nobody chosen. Choosing an employee reads that employee's balance. "Confirme"
 * builds a Voucher from the fields and records it under GuardedWrite, then offers the receipt (A4
 * pages when NoPapel is checked, otherwise the roll preview). After that it reads the balance
 * again and empties the history and the amount.
 */
#include "finance/UnitDebCreFunc.h"
#include "platform/AnsiText.h"

#include "finance/VoucherPages.h"
#include "platform/NumberText.h"
#include "reportkit/ReportPages.h"
#include "shell/FieldRows.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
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
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace finance;

namespace {

constexpr int kTitleHeight = 36;

// Stacks two radio buttons in a titled group and hands them back through the out-parameters. They
// share one parent, so they exclude each other. The first is checked, so the window opens on
// "Debitar" and "Na fita cupom".
QGroupBox *Choice(QWidget *parent, const char *name, const QString &caption, const QRect &r, const QString &a,
                  const QString &b, QRadioButton **first, QRadioButton **second) {
    auto *g = Child<QGroupBox>(parent, name, r);
    g->setTitle(caption);
    auto *lay = new QVBoxLayout(g);
    *first = new QRadioButton(a, g);
    *second = new QRadioButton(b, g);
    lay->addWidget(*first);
    lay->addWidget(*second);
    (*first)->setChecked(true);
    return g;
}

} // namespace

// The same sentence heads both a failed recording and a failed receipt in BitBtn1Click.
QString VoucherFailureText() { return QStringLiteral("|   Erro no preenchimento...    |"); }

void ShowVoucherRollReceipt(QWidget *parent, const VoucherReceipt &receipt) {
    // The roll receipt uses the font size of the reprinted closing receipts.
    reports::SendToPreview(VoucherReceiptLines(receipt), closing::ReceiptReprintFontSize(), parent);
}

TFormDebCreFunc::TFormDebCreFunc(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame f =
        OpenThemedWindow(this, "FormDebCreFunc", QStringLiteral(".: Controle de débito de funcionário :."),
                         QStringLiteral("Controle de Debito Funcionarios"), QSize(560, 470), kTitleHeight);
    Panel1 = f.frame;
    Panel2 = f.title;
    Panel3 = FilledPanel(Panel1, "Panel3", f.body);
    // The captions in bold; the fields keep the window's font.
    const FieldRows rows(Panel3, PixelFont(14, true), font());
    // Captions go through FieldRows in bold; x and width default to the left column.
    auto label = [&](const QString &text, int y, int x = 12, int w = 200) { rows.label(nullptr, text, QRect(x, y, w, 22)); };
    label(QStringLiteral("Selecione um Funcionario"), 10);
    DBLookupComboBox1 = Child<QComboBox>(Panel3, "DBLookupComboBox1", QRect(12, 34, 330, 28));
    label(QStringLiteral("Saldo Devedor"), 10, 360, 160);
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(360, 34, 160, 28));
    // Read-only and out of the focus chain, so Tab never stops on the balance.
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    Edit1->setAlignment(Qt::AlignRight);

    label(QStringLiteral("Data"), 72);
    DateTimePicker1 = Child<DateField>(Panel3, "DateTimePicker1", QRect(12, 96, 140, 28));
    DateTimePicker1->setCaption(QStringLiteral("Data"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDate(QDate::currentDate());

    label(QStringLiteral("Histórico"), 134);
    Edit2 = Child<QLineEdit>(Panel3, "Edit2", QRect(12, 158, 508, 28));
    Edit2->setMaxLength(kVoucherHistoryLength);
    UpperCaseTyping(Edit2);

    label(QStringLiteral("Valor"), 196);
    Edit3 = Child<QLineEdit>(Panel3, "Edit3", QRect(12, 220, 160, 28));
    Edit3->setText(QStringLiteral("0"));
    // Digits, "," and the signs; "." is dropped. Editing keys still work.
    Edit3->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,*+/-]*")), Edit3));

    RadioGroup1 = Choice(Panel3, "RadioGroup1", QStringLiteral("Movimento (D/C)"), QRect(12, 262, 240, 80),
                         QStringLiteral("Debitar "), QStringLiteral("Creditar"), &Debitar, &Creditar);
    RadioGroup2 = Choice(Panel3, "RadioGroup2", QStringLiteral("Imprimir Onde?"), QRect(280, 262, 240, 80),
                         QStringLiteral("Na fita cupom"), QStringLiteral("No papel A4"), &NaFita, &NoPapel);

    const int h = Panel3->height();
    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("&Retornar"), QRect(12, h - 56, 140, 44),
                                      "go-previous");
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("Confirme"),
                                      QRect(Panel3->width() - 152, h - 56, 140, 44), "dialog-ok");

    OnEnter(Edit2, [this] { Edit3->setFocus(); });
    // Enter in "Valor" moves to whichever movement is checked, so arrows can then switch it.
    OnEnter(Edit3, [this] { Debitar->isChecked() ? Debitar->setFocus() : Creditar->setFocus(); });
    // Adding the first employee makes it current and fires this once; the setCurrentIndex(-1)
    // after the load then empties the balance again.
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this, [this] { ShowBalance(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);

    // A failed read is reported, and the combo stays empty, so "Confirme" can write nothing.
    msg::Guarded(this, [&] {
        for (const VoucherEmployee &e : VoucherEmployees(Logon()->Connection()))
            DBLookupComboBox1->addItem(e.name, e.code);
    });
    DBLookupComboBox1->setCurrentIndex(-1);
}

void TFormDebCreFunc::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    ApplyTheme(Panel1, {Panel3}, Panel2);
}

int TFormDebCreFunc::EmployeeCode() const {
    // With no row chosen the code is 0, the value that ShowBalance and BitBtn1Click treat as
    // nobody.
    return DBLookupComboBox1->currentIndex() < 0 ? 0 : DBLookupComboBox1->currentData().toInt();
}

QString TFormDebCreFunc::EmployeeName() const {
    return DBLookupComboBox1->currentIndex() < 0 ? QString() : DBLookupComboBox1->currentText();
}

void TFormDebCreFunc::ShowBalance() {
    const int code = EmployeeCode();
    // With nobody chosen the balance is emptied without a query.
    if (code == 0) {
        Edit1->clear();
        return;
    }
    msg::Guarded(this, [&] {
        Edit1->setText(PadLeftNumber(QStringLiteral("0.00"), 12, EmployeeBalance(Logon()->Connection(), code).toDouble()));
    });
}

bool TFormDebCreFunc::BitBtn1Click() {
    const int code = EmployeeCode();
    if (code == 0)
        return false;
    // A "Valor" that is no number counts 0, which the recording refuses
    // naming the field; what was typed stays.
    double value = 0;
    if (!TryStrToFloat(Edit3->text(), &value))
        value = 0;
    Voucher v;
    v.code = code;
    const std::optional<QDate> date = DateTimePicker1->checkedDate();
    // An unchecked date writes nothing and says nothing, like a missing employee.
    if (!date)
        return false;
    v.date = *date;
    v.historico = Edit2->text();
    // "Debitar" gives a debit; anything else, which here means "Creditar", gives a credit.
    v.kind = Debitar->isChecked() ? VoucherKind::Debit : VoucherKind::Credit;
    // Refused or not written: what was typed stays for another try. A
    // refusal is told as such; a failure of the database (or of the
    // receipt) under the window's own sentence, its reason below it.
    if (!msg::GuardedWrite(this, VoucherFailureText(), [&] {
            // The amount is converted inside the guarded write, so anything it throws is reported
            // under the same sentence as a write failure.
            v.amount = Money::fromDouble(value);
            RecordVoucher(Logon()->Connection(), v);
        })) {
        // Focus goes back to "Valor", the field most likely to need correcting.
        Edit3->setFocus();
        return false;
    }
    if (msg::Ask(QStringLiteral("Deseja Imprimir recibo?")))
        msg::GuardedWrite(this, VoucherFailureText(), [&] { PrintReceipt(v); });
    ShowBalance();  // the balance with this voucher in it
    Edit2->clear();
    Edit3->clear();
    return true;
}

void TFormDebCreFunc::PrintReceipt(const Voucher &v) {
    const QString employee = EmployeeName();
    // The A4 page reads the company from the database and takes the global city and state; the
    // roll receipt below uses the global company name instead.
    if (NoPapel->isChecked()) {
        const report::Company company = report::ReadCompany(Logon()->Connection());
        reports::ShowPages(this, VoucherReceiptPage(company, CompanyCity, CompanyState),
                           VoucherReceiptPageRows(v, employee));
        return;
    }
    // The fields are, in order: company name, employee, the time of printing, the amount, the
    // history in upper case and the voucher's date.
    ShowVoucherRollReceipt(this, {CompanyName, employee, QDateTime::currentDateTime(), v.amount,
                                  ansi::Upper(v.historico), v.date});
}
