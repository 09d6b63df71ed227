#include "closing/UnitFecSimples.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"

#include "closing/PreBillText.h"
#include "orders/OrderScreen.h"
#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/HeaderLock.h"
#include "shell/LayoutHelpers.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QEvent>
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
constexpr int kDeliveryLabelFrom = 1000000;  // a whole-number label above this is a delivery tab
constexpr int kObsLength = 20;               // CABMESA.OBS


// Rights of the logged-in user that let F5 through.
constexpr int kRightCashier = 32;       // " Função de Caixa/Fechar venda"
constexpr int kRightCloseTab = 8192;    // "Fechar comanda"
constexpr int kOptionKeepWaiter = 1;    // OptionMaskA " Solicitar senha garcom"

closing::DeliveryDetailsHook &DeliveryHook() {
    static closing::DeliveryDetailsHook hook;
    return hook;
}

void Tell(const QString &text) { msg::Warn(text); }

QString IngredFile() { return ingredini::Path(); }
QString SetupFile() { return setupini::Path(); }

bool ReadsAsNumber(const QString &text) {
    double v = 0;
    return TryStrToFloat(text.trimmed(), &v);
}

// A whole number as typed (blanks around allowed).
bool ReadsAsInteger(const QString &text, qint64 *value) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

// "S" stays "S"; anything else is "N".
QString YesNo(const QString &text) {
    return text.trimmed() == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
}

QLineEdit *Field(QWidget *parent, const char *name, const char *caption, int y, int width) {
    auto *label = MakeLabel(parent, "", QString::fromUtf8(caption), QRect(20, y, 190, 24));
    label->setFont(PixelFont(14, true));
    auto *edit = Child<QLineEdit>(parent, name, QRect(215, y - 2, width, 28));
    edit->setFont(PixelFont(15, true));
    return edit;
}

} // namespace

TFormFecSimples::TFormFecSimples(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormFecSimples", QStringLiteral("Fechamento para simples conferencia"),
                         QStringLiteral("Fechamento Simples Conferência"), QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);

    Edit2 = Field(Panel3, "Edit2", "Mesa/Comanda", 16, 160);
    UpperCaseTyping(Edit2);
    Edit1 = Field(Panel3, "Edit1", "Cliente a mesa", 52, 60);
    Edit12 = Field(Panel3, "Edit12", "Confirma Couver", 88, 40);
    Edit13 = Field(Panel3, "Edit13", "Confirma Tx Serviço", 124, 40);
    Edit15 = Field(Panel3, "Edit15", "Listar Ingrediente", 160, 40);
    Edit22 = Field(Panel3, "Edit22", "Desconto  (%)", 196, 60);
    MaskEdit1 = Field(Panel3, "MaskEdit1", "Delivery", 232, 40);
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

    Label24 = MakeLabel(Panel3, "Label24", QString(), QRect(-400, 0, 300, 20));
    Label24->hide();
    Edit3 = Child<QLineEdit>(Panel3, "Edit3", QRect(-400, 30, 60, 20));
    Edit3->hide();
    Edit5 = Child<QLineEdit>(Panel3, "Edit5", QRect(-400, 60, 60, 20));
    Edit5->hide();

    OnEnter(Edit2, [this] { Edit1->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit1, [this] { Edit12->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit12, [this] { Edit13->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit13, [this] { BitBtn1->setFocus(Qt::TabFocusReason); });
    for (QLineEdit *e : {Edit2, Edit1, Edit22})
        e->installEventFilter(this);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormFecSimples::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormFecSimples::BitBtn2Click);

    FormCreate();
}

bool TFormFecSimples::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == Edit2)
            Edit2Exit();
        else if (watched == Edit1)
            Edit1Exit();
        else if (watched == Edit22)
            Edit22Exit();
    }
    return QDialog::eventFilter(watched, event);
}

