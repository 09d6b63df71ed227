/*
 * Collects the delivery details of a tab before pre-billing: the courier, the district with its
 * fee, the payment form, the amount paid, the time and the observations. It also shows the total
 * with delivery and the change. AskTabDeliveryDetails creates the window, fills in the label,
 * caption and items total, runs it modally, and then copies the fields and Details out. TakeFee
 * derives the fee from the district entry and the total with delivery from Label5; ComboBox2Exit,
 * Edit8Exit and BitBtn1Click recompute through it. Only a confirm that passes the check fills
 * Details and DeliveryWhenText.
 */
#include "delivery/UnitDelivere.h"

#include "delivery/TabDelivery.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "shell/Pickers.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitLogon.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTime>
#include <QToolButton>

namespace {

// Formats Money as text with two decimals, the form the labels show.
QString Amount(Money m) { return FormatFloat(QStringLiteral("0.00"), m.toDouble()); }

// Text that does not parse, or an amount the program does not take, becomes a default-constructed
// Money.
Money MoneyOrZero(const QString &text) {
    double v = 0;
    if (!TryStrToFloat(text, &v) || !figures::AmountFits(v))
        return {};
    return Money::fromDouble(v);
}

// The fee text of a district entry, as the window keeps it ("5,00", or "0").
QString FeeText(const QString &entry) {
    // Takes up to 20 characters after the first "R$", trimmed: "CENTRO R$ 5,00" gives "5,00". An
    // entry with no "R$", whether typed or chosen, gives "0".
    const int at = entry.indexOf(QStringLiteral("R$"));
    return at < 0 ? QStringLiteral("0") : entry.mid(at + 2, 20).trimmed();
}

} // namespace

TFormDelivere::TFormDelivere(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormDelivere"));
    setWindowTitle(QStringLiteral("Deliverey"));
    setFixedSize(520, 470);
    Panel1 = MakeLabel(this, "Panel1", QStringLiteral("Informações Delivery"), QRect(0, 0, 520, 36));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFont(PixelFont(18, true));

    // Hidden fields, first in the tab order as the window opens on them.
    Edit7 = Child<QLineEdit>(this, "Edit7", QRect(-200, -200, 10, 10));
    Edit7->hide();
    Edit1 = Child<QLineEdit>(this, "Edit1", QRect(-200, -200, 10, 10));
    Edit1->hide();
    Edit5 = Child<QLineEdit>(this, "Edit5", QRect(-200, -200, 10, 10));
    Edit5->hide();
    Edit6 = Child<QLineEdit>(this, "Edit6", QRect(-200, -200, 10, 10));
    Edit6->hide();

    MakeLabel(this, "Label1", QStringLiteral("Cliente"), QRect(12, 44, 80, 18));
    Label3 = MakeLabel(this, "Label3", QString(), QRect(100, 44, 400, 18));
    MakeLabel(this, "Label7", QStringLiteral("Controle N."), QRect(12, 66, 80, 18));
    Label8 = MakeLabel(this, "Label8", QString(), QRect(100, 66, 100, 18));
    MakeLabel(this, "Label4", QStringLiteral("Total Pedido"), QRect(260, 66, 100, 18));
    Label5 = MakeLabel(this, "Label5", QString(), QRect(370, 66, 120, 18));

    MakeLabel(this, "Label2", QStringLiteral("Tipo Entrega/Bairro"), QRect(12, 92, 240, 18));
    ComboBox2 = Child<QComboBox>(this, "ComboBox2", QRect(12, 112, 240, 26));
    ComboBox2->setEditable(true);
    MakeLabel(this, "Label6", QStringLiteral("Selecione o entregador"), QRect(264, 92, 240, 18));
    ComboBox1 = Child<QComboBox>(this, "ComboBox1", QRect(264, 112, 240, 26));
    MakeLabel(this, "Label9", QStringLiteral("Forma Pagto"), QRect(12, 146, 240, 18));
    ComboBox3 = Child<QComboBox>(this, "ComboBox3", QRect(12, 166, 240, 26));

    MakeLabel(this, "Label11", QStringLiteral("Trotal com entrega"), QRect(264, 146, 240, 18));
    Label12 = MakeLabel(this, "Label12", QString(), QRect(264, 166, 120, 26));
    Label12->setFont(PixelFont(16, true));

    MakeLabel(this, "Label13", QStringLiteral("Valor a pagar"), QRect(12, 200, 120, 18));
    Edit8 = Child<QLineEdit>(this, "Edit8", QRect(12, 220, 120, 26));
    MakeLabel(this, "Label14", QStringLiteral("Troco"), QRect(144, 200, 100, 18));
    Label10 = MakeLabel(this, "Label10", QString(), QRect(144, 220, 100, 26));
    MakeLabel(this, "Label15", QStringLiteral("Hora para Entrega"), QRect(264, 200, 140, 18));
    MaskEdit2 = Child<QLineEdit>(this, "MaskEdit2", QRect(264, 220, 80, 26));
    // The mask keeps the text as digits around a fixed colon, with '_' shown for blanks.
    // FormCreate fills it with the current hh:mm.
    MaskEdit2->setInputMask(QStringLiteral("90:00;_"));

    MakeLabel(this, "Label16", QStringLiteral("Observação"), QRect(12, 256, 200, 18));
    Edit2 = Child<QLineEdit>(this, "Edit2", QRect(12, 276, 492, 26));
    Edit3 = Child<QLineEdit>(this, "Edit3", QRect(12, 306, 492, 26));
    Edit4 = Child<QLineEdit>(this, "Edit4", QRect(12, 336, 492, 26));
    for (QLineEdit *e : {Edit2, Edit3, Edit4})
        UpperCaseTyping(e);

    SpeedButton4 = Child<QToolButton>(this, "SpeedButton4", QRect(12, 390, 120, 52));
    SpeedButton4->setText(QStringLiteral("Clientes"));
    SpeedButton4->setToolTip(QStringLiteral("Localiza cliente pelo Nome"));
    BitBtn1 = MakeButton<QPushButton>(this, "BitBtn1", QStringLiteral("&Confirmar"), QRect(364, 390, 140, 52));

    // A '.' typed into the fee or label field becomes ','. textEdited fires only for user edits,
    // so texts set by code keep their own form.
    for (QLineEdit *e : {Edit1, Edit7})
        connect(e, &QLineEdit::textEdited, this, [e](const QString &t) {
            if (t.contains(u'.'))
                e->setText(QString(t).replace(u'.', u','));
        });
    OnEnter(ComboBox1, [this] { ComboBox3->setFocus(); });
    // Enter moves on; the field left runs its exit as it is left (once).
    OnEnter(ComboBox2, [this] { ComboBox3->setFocus(); });
    OnEnter(ComboBox3, [this] { Edit8->setFocus(); });
    OnEnter(Edit8, [this] { MaskEdit2->setFocus(); });
    OnEnter(MaskEdit2, [this] { Edit2->setFocus(); });
    OnEnter(Edit2, [this] { Edit3->setFocus(); });
    OnEnter(Edit3, [this] { Edit4->setFocus(); });
    OnEnter(Edit4, [this] { BitBtn1->setFocus(); });
    OnFieldExit(ComboBox2, this, [this] { ComboBox2Exit(); });
    OnFieldExit(Edit8, this, [this] { Edit8Exit(); });
    // Picking a district from the list recomputes the totals at once, as well as on leaving the
    // field, so the total with delivery follows the choice.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { ComboBox2Exit(); });
    connect(SpeedButton4, &QToolButton::clicked, this, &TFormDelivere::SpeedButton4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormDelivere::BitBtn1Click);

    FormCreate();
}

