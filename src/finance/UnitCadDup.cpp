/*
 * Runs the receivable-account window: a customer is chosen by code, the account lines are listed
 * in a grid, and a debit or credit is posted through PostAccountEntry, with an optional payment
 * receipt. An entry can also be deleted through TFormExcLan, behind a master prompt. customer_ and
 * lines_ always describe the account on screen. SpeedButton3Click is the one method that refreshes
 * them, and it runs again after every post and every delete. BitBtn3Click lists the account again
 * before posting whenever the screen holds another customer's account, then sends lines_ so the
 * post can be checked against what was shown. cashOpen_ is read once in the constructor and gates
 * the entry fields and posting.
 */
#include "finance/UnitCadDup.h"

#include "finance/ShopExpenses.h"
#include "shell/Pickers.h"
#include "platform/NumberText.h"
#include "platform/Printing.h"
#include "reports/PaymentReports.h"
#include "reportkit/ReportText.h"
#include "reportkit/engine/Report.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/SettingsFiles.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitLogon.h"
#include "shell/UnitPorta.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

using namespace finance;

namespace {

// Title-bar height passed to OpenThemedWindow by both windows in this file.
constexpr int kTitleHeight = 36;
// Warning shown by SpeedButton3Click and BitBtn3Click when the code in Codigo names no customer.
const QString kNoCustomer = QStringLiteral("         Cliente não Cadastrado            ");

} // namespace

// Puts one control character in front of the lines, chosen by the trimmed pitch: "15" and "18"
// each get their own character, and any other pitch, empty included, returns the lines unchanged.
// Example: pitch " 18 " with three lines gives four entries, the first being QChar(0x12).
QStringList AccountReceiptPortLines(const QStringList &lines, const QString &pitch) {
    QStringList out;
    const QString p = pitch.trimmed();
    if (p == QLatin1String("15"))
        out << QString(QChar(0x0F));
    else if (p == QLatin1String("18"))
        out << QString(QChar(0x12));
    out << lines;
    return out;
}

