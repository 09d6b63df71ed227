/*
 * Runs the cash period dialog: opening a new period with a date and an opening amount, closing the
 * open one, and reopening a closed one by its number. The constructor builds the themed window and
 * locks the opening fields and the reopen field until their buttons unlock them. ShowState reads
 * the open period again after every action and shows it in the two large labels. Opening and
 * closing run from their buttons, but reopening runs when the number field loses focus.
 * CashPeriodCommand checks the access right and then shows the dialog modally.
 */
#include "closing/UnitAbrFec.h"
#include "platform/AnsiText.h"

#include "platform/Money.h"
#include "platform/NumberText.h"
#include "shell/DateField.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitBiblioteca.h"
#include "shell/TypedKey.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Window size in pixels and the height of its title strip, handed to OpenThemedWindow.
constexpr int kWidth = 640;
constexpr int kHeight = 400;
constexpr int kTitleHeight = 41;

const QString kOk = QStringLiteral("1");

void Tell(const QString &text) { msg::Warn(text); }

// A whole number typed in the reopen field; 0 for anything else.
int TypedNumber(const QString &text) {
    double value = 0;
    // Whole, non-negative and within int range, or 0: "7" gives 7, while a fraction, a negative
    // number or 3000000000 gives 0.
    if (!TryStrToFloat(text, &value) || value != double(qint64(value)) || value < 0 || value > 2147483647.0)
        return 0;
    return int(value);
}

} // namespace

// period_ works on the logged-on connection that Logon() returns; every read and change of the
// cash period below goes through it.
TFormAbrFec::TFormAbrFec(QWidget *parent) : QDialog(parent), period_(*Logon()) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormAbrFec", QStringLiteral("Abertura e Fechamento do Movimento do Caixa"),
                         QStringLiteral("Abertura do Caixa"), QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);

    const QFont labelFont = PixelFont(15, true);
    const QFont fieldFont = PixelFont(16, true);
    // Label4 and Label6 stay empty here; ShowState fills them with the state and the period
    // number.
    Label4 = MakeLabel(Panel3, "Label4", QString(), QRect(16, 10, 220, 32));
    Label6 = MakeLabel(Panel3, "Label6", QString(), QRect(240, 10, 170, 32));
    for (QLabel *l : {Label4, Label6})
        l->setFont(PixelFont(22, true));

    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Data"), QRect(16, 62, 200, 28));
    MaskEdit1 = Child<QLineEdit>(Panel3, "MaskEdit1", QRect(230, 62, 150, 28));
    MakeDateField(MaskEdit1);
    MaskEdit1->setToolTip(QStringLiteral("Informe uma data"));
    SetFieldDate(MaskEdit1, QDate::currentDate());
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("Valor abertura do caixa"), QRect(16, 100, 210, 28));
    Edit3 = Child<QLineEdit>(Panel3, "Edit3", QRect(230, 100, 150, 28));
    Edit3->setText(QStringLiteral("0"));
    Label3 = MakeLabel(Panel3, "Label3", QStringLiteral("Nome Operador"), QRect(16, 138, 210, 28));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(230, 138, 180, 28));
    // The operator's name is shown in upper case and cannot be edited; its text is the operator
    // name that Open records.
    Edit1->setText(ansi::Upper(OperatorName));
    Edit1->setEnabled(false);
    Label5 = MakeLabel(Panel3, "Label5", QStringLiteral("Reabrir Caixa de numero"), QRect(16, 196, 210, 28));
    Edit4 = Child<QLineEdit>(Panel3, "Edit4", QRect(230, 196, 120, 28));
    Edit4->setText(QStringLiteral("0"));
    Label7 = MakeLabel(Panel3, "Label7", QStringLiteral("somente p/alterar lancamentos"), QRect(16, 222, 300, 22));
    Label7->setFont(PixelFont(12));
    for (QLabel *l : {Label1, Label2, Label3, Label5})
        l->setFont(labelFont);
    MaskEdit1->setFont(fieldFont);
    for (QLineEdit *e : {Edit3, Edit1, Edit4})
        e->setFont(fieldFont);

    // Every button sits in one column: 180 pixels wide, 16 pixels from the panel's right edge.
    const int x = Panel3->width() - 196;
    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("&Novo Mov. de Caixa"), QRect(x, 10, 180, 44),
                                      "document-new");
    BitBtn4 = MakeButton<QPushButton>(Panel3, "BitBtn4", QStringLiteral("&Confirme"), QRect(x, 60, 180, 44),
                                      "dialog-ok-apply");
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("&Fechar Caixa"), QRect(x, 122, 180, 44),
                                      "document-close");
    BitBtn5 = MakeButton<QPushButton>(Panel3, "BitBtn5", QStringLiteral("Reabrir Mov. &Caixa\nJa fechado.."),
                                      QRect(x, 184, 180, 50), "document-open");
    BitBtn6 = MakeButton<QPushButton>(Panel3, "BitBtn6", QStringLiteral("Confirmar"), QRect(x, 240, 180, 40),
                                      "dialog-ok");
    BitBtn3 = MakeButton<QPushButton>(Panel3, "BitBtn3", QStringLiteral("&Retornar"),
                                      QRect(x, Panel3->height() - 56, 180, 44), "go-previous");
    for (QPushButton *b : {BitBtn2, BitBtn4, BitBtn1, BitBtn5, BitBtn6, BitBtn3})
        b->setFont(PixelFont(13, true));
    // "&Retornar" clicked takes the focus like any button: leaving the
    // number being typed is what reopens, so it reopens before closing.

    SetOpeningFields(false);
    Edit4->setEnabled(false);
    BitBtn6->setEnabled(false);

    connect(BitBtn2, &QPushButton::clicked, this, &TFormAbrFec::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormAbrFec::BitBtn4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormAbrFec::BitBtn1Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormAbrFec::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TFormAbrFec::BitBtn6Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormAbrFec::BitBtn3Click);
    // The filters see Edit3's keys before the field inserts them. Edit4's exit is what starts the
    // reopen.
    Edit3->installEventFilter(this);
    Edit4->installEventFilter(this);
    OnFieldExit(Edit4, this, [this] { Edit4Exit(); });

    ShowState();
}