void TFormDelivere::FormCreate() {
    // The number is taken when the window is created. The caller reads it from Label8 after the
    // window closes.
    Label8->setText(delivery::NextControlNumber());
    // Cleared so that a window closed without confirming leaves the caller an empty courier text.
    DeliveryWhenText.clear();
    Edit1->setText(QStringLiteral("0,00"));
    // When Entregador.INI exists, the last fee kept there replaces the 0,00 default.
    if (settings::Exists(entregadorini::Path()))
        Edit1->setText(settings::Line(entregadorini::Path(), entregadorini::LastFee));
    // A failed list read is reported and leaves the three lists empty. The courier and payment
    // indexes below then stay at -1.
    msg::Guarded(this, [&] {
        const delivery::TabDeliveryLists lists = delivery::ReadTabDeliveryLists(Logon()->Connection());
        ComboBox1->addItems(lists.couriers);
        ComboBox2->addItems(lists.districts);
        ComboBox3->addItems(lists.payments);
    });
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    // ComboBox2 is editable, so the first district is chosen but another entry can still be typed.
    // The fee always comes from the entry's text.
    ComboBox2->setCurrentIndex(0);
    ComboBox3->setCurrentIndex(ComboBox3->count() > 0 ? 0 : -1);
    // The current time as hh:mm, to fit the mask.
    MaskEdit2->setText(QTime::currentTime().toString(QStringLiteral("hh:mm")));
    for (QLineEdit *e : {Edit2, Edit3, Edit4, Edit5, Edit6})
        e->clear();
}

void TFormDelivere::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormDelivere::FormShow() {
    // The caption is read again from the tab. A read failure is reported and leaves the caption
    // the caller set.
    msg::Guarded(this, [&] { Label3->setText(delivery::TabCustomerCaption(Logon()->Connection(), Edit7->text())); });
    // This runs on show because the caller fills Label5 after construction, so the fee and total
    // are computed here with the real items total.
    TakeFee();
    // The amount to pay starts as the total with delivery, replacing the items total the caller
    // put there. The change starts at 0,00.
    Edit8->setText(Label12->text());
    Label10->setText(QStringLiteral("0,00"));
    ComboBox2->setFocus();
}

Money TFormDelivere::ItemsTotal() const { return MoneyOrZero(Label5->text()); }

