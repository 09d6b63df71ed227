/*
 * Builds and drives the payment window shared by the quick sale and the delivery note, plus the
 * quick sale's own F3 work. The constructor lays out fixed widgets: items total, delivery fee,
 * amount due, up to kRows payment rows, the discount fields, the FALTA/TROCO display, the
 * observation and the F3 button. SetOrder must come before the first show, because FormShow then
 * loads the payment forms, fills the rows and splits the fee out of order_'s lines. Leaving a
 * field, or pressing Enter to move on, runs somaClick, which rewrites the fields as "0.00" text
 * and recomputes through delivery::ComputeFigures. F3 goes through BitBtn1Click, which refuses
 * non-numeric text, recomputes, runs delivery::CheckPayments and then calls the virtual Confirm.
 * TFormVenRapida::Confirm invoices the order, offers the receipt and closes the window.
 */
#include "delivery/UnitVenRapida.h"

#include "delivery/QuickSaleReceipt.h"
#include "platform/FbClient.h"
#include "platform/NumberText.h"
#include "shell/EscapeRule.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "shell/Notice.h"
#include "shell/Refusal.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitLogon.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

namespace {

// Border in pixels around Panel1 when the discount is allowed; the delivery note uses 5 instead.
constexpr int kFrame = 3;
// Height of the blue title bar; the body frame starts right below it.
constexpr int kTitleHeight = 41;

// An amount typed in a field; 0 when it is not a number.
Money AmountOf(const QString &text) {
    // A value that figures::AmountFits rejects also yields zero, so out-of-range text counts like
    // blank text in every total.
    double v = 0;
    if (!TryStrToFloat(text, &v) || !figures::AmountFits(v))
        return Money();
    return Money::fromDouble(v);
}

// Labels and fields are compared as text in somaClick, so both sides of that comparison must be
// written through this one format.
QString Text00(Money m) { return FormatFloat(QStringLiteral("0.00"), m.toDouble()); }

// The field's amount written back as "0.00"; a blank field becomes "0". A
// text that is no amount is left as typed, for F3 to refuse, and counts 0.
Money Reformat(QLineEdit *edit) {
    if (edit->text().trimmed().isEmpty()) {
        edit->setText(QStringLiteral("0"));
        return Money();
    }
    double v = 0;
    if (!TryStrToFloat(edit->text(), &v) || !figures::AmountFits(v))
        return Money();
    const Money m = Money::fromDouble(v);
    // The value is written back normalised, so a later text comparison of row 1 against the amount
    // due matches when the amounts are equal.
    edit->setText(Text00(m));
    return m;
}

// Refuses a text that is no amount (blank is 0,00), telling `what` was
// invalid ("Taxa de entrega inválida").
void RefuseTypedAmount(const QLineEdit *edit, const QString &what) {
    double v = 0;
    // Blank text, or a parsable amount within range, passes; anything else throws, and the refusal
    // carries the field's object name.
    if (edit->text().trimmed().isEmpty() || (TryStrToFloat(edit->text(), &v) && figures::AmountFits(v)))
        return;
    throw Refusal(QStringLiteral("%1: informe um valor de 0,00 a 99999999,99.").arg(what), edit->objectName());
}

// Every amount input shares this setup: bold, right-aligned, and at most 14 typed characters.
QLineEdit *AmountField(QWidget *parent, const char *name, const QRect &r) {
    auto *e = Child<QLineEdit>(parent, name, r);
    e->setFont(PixelFont(16, true));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMaxLength(14);
    return e;
}

// Read-only amounts start as "0,00" until FormShow or somaClick writes them.
QLabel *ValueLabel(QWidget *parent, const char *name, const QRect &r) {
    auto *l = MakeLabel(parent, name, QStringLiteral("0,00"), r);
    l->setFont(PixelFont(18, true));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// The discount flag picks the look as well as the discount widgets. With the discount, the border
// is 3, the inner height 483 and the background black, giving a fixed 558×489. Without it, the
// border is 5, the inner height 489 and the background blue, giving 562×499.
TQuickPaymentScreen::TQuickPaymentScreen(QWidget *parent, const char *objectName, const QString &title,
                                         bool discount)
    : QDialog(parent), discountAllowed_(discount) {
    setObjectName(QLatin1String(objectName));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Venda Rapida"));
    const int border = discount ? kFrame : 5;
    const QSize inner(552, discount ? 483 : 489);
    setFixedSize(inner.width() + 2 * border, inner.height() + 2 * border);
    // The three class names are listed so the background rule matches whichever concrete window is
    // built.
    setStyleSheet(QStringLiteral("TQuickPaymentScreen, TFormVenRapida, TFormVenRapidaPre { background: %1; }")
                      .arg(discount ? QStringLiteral("black") : QStringLiteral("rgb(43,87,154)")));

    Panel1 = Child<QFrame>(this, "Panel1", QRect(border, border, inner.width(), inner.height()));
    Panel1->setStyleSheet(QStringLiteral("#Panel1 { background: rgb(211,211,214); }"));
    auto *bar = Child<QFrame>(Panel1, "PanelTitulo", QRect(0, 0, inner.width(), kTitleHeight));
    bar->setStyleSheet(QStringLiteral("#PanelTitulo { background: rgb(43,87,154); }"));
    TitleLabel = MakeLabel(bar, "TitleLabel", title, QRect(0, 0, inner.width() - 70, kTitleHeight));
    TitleLabel->setAlignment(Qt::AlignCenter);
    TitleLabel->setFont(PixelFont(21, true));
    TitleLabel->setStyleSheet(discount ? QStringLiteral("color: navy; background: rgb(200,214,236);")
                                       : QStringLiteral("color: white;"));
    SpeedButton4 = MakeButton<QToolButton>(bar, "SpeedButton4", QStringLiteral("(ESC)"),
                                           QRect(inner.width() - 68, 4, 64, kTitleHeight - 8));
    SpeedButton4->setFont(PixelFont(16, true));
    SpeedButton4->setStyleSheet(QStringLiteral("color: white; border: none;"));
    SpeedButton4->setFocusPolicy(Qt::NoFocus);
    // The title button closes like Esc, through reject, so nothing is written.
    connect(SpeedButton4, &QToolButton::clicked, this, &QDialog::reject);

    auto *body = Child<QFrame>(Panel1, "Body", QRect(0, kTitleHeight, inner.width(), inner.height() - kTitleHeight));
    const auto caption = [&](const char *name, const QString &text, const QRect &r) {
        QLabel *l = MakeLabel(body, name, text, r);
        l->setFont(PixelFont(14, true));
        return l;
    };
    caption("Label1", QStringLiteral("   VALOR DA VENDA"), QRect(15, 18, 170, 18));
    caption("Label2", QStringLiteral("TAXA DE ENTREGA"), QRect(23, 36, 170, 18));
    caption("Label6", QStringLiteral("   SUB-TOTAL"), QRect(15, 54, 170, 18));
    Label4 = ValueLabel(body, "Label4", QRect(207, 14, 121, 20));
    Edit14 = AmountField(body, "Edit14", QRect(207, 34, 121, 20));
    Label7 = ValueLabel(body, "Label7", QRect(207, 54, 121, 22));

    // Row i sits at y = 85 + 25·i, so row 0 is at 85 and row 9 at 310. Panels are named
    // Panel10..Panel19 and edits Edit2..Edit11. All rows stay hidden until FormShow shows those
    // that have a payment form.
    for (int i = 0; i < kRows; ++i) {
        const int y = 85 + 25 * i;
        PanelRow[i] = Child<QFrame>(body, QStringLiteral("Panel%1").arg(10 + i).toLatin1().constData(),
                                    QRect(16, y, 185, 23));
        PanelRow[i]->setObjectName(QStringLiteral("Panel%1").arg(10 + i));
        RowLabel[i] = MakeLabel(PanelRow[i], "RowLabel", QString(), QRect(0, 0, 185, 23));
        RowLabel[i]->setFont(PixelFont(13, true));
        EditRow[i] = AmountField(body, "Edit", QRect(207, y, 121, 23));
        EditRow[i]->setObjectName(QStringLiteral("Edit%1").arg(2 + i));
        EditRow[i]->setText(QStringLiteral("0"));
        PanelRow[i]->hide();
        EditRow[i]->hide();
    }

    NomeCli = MakeLabel(body, "NomeCli", QString(), QRect(345, 4, 200, 20));
    NomeCli->setFont(PixelFont(14, true));
    codCliente = MakeLabel(body, "codCliente", QString(), QRect(345, 24, 200, 20));
    codCliente->setFont(PixelFont(14, true));
    DiscountCaption = caption("Label9", QStringLiteral("Descontos (R$-F4) (%-F5)"), QRect(345, 80, 200, 16));
    DiscountLine = caption("Label11", QStringLiteral("%             R$  "), QRect(345, 98, 200, 16));
    Edit1 = AmountField(body, "Edit1", QRect(345, 117, 35, 23));
    Edit12 = AmountField(body, "Edit12", QRect(400, 117, 106, 23));
    // The discount fields stay disabled until F4 or F5 passes the authorisation in PressKey.
    Edit1->setEnabled(false);
    Edit12->setEnabled(false);
    for (QWidget *w : {static_cast<QWidget *>(DiscountCaption), static_cast<QWidget *>(DiscountLine),
                       static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Edit12)})
        w->setVisible(discount);

    BitBtn1 = MakeButton<QPushButton>(body, "BitBtn1", QStringLiteral("(F3) Imprimir"), QRect(362, 332, 161, 82),
                                      "document-print");
    BitBtn1->setFont(PixelFont(16, true));
    // With autoDefault off, Enter in a field is not taken as a click on F3; eventFilter decides
    // what Enter does.
    BitBtn1->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TQuickPaymentScreen::BitBtn1Click);