TFormCadDup::TFormCadDup(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame f =
        OpenThemedWindow(this, "FormCadDup", QStringLiteral(".: Controle do Contas a Rec - Selecione um Cliente :."),
                         QStringLiteral("Contas a Receber"), QSize(900, 600), kTitleHeight);
    Panel1 = f.frame;
    Panel2 = f.title;
    Panel3 = FilledPanel(Panel1, "Panel3", f.body);
    // Every position below is relative to the body's size, so the right-hand buttons follow the
    // width. With w = 880, for example, "Excluir" starts at 550 and "Retornar" at 730.
    const int w = Panel3->width();
    const int h = Panel3->height();

    MakeLabel(Panel3, nullptr, QStringLiteral("Codigo"), QRect(10, 8, 80, 20));
    Edit2 = Child<QLineEdit>(Panel3, "Edit2", QRect(10, 28, 90, 28));
    UpperCaseTyping(Edit2);
    SpeedButton3 = Child<QToolButton>(Panel3, "SpeedButton3", QRect(104, 28, 30, 28));
    SpeedButton3->setIcon(QIcon::fromTheme(QStringLiteral("view-list-details")));
    SpeedButton3->setToolTip(QStringLiteral("Listar"));
    SpeedButton2 = MakeButton<QPushButton>(Panel3, "SpeedButton2", QStringLiteral("Busca"), QRect(138, 28, 80, 28),
                                           "edit-find");
    Label3 = MakeLabel(Panel3, "Label3", QStringLiteral("Cliente"), QRect(226, 28, 340, 28));
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("Excluir Lancamento"),
                                      QRect(w - 330, 20, 170, 40), "edit-delete");
    BitBtn4 = MakeButton<QPushButton>(Panel3, "BitBtn4", QStringLiteral("F8/&Retornar"), QRect(w - 150, 20, 140, 40),
                                      "go-previous");
    ClosesWindow(BitBtn4);

    // The grid height h - 228 leaves room under it for the entry row at h - 124 and the note at h
    // - 60.
    DBGrid1 = Child<QTableWidget>(Panel3, "DBGrid1", QRect(10, 68, w - 20, h - 228));
    DBGrid1->setColumnCount(8);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Cod Lanc"), QStringLiteral("Titulo"), QStringLiteral("Data"),
                                        QStringLiteral("Historico"), QStringLiteral("Vencimento"),
                                        QStringLiteral("Débito"), QStringLiteral("Crédito"), QStringLiteral("Saldo")});
    // The grid is read-only with single-row selection because DBGrid1DblClick and BitBtn1Click use
    // currentRow directly as an index into lines_.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(3, 220);

    const int y = h - 124;
    MakeLabel(Panel3, nullptr, QStringLiteral("Data"), QRect(10, y, 110, 20));
    MaskEdit1 = Child<DateField>(Panel3, "MaskEdit1", QRect(10, y + 20, 110, 28));
    MaskEdit1->setCaption(QStringLiteral("Data"));
    MaskEdit1->setCalendarPopup(true);
    MaskEdit1->setDate(QDate::currentDate());
    MakeLabel(Panel3, nullptr, QStringLiteral("Cupom/Serv"), QRect(126, y, 100, 20));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(126, y + 20, 100, 28));
    UpperCaseTyping(Edit1);
    MakeLabel(Panel3, nullptr, QStringLiteral("Historico"), QRect(232, y, 240, 20));
    Edit3 = Child<QLineEdit>(Panel3, "Edit3", QRect(232, y + 20, 280, 28));
    // Historico holds at most kEntryHistoryLength characters; SpeedButton2Click cuts the customer
    // name to the same length when it fills this field.
    Edit3->setMaxLength(kEntryHistoryLength);
    UpperCaseTyping(Edit3);
    MakeLabel(Panel3, nullptr, QStringLiteral("D/C"), QRect(518, y, 50, 20));
    ComboBox2 = Child<QComboBox>(Panel3, "ComboBox2", QRect(518, y + 20, 56, 28));
    ComboBox2->addItems({QStringLiteral("D"), QStringLiteral("C")});
    // Index 1 is "C", so a new entry starts as a credit (a payment).
    ComboBox2->setCurrentIndex(1);
    MakeLabel(Panel3, nullptr, QStringLiteral("Libera Comissão Vendedor"), QRect(580, y - 20, 180, 20));
    MakeLabel(Panel3, nullptr, QStringLiteral("LV"), QRect(580, y, 40, 20));
    Edit5 = Child<QLineEdit>(Panel3, "Edit5", QRect(580, y + 20, 40, 28));
    Edit5->setMaxLength(1);
    // "N" by default; BitBtn3Click releases the commission only for "S", after trimming and
    // upper-casing.
    Edit5->setText(QStringLiteral("N"));
    UpperCaseTyping(Edit5);
    MakeLabel(Panel3, nullptr, QStringLiteral("Valor"), QRect(626, y, 100, 20));
    Edit4 = Child<QLineEdit>(Panel3, "Edit4", QRect(626, y + 20, 90, 28));
    Edit4->setAlignment(Qt::AlignRight);
    BitBtn3 = MakeButton<QPushButton>(Panel3, "BitBtn3", QStringLiteral("F7/Con&firmar"),
                                      QRect(724, y + 10, w - 734, 40), "dialog-ok");
    Label9 = MakeLabel(Panel3, "Label9",
                       QStringLiteral("Para informar pagamentos ou informar débitos, é necessario abrir o caixa"),
                       QRect(10, h - 60, w - 20, 24));

    // Enter walks Codigo → Data and Cupom → Historico → D/C → LV → Valor. Nothing here moves on
    // from Data or from Valor.
    OnEnter(Edit2, [this] { MaskEdit1->setFocus(); });
    OnEnter(Edit1, [this] { Edit3->setFocus(); });
    OnEnter(Edit3, [this] { ComboBox2->setFocus(); });
    OnEnter(ComboBox2, [this] { Edit5->setFocus(); });
    OnEnter(Edit5, [this] { Edit4->setFocus(); });
    // Leaving Codigo with text in it lists that account; leaving it empty keeps the current
    // listing.
    OnFieldExit(Edit2, this, [this] {
        if (!Edit2->text().trimmed().isEmpty())
            SpeedButton3Click();
    });
    // Typing in Codigo only resets the caption. customer_ and lines_ stay until the next listing,
    // which is why BitBtn3Click compares customer_->code with the typed code.
    connect(Edit2, &QLineEdit::textEdited, this, [this] { Label3->setText(QStringLiteral("Cliente")); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::close);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid1DblClick(); });

    // If the guarded lookup fails, the assignment never runs and cashOpen_ keeps its false
    // default, so the entry fields below are disabled.
    msg::Guarded(this, [&] { cashOpen_ = finance::OpenCashNumber(Logon()->Connection()) != 0; });
    // Only Confirmar, Codigo, Historico, Valor and Data follow the cash state. Cupom, D/C, LV and
    // the other buttons stay enabled.
    for (QWidget *wdg : {static_cast<QWidget *>(BitBtn3), static_cast<QWidget *>(Edit2),
                         static_cast<QWidget *>(Edit3), static_cast<QWidget *>(Edit4),
                         static_cast<QWidget *>(MaskEdit1)})
        wdg->setEnabled(cashOpen_);
}