void TFormFecSimples::FormCreate() {
    Edit15->setText(QStringLiteral("N"));
    if (settings::Exists(IngredFile()))
        Edit15->setText(settings::Line(IngredFile(), ingredini::Note));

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

    const TQuery *shared = Logon()->CabMesa;
    if (shared->Active() && !shared->IsEmpty())
        Edit2->setText(shared->FieldByName(QStringLiteral("MESA")).AsString());
    for (QLineEdit *e : {Edit3, Edit5})
        if (!ReadsAsNumber(e->text()))
            e->setText(QStringLiteral("0"));
    Edit13->setText(StrToFloat(Edit3->text().trimmed()) != 0 ? QStringLiteral("S") : QStringLiteral("N"));
    Edit12->setText(StrToFloat(Edit5->text().trimmed()) != 0 ? QStringLiteral("S") : QStringLiteral("N"));

    if (!haveSetup)
        Tell(QStringLiteral("  Arquivo de configuração setup.INI não encontrado.  "));

    Edit1->setText(QStringLiteral("1"));
    const QString label = Edit2->text().trimmed().isEmpty() ? QStringLiteral("0") : Edit2->text().trimmed();
    msg::Guarded(this, [&] {
        RunSql(QStringLiteral("atualiza2"), QStringLiteral("select climesa, edelivery from cabmesa where mesa = ?"),
               QStringLiteral("open"), {label});
        const TQuery &tab = *Logon()->Atualiza2;
        if (!tab.IsEmpty()) {
            Edit1->setText(FormatFloat(QStringLiteral("0"), tab.FieldByName(QStringLiteral("CLIMESA")).AsFloat()));
            MaskEdit1->setText(tab.FieldByName(QStringLiteral("EDELIVERY")).AsString().trimmed() == QLatin1String("S")
                                   ? QStringLiteral("S")
                                   : QStringLiteral("N"));
        }
    });
    qint64 number = 0;
    if (ReadsAsInteger(label, &number) && number > kDeliveryLabelFrom) {
        Edit12->setText(QStringLiteral("N"));
        Edit13->setText(QStringLiteral("N"));
    }
    qint64 people = 0;
    if (ReadsAsInteger(Edit1->text(), &people) && people == 0)
        Edit1->setText(QStringLiteral("1"));
}

void TFormFecSimples::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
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
    msg::Guarded(this, [&] { RunCommand(); });
}