    Panel4 = MakeLabel(body, "Panel4", QStringLiteral("   Troco"), QRect(16, 333, 140, 30));
    Panel4->setFont(PixelFont(20, true, Face::Tahoma));
    Panel4->setStyleSheet(QStringLiteral("color: maroon;"));
    Label5 = ValueLabel(body, "Label5", QRect(160, 333, 163, 30));
    Label5->setFont(PixelFont(24, true));
    Label5->setStyleSheet(QStringLiteral("color: maroon;"));
    ObsCaption = caption("Label12", QStringLiteral("Mensagem Complementar"), QRect(16, 373, 345, 18));
    Edit13 = Child<QLineEdit>(body, "Edit13", QRect(16, 392, 345, 24));
    // The observation is kept to 39 characters, upper case, and only goes into the receipt.
    Edit13->setMaxLength(39);
    UpperCaseTyping(Edit13);

    // Tab order: the rows, F3, the discount, the observation, the fee.
    QWidget *previous = EditRow[0];
    for (int i = 1; i < kRows; ++i) {
        setTabOrder(previous, EditRow[i]);
        previous = EditRow[i];
    }
    for (QWidget *w : {static_cast<QWidget *>(BitBtn1), static_cast<QWidget *>(Edit1),
                       static_cast<QWidget *>(Edit12), static_cast<QWidget *>(Edit13),
                       static_cast<QWidget *>(Edit14)}) {
        setTabOrder(previous, w);
        previous = w;
    }
    // Every input and the F3 button are watched, so F3, F4, F5, Esc and Enter are handled
    // whichever of them has focus.
    for (QLineEdit *e : EditRow)
        e->installEventFilter(this);
    for (QLineEdit *e : {Edit1, Edit12, Edit13, Edit14})
        e->installEventFilter(this);
    BitBtn1->installEventFilter(this);
    // Leaving a field for another of the screen runs its exit.
    OnFieldExit(Edit1, this, [this] {
        if (Edit1->isEnabled())
            Edit1Exit();
    });
    OnFieldExit(Edit12, this, [this] {
        if (Edit12->isEnabled())
            Edit12Exit();
    });
    // Leaving any payment row or the fee recomputes the whole screen.
    for (QLineEdit *e : EditRow)
        OnFieldExit(e, this, [this] { somaClick(); });
    OnFieldExit(Edit14, this, [this] { somaClick(); });
    EscapeCloses(this);  // Esc closes it, writing nothing
}

