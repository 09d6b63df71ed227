/*
 * Records a cash withdrawal or reinforcement and prints its slip. The constructor builds the
 * amount, kind and description fields, and the event filter turns Enter into moves between them.
 * Leaving the kind field, or confirming, forces the kind to 1 or 2. BitBtn1Click checks the input,
 * inserts the SANGRIA row inside a guarded write, and only after that succeeds composes the slip
 * in the member buffer implomva and passes it to closing::RouteCashSlip. SangriaCommand is the
 * entry point: it checks the right, stores the open period in the global OpenCashNumber, and opens
 * the window only for an open period.
 */
#include "closing/UnitSangria.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"

#include "closing/CashPeriod.h"
#include "closing/PaymentReceipt.h"
#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 330;
constexpr int kTitleHeight = 41;
constexpr int kDescriptionLength = 25;  // SANGRIA.HISTORICO
constexpr int kCompanyNameLength = 36;
constexpr int kFeedLines = 8;

const QString kRule = QStringLiteral("=================================");

} // namespace

// cashNumber_ is fixed at construction; it is shown in Label5 and becomes the caixa column of the
// insert.
TFormSangria::TFormSangria(QWidget *parent, int cashNumber) : QDialog(parent), cashNumber_(cashNumber) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormSangria", QStringLiteral("Sangria e Reforço"), QStringLiteral("Sangria e Reforço"),
                         QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);

    const QFont labelFont = PixelFont(15, true);
    const QFont fieldFont = PixelFont(16, true);
    Label4 = MakeLabel(Panel3, "Label4", QStringLiteral("Caixa Numero"), QRect(16, 12, 190, 28));
    Label5 = MakeLabel(Panel3, "Label5", QString::number(cashNumber_), QRect(210, 12, 150, 28));
    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Valor"), QRect(16, 56, 190, 28));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(210, 56, 140, 28));
    // The fields start at "0" and "1", so confirming without typing records a withdrawal of 0.
    Edit1->setText(QStringLiteral("0"));
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("1-Sangria / 2-Reforço"), QRect(16, 96, 190, 28));
    Edit2 = Child<QLineEdit>(Panel3, "Edit2", QRect(210, 96, 60, 28));
    Edit2->setText(QStringLiteral("1"));
    Label3 = MakeLabel(Panel3, "Label3", QStringLiteral("Historico"), QRect(16, 136, 190, 28));
    Edit3 = Child<QLineEdit>(Panel3, "Edit3", QRect(210, 136, Panel3->width() - 226, 28));
    for (QLabel *l : {Label4, Label5, Label1, Label2, Label3})
        l->setFont(labelFont);
    Label5->setFont(PixelFont(18, true));
    for (QLineEdit *e : {Edit1, Edit2, Edit3}) {
        e->setFont(fieldFont);
        UpperCaseTyping(e);
    }
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    Label3->setBuddy(Edit3);

    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("&Retornar"),
                                      QRect(16, Panel3->height() - 56, 160, 44), "go-previous");
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("&Confirmar"),
                                      QRect(Panel3->width() - 176, Panel3->height() - 56, 160, 44), "dialog-ok-apply");
    for (QPushButton *b : {BitBtn1, BitBtn2})
        b->setFont(PixelFont(13, true));

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormSangria::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormSangria::BitBtn2Click);
    // The filter handles Enter and the decimal key for all three fields; see eventFilter.
    for (QLineEdit *e : {Edit1, Edit2, Edit3})
        e->installEventFilter(this);
    OnFieldExit(Edit2, this, [this] { Edit2Exit(); });
}

void TFormSangria::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // shown_ makes FormShow run once per object; later shows do not re-centre the window or move
    // focus.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormSangria::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnScreen(this);
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}

bool TFormSangria::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        if (IsEnterKey(event)) {
            Edit2->setFocus(Qt::TabFocusReason);
            return true;
        }
        // In the amount field, a typed "." inserts "," instead; returning true drops the original
        // key.
        if (static_cast<QKeyEvent *>(event)->text() == QLatin1String(".")) {
            Edit1->insert(QStringLiteral(","));
            return true;
        }
    } else if (watched == Edit2 && IsEnterKey(event)) {
        Edit3->setFocus(Qt::TabFocusReason);
        return true;
    } else if (watched == Edit3 && IsEnterKey(event)) {
        BitBtn1->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Everything not handled above goes to the base filter unchanged.
    return QDialog::eventFilter(watched, event);
}

void TFormSangria::Edit2Exit() {
    // The comparison uses the trimmed text, so " 2 " is accepted and left as typed; any other
    // text, including empty, becomes "1". For example, "3" becomes "1".
    const QString kind = Edit2->text().trimmed();
    if (kind != QLatin1String("1") && kind != QLatin1String("2"))
        Edit2->setText(QStringLiteral("1"));
}

