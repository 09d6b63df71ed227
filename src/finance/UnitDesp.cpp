/*
 * Builds the daily expenses window: a form with history, amount and cost centre above a read-only
 * grid of the expenses for the cash number read at construction, and six buttons along the bottom.
 * The constructor loads the cost centres and that cash number, then ReadList fills expenses_ and
 * the Despesas model together, and Current maps the grid's cursor row back into expenses_.
 * ShowForCorrection sets the hidden Edit3 and editing_. A successful BitBtn6Click resets both and
 * keeps recorded_ for the voucher. The two free commands open the window modally, and the
 * order-screen one does so only when the open cash number is not 0.
 */
#include "finance/UnitDesp.h"

#include "platform/NumberText.h"
#include "reportkit/ReportPages.h"
#include "shell/FieldRows.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/RowCheck.h"
#include "shell/UnitLogon.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {
// Fixed window size handed to OpenThemedWindow; the body's size, and so every position below,
// follows from it.
constexpr int kWidth = 640;
constexpr int kHeight = 520;
constexpr int kTitleHeight = 36;
constexpr int kDateLength = 8;  // "dd/mm/yy"

// Grid formatter for the VALOR column, showing the value with two decimals.
QString MoneyText(const QVariant &v) {
    return FormatFloat(QStringLiteral("0.00"), v.toDouble());
}
} // namespace