// Label4 gets the order total with the fee still inside; FormShow takes the fee out on the first
// show, so this must be called before that.
void TQuickPaymentScreen::SetOrder(const delivery::QuickSaleOrder &order) {
    order_ = order;
    Label4->setText(Text00(order.total));
    NomeCli->setText(order.customerName);
    codCliente->setText(order.phone);
}

// FormShow runs only on the first show; shown_ keeps a later show from resetting what was typed.
void TQuickPaymentScreen::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
        CenterOnScreen(this);
    }
}

void TQuickPaymentScreen::FormShow() {
    Edit12->setEnabled(false);
    // If loading fails, Guarded reports it, forms_ keeps its earlier contents (empty on the first
    // show) and no row is shown.
    msg::Guarded(this, [&] { forms_ = delivery::LoadPaymentForms(Logon()->Connection()); });
    for (int i = 0; i < kRows; ++i) {
        // Row i is used only when a payment form exists for it; forms beyond kRows get no row.
        const bool used = i < forms_.size();
        PanelRow[i]->setVisible(used);
        EditRow[i]->setVisible(used);
        EditRow[i]->setEnabled(used);
        EditRow[i]->setText(QStringLiteral("0"));
        if (!used)
            continue;
        RowLabel[i]->setText(forms_[i].label);
        // Forms whose settled flag is false are shown in grey.
        RowLabel[i]->setStyleSheet(forms_[i].settled ? QString() : QStringLiteral("color: rgb(128,128,128);"));
    }
    // Row 1 starts with the whole order total, the fee included.
    if (!forms_.isEmpty())
        EditRow[0]->setText(Label4->text());
    Edit14->setText(QStringLiteral("0"));
    Label7->setText(QStringLiteral("0,00"));
    // Example: an order total of 52,00 with a fee line of 7,00 gives amount due 52.00, fee field
    // 7.00 and items total 45.00, while row 1 keeps 52.00 from above.
    fee_ = delivery::TakeFeeLine(order_.lines);
    if (fee_.present) {
        Label7->setText(Label4->text());
        Edit14->setText(Text00(fee_.value));
        Label4->setText(Text00(AmountOf(Label4->text()) - fee_.value));
    }
    // Focus lands on row 1 with its text selected, so typing replaces the amount.
    EditRow[0]->setFocus();
    EditRow[0]->selectAll();
}