void TFormCadDup::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // The theme is applied only on the first show; later shows skip it.
    if (shown_)
        return;
    shown_ = true;
    ApplyTheme(Panel1, {Panel3}, Panel2);
}

bool TFormCadDup::SpeedButton3Click() {
    std::optional<AccountCustomer> found;
    // When the guarded lookup fails, false is returned and the previous customer_, lines_ and grid
    // are left exactly as they were.
    if (!msg::Guarded(this, [&] {
            fb::Attachment &att = Logon()->Connection();
            const int code = AccountCodeOf(Edit2->text());
            // A code of 0 means no customer and skips the database lookup. lines_ is loaded only
            // for a customer that was found.
            found = code == 0 ? std::nullopt : FindAccountCustomer(att, code);
            if (found)
                lines_ = AccountLines(att, *found);
        }))
        return false;
    if (!found) {
        // The account of the customer listed before is not this code's: it
        // goes, so that nothing is posted to it under a code no one has.
        customer_.reset();
        lines_.clear();
        ShowLines();
        Label3->setText(QStringLiteral("Cliente"));
        msg::Warn(kNoCustomer);
        Edit2->setFocus();
        return false;
    }
    // customer_ is set only after lines_ has been loaded, so the pair never mixes two accounts.
    customer_ = found;
    Label3->setText(found->name);
    ShowLines();
    return true;
}

