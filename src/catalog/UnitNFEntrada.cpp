/*
 * Runs the supplier-invoice entry window. The typed lines live only in lines_, and ShowLines
 * rebuilds the grid model and the cost total from them after every change, so row i of the grid is
 * lines_[i]. Lines come from BitBtn1Click (one typed product) or BitBtn5Click (a purchase order's
 * lines, with the order number kept in importedOrder_), and BitBtn4Click removes the selected one.
 * BitBtn3Click hands the header and the lines to catalog::SupplierInvoicePosting, keeps the posted
 * header in posted_ for the titles opener held in a process-wide slot, and clears the entry. Field
 * exits run through leftFor, which skips most of them when the focus went to "Retornar".
 */
#include "catalog/UnitNFEntrada.h"
#include "shell/FigureFields.h"

#include "catalog/StockEntryFields.h"
#include "catalog/StockLedger.h"
#include "catalog/StockMovement.h"
#include "catalog/UnitCompras.h"
#include "catalog/UnitLcPro.h"
#include "platform/NumberText.h"
#include "shell/FieldRows.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/RowsModel.h"
#include "shell/UnitLogon.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <utility>

using catalog::InvoiceLine;
using catalog::entry::MoneyText;
using catalog::entry::UserFocus;

namespace {

using fields::ReadNumber;
using fields::ReadMoney;
using fields::CommaTyping;

constexpr int kWidth = 760;
constexpr int kHeight = 600;
constexpr int kTitleHeight = 36;
// Also the number of characters of the product name a line keeps: BitBtn1Click cuts Label2's text
// to it, matching the length given to the "Nome" grid column.
constexpr int kNameLength = 25;

const QString kNotFound = QStringLiteral("        Produto Nao Localizado          ");
const QString kBadLine = QStringLiteral("|      Erro no preenchimento...      |");

// Grid cell formatters: quantities with grouped digits and at most three decimals, money with two
// decimals.
QString QuantityText(const QVariant &v) { return FormatFloat(QStringLiteral("#,##0.###"), v.toDouble()); }
QString MoneyCell(const QVariant &v) { return FormatFloat(QStringLiteral("0.00"), v.toDouble()); }

// A function-local static, built on first use, so one opener is shared by every instance of this
// window; SetTitlesOpener swaps it, and BitBtn3Click and BitBtn7Click read it.
TFormNFEntrada::TitlesOpener &TitlesOpenerSlot() {
    static TFormNFEntrada::TitlesOpener opener;
    return opener;
}

} // namespace

