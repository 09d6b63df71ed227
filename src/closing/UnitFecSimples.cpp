/*
 * Builds the pre-bill dialog for one tab and runs its single command. The constructor lays out the
 * fields and calls FormCreate. FormCreate fills defaults from ingred.INI and setup.INI and reads
 * the tab's people count and delivery mark. The exit handlers tidy the fields as the user leaves
 * them. BitBtn1Click runs RunCommand under msg::Guarded. RunCommand turns the fields into a
 * closing::PreBillRequest, asks the delivery hook for details when the tab is a delivery, and
 * hands closing::RecordPreBill a send callback that composes the ticket into implomva and routes
 * it. PreBillCommand checks rights, runs the dialog modally and then resets the order screen's tab
 * fields.
 */
#include "closing/UnitFecSimples.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"

#include "closing/PreBill.h"
#include "closing/PreBillText.h"
#include "orders/OrderScreen.h"
#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "shell/FieldRows.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/SettingsFiles.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"
#include "shell/UnitPorta.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <optional>

namespace {

constexpr int kWidth = 430;
constexpr int kHeight = 400;
constexpr int kTitleHeight = 41;
// The test is a strict "greater than", so the label 1000000 is not a delivery tab but 1000001 is.
// For such a label FormCreate turns both cover and service off.
constexpr int kDeliveryLabelFrom = 1000000;  // a whole-number label above this is a delivery tab


// Rights of the logged-in user that let F5 through.
constexpr int kRightCashier = 32;       // " Função de Caixa/Fechar venda"
constexpr int kRightCloseTab = 8192;    // "Fechar comanda"
constexpr int kOptionKeepWaiter = 1;    // OptionMaskA " Solicitar senha garcom"

// The hook is a function-local static, so it exists before its first use from any file.
// SetDeliveryDetailsHook replaces it, and RunCommand calls it only when it holds a target.
closing::DeliveryDetailsHook &DeliveryHook() {
    static closing::DeliveryDetailsHook hook;
    return hook;
}

void Tell(const QString &text) { msg::Warn(text); }

// The message of a pre-bill whose ticket was not printed: why, and where
// this workstation's printing is set, that sentence once.
QString NotPrinted(const QString &why) {
    // When ReasonAlone gives an empty string, the reason is left out and only two sentences are
    // joined. Otherwise the fixed sentence, the reason and kWhereToSetPrinters follow the
    // heading's line, separated by single spaces.
    QStringList sentences{QStringLiteral("A conta para conferência não foi impressa.")};
    if (const QString reason = ReasonAlone(why); !reason.isEmpty())
        sentences << reason;
    sentences << kWhereToSetPrinters;
    return kPrintErrorHeading + QLatin1Char('\n') + sentences.join(QLatin1Char(' '));
}

QString IngredFile() { return ingredini::Path(); }
QString SetupFile() { return setupini::Path(); }

// This only checks that TryStrToFloat accepts the trimmed text; the parsed value is thrown away.
bool ReadsAsNumber(const QString &text) {
    double v = 0;
    return TryStrToFloat(text.trimmed(), &v);
}

// A whole number as typed (blanks around allowed).
bool ReadsAsInteger(const QString &text, qint64 *value) {
    // toLongLong rejects decimals and empty text, so "2,5" or "" return false and *value is left
    // untouched; each caller therefore sets its own fallback beforehand.
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

// "S" stays "S"; anything else is "N".
QString YesNo(const QString &text) {
    // The comparison is case-sensitive after trimming: " S " gives "S", while "s" or "" give "N".
    return text.trimmed() == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
}

} // namespace

// The label goes into Edit2 before FormCreate runs, because FormCreate looks up the tab from
// Edit2. Each row puts its caption at x 20 and its field at x 215, two pixels higher and four
// pixels taller than the caption.
TFormFecSimples::TFormFecSimples(QWidget *parent, const QString &label) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormFecSimples", QStringLiteral("Fechamento para simples conferencia"),
                         QStringLiteral("Fechamento Simples Conferência"), QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);

    // A caption at the left and its field beside it, one row every 36 pixels.
    const FieldRows rows(Panel3, PixelFont(14, true), PixelFont(15, true));
    const auto field = [&rows](const char *name, const QString &caption, int y, int width) {
        return rows.row("", caption, QRect(20, y, 190, 24), name, QRect(215, y - 2, width, 28));
    };
    Edit2 = field("Edit2", QStringLiteral("Mesa/Comanda"), 16, 160);
    UpperCaseTyping(Edit2);
    Edit1 = field("Edit1", QStringLiteral("Cliente a mesa"), 52, 60);
    Edit12 = field("Edit12", QStringLiteral("Confirma Couver"), 88, 40);
    Edit13 = field("Edit13", QStringLiteral("Confirma Tx Serviço"), 124, 40);
    Edit15 = field("Edit15", QStringLiteral("Listar Ingrediente"), 160, 40);
    Edit22 = field("Edit22", QStringLiteral("Desconto  (%)"), 196, 60);
    MaskEdit1 = field("MaskEdit1", QStringLiteral("Delivery"), 232, 40);
    // The S/N fields take one character each, so only a single letter can be typed.
    for (QLineEdit *e : {Edit12, Edit13, Edit15, MaskEdit1}) {
        e->setMaxLength(1);
        UpperCaseAlways(e);
    }
    Edit22->setText(QStringLiteral("0"));

    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("&Retornar"),
                                      QRect(20, Panel3->height() - 60, 170, 44), "go-previous");
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("&Fechar/Imprimir"),
                                      QRect(Panel3->width() - 190, Panel3->height() - 60, 170, 44),
                                      "document-print");
    for (QPushButton *b : {BitBtn1, BitBtn2})
        b->setFont(PixelFont(13, true));

    // These widgets are hidden and placed off the panel at x -400. Label24 is filled by
    // PreBillCommand, and Edit3 and Edit5 by FormCreate.
    Label24 = MakeLabel(Panel3, "Label24", QString(), QRect(-400, 0, 300, 20));
    Label24->hide();
    Edit3 = Child<QLineEdit>(Panel3, "Edit3", QRect(-400, 30, 60, 20));
    Edit3->hide();
    Edit5 = Child<QLineEdit>(Panel3, "Edit5", QRect(-400, 60, 60, 20));
    Edit5->hide();

    // Enter walks from the label to the people count, then to the cover and service choices and
    // then to the print button. It skips Edit15, Edit22 and MaskEdit1.
    OnEnter(Edit2, [this] { Edit1->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit1, [this] { Edit12->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit12, [this] { Edit13->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit13, [this] { BitBtn1->setFocus(Qt::TabFocusReason); });
    // These handlers tidy the text as focus leaves each field. RunCommand checks the people count
    // and discount again itself, so it does not depend on them having run.
    OnFieldExit(Edit2, this, [this] { Edit2Exit(); });
    OnFieldExit(Edit1, this, [this] { Edit1Exit(); });
    OnFieldExit(Edit22, this, [this] { Edit22Exit(); });

    connect(BitBtn1, &QPushButton::clicked, this, &TFormFecSimples::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormFecSimples::BitBtn2Click);

    Edit2->setText(label);
    FormCreate();
}

void TFormFecSimples::FormCreate() {
    // The default is "N". When ingred.INI exists, its ingredient line replaces that default
    // unchecked; KeepIngredientsChoice later reduces it to S or N before writing it back.
    Edit15->setText(QStringLiteral("N"));
    if (settings::Exists(IngredFile()))
        Edit15->setText(settings::Line(IngredFile(), ingredini::Note));

    // These are the fallbacks without setup.INI: service 10 and cover 0. With the file, a cover
    // line that does not parse becomes "0,00".
    Edit3->setText(QStringLiteral("10"));
    Edit5->setText(QStringLiteral("0"));
    const bool haveSetup = settings::Exists(SetupFile());
    if (haveSetup) {
        Edit3->setText(settings::Line(SetupFile(), setupini::ServicePercent));
        double cover = 0;
        Edit5->setText(TryStrToFloat(settings::Line(SetupFile(), setupini::CoverPerPerson).trimmed(), &cover)
                           ? PadLeftNumber(QStringLiteral("#0.00"), 12, cover).trimmed()
                           : QStringLiteral("0,00"));
    }

    // Any value still unreadable becomes "0". A non-zero value then preselects "S". For example,
    // service "10" gives Edit13 "S", and cover "0" gives Edit12 "N".
    for (QLineEdit *e : {Edit3, Edit5})
        if (!ReadsAsNumber(e->text()))
            e->setText(QStringLiteral("0"));
    Edit13->setText(StrToFloat(Edit3->text().trimmed()) != 0 ? QStringLiteral("S") : QStringLiteral("N"));
    Edit12->setText(StrToFloat(Edit5->text().trimmed()) != 0 ? QStringLiteral("S") : QStringLiteral("N"));

    // The warning comes after the defaults are set, so the dialog still opens with the fallback
    // values.
    if (!haveSetup)
        Tell(QStringLiteral("  Arquivo de configuração setup.INI não encontrado.  "));

    Edit1->setText(QStringLiteral("1"));
    // An empty label is looked up as "0". The read runs under msg::Guarded, so a database failure
    // leaves the people count at "1" and the delivery field as it was.
    const QString label = Edit2->text().trimmed().isEmpty() ? QStringLiteral("0") : Edit2->text().trimmed();
    msg::Guarded(this, [&] {
        const closing::PreBillOpening tab = closing::ReadPreBillOpening(Logon()->Connection(), label);
        if (tab.found) {
            Edit1->setText(QString::number(tab.people));
            MaskEdit1->setText(tab.delivery ? QStringLiteral("S") : QStringLiteral("N"));
        }
    });
    qint64 number = 0;
    // A label made of letters fails ReadsAsInteger and keeps the cover and service choices taken
    // from setup.INI.
    if (ReadsAsInteger(label, &number) && number > kDeliveryLabelFrom) {
        Edit12->setText(QStringLiteral("N"));
        Edit13->setText(QStringLiteral("N"));
    }
    qint64 people = 0;
    // A stored count of zero is shown as 1; a negative count read from the tab is left as it is.
    if (ReadsAsInteger(Edit1->text(), &people) && people == 0)
        Edit1->setText(QStringLiteral("1"));
}

void TFormFecSimples::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // FormShow runs only on the first show, so hiding and showing the dialog again neither
    // recentres it nor moves focus back.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormFecSimples::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnMainWindow(this, parentWidget());
    Edit2->setFocus(Qt::OtherFocusReason);
}

void TFormFecSimples::Edit2Exit() {
    const QString text = Edit2->text().trimmed();
    qint64 number = 0;
    // Text that is not a whole number, such as "A12", is only trimmed.
    if (ReadsAsInteger(text, &number))
        Edit2->setText(PadLeftNumber(QStringLiteral("000000"), 0, double(number)).trimmed());
    else
        Edit2->setText(text);
}

void TFormFecSimples::Edit1Exit() {
    if (!ReadsAsNumber(Edit1->text()))
        Edit1->setText(QStringLiteral("1"));
}

void TFormFecSimples::Edit22Exit() {
    if (!ReadsAsNumber(Edit22->text()))
        Edit22->setText(QStringLiteral("0"));
}

void TFormFecSimples::BitBtn2Click() { reject(); }

void TFormFecSimples::BitBtn1Click() {
    // On a failure nothing is written; the window stays for another try.
    msg::Guarded(this, [&] { RunCommand(); });
}

// Edit15 is reduced to S or N and stored as the only line of ingred.INI. A failed write is
// reported but does not stop the pre-bill.
void TFormFecSimples::KeepIngredientsChoice() {
    Edit15->setText(YesNo(Edit15->text()));
    QString writeError;
    if (!settings::WriteLines(IngredFile(), {Edit15->text()}, &writeError))
        Tell(writeError);
}

void TFormFecSimples::RunCommand() {
    // The label is read from Edit2 at click time, so a label edited in the dialog is the tab that
    // gets pre-billed.
    const QString label = Edit2->text().trimmed().isEmpty() ? QStringLiteral("0") : Edit2->text().trimmed();
    const bool delivery = MaskEdit1->text().trimmed() == QLatin1String("S");
    fb::Attachment &att = Logon()->Connection();

    // The people count, the discount and the charge choices as read.
    if (!ReadsAsNumber(Edit22->text()))
        Edit22->setText(QStringLiteral("0"));
    qint64 people = 1;
    // A count that is not whole, or lies outside 0 to 100000 (such as "-3" or "2.5"), becomes 1.
    // The value used is written back to the field.
    if (!ReadsAsInteger(Edit1->text(), &people) || people < 0 || people > 100000)
        people = 1;
    Edit1->setText(QString::number(people));
    Edit12->setText(YesNo(Edit12->text()));
    Edit13->setText(YesNo(Edit13->text()));

    closing::PreBillRequest request;
    request.label = label;
    request.people = people;
    // After YesNo only "S" or "N" remain, so each flag is true exactly for "S".
    request.chargeCover = Edit12->text() != QLatin1String("N");
    request.chargeService = Edit13->text() != QLatin1String("N");
    request.delivery = delivery;
    const QTime now = QTime::currentTime();
    // The closing time keeps hours, minutes and seconds but drops milliseconds.
    request.closedAt = QTime(now.hour(), now.minute(), now.second());
    request.context = {CompanyName, CompanyAddress, CompanyCity, CompanyState, OptionMaskA, OptionMaskB};

    // A delivery tab: the delivery details window, before anything is
    // written (no lock is held while it is open). What it leaves is written
    // by the pre-bill's own transaction.
    closing::DeliveryDetails details;
    if (delivery) {
        // The items total is read before the hook runs and is passed to it. When no total is
        // returned, the message says the table was not found and the dialog closes without writing
        // anything.
        const std::optional<Money> itemsTotal = closing::PreBillItemsTotal(att, label);
        if (!itemsTotal) {
            Tell(QStringLiteral("  Mesa nao localizada.  "));
            reject();
            return;
        }
        // ControlNumber and Observations are kept on the dialog because the choices below copy
        // them into the ticket. details stays in scope so that its keep callback can run after the
        // commit.
        if (DeliveryHook()) {
            details = DeliveryHook()(*this, *itemsTotal);
            request.choices.courierText = details.courierText;
            ControlNumber = details.controlNumber;
            Observations = details.observations;
            request.details = details.record;
        }
        request.deliveryMarker = true;
    }

    // Without print settings the pre-bill fails as on a printer that takes
    // nothing: said with the reason, nothing written.
    const QString unset = MissingPrintSettings();
    // The ticket step is also requested when print settings are missing, so that send fails with
    // their reason instead of the pre-bill committing without a ticket. Otherwise the PrintPreBill
    // line must be "S".
    request.ticket = !unset.isEmpty() || SetupLine(setupini::PrintPreBill).trimmed() == QLatin1String("S");
    request.choices.people = int(people);
    request.choices.chargeCover = request.chargeCover;
    request.choices.chargeService = request.chargeService;
    request.choices.discountText = Edit22->text().trimmed();
    request.choices.delivery = delivery;
    request.choices.controlNumber = ControlNumber;
    request.choices.observations = Observations;

    // The ticket goes out while the pre-bill's transaction is open, which
    // commits only once it was sent. A preview cannot fail: it shows once
    // the pre-bill is committed, so that no lock waits on the user.
    const QString destination = SetupLine(setupini::PreBillDestination);
    const bool preview = ClassifyDestination(destination) == DestinationKind::Preview;
    RouteOptions options;
    options.portasLine = portasini::PreBill;
    options.parent = this;
    options.showMessage = false;
    // RecordPreBill calls this while its transaction is open. Returning false with why set makes
    // the pre-bill write nothing. implomva is rebuilt from ComposePreBill on each call; for a
    // preview nothing is routed here and the call succeeds.
    const auto send = [&](const closing::PreBillInput &ticket, QString *why) {
        if (!unset.isEmpty()) {
            *why = unset;
            return false;
        }
        implomva.clear();
        for (const QString &line : closing::ComposePreBill(ticket))
            implomva.add(line);
        return preview || RouteTicket(implomva, destination, options, why);
    };

    closing::PreBillRecorded done;
    try {
        // Only PreBillRefused is caught here; any other exception reaches the msg::Guarded in
        // BitBtn1Click, which leaves the dialog open.
        done = closing::RecordPreBill(att, request, send);
    } catch (const closing::PreBillRefused &refused) {
        using R = closing::PreBillRefused::Reason;
        // Only NotFound and AlreadyBilled mean there was no open tab; for every other reason the
        // ingredient choice is still saved. ReopenFirst keeps the dialog open, and every other
        // reason closes it.
        const bool tabFound = refused.reason() != R::NotFound && refused.reason() != R::AlreadyBilled;
        if (tabFound)
            KeepIngredientsChoice();
        Tell(refused.message());
        if (refused.reason() != R::ReopenFirst)
            reject();
        return;
    }
    // RecordPreBill has now returned normally, so the button is disabled to stop a second pre-bill
    // from this dialog.
    KeepIngredientsChoice();
    BitBtn1->setEnabled(false);
    // Orders from remote devices still pending: a warning only.
    if (done.remotePending)
        Tell(QStringLiteral("|        Existe pedidos/palms remotos pendentes         |"));
    // When the pre-bill was not recorded, the message includes the reason returned in
    // done.notPrinted, and the dialog closes.
    if (!done.recorded) {
        ReportOutputError(NotPrinted(done.notPrinted));
        reject();
        return;
    }
    // The delivery recorded: its settings files follow; one that cannot be
    // written is told but does not undo it.
    if (details.keep) {
        // This runs only after the pre-bill was recorded, so the delivery settings files are
        // written only for a committed delivery.
        const QString error = details.keep();
        if (!error.isEmpty())
            Tell(error);
    }
    // Preview destinations were skipped inside send; the same implomva is shown now, outside the
    // transaction.
    if (preview && done.ticket)
        RouteTicket(implomva, destination, options);
    accept();
}

namespace closing {

// The new hook is used by every later delivery pre-bill, and an empty function turns delivery
// details off.
void SetDeliveryDetailsHook(DeliveryDetailsHook hook) { DeliveryHook() = std::move(hook); }

void PreBillCommand(orders::OrderScreen &screen) {
    fb::Attachment &att = Logon()->Connection();
    // ClearMissingTabCustomers runs before the rights check; when it fails, Guarded reports the
    // failure and the command stops.
    if (!msg::Guarded(screen.ScreenWindow(), [&] { ClearMissingTabCustomers(att); }))
        return;
    // Either right is enough; each test compares HasRight's answer with "S".
    if (HasRight(LoginRights, kRightCashier) != QLatin1String("S")
        && HasRight(LoginRights, kRightCloseTab) != QLatin1String("S")) {
        Tell(QStringLiteral("  Função não autorizada...  "));
        return;
    }
    screen.JoinedTabs().clear();
    const QString typed = screen.TabLabel();
    // The dialog gets the label as typed, while the waiter lookup uses "0" for an empty label, as
    // the dialog does.
    const QString label = typed.trimmed().isEmpty() ? QStringLiteral("0") : typed;
    {
        // The form lives only inside this block, so it is destroyed before the screen is reloaded.
        TFormFecSimples form(screen.ScreenWindow(), typed);
        form.Label24->setText(typed + QStringLiteral(" - ") + screen.TabCustomerName());
        form.exec();
    }
    msg::Guarded(screen.ScreenWindow(), [&] {
        // The waiter field is changed only when the kOptionKeepWaiter bit of OptionMaskA is clear
        // and TabWaiter returns a waiter.
        if ((OptionMaskA & kOptionKeepWaiter) == 0)
            if (const std::optional<QString> waiter = TabWaiter(att, label))
                screen.SetWaiterCode(*waiter);
    });
    // The tab field is reset whether the dialog was accepted or rejected.
    screen.SetTabLabel(QString());
    screen.FocusTabLabel();
    screen.ReloadTab();
    screen.RefreshMap();
}

} // namespace closing
