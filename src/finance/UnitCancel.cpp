/*
 * Lists the 100 most recent sales from fatura in the Fatura model shown by DBGrid1, copies a row
 * the user picks into "Caixa" and "Cupom", lists that sale's items in the memo and cancels it
 * through finance::CancelSale after a question. Data moves one way: Reload fills the model,
 * SelectCurrentRow copies the current row into the fields, and BitBtn1Click and BitBtn2Click read
 * only the fields. The constructor loads by sale number; each cancellation that did not fail in a
 * step reloads by date. The eventFilter and SelectCurrentRow share keyInList_ so that only a key
 * pressed in the list picks a row.
 */
#include "finance/UnitCancel.h"

#include "finance/SaleCancellation.h"
#include "reportkit/ReportText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace {
constexpr int kWidth = 640;
constexpr int kHeight = 560;
constexpr int kTitleHeight = 36;

// A null VALOR shows as an empty cell, not as a zero; any other value goes through the "0.00"
// pattern and its padding is trimmed.
QString Amount(const QVariant &v) { return v.isNull() ? QString() : PadLeftNumber(QStringLiteral("0.00"), 0, v.toDouble()).trimmed(); }
// A value that is no date gives an invalid QDate, whose text is empty, so the cell and the hidden
// date field stay blank.
QString Day(const QVariant &v) { return v.toDate().toString(QStringLiteral("dd/MM/yy")); }
} // namespace