// The fields are built and connected first, then given their defaults: today's date, book value
// "0", and an empty list, so the total label shows the formatted zero.
TFormNFEntrada::TFormNFEntrada(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormNFEntrada", QStringLiteral(".: Entrada N. Fiscais :."),
                         QStringLiteral("Entrada de Notas Fiscais"), QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);
    const int w = Panel3->width();
    const int h = Panel3->height();
    const QFont labelFont = PixelFont(13, true);
    const QFont fieldFont = PixelFont(14, true);
    const FieldRows rows(Panel3, labelFont, fieldFont);

    // The invoice header.
    rows.label("Label7", QStringLiteral("Nota Fiscal N."), QRect(12, 6, 130, 20));
    Edit7 = rows.edit("Edit7", QRect(12, 26, 130, 26));
    UpperCaseTyping(Edit7);
    rows.label("Label8", QStringLiteral("Data"), QRect(152, 6, 110, 20));
    MaskEdit1 = rows.field<DateField>("MaskEdit1", QRect(152, 26, 110, 26));
    MaskEdit1->setCaption(QStringLiteral("Data"));
    MaskEdit1->setCalendarPopup(true);
    rows.label("Label9", QStringLiteral("Pedido/Obs"), QRect(272, 6, 200, 20));
    Edit2 = rows.edit("Edit2", QRect(272, 26, w - 284, 26));
    UpperCaseTyping(Edit2);
    rows.label("Label17", QStringLiteral("Fornecedor"), QRect(12, 56, 130, 20));
    Edit6 = rows.edit("Edit6", QRect(12, 76, 100, 26));
    UpperCaseTyping(Edit6);
    SpeedButton2 = MakeButton<QToolButton>(Panel3, "SpeedButton2", QString(), QRect(116, 76, 28, 26), "edit-find");
    SpeedButton2->setFocusPolicy(Qt::NoFocus);
    Label18 = rows.label("Label18", QString(), QRect(152, 76, w - 400, 26));
    rows.label("Label19", QStringLiteral("Pedido Numero"), QRect(w - 240, 56, 110, 20));
    Edit8 = rows.edit("Edit8", QRect(w - 240, 76, 100, 26));

    // The line being typed.
    rows.label("Label1", QStringLiteral("Produto"), QRect(12, 110, 130, 20));
    Edit1 = rows.edit("Edit1", QRect(12, 130, 140, 26));
    Edit1->setMaxLength(14);
    UpperCaseTyping(Edit1);
    SpeedButton1 = MakeButton<QToolButton>(Panel3, "SpeedButton1", QString(), QRect(156, 130, 28, 26), "edit-find");
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    Label2 = rows.label("Label2", QString(), QRect(192, 130, w - 204, 26));
    rows.label("Label3", QStringLiteral("Quantidade"), QRect(12, 160, 100, 20));
    Edit3 = rows.edit("Edit3", QRect(12, 180, 100, 26));
    rows.label("Label10", QStringLiteral("Calcular Preço Venda"), QRect(122, 160, 170, 20));
    Edit9 = rows.edit("Edit9", QRect(122, 180, 70, 26));
    rows.label("Label11", QStringLiteral("%"), QRect(196, 180, 20, 26));
    rows.label("Label4", QStringLiteral("Custo"), QRect(290, 160, 100, 20));
    Edit5 = rows.edit("Edit5", QRect(290, 180, 100, 26));
    rows.label("Label5", QStringLiteral("Venda"), QRect(395, 160, 100, 20));
    Edit4 = rows.edit("Edit4", QRect(395, 180, 100, 26));
    rows.label("Label6", QStringLiteral("Contabil"), QRect(500, 160, 100, 20));
    Edit10 = rows.edit("Edit10", QRect(500, 180, 100, 26));
    for (QLineEdit *e : {Edit3, Edit9, Edit5, Edit4, Edit10})
        CommaTyping(e);
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("&Confirme"), QRect(w - 130, 172, 118, 34),
                                      "dialog-ok-apply");

    // The list and its total.
    model_ = new RowsModel(
        {{QStringLiteral("CODIGO"), QStringLiteral("Codigo"), 14, {}},
         {QStringLiteral("NOME"), QStringLiteral("Nome"), kNameLength, {}},
         {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 0, QuantityText,
          Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("VALOR"), QStringLiteral("Custo"), 0, MoneyCell, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("TOT"), QStringLiteral("Total"), 0, MoneyCell, Qt::AlignRight | Qt::AlignVCenter}},
        this);
    const int gridTop = 214;
    const int by = h - 50;
    // The grid ends 40 pixels above the button row, leaving room for the "Total Custo" label
    // placed 34 pixels above it.
    DBGrid1 = ReadOnlyList(Panel3, "DBGrid1", QRect(12, gridTop, w - 24, by - gridTop - 40), model_);
    DBGrid1->setColumnWidth(1, 225);
    DBGrid1->setColumnWidth(2, 76);
    rows.label("Label13", QStringLiteral("Total Custo"), QRect(w - 300, by - 34, 120, 26));
    Label14 = rows.label("Label14", QStringLiteral("0,00"), QRect(w - 172, by - 34, 160, 26));
    Label14->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Six equal buttons across the body, with 12-pixel margins and five 8-pixel gaps: a body 736
    // wide gives (736 - 24 - 40) / 6 = 112 pixels per button.
    const int bw = (w - 24 - 5 * 8) / 6;
    const auto button = [&](const char *name, const QString &caption, int i, const char *icon) {
        auto *b = MakeButton<QPushButton>(Panel3, name, caption, QRect(12 + i * (bw + 8), by, bw, 42), icon);
        b->setFont(PixelFont(12, true));
        return b;
    };
    BitBtn4 = button("BitBtn4", QStringLiteral("&Estornar"), 0, "edit-delete");
    BitBtn6 = button("BitBtn6", QStringLiteral("Ver Pedidos"), 1, "view-list-details");
    BitBtn5 = button("BitBtn5", QStringLiteral("Importar Pedido"), 2, "document-import");
    BitBtn3 = button("BitBtn3", QStringLiteral("&Processar entrada"), 3, "system-run");
    BitBtn7 = button("BitBtn7", QStringLiteral("Duplicatas"), 4, "text-vcalendar");
    // Stays disabled until an invoice is posted here while a titles opener is installed.
    BitBtn7->setEnabled(false);
    BitBtn2 = button("BitBtn2", QStringLiteral("&Retornar"), 5, "go-previous");
    BitBtn1->setFont(PixelFont(12, true));

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn6, &QPushButton::clicked, this, &TFormNFEntrada::BitBtn6Click);
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn7, &QPushButton::clicked, this, &TFormNFEntrada::BitBtn7Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormNFEntrada::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormNFEntrada::SpeedButton2Click);
    // Closes the shared queries however the dialog ends, whether by "Retornar", Escape or accept.
    connect(this, &QDialog::finished, this, [] { CloseSharedQueries(); });
    // Entering Edit7 or Edit1 is caught in eventFilter, which calls Edit7Enter or Edit1Enter.
    for (QWidget *f : std::initializer_list<QWidget *>{Edit7, Edit1})
        f->installEventFilter(this);  // entering them
    // Leaving a field for "Retornar" checks nothing: the window closes.
    const auto leftFor = [this](QLineEdit *field, void (TFormNFEntrada::*exit)()) {
        OnFieldExit(field, this, [this, field, exit] {
            // Edit9's exit runs even then, so a markup percent typed just before "Retornar" is
            // still saved.
            if (QApplication::focusWidget() != BitBtn2 || field == Edit9)
                (this->*exit)();
        });
    };
    leftFor(Edit9, &TFormNFEntrada::Edit9Exit);
    leftFor(Edit6, &TFormNFEntrada::Edit6Exit);
    leftFor(Edit1, &TFormNFEntrada::Edit1Exit);
    leftFor(Edit5, &TFormNFEntrada::Edit5Exit);

    // Enter walks the header and then the line fields in typing order, ending on "&Confirme";
    // Enter in the markup goes on to the cost, and Enter in the order number jumps to "Importar
    // Pedido".
    OnEnter(Edit7, [this] { MaskEdit1->setFocus(); });
    OnEnter(MaskEdit1, [this] { Edit2->setFocus(); });
    OnEnter(Edit2, [this] { Edit6->setFocus(); });
    OnEnter(Edit6, [this] { Edit1->setFocus(); });
    OnEnter(Edit1, [this] { Edit3->setFocus(); });
    OnEnter(Edit3, [this] { Edit5->setFocus(); });
    OnEnter(Edit5, [this] { Edit4->setFocus(); });
    OnEnter(Edit4, [this] { BitBtn1->setFocus(); });
    OnEnter(Edit9, [this] { Edit5->setFocus(); });
    OnEnter(Edit8, [this] { BitBtn5->setFocus(); });

    MaskEdit1->setDate(QDate::currentDate());
    Edit10->setText(QStringLiteral("0"));
    ShowLines();
}