void TFormAbrFec::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Theme and centering run on the first show only.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormAbrFec::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnScreen(this);
}

bool TFormAbrFec::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Edit3 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = IsEnterKey(event);
        // When Edit3KeyPress returns true, the key is swallowed and never reaches the field.
        if ((enter || IsTypedKey(key)) && Edit3KeyPress(key->text(), enter))
            return true;
    } else if (watched == Edit4) {
        if (event->type() == QEvent::FocusIn) {
            // Focus entering the number unlocks Confirmar.
            Edit4Enter();
        } else if (IsEnterKey(event)) {
            // Enter moves the focus to Confirmar, so Edit4 loses it and Edit4Exit reopens; the key
            // itself is swallowed.
            BitBtn6->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns whether a period is open. If the read fails, both labels are cleared and it returns
// false. An open period's number is shown with seven digits.
bool TFormAbrFec::ShowState() {
    closing::OpenCash cash;
    if (!msg::Guarded(this, [&] { cash = closing::ReadOpenCash(); })) {
        Label4->clear();
        Label6->clear();
        return false;
    }
    Label4->setText(cash.open() ? QStringLiteral("Caixa Aberto") : QStringLiteral("Caixa Fechado"));
    Label6->setText(cash.open() ? PadLeftNumber(QStringLiteral("0000000"), 7, cash.number) : QString());
    return cash.open();
}

void TFormAbrFec::SetOpeningFields(bool enabled) {
    MaskEdit1->setEnabled(enabled);
    Edit3->setEnabled(enabled);
    BitBtn4->setEnabled(enabled);
}

void TFormAbrFec::BitBtn2Click() {
    SetOpeningFields(true);
    SetFieldDate(MaskEdit1, QDate::currentDate());
    MaskEdit1->setFocus(Qt::OtherFocusReason);
}

// Checks the text as it stands before this key is added, so a bad character is caught on the next
// key and removed from the end. An empty field becomes "0", Enter moves to Confirme, and "." is
// typed as ",".
bool TFormAbrFec::Edit3KeyPress(const QString &key, bool enter) {
    if (Edit3->text().trimmed().isEmpty())
        Edit3->setText(QStringLiteral("0"));
    const QString text = Edit3->text();
    double value = 0;
    if (!TryStrToFloat(text, &value)) {
        Tell(QStringLiteral("|    erro no preencimento    -> ") + text + QStringLiteral("  |"));
        Edit3->setText(text.left(text.size() - 1));
        return true;
    }
    if (enter) {
        BitBtn4->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (key == QLatin1String(".")) {
        Edit3->insert(QStringLiteral(","));
        return true;
    }
    return false;
}

void TFormAbrFec::BitBtn4Click() {
    double opening = 0;
    const std::optional<QDate> typed = FieldDate(MaskEdit1);
    // An empty date is not reported here; it falls into the combined "Data e Valor" message below.
    if (!typed && !FieldDateEmpty(MaskEdit1)) {
        // A date that is not one is never stored shifted.
        Tell(BadDateMessage());
        MaskEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!TryStrToFloat(Edit3->text(), &opening) || !typed) {
        Tell(QStringLiteral("|        Preencha os Campos Data e Valor       |"));
        MaskEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!figures::AmountFits(opening)) {
        Tell(MoneyOverflow::UserMessage());
        Edit3->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QDate date = *typed;
    int open = 0;
    // The period is read again at the moment of opening. A non-zero caixa means one is already
    // open, and a failed read stops silently after Guarded.
    if (!msg::Guarded(this, [&] { open = period_.ReadState().caixa; }))
        return;
    if (open != 0) {
        Tell(QStringLiteral("|         Caixa ja aberto...          |"));
        return;
    }
    // The opening fields are locked before Open runs. They are unlocked again only when Open
    // failed and no period is open.
    SetOpeningFields(false);
    const bool opened = msg::Guarded(
        this, [&] { period_.Open(date, opening, Edit1->text(), AuthoriserName, QDateTime::currentDateTime()); });
    const bool openNow = ShowState();
    if (opened) {
        Tell(QStringLiteral("|             Foi Aberto Novo Caixa             |"));
        accept();
    } else if (!openNow) {
        SetOpeningFields(true);  // the period is still closed: the user may try again
    }
}

void TFormAbrFec::BitBtn1Click() {
    int tabs = 0;
    if (!msg::Guarded(this, [&] { tabs = period_.OpenTabCount(); }))
        return;
    // Unpaid tabs do not block the close; they only make the user confirm it. The '\r' breaks the
    // question onto two lines.
    if (tabs > 0 &&
        !msg::Ask(QStringLiteral("| Existe(m) ") + QString::number(tabs) + QStringLiteral(" comanda(s) s/fechar!") +
                    QLatin1Char('\r') + QStringLiteral(" Fecha o caixa assim mesmo ?")))
        return;
    const bool closed = msg::Guarded(this, [&] { period_.Close(AuthoriserName, QDateTime::currentDateTime()); });
    // The labels are refreshed whether or not the close succeeded.
    ShowState();
    if (closed)
        Tell(QStringLiteral("|             O Caixa foi Fechado             |"));
}

void TFormAbrFec::BitBtn5Click() {
    Edit4->setEnabled(true);
    Edit4->setFocus(Qt::OtherFocusReason);
}

void TFormAbrFec::Edit4Enter() { BitBtn6->setEnabled(true); }

void TFormAbrFec::Edit4Exit() {
    // reopening_ and the enabled check keep a focus change made while this runs, or after the
    // field is locked, from starting the reopen again.
    if (reopening_ || !Edit4->isEnabled())
        return;
    reopening_ = true;
    const int number = TypedNumber(Edit4->text());
    if (number == 0)
        Edit4->setText(QStringLiteral("0"));
    msg::Guarded(this, [&] {
        // A closed period can be reopened only while no other period is open.
        if (period_.ReadState().caixa != 0) {
            Tell(QStringLiteral("|         Caixa ja aberto...          |"));
        } else if (number != 0) {  // 0 names no period: nothing to reopen
            period_.Reopen(number, AuthoriserName, QDateTime::currentDateTime());
        }
    });
    ShowState();
    // Every attempt locks the field again, so another reopen needs "Reabrir" once more.
    Edit4->setEnabled(false);
    reopening_ = false;
}

// The reopen has already run by now, because the click took the focus from Edit4. This button only
// locks itself and moves on to Retornar.
void TFormAbrFec::BitBtn6Click() {
    BitBtn6->setEnabled(false);
    BitBtn3->setFocus(Qt::OtherFocusReason);
}

void TFormAbrFec::BitBtn3Click() { reject(); }

namespace closing {

void CashPeriodCommand(QWidget *parent, const std::function<void()> &refresh) {
    // Without access right 16 the refusal text is shown and the dialog never opens.
    auto allowed = Guard(GuardPattern::PromptForRight, 16, QStringLiteral("       Acesso não autorizado         "));
    if (!allowed)
        return;
    {
        // The dialog is destroyed before refresh runs. Refresh runs however the dialog ended.
        TFormAbrFec form(parent);
        form.exec();
    }
    if (refresh)
        refresh();
}

} // namespace closing