void TFormCadDup::ShowLines() {
    // Sets the row count first and then replaces every cell from lines_. An empty lines_ leaves an
    // empty grid.
    DBGrid1->setRowCount(lines_.size());
    auto cell = [&](int r, int c, const QString &text, bool right = false) {
        auto *item = new QTableWidgetItem(text);
        if (right)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->setItem(r, c, item);
    };
    for (int r = 0; r < lines_.size(); ++r) {
        const AccountLine &l = lines_[r];
        cell(r, 0, QString::number(l.entry), true);
        cell(r, 1, l.duplicata);
        cell(r, 2, l.date.toString(QStringLiteral("dd/MM/yyyy")));
        cell(r, 3, l.historico);
        // An invalid due date leaves the Vencimento cell blank.
        cell(r, 4, l.vencimento.isValid() ? l.vencimento.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        // Only one of Débito and Crédito is filled, chosen by creditLine; Saldo is always shown.
        // Example: a credit line of 50 leaves column 5 empty and shows "50.00" in column 6.
        cell(r, 5, l.creditLine ? QString() : FormatFloat(QStringLiteral("0.00"), l.debit.toDouble()), true);
        cell(r, 6, l.creditLine ? FormatFloat(QStringLiteral("0.00"), l.credit.toDouble()) : QString(), true);
        cell(r, 7, FormatFloat(QStringLiteral("0.00"), l.balance.toDouble()), true);
    }
}

void TFormCadDup::SpeedButton2Click() {
    bool cashOpen = false;
    // The cash state is read again here instead of using cashOpen_. A warning and an early return
    // come only from a successful read that finds the cash closed. A failed read leaves cashOpen
    // false and goes straight to focusing Codigo.
    if (msg::Guarded(this, [&] { cashOpen = finance::OpenCashNumber(Logon()->Connection()) != 0; }) && !cashOpen) {
        msg::Warn(kCashClosedText);
        return;
    }
    if (cashOpen) {
        // Cleared before the picker so that a code from an earlier pick is never reused.
        SelectedCode.clear();
        pick::Customer(this);
        const int code = AccountCodeOf(SelectedCode);
        if (code == 0)
            return;
        msg::Guarded(this, [&] {
            if (auto c = FindAccountCustomer(Logon()->Connection(), code)) {
                // Fills Codigo and Historico without listing the account. The listing follows when
                // Codigo is left, or at posting.
                Edit2->setText(QString::number(c->code));
                Edit3->setText(c->name.left(kEntryHistoryLength));
            }
        });
    }
    Edit2->setFocus();
}

bool TFormCadDup::BitBtn3Click() {
    // Posting follows the cash state read when the window opened.
    if (!cashOpen_)
        return false;
    // Only to a customer the code names.
    const int code = AccountCodeOf(Edit2->text());
    std::optional<AccountCustomer> customer;
    // A code of 0 skips the lookup, so customer stays empty and the warning below is shown. A
    // failed guarded lookup returns false with no further message here.
    if (code != 0 && !msg::Guarded(this, [&] { customer = FindAccountCustomer(Logon()->Connection(), code); }))
        return false;
    if (!customer) {
        msg::Warn(kNoCustomer);
        Edit2->setFocus();
        return false;
    }
    QString sale = Edit1->text().trimmed();
    // An empty Cupom/Serv is posted as "NAO INFORMADO", and the receipt carries the same text.
    if (sale.isEmpty())
        sale = QStringLiteral("NAO INFORMADO");
    double value = 0;
    if (!TryStrToFloat(Edit4->text(), &value)) {
        msg::Warn(QStringLiteral("Valor inválido."));
        Edit4->setFocus();
        return false;
    }
    // An unusable date stops the post here, with the typed fields kept.
    const std::optional<QDate> date = MaskEdit1->checkedDate();
    if (!date)
        return false;
    AccountEntry e;
    e.customer = code;
    e.date = *date;
    e.sale = sale;
    e.historico = Edit3->text();
    // D/C decides the direction: "C" is a credit and anything else is a debit.
    e.credit = ComboBox2->currentText() == QLatin1String("C");
    e.releaseCommission = Edit5->text().trimmed().toUpper() == QLatin1String("S");
    // The conversion to Money runs guarded; if it fails, focus returns to Valor and nothing is
    // posted.
    if (!msg::Guarded(this, [&] { e.amount = Money::fromDouble(value); })) {
        Edit4->setFocus();
        return false;
    }
    // The payment is for the account on the screen: listed now when the
    // screen holds another customer's (or none).
    if (!customer_ || customer_->code != code) {
        if (!SpeedButton3Click())
            return false;
    }
    // The account as listed goes along with the entry, so the post can be checked against what the
    // user saw.
    e.shown = lines_;
    PostedEntry posted;
    if (!msg::Guarded(this, [&] {
            try {
                posted = PostAccountEntry(*Logon(), e);
            } catch (const AccountRefused &r) {
                // Another workstation changed the account: it is shown as it
                // is now under the message; what was typed stays.
                if (r.accountChanged())
                    SpeedButton3Click();
                // The exception is rethrown so Guarded reports the refusal and returns false. The
                // typed fields are not cleared.
                throw;
            }
        }))
        return false;
    // Remembers the cash period of the post, exposed by LastCashPeriod.
    lastCash_ = posted.cashPeriod;
    // The release applies to the entry it was asked for, never to the next.
    Edit5->setText(QStringLiteral("N"));
    // Lists the account again so the grid shows the new line and balance.
    SpeedButton3Click();
    // A receipt is offered only for credit entries, and only after the entry is written.
    if (e.credit && msg::Ask(QStringLiteral("Deseja Imprimir Recibo do pagamento?"))) {
        msg::Guarded(this, [&] {
            AccountReceipt r;
            const report::Company company = report::ReadCompany(Logon()->Connection());
            r.companyName = company.empresa;
            r.companyAddress = company.endereco;
            r.companyCity = company.cidade;
            r.companyState = company.estado;
            r.companyCnpj = company.cnpj;
            // The customer is read again for the receipt; if that lookup finds nothing, r.customer
            // keeps its default.
            if (auto c = FindAccountCustomer(Logon()->Connection(), code))
                r.customer = *c;
            r.printedAt = QDateTime::currentDateTime();
            r.cashPeriod = posted.cashPeriod;
            r.sale = sale;
            r.historico = e.historico;
            r.paymentDate = e.date;
            r.amount = e.amount;
            PrintReceipt(r);
        });
    }
    // Only Historico and Valor are cleared. Date, Cupom/Serv and D/C carry over to the next entry.
    Edit3->clear();
    Edit4->clear();
    MaskEdit1->setFocus();
    return true;
}

void TFormCadDup::PrintReceipt(const AccountReceipt &receipt) {
    TicketBuffer text;
    for (const QString &line : AccountReceiptLines(receipt))
        text.add(line);
    // The route is chosen from the printer code of the PreBillDestination setting line.
    const QString code = PrinterCode(setupini::Line(setupini::PreBillDestination));
    switch (payreports::RoadOf(code)) {
    case payreports::SelectorRoad::Preview:
        reports::SendToPreview(text, this);
        break;
    case payreports::SelectorRoad::Printer: {
        QString error;
        const QString queue = printing::ResolvePrinter(QString());
        // Falls back to the preview when no printer queue resolves or when printing fails.
        if (queue.isEmpty() || !printing::PrintLines(queue, text.lines(), text.fontSize(), &error))
            reports::SendToPreview(text, this);
        break;
    }
    case payreports::SelectorRoad::Port:
        // Each line goes to the port with the pitch prefix taken from the PreviewTab setting line,
        // and writing stops at the first failed line. ClosePort runs whether or not OpenPort
        // succeeded.
        if (OpenPort(PrinterCodePort(code))) {
            for (const QString &line : AccountReceiptPortLines(text.lines(), setupini::Line(setupini::PreviewTab)))
                if (!WritePortLine(line))
                    break;
        }
        ClosePort();
        break;
    case payreports::SelectorRoad::Nothing:
        break;
    }
}

void TFormCadDup::DBGrid1DblClick() {
    const int r = DBGrid1->currentRow();
    // The bounds check covers an empty grid, where currentRow is -1.
    if (r < 0 || r >= lines_.size())
        return;
    const QVariant n = lines_[r].nfiscal;
    // Copies the selected line's nfiscal into Cupom/Serv (a null value gives an empty field) and
    // moves on to Historico.
    Edit1->setText(n.isNull() ? QString() : n.toString().trimmed());
    Edit3->setFocus();
}

void TFormCadDup::BitBtn1Click() {
    // Only a master user (MASTER "S", the one value the users window gives a
    // master) deletes an entry; a refusal says nothing.
    auto allowed = Guard(GuardPattern::PromptForMaster, 0, kSilentRefusal);
    // A refusal returns with no message of its own.
    if (!allowed)
        return;
    const int r = DBGrid1->currentRow();
    TFormExcLan dialog(this);
    // Prefills the selected line's entry id, or "0" when no row is selected.
    dialog.Edit1->setText(r >= 0 && r < lines_.size() ? QString::number(lines_[r].entry) : QStringLiteral("0"));
    dialog.exec();
    // The account is listed again after the dialog closes, whether or not a row was deleted, but
    // only when a customer is on screen.
    if (customer_)
        SpeedButton3Click();
}

TFormExcLan::TFormExcLan(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame f = OpenThemedWindow(this, "FormExcLan", QStringLiteral(".: Excluir lançamento :."),
                                                 QStringLiteral("Excluir Lançamento"), QSize(360, 230), kTitleHeight);
    Panel1 = f.frame;
    Panel2 = f.title;
    Panel3 = FilledPanel(Panel1, "Panel3", f.body);
    MakeLabel(Panel3, nullptr, QStringLiteral("Esse processo é irreversível"), QRect(12, 8, 300, 22));
    MakeLabel(Panel3, nullptr, QStringLiteral("Lançamento"), QRect(12, 40, 120, 20));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(12, 62, 140, 28));
    // Starts at "0"; BitBtn1Click also sends 0 when the text is not a number.
    Edit1->setText(QStringLiteral("0"));
    const int h = Panel3->height();
    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("Retornar"), QRect(12, h - 54, 130, 42),
                                      "go-previous");
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("Confirmar"),
                                      QRect(Panel3->width() - 142, h - 54, 130, 42), "dialog-ok");
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

void TFormExcLan::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    ApplyTheme(Panel1, {Panel3}, Panel2);
}

bool TFormExcLan::BitBtn1Click() {
    bool ok = false;
    // A non-numeric id is passed as 0. The dialog closes whatever the outcome, and a failed
    // guarded call leaves deleted false.
    const int id = Edit1->text().trimmed().toInt(&ok);
    bool deleted = false;
    msg::Guarded(this, [&] { deleted = DeleteAccountEntry(Logon()->Connection(), ok ? id : 0); });
    close();
    return deleted;
}