void TFormDelivere::TakeFee() {
    // Edit1 keeps the entry's fee text for the caller's Entregador.INI. The total adds the fee the
    // store reads from the same entry: items 12,50 with "R$ 5,00" give 17,50.
    Edit1->setText(FeeText(ComboBox2->currentText()));
    Label12->setText(Amount(ItemsTotal() + delivery::FeeOfEntry(ComboBox2->currentText())));
}

void TFormDelivere::ComboBox2Exit() {
    TakeFee();
    Edit8->setText(Label12->text());
}

bool TFormDelivere::AmountTooLarge() {
    double amount = 0;
    // Only an amount that parses can be too large. Text that does not parse is left to the
    // callers.
    if (!TryStrToFloat(Edit8->text(), &amount) || !figures::AmountTooLarge(amount))
        return false;
    msg::Warn(figures::AmountTooLargeMessage(QStringLiteral("Valor a pagar")));
    Edit8->setFocus();
    return true;
}

bool TFormDelivere::Edit8Exit() {
    if (AmountTooLarge())
        return false;
    double amount = 0;
    // Text that does not parse is replaced by the items total, and an empty Label5 counts as 0.
    if (!TryStrToFloat(Edit8->text(), &amount)) {
        Edit8->setText(Label5->text());
        amount = StrToFloat(Label5->text().isEmpty() ? QStringLiteral("0") : Label5->text());
    }
    const Money paid = Money::fromDouble(amount);
    // The amount must reach the items total. The change is the amount less the total with
    // delivery: items 12,50, fee 5,00 and 20,00 paid give 2,50.
    if (paid >= ItemsTotal()) {
        Label10->setText(Amount(paid - MoneyOrZero(Label12->text())));
        return true;
    }
    msg::Warn(delivery::ShortAmountMessage());
    Edit8->setFocus();
    return false;
}

void TFormDelivere::SpeedButton4Click() {
    // Cleared first so that a picker closed without a choice leaves no code from an earlier pick,
    // and the parse below fails.
    SelectedCode.clear();
    pick::Customer(this);
    bool ok = false;
    const qint64 code = SelectedCode.trimmed().toLongLong(&ok);
    if (!ok)
        return;
    // The tab's customer from now on, whatever follows: the ticket, a
    // pre-bill not printed and the next one carry it.
    msg::GuardedWrite(this, QStringLiteral("O cliente da comanda não foi gravado."),
                      [&] { delivery::RecordTabCustomer(Logon()->Connection(), Edit7->text(), code); });
}

void TFormDelivere::BitBtn1Click() {
    if (AmountTooLarge())
        return;
    double amount = 0;
    // Text that does not parse or does not fit is replaced by 0 before TakeFee, so in.tendered
    // below is zero for it.
    if (!TryStrToFloat(Edit8->text(), &amount) || !figures::AmountFits(amount))
        Edit8->setText(QStringLiteral("0"));
    // Recomputed here because the district text may have been typed without leaving the field.
    TakeFee();

    delivery::TabDeliveryInput in;
    in.label = Edit7->text();
    in.courierEntry = ComboBox1->currentText();
    in.districtEntry = ComboBox2->currentText();
    in.paymentEntry = ComboBox3->currentText();
    in.itemsTotal = ItemsTotal();
    in.tendered = MoneyOrZero(Edit8->text());
    in.hora = MaskEdit2->text();
    in.customerCaption = Label3->text();
    in.observation = Edit2->text();
    in.date = QDate::currentDate();
    // Any check failure is shown and keeps the window open, with Details and DeliveryWhenText left
    // as they were.
    if (!msg::Guarded(this, [&] { delivery::CheckTabDelivery(in); }))
        return;
    Details = in;
    // Set only here, so it carries a courier entry only after a confirm that passed the check.
    DeliveryWhenText = ComboBox1->currentText();
    accept();
}

namespace delivery {

TabDeliveryDetails AskTabDeliveryDetails(QWidget *parent, const QString &label, const QString &caption,
                                         Money itemsTotal) {
    // The window is constructed here, so FormCreate runs before the caller's values are set.
    // FormShow then uses those values when exec shows the window.
    TFormDelivere form(parent);
    // The same text goes into the items-total label and the amount field, so ItemsTotal and the
    // amount start equal.
    const QString total = FormatFloat(QStringLiteral("#0.00"), itemsTotal.toDouble());
    form.Edit7->setText(label);
    form.Label3->setText(caption);
    form.Label5->setText(total);
    form.Edit8->setText(total);
    form.exec();
    TabDeliveryDetails out;
    // The fields are read whether or not the window was confirmed. When it was not, the courier
    // text is empty and input stays default-constructed.
    out.confirmed = form.result() == QDialog::Accepted;
    out.courierText = form.DeliveryWhenText;
    out.controlNumber = form.Label8->text();
    out.observations = {form.Edit2->text(), form.Edit3->text(), form.Edit4->text(), form.Edit5->text(),
                        form.Edit6->text()};
    out.input = form.Details;
    out.feeText = form.Edit1->text();
    return out;
}

} // namespace delivery