Money TQuickPaymentScreen::ItemsTotal() const { return AmountOf(Label4->text()); }
Money TQuickPaymentScreen::FeeAmount() const { return AmountOf(Edit14->text()); }
// Without the discount the amount is zero, whatever Edit12 holds.
Money TQuickPaymentScreen::DiscountAmount() const { return discountAllowed_ ? AmountOf(Edit12->text()) : Money(); }

// There is one amount per used row, in row order, so index i matches forms_[i]; Confirm relies on
// this.
QVector<Money> TQuickPaymentScreen::RowAmounts() const {
    QVector<Money> rows;
    for (int i = 0; i < forms_.size() && i < kRows; ++i)
        rows << AmountOf(EditRow[i]->text());
    return rows;
}

// Rows with a zero amount are left off the printout; each kept row is labelled with its caption.
QVector<delivery::PrintedPayment> TQuickPaymentScreen::PrintedRows() const {
    QVector<delivery::PrintedPayment> out;
    const QVector<Money> rows = RowAmounts();
    for (int i = 0; i < rows.size(); ++i)
        if (!rows[i].isZero())
            out.append({RowLabel[i]->text(), rows[i]});
    return out;
}

// The change is the computed state only when nothing is missing; a shortfall gives zero.
Money TQuickPaymentScreen::Change() const {
    const delivery::PaymentFigures f = delivery::ComputeFigures(ItemsTotal(), FeeAmount(), DiscountAmount(), RowAmounts());
    return f.missing ? Money() : f.state;
}