void TFormNFEntrada::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // FormShow (theme, centring, first focus) runs on the first show only; later shows leave the
    // focus where it was.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormNFEntrada::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnMainWindow(this);
    Edit7->setFocus(Qt::OtherFocusReason);
}

bool TFormNFEntrada::eventFilter(QObject *watched, QEvent *event) {
    // Only focus-ins that UserFocus accepts, and only while the window is visible, count as
    // entering a field; the event still goes on to QDialog.
    if (isVisible() && UserFocus(event, QEvent::FocusIn)) {
        if (watched == Edit7)
            Edit7Enter();
        else if (watched == Edit1)
            Edit1Enter();
    }
    return QDialog::eventFilter(watched, event);
}

// The result is built with the same five column names the RowsModel was given, one row per line in
// lines_ order, each with its cost and its total from InvoiceLine::total(); the footer shows the
// sum of those totals.
void TFormNFEntrada::ShowLines() {
    fb::Result rows;
    for (const char *name : {"CODIGO", "NOME", "QUANTIDADE", "VALOR", "TOT"}) {
        fb::Column c;
        c.name = QString::fromLatin1(name);
        c.field = c.name;
        rows.columns.append(c);
    }
    Money total;
    for (const InvoiceLine &line : lines_) {
        const Money lineTotal = line.total();
        total += lineTotal;
        rows.rows.append({line.code, line.name, line.quantity, line.cost.toDouble(), lineTotal.toDouble()});
    }
    // The selected row is read before Fill replaces the rows and is selected again when it still
    // exists; after the last line is removed, nothing is selected.
    const int current = DBGrid1 && DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
    model_->Fill(std::move(rows));
    if (current >= 0 && current < model_->rowCount())
        DBGrid1->selectRow(current);
    Label14->setText(FormatFloat(QStringLiteral("#0.00"), total.toDouble()));
}