// DATA and VALOR take the formatters above; NOTA, TERMINAL, CAIXA and VALOR sit on the right like
// numbers.
TFormCancel::TFormCancel(QWidget *parent)
    : QDialog(parent),
      Fatura({{QStringLiteral("NOTA"), QStringLiteral("NOTA"), 0, {}, Qt::AlignRight | Qt::AlignVCenter},
              {QStringLiteral("NOMECOMANDA"), QStringLiteral("COMANDA"), 30, {}},
              {QStringLiteral("TERMINAL"), QStringLiteral("TERMINAL"), 0, {}, Qt::AlignRight | Qt::AlignVCenter},
              {QStringLiteral("CAIXA"), QStringLiteral("CAIXA"), 0, {}, Qt::AlignRight | Qt::AlignVCenter},
              {QStringLiteral("DATA"), QStringLiteral("DATA      ."), 10, Day},
              {QStringLiteral("VALOR"), QStringLiteral("VALOR      ."), 0, Amount, Qt::AlignRight | Qt::AlignVCenter}}) {
    const ThemedWindowFrame themed = OpenThemedWindow(this, "FormCancel", QStringLiteral(".: Cancela Vendas :."),
                                                      QStringLiteral("Cancelar Vendas"), QSize(kWidth, kHeight),
                                                      kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);
    const int w = Panel3->width();

    DBGrid1 = ReadOnlyList(Panel3, "DBGrid1", QRect(8, 8, w - 16, 230), &Fatura);
    MakeLabel(Panel3, "Label1", QStringLiteral("Caixa"), QRect(8, 248, 60, 20));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(8, 270, 90, 26));
    MakeLabel(Panel3, "Label2", QStringLiteral("Cupom"), QRect(110, 248, 60, 20));
    Edit2 = Child<QLineEdit>(Panel3, "Edit2", QRect(110, 270, 110, 26));
    // "0" counts as no sale in BitBtn1Click, so "Ver Prods" does nothing until a sale is picked or
    // typed.
    Edit2->setText(QStringLiteral("0"));
    Edit3 = Child<QLineEdit>(Panel3, "Edit3", QRect(230, 270, 100, 26));
    // Hidden, like MaskEdit1; SelectCurrentRow still fills both with the picked sale's NOMECOMANDA
    // and date.
    Edit3->hide();
    MaskEdit1 = Child<QLineEdit>(Panel3, "MaskEdit1", QRect(340, 270, 90, 26));
    // The mask takes the same "dd/MM/yy" text that Day and the line below produce.
    MaskEdit1->setInputMask(QStringLiteral("99/99/99"));
    MaskEdit1->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yy")));
    MaskEdit1->hide();
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("Ver Prods"), QRect(w - 330, 266, 100, 32),
                                      "edit-find");
    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("&Cancelar Venda"),
                                      QRect(w - 222, 266, 120, 32), "edit-delete");
    BitBtn3 = MakeButton<QPushButton>(Panel3, "BitBtn3", QStringLiteral("&Retornar"), QRect(w - 94, 266, 86, 32),
                                      "go-previous");
    Memo1 = Child<QPlainTextEdit>(Panel3, "Memo1", QRect(8, 306, w - 16, Panel3->height() - 314));
    Memo1->setReadOnly(true);
    Memo1->setFont(PixelFont(12, false, Face::Mono));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

    // A sale is picked by the user's own click or key in the list, never by
    // the list taking a current row as it gets the focus: the window opens
    // with no sale in "Caixa" and "Cupom".
    connect(DBGrid1, &QTableView::clicked, this, [this] { SelectCurrentRow(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { SelectCurrentRow(); });
    // Keys in the list are seen here, so a row picked with the arrows fills the fields too (see
    // eventFilter).
    DBGrid1->installEventFilter(this);
    // Enter walks from "Caixa" to "Cupom" and then to "Ver Prods".
    OnEnter(Edit1, [this] { Edit2->setFocus(Qt::OtherFocusReason); });
    OnEnter(Edit2, [this] { BitBtn1->setFocus(Qt::OtherFocusReason); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    // The first load is ordered by sale number; reloads after a cancellation are ordered by date.
    Reload(false);
}

void TFormCancel::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Theming, column fitting and centring happen on the first show only, so later shows keep the
    // columns and the place the user gave the window.
    if (shown_)
        return;
    shown_ = true;
    ApplyTheme(Panel1, {Panel3}, Panel2);
    FitGridColumns(DBGrid1);
    CenterOnScreen(this);
}

bool TFormCancel::eventFilter(QObject *watched, QEvent *event) {
    if (watched == DBGrid1) {
        switch (event->type()) {
        case QEvent::KeyPress:
            keyInList_ = true;
            break;
        case QEvent::KeyRelease:
            // A key pressed in the list, once the list has moved with it.
            if (keyInList_)
                SelectCurrentRow();
            break;
        // Clearing the flag here means a key pressed in another widget (a Tab into the list, say)
        // cannot pick a row when its release reaches the list.
        case QEvent::FocusOut:
            keyInList_ = false;
            break;
        default:
            break;
        }
    }
    // Every event goes on to the list; the filter only watches.
    return QDialog::eventFilter(watched, event);
}

void TFormCancel::Reload(bool byDate) {
    // A selected row stays selected only by the user's own click.
    const QSignalBlocker block(DBGrid1->selectionModel());
    // If the read fails, the list is emptied rather than left showing rows from before; the items
    // memo is cleared either way, because its sale may no longer be listed.
    if (!msg::Guarded(this, [&] {
            Fatura.Fill(reports::ReadRows(
                Logon()->Connection(), byDate ? QStringLiteral("select first 100 * from fatura order by data desc, nota desc")
                                              : QStringLiteral("select first 100 * from fatura order by nota desc")));
        }))
        Fatura.Clear();
    Memo1->clear();
}

void TFormCancel::SelectCurrentRow() {
    const QModelIndex current = DBGrid1->currentIndex();
    // An empty list has no current index; the fields then keep what they held.
    if (!current.isValid())
        return;
    const int row = current.row();
    Edit1->setText(Fatura.Value(row, QStringLiteral("CAIXA")).toString());
    Edit2->setText(Fatura.Value(row, QStringLiteral("NOTA")).toString());
    Edit3->setText(Fatura.Value(row, QStringLiteral("NOMECOMANDA")).toString().trimmed());
    MaskEdit1->setText(Day(Fatura.Value(row, QStringLiteral("DATA"))));
}

// The widths 10, 14, 12 and 25 match the item lines that BitBtn1Click pads, so the columns line up
// in the monospaced memo.
QString TFormCancel::ListingHeading() {
    return PadRight(QStringLiteral("Data"), 10) + QStringLiteral("  ") + PadRight(QStringLiteral("Codigo"), 14) +
           QLatin1Char(' ') + PadRight(QStringLiteral("Quant"), 12) + QLatin1Char(' ') +
           PadRight(QStringLiteral("Produto"), 25);
}

void TFormCancel::BitBtn1Click() {
    const QString cashText = Edit1->text().trimmed();
    const QString saleText = Edit2->text().trimmed();
    // Both numbers must be present and other than "0"; when they are not, the memo keeps its
    // earlier listing.
    if (cashText.isEmpty() || saleText.isEmpty() || cashText == QLatin1String("0") || saleText == QLatin1String("0"))
        return;
    Memo1->clear();
    // The heading goes in before the read, so a failed read leaves only the heading in the memo.
    Memo1->appendPlainText(ListingHeading());
    std::vector<finance::SoldItem> items;
    if (!msg::Guarded(this, [&] {
            items = finance::SoldItems(Logon()->Connection(), finance::SaleNumberOf(cashText),
                                       finance::SaleNumberOf(saleText));
        }))
        return;
    for (const finance::SoldItem &i : items)
        Memo1->appendPlainText(PadRight(i.date.toString(QStringLiteral("dd/MM/yy")), 10) + QStringLiteral("  ") +
                               PadRight(i.code, 14) + QLatin1Char(' ') +
                               PadRight(PadLeftNumber(QStringLiteral("###.#"), 10, i.quantity), 12) +
                               QLatin1Char(' ') + PadRight(i.name, 25));
    // No items means no such sale: the heading stays alone under the warning.
    if (items.empty())
        msg::Warn(finance::kSaleNotFound);
}

void TFormCancel::BitBtn2Click() {
    // Text that is no sale number is told before the question; what was
    // typed stays.
    if (!msg::Guarded(this, [&] { finance::CheckedSaleNumber(Edit2->text()); }))
        return;
    if (msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?"))) {
        finance::SaleCancelRequest request;
        request.saleText = Edit2->text();
        // The global operator name goes into the cancellation request.
        request.operatorName = OperatorName;
        // The list is read again unless a step failed: then the sale stays
        // listed as it was, for another try.
        bool stepFailed = false;
        finance::CancelledSale sale;
        const bool done = msg::Guarded(this, [&] {
            try {
                sale = finance::CancelSale(Logon()->Connection(), request);
            } catch (const finance::SaleCancelRefused &e) {
                // Only a refusal whose reason is Failed keeps the old list; other refusals, and
                // any other exception, leave stepFailed false, so the list is read again.
                stepFailed = e.reason() == finance::SaleCancelRefused::Reason::Failed;
                // Rethrown so that Guarded reports it and answers false.
                throw;
            }
        });
        if (done) {
            msg::Warn(QStringLiteral("       venda Extornada          "));
            // The listed items belonged to the cancelled sale.
            Memo1->clear();
        }
        if (!stepFailed)
            Reload(true);
    }
    // Runs whether the question was answered yes or no: "Caixa" is emptied for the next sale, and
    // "Cupom" keeps its text.
    Edit1->clear();
    Edit1->setFocus(Qt::OtherFocusReason);
}