// Order matters here. The fee is normalised first and the amount due written from it. The rows and
// the discount are normalised next, so that row 1 and Label7 are in the same text form before they
// are compared.
void TQuickPaymentScreen::somaClick() {
    const Money fee = Reformat(Edit14);
    const Money due = ItemsTotal() + fee;
    Label7->setText(Text00(due));
    for (int i = 0; i < forms_.size() && i < kRows; ++i)
        Reformat(EditRow[i]);
    const Money discount = discountAllowed_ ? Reformat(Edit12) : Money();
    // A discount comes off row 1 while row 1 still shows the whole amount
    // due; a row 1 the user changed is left alone.
    if (!discount.isZero() && !forms_.isEmpty() && EditRow[0]->text() == Label7->text())
        EditRow[0]->setText(Text00(due - discount));
    const delivery::PaymentFigures f = delivery::ComputeFigures(ItemsTotal(), fee, discount, RowAmounts());
    // The caption tells a shortfall from change; Label5 shows the state's value in either case.
    Panel4->setText(f.missing ? QStringLiteral("   FALTA") : QStringLiteral("   TROCO"));
    Label5->setText(Text00(f.state));
}

// The percentage applies to the items total without the fee. Unparsable text is reset to "0",
// which gives a zero discount amount.
void TQuickPaymentScreen::Edit1Exit() {
    double pct = 0;
    if (!TryStrToFloat(Edit1->text(), &pct)) {
        pct = 0;
        Edit1->setText(QStringLiteral("0"));
    }
    Edit12->setText(Text00(ItemsTotal().percent(pct)));
    // Focus moves to the amount, so leaving it runs Edit12Exit and recomputes.
    Edit12->setFocus();
}

// Both discount fields are locked, so another discount needs F4 or F5 and a new authorisation.
void TQuickPaymentScreen::Edit12Exit() {
    Edit1->setEnabled(false);
    Edit12->setEnabled(false);
    somaClick();
}

void TQuickPaymentScreen::BitBtn1Click() {
    // F3 can also arrive through PressKey; the disabled check keeps it from running again while
    // Confirm is under way.
    if (!BitBtn1->isEnabled())
        return;
    // An amount typed as text is never taken as 0,00.
    if (!msg::Guarded(this, [&] {
            RefuseTypedAmount(Edit14, QStringLiteral("Taxa de entrega inválida"));
            for (int i = 0; i < forms_.size() && i < kRows; ++i)
                RefuseTypedAmount(EditRow[i], QStringLiteral("Valor em %1 inválido").arg(forms_[i].nome.trimmed()));
            if (discountAllowed_)
                RefuseTypedAmount(Edit12, QStringLiteral("Desconto inválido"));
        }))
        return;
    // What is missing is worked out from the fields as they are now, not
    // from the last time a field was left.
    somaClick();
    const delivery::PaymentFigures f = delivery::ComputeFigures(ItemsTotal(), FeeAmount(), DiscountAmount(), RowAmounts());
    // A non-empty reason means the payments do not pass; it is shown and the window stays open.
    const QString why = delivery::CheckPayments(f, forms_, RowAmounts(), order_.creditLimit);
    if (!why.isEmpty()) {
        msg::Warn(why);
        return;
    }
    // The button is disabled before Confirm, and each Confirm enables it again when its work
    // fails.
    BitBtn1->setEnabled(false);
    Confirm();
}

void TQuickPaymentScreen::PressKey(int key) {
    switch (key) {
    case Qt::Key_F3:
        BitBtn1Click();
        break;
    case Qt::Key_F4:
    case Qt::Key_F5: {
        // No discount is given on the delivery note.
        if (!discountAllowed_)
            break;
        // A refused authorisation returns focus to row 1 and leaves the discount fields disabled.
        AuthorisationScope allowed = Guard(GuardPattern::PromptForRight, 1, kSilentRefusal);
        if (!allowed) {
            if (!forms_.isEmpty())
                EditRow[0]->setFocus();
            break;
        }
        // Both keys clear the amount. F5 also opens the percentage field and starts there; F4
        // starts on the amount.
        Edit12->setEnabled(true);
        Edit12->clear();
        if (key == Qt::Key_F5) {
            Edit1->setEnabled(true);
            Edit1->clear();
            Edit1->setFocus();
        } else {
            Edit12->setFocus();
        }
        break;
    }
    case Qt::Key_Escape:
        reject();
        break;
    default:
        break;
    }
}