void TFormNFEntrada::Edit7Enter() {
    // Entering the invoice number refreshes Edit9 through ShowMarkup and resets the book value to
    // 0 for the next line.
    catalog::entry::ShowMarkup(this, Edit9);
    Edit10->setText(QStringLiteral("0"));
}

void TFormNFEntrada::Edit9Exit() { catalog::entry::SaveMarkup(this, Edit9); }

void TFormNFEntrada::Edit6Exit() { catalog::entry::ShowSupplier(this, Edit6->text(), Edit6, Label18); }

// A new line starts with quantity and cost blank and book value 0; the price is left until the
// product lookup overwrites it.
void TFormNFEntrada::Edit1Enter() {
    Edit10->setText(QStringLiteral("0"));
    for (QLineEdit *e : {Edit3, Edit5})
        e->clear();
}

void TFormNFEntrada::Edit1Exit() {
    // The normalized code is written back into the field, so the line stores what the user sees.
    const QString code = catalog::NormalizedStockCode(Edit1->text());
    Edit1->setText(code);
    if (code.isEmpty()) {
        Label2->clear();
        return;
    }
    std::optional<catalog::MovementProduct> product;
    // If the database fails, the fields keep what they held and the user has already been told.
    if (!msg::Guarded(this, [&] { product = catalog::StockMovement(Logon()->Connection()).Product(code); }))
        return;
    // An unknown code clears the name, warns and keeps the focus in the code field; cost and price
    // keep their earlier text.
    if (!product) {
        Label2->clear();
        msg::Warn(kNotFound);
        Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A found product fills cost, price and name; the book value stays as typed.
    Edit5->setText(MoneyText(product->cost));
    Edit4->setText(MoneyText(product->price));
    Label2->setText(product->name);
}

void TFormNFEntrada::Edit5Exit() { catalog::entry::PriceFromCost(this, Edit9, Edit5, Edit4, Edit10); }

// The search button takes no focus, so Edit1 never loses focus and its exit never fires; the
// lookup is run here directly before moving on to the quantity.
void TFormNFEntrada::SpeedButton1Click() {
    const QString code = FindProductCode(this);
    if (code.isEmpty())
        return;
    Edit1->setText(code);
    Edit1Exit();
    Edit3->setFocus(Qt::OtherFocusReason);
}

void TFormNFEntrada::SpeedButton2Click() { catalog::entry::FindSupplier(this, Edit6, Label18); }

bool TFormNFEntrada::BitBtn1Click() {
    const QString code = catalog::NormalizedStockCode(Edit1->text());
    double quantity = 0;
    // A decimal quantity is kept as typed (three decimals); one that is no
    // number, or not above zero, refuses the line.
    if (code.isEmpty() || !ReadNumber(Edit3, &quantity) || !(catalog::RoundQuantity(quantity) > 0)) {
        // The focus goes to the field at fault: the code when it is blank, otherwise the quantity.
        msg::Warn(kBadLine);
        (code.isEmpty() ? Edit1 : Edit3)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    InvoiceLine line;
    line.code = code;
    // The name is cut to kNameLength characters.
    line.name = Label2->text().left(kNameLength);
    line.quantity = catalog::RoundQuantity(quantity);
    // The money fields are read, and the line total formed, inside the guard, so any exception
    // from ReadMoney or from total() refuses the line with a message before anything is appended.
    if (!msg::Guarded(this, [&] {
            line.cost = ReadMoney(Edit5);
            line.price = ReadMoney(Edit4);
            line.bookValue = ReadMoney(Edit10);
            (void)line.total();
        }))
        return false;
    // Once the line is taken, any of cost, price or book value that does not read as a number is
    // reset to "0" on screen; the code and quantity stay in their fields.
    for (QLineEdit *e : {Edit5, Edit4, Edit10})
        if (double v = 0; !ReadNumber(e, &v))
            e->setText(QStringLiteral("0"));
    lines_.append(line);
    ShowLines();
    Edit1->setFocus(Qt::OtherFocusReason);
    return true;
}

// Grid rows match lines_ by index, so the selected row names the line to remove; an invalid or
// out-of-range row removes nothing.
bool TFormNFEntrada::BitBtn4Click() {
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid() || current.row() >= lines_.size())
        return false;
    if (!msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?")))
        return false;
    lines_.removeAt(current.row());
    ShowLines();
    return true;
}

void TFormNFEntrada::BitBtn6Click() {
    // SelectedCode is cleared before the order list opens and read after it is destroyed; if it is
    // still blank, Edit8 keeps its number.
    SelectedCode.clear();
    {
        TFormVerPedComp picker(this);
        picker.exec();
    }
    if (!SelectedCode.trimmed().isEmpty())
        Edit8->setText(SelectedCode.trimmed());
    Edit8->setFocus(Qt::OtherFocusReason);
}

bool TFormNFEntrada::BitBtn5Click() {
    bool ok = false;
    const int number = Edit8->text().trimmed().toInt(&ok);
    // A blank, non-numeric or zero order number does nothing and answers false.
    if (!ok || number == 0)
        return false;
    // Receiving one order twice would enter its goods twice.
    if (number == importedOrder_) {
        msg::Warn(QStringLiteral("O pedido %1 já está nesta nota.").arg(number));
        return false;
    }
    std::optional<catalog::ReceivedOrder> order;
    if (!msg::Guarded(this, [&] { order = catalog::SupplierInvoicePosting(Logon()->Connection()).Order(number); }))
        return false;
    // An order that is not found answers false with no message.
    if (!order)
        return false;
    // Importing replaces the supplier and the observation with the order's, and appends its lines
    // after those already in the list; only the last imported order number is remembered.
    Edit6->setText(QString::number(order->supplier));
    Label18->setText(order->supplierName);
    Edit2->setText(QStringLiteral("Pedido n.") + QString::number(number));
    lines_ += order->lines;
    importedOrder_ = number;
    ShowLines();
    Edit7->setFocus(Qt::OtherFocusReason);
    return true;
}

bool TFormNFEntrada::BitBtn3Click() {
    catalog::SupplierInvoice invoice;
    invoice.number = Edit7->text().trimmed();
    // An invoice whose date was left blank is entered today (the field then
    // shows it); a date typed that does not exist is refused, so that a typo
    // never posts the goods on a day nobody chose.
    if (FieldDateEmpty(MaskEdit1))
        MaskEdit1->setDate(QDate::currentDate());
    // A typed date that does not exist answers false, and nothing is posted.
    const std::optional<QDate> date = MaskEdit1->checkedDate();
    if (!date)
        return false;
    invoice.date = *date;
    invoice.observation = Edit2->text();
    invoice.lines = lines_;
    // The imported order number goes with the invoice; it is 0 when no order was imported.
    invoice.order = importedOrder_;
    if (!msg::GuardedWrite(this, QStringLiteral("A nota não foi lançada: nada foi gravado e a lista foi mantida."),
                           [&] { catalog::SupplierInvoicePosting(Logon()->Connection()).Post(invoice); }))
        return false;
    // Kept for "Duplicatas": the supplier code (0 when the field is not a number), the supplier
    // name, and the date and number of the invoice just posted.
    posted_ = finance::InvoiceForTitles{Edit6->text().trimmed().toInt(), Label18->text().trimmed(), invoice.date,
                                        invoice.number};
    BitBtn7->setEnabled(static_cast<bool>(TitlesOpenerSlot()));
    // After a post, the list, the imported order and the header and line fields are cleared;
    // markup, price, book value and order number keep their text.
    lines_.clear();
    importedOrder_ = 0;
    ShowLines();
    for (QLineEdit *e : {Edit7, Edit2, Edit6, Edit1, Edit3, Edit5})
        e->clear();
    Label2->clear();
    Label18->clear();
    MaskEdit1->setDate(QDate::currentDate());
    Edit7->setFocus(Qt::OtherFocusReason);
    return true;
}

void TFormNFEntrada::BitBtn7Click() {
    // Covers calls made while the button is disabled; with no opener installed, nothing opens.
    if (!BitBtn7->isEnabled())
        return;
    if (const TitlesOpener &open = TitlesOpenerSlot())
        open(posted_, this);
}

// Installs the opener for every window and answers the one it replaces, so a caller can restore
// it.
TFormNFEntrada::TitlesOpener TFormNFEntrada::SetTitlesOpener(TitlesOpener opener) {
    return std::exchange(TitlesOpenerSlot(), std::move(opener));
}