void TFormFecSimples::RunCommand() {
    const QString label = Edit2->text().trimmed().isEmpty() ? QStringLiteral("0") : Edit2->text().trimmed();
    const bool delivery = MaskEdit1->text().trimmed() == QLatin1String("S");
    const bool reprintAllowed = (OptionMaskA & closing::prebill::kReprintBilled) != 0;
    TLogon *logon = Logon();

    // 1-2. A tab already pre-billed is refused before anything is written.
    RunSql(QStringLiteral("atualiza2"), QStringLiteral("select id, status from cabmesa where mesa = ?"),
           QStringLiteral("open"), {label});
    const TQuery &first = *logon->Atualiza2;
    const QString status = first.IsEmpty() ? QString() : first.FieldByName(QStringLiteral("STATUS")).AsString();
    if (!delivery && !reprintAllowed && status.trimmed() == QLatin1String("1")) {
        Tell(QStringLiteral("  Comanda Fechada..  "));
        reject();
        return;
    }

    // 3-4. The people count and the discount as numbers.
    if (!ReadsAsNumber(Edit22->text()))
        Edit22->setText(QStringLiteral("0"));
    qint64 people = 1;
    if (!ReadsAsInteger(Edit1->text(), &people) || people < 0 || people > 100000)
        people = 1;
    Edit1->setText(QString::number(people));
    try {
        RunSql(QStringLiteral("atualiza"), QStringLiteral("update cabmesa set climesa = ? where mesa = ?"),
               QStringLiteral("exec"), {people, label});
    } catch (const fb::Error &) {
        // The count is written again with the other columns below.
    }

    // 5. The tab must exist.
    RunSql(QStringLiteral("cabmesa"), QStringLiteral("select * from cabmesa where mesa = ?"), QStringLiteral("open"),
           {label});
    if (logon->CabMesa->IsEmpty()) {
        Tell(QStringLiteral("  Mesa nao localizada.  "));
        reject();
        return;
    }

    // 6-7. The charge choices and the ingredients flag.
    Edit12->setText(YesNo(Edit12->text()));
    Edit13->setText(YesNo(Edit13->text()));
    RunSql(QStringLiteral("atualiza"), QStringLiteral("update cabmesa set couver = ?, taxa = ? where mesa = ?"),
           QStringLiteral("exec"), {Edit12->text(), Edit13->text(), label});
    Edit15->setText(YesNo(Edit15->text()));
    QString writeError;
    if (!settings::WriteLines(IngredFile(), {Edit15->text()}, &writeError))
        Tell(writeError);

    // 8. A tab in any state but open or pre-billed is reopened first.
    if (!delivery && !reprintAllowed
        && logon->CabMesa->FieldByName(QStringLiteral("Estado")).AsString() != QLatin1String("A")) {
        Tell(QStringLiteral(" Mesa fechada..  reabrir primeiro...  "));
        return;
    }

    // 10. People, charges, the time and a note on the tab.
    const QString note = (QString::number(people) + u' ' + label
                          + logon->CabMesa->FieldByName(QStringLiteral("OBS")).AsString())
                             .left(kObsLength);
    const QTime now = QTime::currentTime();
    const QTime closedAt(now.hour(), now.minute(), now.second());
    if (delivery)
        RunSql(QStringLiteral("atualiza"),
               QStringLiteral("update cabmesa set climesa = ?, taxa = ?, couver = ?, fechado = ?, delivery = 0.01, "
                              "obs = ? where mesa = ?"),
               QStringLiteral("exec"), {people, Edit13->text(), Edit12->text(), closedAt, note, label});
    else
        RunSql(QStringLiteral("atualiza"),
               QStringLiteral("update cabmesa set climesa = ?, taxa = ?, couver = ?, fechado = ?, obs = ? "
                              "where mesa = ?"),
               QStringLiteral("exec"), {people, Edit13->text(), Edit12->text(), closedAt, note, label});
    BitBtn1->setEnabled(false);

    // 12. A delivery tab: the delivery details window.
    closing::PreBillChoices choices;
    if (delivery) {
        RunSql(QStringLiteral("atualiza2"), QStringLiteral("select quant, valor from mesa where mesa = ? order by id"),
               QStringLiteral("open"), {label});
        Money itemsTotal;
        const TQuery &rows = *logon->Atualiza2;
        for (int r = 0; r < rows.RecordCount(); ++r)
            itemsTotal += TField(QString(), rows.Value(r, QStringLiteral("VALOR")))
                              .AsMoney()
                              .times(TField(QString(), rows.Value(r, QStringLiteral("QUANT"))).AsFloat());
        if (DeliveryHook()) {
            const closing::DeliveryDetails details = DeliveryHook()(*this, itemsTotal);
            choices.courierText = details.courierText;
            ControlNumber = details.controlNumber;
            Observations = details.observations;
        }
    }

    // 13. The tab may have gone meanwhile.
    RunSql(QStringLiteral("atualiza2"), QStringLiteral("select id from cabmesa where mesa = ?"), QStringLiteral("open"),
           {label});
    if (logon->Atualiza2->IsEmpty()) {
        Tell(QStringLiteral("|     Comanda não Localizada      |"));
        Edit2->setFocus(Qt::OtherFocusReason);
        reject();
        return;
    }
    // 14. Orders from remote devices still pending: a warning only.
    RunSql(QStringLiteral("atualiza2"),
           QStringLiteral("select count(*) as pendentes from mesa where mesa = ? and cozinha in ('8', '9')"),
           QStringLiteral("open"), {label});
    if (logon->Atualiza2->FieldByName(QStringLiteral("PENDENTES")).AsInteger() > 0)
        Tell(QStringLiteral("|        Existe pedidos/palms remotos pendentes         |"));
    // 15.
    if (label == QLatin1String("0")) {
        Tell(QStringLiteral("|        Mesa/Comanda não Localizada         |"));
        reject();
        return;
    }

    // 16-17. The lines of the ticket and the mark "pre-billed" come from one
    // transaction that locks the tab's header first: an item confirmed at
    // another workstation meanwhile is either on this pre-bill or finds the
    // tab pre-billed. The ticket prints after the commit.
    const bool printing = SetupLine(setupini::PrintPreBill).trimmed() == QLatin1String("S");
    if (printing) {
        choices.people = int(people);
        choices.chargeCover = Edit12->text() != QLatin1String("N");
        choices.chargeService = Edit13->text() != QLatin1String("N");
        choices.discountText = Edit22->text().trimmed();
        choices.delivery = delivery;
        choices.controlNumber = ControlNumber;
        choices.observations = Observations;
    }
    std::optional<closing::PreBillInput> input;
    QVariant statusBefore;
    const bool found = fb::RetryOnConflict([&] {
        Transaction guard(logon);
        const std::optional<locks::HeaderRow> head =
            locks::LockTab(logon->Connection(), *logon->CurrentTransaction(), label, QStringLiteral("status"));
        if (!head)
            return false;
        statusBefore = (*head)[0];
        if (printing)
            input = closing::ReadPreBill(label, choices);
        RunSql(QStringLiteral("atualiza"), QStringLiteral("update cabmesa set status = 1 where mesa = ?"),
               QStringLiteral("exec"), {label});
        guard.commit();
        return true;
    });
    if (!found) {
        Tell(QStringLiteral("|     Comanda não Localizada      |"));
        reject();
        return;
    }
    if (input) {
        implomva.clear();
        for (const QString &line : closing::ComposePreBill(*input))
            implomva.add(line);
        RouteOptions options;
        options.portasLine = portasini::PreBill;
        options.parent = this;
        if (!RouteTicket(implomva, SetupLine(setupini::PreBillDestination), options)) {
            // The failure was shown; the mark goes back, so that the
            // pre-bill can be printed again.
            RunSql(QStringLiteral("atualiza"),
                   QStringLiteral("update cabmesa set status = ? where mesa = ? and status = 1"),
                   QStringLiteral("exec"), {statusBefore, label});
            reject();
            return;
        }
    }
    accept();
}

