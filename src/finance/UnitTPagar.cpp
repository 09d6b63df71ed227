/*
 * Builds the payables window for one invoice and keeps titles_ as the local record of what was
 * written here, with the grid model and the total label redrawn from it by ShowList after every
 * change. "Confirmar" checks the three fields, writes through finance::AddInvoiceTitle inside
 * msg::Guarded, appends the title it returns and clears the fields for the next one. "Excluir"
 * asks first, then deletes the selected title with finance::DeletePayable and drops it from
 * titles_ only once that succeeds. Enter moves from field to field and then to "Confirmar".
 */
#include "finance/UnitTPagar.h"
#include "platform/AnsiText.h"

#include "platform/NumberText.h"
#include "shell/DateField.h"
#include "shell/FieldRows.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/RowsModel.h"
#include "shell/UnitLogon.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TFormTPagar::TFormTPagar(const finance::InvoiceForTitles &invoice, QWidget *parent)
    : QDialog(parent), invoice_(invoice) {
    const ThemedWindowFrame themed = OpenThemedWindow(this, "FormTPagar", QStringLiteral("Contas a Pagar"),
                                                      QStringLiteral("Contas a Pagar"), QSize(520, 420), 36);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);
    const int w = Panel3->width();
    const int h = Panel3->height();
    // The captions in bold; the fields keep the window's font.
    const FieldRows rows(Panel3, PixelFont(14, true), font());
    rows.label("Label1", QStringLiteral("Titulo"), QRect(12, 10, 100, 26));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(116, 10, 160, 26));
    // The title can be no longer than the invoice-title length set in finance.
    Edit1->setMaxLength(finance::kInvoiceTitleLength);
    UpperCaseTyping(Edit1);
    rows.label("Label2", QStringLiteral("Vencimento"), QRect(12, 42, 100, 26));
    MaskEdit1 = Child<QLineEdit>(Panel3, "MaskEdit1", QRect(116, 42, 110, 26));
    MakeDateField(MaskEdit1);
    rows.label("Label3", QStringLiteral("Valor"), QRect(12, 74, 100, 26));
    Edit2 = Child<QLineEdit>(Panel3, "Edit2", QRect(116, 74, 120, 26));
    // Money shows with two decimals; a null due date shows as an empty cell instead of a formatted
    // null date.
    auto money = [](const QVariant &v) { return FormatFloat(QStringLiteral("0.00"), v.toDouble()); };
    auto date = [](const QVariant &v) { return v.isNull() ? QString() : DateToStr(v.toDate()); };
    // Only these three columns are shown; ShowList also puts ID in each row, and no column here
    // displays it.
    model_ = new RowsModel({{QStringLiteral("TITULO"), QStringLiteral("Titulo"), 0, {}},
                            {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 0, date},
                            {QStringLiteral("VALOR"), QStringLiteral("Valor"), 0, money,
                             Qt::AlignRight | Qt::AlignVCenter}},
                           this);
    // The grid takes the height left after 108 px above it and 92 px below it, which hold the
    // total row at h-86 and the buttons at h-52.
    DBGrid1 = ReadOnlyList(Panel3, "DBGrid1", QRect(12, 108, w - 24, h - 108 - 92), model_);
    rows.label("Label5", QStringLiteral("Total"), QRect(w - 250, h - 86, 80, 26));
    Label4 = rows.label("Label4", QStringLiteral("0,00"), QRect(w - 160, h - 86, 148, 26));
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The three buttons share the width left after 12 px margins on each side and two 8 px gaps:
    // with w = 496, bw = (496 - 24 - 16) / 3 = 152.
    const int bw = (w - 24 - 2 * 8) / 3;
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("Confirmar"), QRect(12, h - 52, bw, 42),
                                      "dialog-ok-apply");
    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("Excluir"),
                                      QRect(12 + bw + 8, h - 52, bw, 42), "edit-delete");
    BitBtn3 = MakeButton<QPushButton>(Panel3, "BitBtn3", QStringLiteral("Retornar"),
                                      QRect(12 + 2 * (bw + 8), h - 52, bw, 42), "go-previous");
    // With auto-default off, Enter in a field does not click a button; the OnEnter handlers below
    // move the focus instead.
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3})
        b->setAutoDefault(false);
    OnEnter(Edit1, [this] { MaskEdit1->setFocus(Qt::TabFocusReason); });
    OnEnter(MaskEdit1, [this] { Edit2->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit2, [this] { BitBtn1->setFocus(Qt::TabFocusReason); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &TFormTPagar::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::accept);
    ShowList();
}

// Theme, column fit, centring and first focus happen on the first show only; later shows leave the
// layout and focus alone.
void TFormTPagar::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        ApplyTheme(Panel1, {Panel3}, Panel2);
        FitGridColumns(DBGrid1);
        CenterOnScreen(this);
        Edit1->setFocus(Qt::OtherFocusReason);
    }
}