// F3, F4, F5 and Esc are consumed on any watched widget. Enter moves focus: from Edit12 to F3,
// from Edit1 to Edit12, otherwise along the tab chain. Each move fires the field-exit handlers set
// in the constructor. Enter on the button itself is left to Qt.
bool TQuickPaymentScreen::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int k = key->key();
        if (k == Qt::Key_F3 || k == Qt::Key_F4 || k == Qt::Key_F5 || k == Qt::Key_Escape) {
            PressKey(k);
            return true;
        }
        if (IsEnterKey(event) && watched != BitBtn1) {
            // Enter leaves the field: its exit runs as the focus moves on.
            if (watched == Edit12)
                BitBtn1->setFocus();
            else if (watched == Edit1)
                Edit12->setFocus();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- the quick sale ----------------------------------------------------------

TFormVenRapida::TFormVenRapida(QWidget *parent)
    : TQuickPaymentScreen(parent, "FormVenRapida", QStringLiteral("VENDA RÁPIDA"), true) {}

// Gathers the order and the screen's figures into one input for delivery::InvoiceQuickSale.
void TFormVenRapida::Confirm() {
    delivery::QuickSaleInput in;
    in.orderId = order_.id;
    in.customerCode = order_.phone;
    in.customerName = order_.customerName;
    in.lines = order_.lines;
    in.itemsTotal = ItemsTotal();
    in.fee = FeeAmount();
    in.feeLine = fee_;
    in.delivery = order_.delivery;
    in.discount = DiscountAmount();
    const QVector<Money> rows = RowAmounts();
    // RowAmounts never has more entries than forms_, so forms_[i] pairs each amount with its own
    // form.
    for (int i = 0; i < rows.size(); ++i)
        in.payments.append({forms_[i], rows[i]});
    in.terminal = TerminalNumber;
    // A failure rolled back: nothing was written and the order is still on
    // the desk.
    bool stale = false;
    // The stale flag is read in the catch before rethrowing, so Guarded still reports the refusal.
    // On any failure F3 is enabled again; a stale order also closes the window.
    if (!msg::Guarded(this, [&] {
            try {
                sale_ = delivery::InvoiceQuickSale(*Logon(), in);
            } catch (const delivery::QuickSaleRefused &r) {
                stale = r.staleOrder();
                throw;
            }
        })) {
        BitBtn1->setEnabled(true);
        if (stale)
            reject();  // the desk reloads the order as it is now
        return;
    }
    // The note goes to the parent, since this window closes right after.
    msg::Note(QStringLiteral("Venda %1 faturada.").arg(sale_.number), parentWidget());
    if (msg::Ask(QStringLiteral("Deseja Imprimir cupom?"))) {
        delivery::QuickReceiptData d;
        d.company = delivery::CompanyHeader::FromGlobals();
        // Only fb::Error is caught here; any other exception from reading the customer propagates.
        try {
            d.customer = delivery::ReadTicketCustomer(Logon()->Connection(), order_.phone);
        } catch (const fb::Error &) {
            // The sale is recorded; the receipt prints without the address.
        }
        d.terminal = sale_.terminal;
        d.cash = sale_.cash;
        d.number = sale_.number;
        d.now = sale_.now;
        d.observation = Edit13->text();
        d.lines = order_.lines;
        d.discount = in.discount;
        d.fee = in.fee;
        d.change = sale_.change;
        d.payments = PrintedRows();
        d.receivable = sale_.receivable;
        d.operatorName = OperatorName;
        delivery::SendDeskTicket(delivery::ComposeQuickSaleReceipt(d), this);
    }
    // The window closes after a recorded sale, whether or not the receipt was printed.
    accept();
}