void TFormSangria::ComposeSlip(TicketBuffer &buffer, int kind, double amount, const QString &description,
                               const QDateTime &when) {
    // Cleared first so the member buffer holds only this slip. Because the time comes in as a
    // parameter, the same inputs always give the same lines.
    buffer.clear();
    buffer.addAfterBytes(NormalPitch, QStringLiteral("MOVIMENTO DO CAIXA"));
    buffer.add(kind == 1 ? QStringLiteral("REGISTRO DE SANGRIA") : QStringLiteral("REGISTRO DE REFORCO"));
    // The company name is cut to 36 characters; the address and city lines are only trimmed.
    buffer.add(CompanyName.trimmed().left(kCompanyNameLength));
    buffer.add(CompanyAddress.trimmed());
    buffer.add((CompanyCity + QStringLiteral("  -  ") + CompanyState).trimmed());
    buffer.add(DateToStr(when.date()) + QStringLiteral(" - ") + TimeToStr(when.time()));
    buffer.add(QStringLiteral("Terminal :") + TerminalNumber);
    buffer.add(kRule);
    buffer.add(QStringLiteral(" Valor .:") + FormatFloat(QStringLiteral("0.00"), amount));
    buffer.add(QString());
    buffer.add(QStringLiteral(" Historico.:") + description);
    buffer.add(QString());
    buffer.add(kRule);
    buffer.add(QStringLiteral("Op.: ") + OperatorName);
    // Eight blank lines end the slip after the operator line.
    for (int i = 0; i < kFeedLines; ++i)
        buffer.add(QString());
}

void TFormSangria::BitBtn1Click() {
    // After this call the trimmed kind is "1" or "2", so the toInt below succeeds and only the
    // amount can fail the check.
    Edit2Exit();  // as leaving the field would
    double amount = 0;
    bool kindRead = false;
    const int kind = Edit2->text().trimmed().toInt(&kindRead);
    // On failure nothing is written and the typed text stays for another try.
    if (!TryStrToFloat(Edit1->text(), &amount) || !kindRead) {
        msg::Warn(QStringLiteral("    erro no preenchimento...   "));
        return;
    }
    const QString description = Edit3->text();
    // Nothing recorded: no slip for the drawer, and the window keeps what was
    // typed for another try.
    if (!msg::GuardedWrite(
            this, QStringLiteral("A sangria/reforço não foi gravada e nada foi impresso."),
            [&] {
                // The id comes from the SANGRIA generator. The kind is stored as text "1"/"2" in
                // dc, and the description is cut to 25 characters for the column, while the slip
                // prints it in full.
                RunSql(QStringLiteral("atualiza"),
                       QStringLiteral("insert into Sangria (id,caixa,terminal,valor,dc,historico) "
                                      "values (GEN_ID(SANGRIA,1),?,?,?,?,?)"),
                       QStringLiteral("exec"),
                       {cashNumber_, TerminalNumber.trimmed(), amount, QString::number(kind),
                        description.left(kDescriptionLength)});
            },
            QStringLiteral("\n\n")))
        return;
    // The slip is composed only after the insert succeeded.
    ComposeSlip(implomva, kind, amount, description, QDateTime::currentDateTime());
    // The messages follow the kind; RouteCashSlip uses them to report a print failure after the
    // row is already stored.
    const StoredCommandTicket command =
        kind == 1 ? StoredCommandTicket{QStringLiteral("O comprovante da sangria não foi impresso."),
                                        QStringLiteral("A sangria foi gravada.")}
                  : StoredCommandTicket{QStringLiteral("O comprovante do reforço não foi impresso."),
                                        QStringLiteral("O reforço foi gravado.")};
    closing::RouteCashSlip(implomva, command, this);
    accept();
}

void TFormSangria::BitBtn2Click() { reject(); }

namespace closing {

void SangriaCommand(QWidget *parent) {
    // Right 32 is prompted for; a refusal stops here, before any database access.
    auto allowed = Guard(GuardPattern::PromptForRight, 32, QStringLiteral("       Acesso não autorizado         "));
    if (!allowed)
        return;
    OpenCash cash;
    // A read error is shown and no window opens.
    if (!msg::Guarded(parent, [&] { cash = ReadOpenCash(); }))
        return;
    // The global is set before the open check, so it holds the period read even when that period
    // is closed.
    OpenCashNumber = cash.number;
    if (!cash.open()) {
        msg::Warn(QStringLiteral("     Caixa Fechado... abrir caixa primeiro      "));
        return;
    }
    TFormSangria form(parent, cash.number);
    form.exec();
}

} // namespace closing