namespace closing {

void SetDeliveryDetailsHook(DeliveryDetailsHook hook) { DeliveryHook() = std::move(hook); }

void PreBillCommand(orders::OrderScreen &screen) {
    if (!msg::Guarded(nullptr, [&] {
            RunSql(QStringLiteral("atualiza"), QStringLiteral("update cabmesa set cliente = 0 where cliente is null"),
                   QStringLiteral("exec"));
        }))
        return;
    if (HasRight(LoginRights, kRightCashier) != QLatin1String("S")
        && HasRight(LoginRights, kRightCloseTab) != QLatin1String("S")) {
        Tell(QStringLiteral("  Função não autorizada...  "));
        return;
    }
    screen.JoinedTabs().clear();
    const QString typed = screen.TabLabel();
    const QString label = typed.trimmed().isEmpty() ? QStringLiteral("0") : typed;
    const auto readTab = [&label] {
        RunSql(QStringLiteral("cabmesa"), QStringLiteral("select * from cabmesa where mesa = ?"),
               QStringLiteral("open"), {label});
        RunSql(QStringLiteral("mesa"), QStringLiteral("select * from mesa where mesa = ? order by id"), QStringLiteral("open"),
               {label});
    };
    if (!msg::Guarded(nullptr, [&] { readTab(); }))
        return;
    {
        TFormFecSimples form(screen.ScreenWindow());
        form.Edit2->setText(typed);
        form.Label24->setText(typed + QStringLiteral(" - ") + screen.TabCustomerName());
        form.exec();
    }
    msg::Guarded(nullptr, [&] {
        readTab();
        const TQuery *head = Logon()->CabMesa;
        if ((OptionMaskA & kOptionKeepWaiter) == 0 && !head->IsEmpty())
            screen.SetWaiterCode(head->FieldByName(QStringLiteral("VENDEDOR")).AsString());
    });
    screen.SetTabLabel(QString());
    screen.FocusTabLabel();
    screen.ReloadTab();
    screen.RefreshMap();
}

} // namespace closing
