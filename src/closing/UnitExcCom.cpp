/*
 * Cancels a whole open tab after asking for a reason and whether to print its items.
 * CancelTabCommand fills the form from the order screen and, once the form is gone, resets the
 * screen. The form normalises the typed label with TypedTabLabel when the field is left and again
 * on Confirmar. It runs CancelTab inside GuardedWrite, keeps the result in done_, then builds and
 * offers the ticket before accepting. An event filter catches Enter to move through the fields to
 * Confirmar.
 */
#include "closing/UnitExcCom.h"
#include "platform/AnsiText.h"

#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/HeaderLock.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 360;
constexpr int kTitleHeight = 41;
constexpr int kWaiveDelete = 2;  // OptionMaskB: " Excluir Comanda" without a password

} // namespace

namespace closing {

QString TypedTabLabel(const QString &typed) {
    // Blanks are trimmed before the capitals and the digit test, so " 12 " counts as a number.
    const QString text = ansi::Upper(typed.trimmed());
    // At most nine digits are accepted, so toInt always fits in 32 bits. Leading zeros drop and
    // come back as padding: "007" becomes "000007", while "1234567" keeps its seven digits.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (digits.match(text).hasMatch())
        return QStringLiteral("%1").arg(text.toInt(), 6, 10, QLatin1Char('0'));
    return text;
}

void CancelTabCommand(orders::OrderScreen &screen) {
    const QString label = screen.TabLabel();
    {
        TFormExcCom form(screen.ScreenWindow());
        form.Edit2->setText(label);
        form.Label6->setText(label);
        // The answer goes into Authoriser, which BitBtn2Click passes to CancelTab.
        form.Authoriser = AuthoriserOfCommand((OptionMaskB & kWaiveDelete) != 0);
        form.exec();
    }
    screen.SetTabLabel(QString());
    screen.ReloadTab();
    screen.RefreshMap();
}

} // namespace closing

TFormExcCom::TFormExcCom(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed = OpenThemedWindow(this, "FormExcCom", QStringLiteral("Excluir Comanda"),
                                                      QStringLiteral("Excluir Comandas"), QSize(kWidth, kHeight),
                                                      kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);

    const QFont labelFont = PixelFont(15, true);
    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Comanda"), QRect(16, 14, 110, 28));
    Edit2 = Child<QLineEdit>(Panel3, "Edit2", QRect(130, 14, 180, 28));
    // The label field is limited to the length the header lock uses for tab labels.
    Edit2->setMaxLength(locks::kTabLabelLength);
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("Garçon"), QRect(16, 54, 110, 28));
    Label6 = MakeLabel(Panel3, "Label6", QString(), QRect(130, 54, 300, 28));
    Label3 = MakeLabel(Panel3, "Label3", QStringLiteral("Motivo"), QRect(16, 94, 110, 28));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(130, 94, Panel3->width() - 146, 28));
    for (QLabel *l : {Label1, Label2, Label6, Label3})
        l->setFont(labelFont);
    for (QLineEdit *e : {Edit2, Edit1}) {
        e->setFont(PixelFont(16, true));
        UpperCaseTyping(e);
    }
    Label1->setBuddy(Edit2);
    Label3->setBuddy(Edit1);

    RadioGroup1 = Child<QGroupBox>(Panel3, "RadioGroup1", QRect(16, 134, 300, 64));
    RadioGroup1->setTitle(QStringLiteral("Imprimir itens da comanda"));
    RadioSim = Child<QRadioButton>(RadioGroup1, "RadioSim", QRect(16, 28, 100, 26));
    RadioSim->setText(QStringLiteral("Sim"));
    RadioNao = Child<QRadioButton>(RadioGroup1, "RadioNao", QRect(140, 28, 100, 26));
    RadioNao->setText(QStringLiteral("Não"));
    RadioSim->setChecked(true);

    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("Retornar"),
                                      QRect(16, Panel3->height() - 56, 160, 44), "go-previous");
    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("Confirmar"),
                                      QRect(Panel3->width() - 176, Panel3->height() - 56, 160, 44),
                                      "dialog-ok-apply");
    for (QPushButton *b : {BitBtn1, BitBtn2}) {
        b->setFont(PixelFont(13, true));
        b->setAutoDefault(false);
    }

    setTabOrder(Edit2, Edit1);
    setTabOrder(Edit1, RadioSim);
    setTabOrder(RadioSim, BitBtn2);
    setTabOrder(BitBtn2, BitBtn1);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormExcCom::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormExcCom::BitBtn1Click);
    // Enter in these four controls is handled by eventFilter below.
    for (QWidget *w : std::initializer_list<QWidget *>{Edit2, Edit1, RadioSim, RadioNao})
        w->installEventFilter(this);
    OnFieldExit(Edit2, this, [this] { Edit2Exit(); });
}

void TFormExcCom::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // shown_ limits FormShow to the first showing, so showing the window again neither recentres
    // it nor moves the focus.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormExcCom::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnScreen(this);
    // The focus starts on the reason, because the label arrives already filled in by the opener.
    Edit1->setFocus(Qt::OtherFocusReason);
}

bool TFormExcCom::eventFilter(QObject *watched, QEvent *event) {
    // Enter on the label moves to the reason, and the key is consumed here.
    if (watched == Edit2 && IsEnterKey(event)) {
        Edit1->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Enter moves on: the reason and the print choice to "Confirmar".
    if ((watched == Edit1 || watched == RadioSim || watched == RadioNao) && IsEnterKey(event)) {
        BitBtn2->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormExcCom::Edit2Exit() { Edit2->setText(closing::TypedTabLabel(Edit2->text())); }

void TFormExcCom::BitBtn2Click() {
    // The label is normalised again here, so the label cancelled has the form the exit rule gives,
    // however the focus reached this button.
    Edit2Exit();
    const QString label = Edit2->text().trimmed();
    const QString reason = Edit1->text();
    // A refusal (another workstation kept changing the tab) or a database
    // failure: nothing was written.
    if (!msg::GuardedWrite(
            this, QStringLiteral("A comanda não foi excluída; nada foi alterado."),
            [&] { done_ = closing::CancelTab(*Logon(), {label, reason, Authoriser, QDateTime::currentDateTime()}); },
            QStringLiteral("\n\n")))
        return;
    // This point is reached only after the commit, so done_ holds the result. The ticket uses the
    // field text, the Garçon text and the print choice.
    const QStringList lines =
        closing::CancelTicketLines(*done_, Edit2->text(), Label6->text(), reason, RadioSim->isChecked());
    closing::OfferTicket([&] { return closing::PrintCancelTicket(lines, this); });
    // The window is accepted only after the ticket step; a failed write returned above and left
    // the window open.
    accept();
}

void TFormExcCom::BitBtn1Click() { reject(); }