TFormDesp::TFormDesp(QWidget *parent)
    : QDialog(parent),
      // The date counts as the 8 characters of its text ("dd/mm/yy"), so the
      // fitting of the columns gives it room for the whole date.
      Despesas({{QStringLiteral("DATA"), QStringLiteral("DATA"), kDateLength, {}, Qt::AlignLeft | Qt::AlignVCenter},
                {QStringLiteral("HISTORICO"), QStringLiteral("HISTORICO"), finance::kHistoryLength, {},
                 Qt::AlignLeft | Qt::AlignVCenter},
                {QStringLiteral("VALOR"), QStringLiteral("VALOR"), 0, MoneyText, Qt::AlignRight | Qt::AlignVCenter}}) {
    // The themed window supplies the frame, the title label and the body rectangle; every field,
    // the grid and the buttons are placed inside Panel3.
    const ThemedWindowFrame themed = OpenThemedWindow(this, "FormDesp", QStringLiteral("Despesas Diarias"),
                                                      QStringLiteral("Despesas Diarias"), QSize(kWidth, kHeight),
                                                      kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);
    // All positions below come from the body's width and height, so they follow the window size
    // given above.
    const int w = Panel3->width();
    const int h = Panel3->height();
    const FieldRows rows(Panel3, PixelFont(14, true), PixelFont(15, true));

    Edit1 = rows.row("Label1", QStringLiteral("Historico"), QRect(12, 10, 120, 26), "Edit1", QRect(136, 10, w - 148, 26));
    // Same limit as the HISTORICO column, so a typed history always fits the grid column.
    Edit1->setMaxLength(finance::kHistoryLength);
    UpperCaseTyping(Edit1);
    Edit2 = rows.row("Label2", QStringLiteral("Valor"), QRect(12, 42, 120, 26), "Edit2", QRect(136, 42, 120, 26));
    rows.label("Label3", QStringLiteral("Centro Custo"), QRect(12, 74, 120, 26));
    ComboBox1 = rows.field<QComboBox>("ComboBox1", QRect(136, 74, w - 148, 26));
    // Placed off-screen and hidden, so these hold values for the buttons without ever taking input
    // or focus.
    Edit3 = Child<QLineEdit>(this, "Edit3", QRect(-300, -300, 60, 20));
    Edit3->setText(QStringLiteral("0"));
    Edit3->hide();
    MaskEdit1 = Child<QLineEdit>(this, "MaskEdit1", QRect(-300, -300, 80, 20));
    MaskEdit1->hide();

    // The grid height leaves 110 pixels above it for the fields and 64 below it for the button
    // row.
    DBGrid1 = ReadOnlyList(Panel3, "DBGrid1", QRect(12, 110, w - 24, h - 110 - 64), &Despesas);

    const int by = h - 56;
    // Six buttons with five 6-pixel gaps share the width less 24 of margins; a body 616 wide gives
    // (616 - 24 - 30) / 6 = 93 pixels per button.
    const int bw = (w - 24 - 5 * 6) / 6;
    // Names, captions and icons line up by index, and BitBtn6 (Confirmar) comes before BitBtn5
    // (Retornar), so the screen order differs from the number order.
    const char *names[] = {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn6", "BitBtn5"};
    const QString captions[] = {QStringLiteral("&Novo"), QStringLiteral("&Alterar"), QStringLiteral("&Excluir"),
                                QStringLiteral("&Imprimir"), QStringLiteral("&Confirmar"), QStringLiteral("&Retornar")};
    const char *icons[] = {"document-new", "document-edit", "edit-delete", "document-print", "dialog-ok-apply",
                           "go-previous"};
    QPushButton *buttons[6];
    for (int i = 0; i < 6; ++i) {
        buttons[i] = MakeButton<QPushButton>(Panel3, names[i], captions[i], QRect(12 + i * (bw + 6), by, bw, 44), icons[i]);
        buttons[i]->setFont(PixelFont(12, true));
    }
    BitBtn1 = buttons[0];
    BitBtn2 = buttons[1];
    BitBtn3 = buttons[2];
    BitBtn4 = buttons[3];
    BitBtn6 = buttons[4];
    BitBtn5 = buttons[5];

    connect(BitBtn1, &QPushButton::clicked, this, &TFormDesp::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormDesp::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormDesp::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormDesp::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormDesp::BitBtn5Click);
    // Connected through a lambda that drops the bool result of BitBtn6Click.
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    // Runs on every way the dialog closes, whether by accept or reject.
    connect(this, &QDialog::finished, this, [] { CloseSharedQueries(); });

    fb::Attachment &att = Logon()->Connection();
    // A failure in either read leaves cashNumber_ at 0, and the combo holds whatever cost centres
    // were added before it.
    msg::Guarded(this, QStringLiteral("Despesas"), [&] {
        for (const finance::CostCentre &c : finance::CostCentres(att))
            ComboBox1->addItem(finance::CostCentreEntry(c));
        cashNumber_ = finance::OpenCashNumber(att);
    });
    if (ComboBox1->count() > 0)
        ComboBox1->setCurrentIndex(0);
    MaskEdit1->setText(DateToStr(QDate::currentDate()));
    // Runs after cashNumber_ is read, because the list is fetched for that cash number.
    ReadList();
}

void TFormDesp::ReadList() {
    // On a failed read expenses_ is emptied, so the model and the vector that Current indexes by
    // grid row stay the same length.
    if (!msg::Guarded(this, QStringLiteral("Ler as despesas"),
                      [&] { expenses_ = finance::ExpenseList(Logon()->Connection(), cashNumber_); }))
        expenses_.clear();
    // ID is carried in the rows although only DATA, HISTORICO and VALOR are declared as columns of
    // Despesas.
    Despesas.Fill(RowsOf({QStringLiteral("ID"), QStringLiteral("DATA"), QStringLiteral("HISTORICO"),
                          QStringLiteral("VALOR")},
                         expenses_, [](const finance::Expense &e) {
                             return QVariantList{e.id, e.data, e.historico, e.valor.toDouble()};
                         }));
    // The cursor goes to the last row read.
    if (Despesas.rowCount() > 0)
        DBGrid1->selectRow(Despesas.rowCount() - 1);
}

void TFormDesp::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // shown_ makes FormShow run only on the first show; later shows keep the theme, column widths
    // and position already set.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormDesp::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    FitGridColumns(DBGrid1);
    CenterOnScreen(this);
    Edit1->setFocus(Qt::OtherFocusReason);
}

const finance::Expense *TFormDesp::Current() const {
    const QModelIndex current = DBGrid1->currentIndex();
    // Null when the grid has no current cell or its row lies outside expenses_, as with an empty
    // list.
    if (!current.isValid() || current.row() >= int(expenses_.size()))
        return nullptr;
    return &expenses_[current.row()];
}

// 0 means no row; BitBtn3Click stops on it.
int TFormDesp::CurrentId() const {
    const finance::Expense *e = Current();
    return e ? e->id : 0;
}