void TFormTPagar::ShowList() {
    // The total is summed in Money and turned into a double only to be shown.
    Money total;
    for (const finance::PayableTitle &t : titles_)
        total = total + t.valor;
    model_->Fill(RowsOf({QStringLiteral("ID"), QStringLiteral("TITULO"), QStringLiteral("VENCIMENTO"),
                         QStringLiteral("VALOR")},
                        titles_, [](const finance::PayableTitle &t) {
                            // The title's duplicata fills the TITULO column; the amount goes in as
                            // a double so the column's formatter can read it.
                            return QVariantList{t.id, t.duplicata, t.vencimento, t.valor.toDouble()};
                        }));
    Label4->setText(FormatFloat(QStringLiteral("0.00"), total.toDouble()));
    // After a confirm this highlights the last row, which is the title just written.
    if (!titles_.isEmpty())
        DBGrid1->selectRow(titles_.size() - 1);
}

bool TFormTPagar::BitBtn1Click() {
    // A blank title does nothing and shows no message; the other fields keep what was typed.
    if (Edit1->text().trimmed().isEmpty())
        return false;
    finance::InvoiceTitleEntry e;
    e.titulo = Edit1->text();
    const std::optional<QDate> due = FieldDate(MaskEdit1);
    double v = 0;
    QString amount = Edit2->text().trimmed();
    // A typed dot becomes a comma, so "12.50" and "12,50" reach TryStrToFloat as the same text.
    amount.replace(u'.', u',');
    if (!due || !TryStrToFloat(amount, &v)) {
        msg::Warn(finance::BadEntryText());
        return false;
    }
    e.vencimento = *due;
    finance::PayableTitle written;
    // The amount is converted and written inside Guarded, so any failure, such as a title number
    // already in use, is reported there and nothing is added to the list.
    if (!msg::Guarded(this, [&] {
            e.valor = Money::fromDouble(v);
            written = finance::AddInvoiceTitle(Logon()->Connection(), invoice_, e);
        }))
        return false;
    titles_.push_back(written);
    ShowList();
    Edit1->clear();
    // The due date is reset to empty and the cursor goes back to its start, ready for the next
    // title.
    SetFieldDate(MaskEdit1, QDate());
    MaskEdit1->setCursorPosition(0);
    Edit2->clear();
    Edit1->setFocus(Qt::OtherFocusReason);
    return true;
}

void TFormTPagar::BitBtn2Click() {
    const QModelIndex current = DBGrid1->currentIndex();
    // The row must also exist in titles_, because the grid's rows are built from that vector.
    if (!current.isValid() || current.row() >= titles_.size())
        return;
    if (!msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?")))
        return;
    const int row = current.row();
    // The rethrow after the catch makes Guarded report the change and return false, so the row is
    // refreshed but not removed.
    if (!msg::Guarded(this, [&] {
            try {
                finance::DeletePayable(Logon()->Connection(), titles_[row], true);
            } catch (const finance::PayableChanged &c) {
                // Changed at another workstation: listed as it is now.
                if (c.now())
                    titles_[row] = *c.now();
                ShowList();
                throw;
            }
        }))
        return;
    // The row leaves the list only after the delete went through.
    titles_.remove(row);
    ShowList();
}