void TFormDesp::BitBtn1Click() {
    Edit1->clear();
    Edit2->clear();
    // Edit3 back to "0" makes the next Confirmar record a new expense.
    Edit3->setText(QStringLiteral("0"));
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TFormDesp::BitBtn2Click() {
    if (const finance::Expense *e = Current())
        ShowForCorrection(*e);
}

void TFormDesp::ShowForCorrection(const finance::Expense &e) {
    // editing_ keeps the row as read, and BitBtn6Click passes it as entry.read for the correction
    // check.
    editing_ = e;
    Edit1->setText(e.historico);
    Edit2->setText(FormatFloat(QStringLiteral("0.00"), e.valor.toDouble()));
    Edit3->setText(QString::number(e.id));
}

void TFormDesp::BitBtn3Click() {
    const int id = CurrentId();
    if (id == 0)
        return;
    if (!msg::Ask(QStringLiteral("Excluir a despesa selecionada?")))
        return;
    // The list is reread whether or not the delete succeeded.
    msg::Guarded(this, QStringLiteral("Excluir a despesa"),
                 [&] { finance::DeleteExpense(Logon()->Connection(), id); });
    ReadList();
}

void TFormDesp::BitBtn4Click() {
    msg::Guarded(this, QStringLiteral("Imprimir o vale"), [&] {
        fb::Attachment &att = Logon()->Connection();
        reports::ShowPages(this, finance::VoucherPages(report::ReadCompany(att)), VoucherRowsShown());
    });
}

report::Rows TFormDesp::VoucherRowsShown() const {
    // The recorded expense is used only while both history and amount are empty, as right after
    // Confirmar; typing in either field switches the voucher back to the fields.
    if (recorded_.any && Edit1->text().isEmpty() && Edit2->text().isEmpty())
        return finance::VoucherRows(cashNumber_, recorded_.date, recorded_.historico, recorded_.valor);
    return finance::VoucherRows(cashNumber_, MaskEdit1->text(), Edit1->text(), Edit2->text());
}

void TFormDesp::BitBtn5Click() {
    // Closes with accept even when deleting the zero expenses fails.
    msg::Guarded(this, QStringLiteral("Retornar"), [] { finance::DeleteZeroExpenses(Logon()->Connection()); });
    accept();
}

bool TFormDesp::BitBtn6Click() {
    bool idOk = false;
    // Edit3 that is not a number is reset to "0" and recorded as a new expense (id 0).
    const int id = Edit3->text().trimmed().toInt(&idOk);
    if (!idOk)
        Edit3->setText(QStringLiteral("0"));
    // A "Valor" that is no number counts 0, which the recording refuses
    // naming the field; what was typed stays.
    double valor = 0;
    if (!TryStrToFloat(Edit2->text(), &valor))
        valor = 0;
    // A blank history is recorded as "*".
    if (Edit1->text().trimmed().isEmpty())
        Edit1->setText(QStringLiteral("*"));

    finance::ExpenseEntry entry;
    entry.id = idOk ? id : 0;
    entry.read = editing_;  // what a correction checks the row against
    entry.historico = Edit1->text();
    // A failing conversion of the amount stops here, before anything is written.
    if (!msg::Guarded(this, QStringLiteral("Confirmar"), [&] { entry.valor = Money::fromDouble(valor); }))
        return false;
    entry.costCentre = finance::CostCentreCode(ComboBox1->currentText());
    entry.today = QDate::currentDate();
    entry.cashNumber = cashNumber_;
    // A terminal number that is not numeric gives 0.
    entry.terminal = TerminalNumber.trimmed().toInt();
    bool changedElsewhere = false;
    if (!msg::Guarded(this, QStringLiteral("Confirmar"), [&] {
            try {
                finance::RecordExpense(Logon()->Connection(), entry);
            } catch (const rowcheck::RowChanged &r) {
                // Only a row still present counts as changed elsewhere; a deleted row just rereads
                // the list. The rethrow makes Guarded report the failure.
                changedElsewhere = !r.gone();
                throw;
            }
        })) {
        // After the reread, a row changed elsewhere is shown again with its current values, and
        // that version becomes editing_ for the next try.
        ReadList();
        if (changedElsewhere)
            for (const finance::Expense &e : expenses_)
                if (e.id == entry.id)
                    ShowForCorrection(e);  // the expense as it is now
        return false;
    }
    // Clearing editing_ here makes the next correction start from a fresh read.
    editing_ = {};
    // Kept for the voucher, then emptied, so that pressing again does not
    // record the same expense twice.
    recorded_ = {true, MaskEdit1->text(), Edit1->text(), Edit2->text()};
    Edit1->clear();
    Edit2->clear();
    Edit3->setText(QStringLiteral("0"));
    ReadList();
    return true;
}

void ExpensesCommand(QWidget *parent) {
    // Modal: returns once the window closes.
    TFormDesp form(parent);
    form.exec();
}

void OrderScreenExpensesCommand(QWidget *parent) {
    // A 0 open cash number stops the window from opening.
    if (finance::OpenCashNumber(Logon()->Connection()) == 0) {
        msg::Warn(QStringLiteral("|         Caixa Fechado, Abrir primeiro o caixa      |"));
        return;
    }
    ExpensesCommand(parent);
}
