/*
 * Runs the order screen's closing commands. Each one checks an option bit, a rights bit or an
 * authorisation, opens a modal window over the screen's window, and then reloads the tab or
 * redraws the map. Paying a tab first goes through the charges window, which may change the label.
 * PayReadTab then reads the header, lines and customer into the Logon data module, applies the
 * pre-bill rule and hands a PaymentHandover to ShowPaymentWindow. SelectedCode is set before
 * PayReadTab runs.
 */
#include "closing/TabClosingCommands.h"

#include "closing/ClosingRules.h"
#include "closing/UnitCliMesa.h"
#include "closing/UnitConsumacao.h"
#include "closing/UnitFecCom.h"
#include "closing/UnitFechaSim.h"
#include "closing/UnitReabrirCom.h"
#include "closing/UnitRecDin.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/HeaderLock.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"
#include "shell/Messages.h"
#include "shell/UnitMensagem.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace closing {

std::function<void(orders::OrderScreen &, const PaymentHandover &)> ShowPaymentWindow = ShowFecCom;

namespace {

constexpr int kCashierRight = 32;        // LoginRights: " Função de Caixa/Fechar venda"
constexpr int kWaiterPassword = 1;       // OptionMaskA: " Solicitar senha garcom"
constexpr int kReopenWithoutPrompt = 128;  // OptionMaskB: "Reabrir Comandas"
constexpr int kReopenRight = 131072;     // rights: "Reabrir Comanda"

// True only when HasRight answers the text "S" for that bit; any other answer counts as not set.
bool IsSet(int mask, int bit) { return HasRight(mask, bit) == QLatin1String("S"); }

// When the query lacks the field, this answers an empty string instead of looking the field up.
QString Text(const TQuery *q, const char *field) {
    return q->HasField(QLatin1String(field)) ? q->FieldByName(QLatin1String(field)).AsString() : QString();
}

// The results are read back through Logon()->CabMesa, as PayReadTab does right after.
void ReadHeader(const QString &label) {
    RunSql(QStringLiteral("cabmesa"), QStringLiteral("select * from cabmesa where mesa = ?"), QStringLiteral("open"),
           {label});
}

void ReadCustomer(const QString &code) {
    RunSql(QStringLiteral("clientes"), QStringLiteral("select * from Clientes where codigo = ?"),
           QStringLiteral("open"), {code});
}

// The pre-bill rule and the payment, up to the refresh; a refusal has been
// shown when it returns.
void PayReadTab(orders::OrderScreen &screen) {
    QString label = screen.TabLabel().trimmed();
    ReadHeader(label);
    RunSql(QStringLiteral("mesa"), QStringLiteral("select * from mesa where mesa = ? order by id"), QStringLiteral("open"),
           {label});
    const TQuery *header = Logon()->CabMesa;
    // An empty header means no tab under that label, so this warns and stops before the pre-bill
    // rule or the payment.
    if (header->IsEmpty()) {
        msg::Warn(QStringLiteral("|     Comanda não Localizada      |"));
        return;
    }
    const QString customer = Text(header, "CLIENTE");
    if (!customer.isEmpty())
        ReadCustomer(customer);
    screen.SetTabCustomerName(Text(Logon()->Clientes, "NOME").left(15));

    if (!MayPayTab(screen.TabLabel(), header->FieldByName(QStringLiteral("STATUS")).Value(), OptionMaskA)) {
        msg::Warn(kPreBillFirst);
        screen.FocusTabLabel();
        return;
    }

    if (!customer.isEmpty())
        ReadCustomer(customer);
    // The caption cuts the name to 15 characters. Label "12" and name "JOAO DA SILVA SANTOS" give
    // "12 - JOAO DA SILVA S".
    const PaymentHandover handover{customer,
                                   screen.TabLabel() + QStringLiteral(" - ") +
                                       Text(Logon()->Clientes, "NOME").left(15),
                                   screen.TabLabel()};
    if (ShowPaymentWindow)
        ShowPaymentWindow(screen, handover);

    // The header is read again under the label, or under "0" when the label is empty. This lets
    // CabMesa show whether the tab still exists, and PayTabCommand then takes MESA from it.
    label = screen.TabLabel().trimmed().isEmpty() ? QStringLiteral("0") : screen.TabLabel();
    ReadHeader(label);
    // Without the waiter-password option, the waiter code is filled in from the tab's VENDEDOR.
    if (!IsSet(OptionMaskA, kWaiterPassword))
        screen.SetWaiterCode(Text(Logon()->CabMesa, "VENDEDOR"));
    screen.SetTabLabel(QString());
    screen.FocusTabLabel();
}

} // namespace

void PayTabCommand(orders::OrderScreen &screen) {
    if (!screen.TabPaymentEnabled())
        return;
    // Null customers become '0' before anything else. If that update fails inside msg::Guarded,
    // the command ends with nothing opened.
    if (!msg::Guarded(nullptr, [&] {
            locks::OnHeader(QStringLiteral("update cabmesa set cliente = '0' where cliente is null"));
        }))
        return;
    // The joined-tabs list is emptied before the rights check, so the charges window always starts
    // from an empty list.
    screen.JoinedTabs().clear();
    if (!IsSet(LoginRights, kCashierRight)) {
        msg::Warn(QStringLiteral("  Função não autorizada...  "));
        return;
    }

    {
        // The window's scope ends before the payment, so it is gone by then. Its Edit7 text,
        // trimmed, becomes the label.
        TFormRecDin charges(screen.ScreenWindow(), &screen.JoinedTabs());
        charges.Edit7->setText(screen.TabLabel());
        charges.exec();
        // Closed without "&Confirma" (Esc): nothing was chosen, nothing is paid.
        if (!charges.Confirmed()) {
            screen.ReloadTab();
            screen.RefreshMap();
            return;
        }
        screen.SetTabLabel(charges.Edit7->text().trimmed());
    }
    // SelectedCode takes the trimmed label before "0" is substituted. With an empty label the
    // screen shows "0" but SelectedCode stays empty.
    SelectedCode = screen.TabLabel().trimmed();
    if (screen.TabLabel().isEmpty())
        screen.SetTabLabel(QStringLiteral("0"));

    // msg::Guarded shows any error from the payment. The reload and map redraw below run either
    // way.
    msg::Guarded(nullptr, [&] {
        PayReadTab(screen);
        // The screen shows the tab again while it exists; a paid tab is gone.
        screen.SetTabLabel(Text(Logon()->CabMesa, "MESA"));
    });
    screen.ReloadTab();
    screen.RefreshMap();
}

void ReopenTabCommand(orders::OrderScreen &screen) {
    AuthorisationScope allowed;
    // With the option bit set, the scope is decided as allowed and no prompt is shown.
    const bool waived = IsSet(OptionMaskB, kReopenWithoutPrompt);
    if (waived) {
        allowed.Decide(true);
    } else {
        allowed.Prompt();
        // The prompt has run before this check. Either a master authoriser or the reopen right in
        // CurrentRights passes; otherwise Decide shows the refusal and the command ends.
        if (!allowed.Decide(AuthoriserMaster == QLatin1String("S") || IsSet(CurrentRights, kReopenRight),
                            QStringLiteral("|      Acesso não autorizado     |")))
            return;
    }
    {
        TFormReabrirCom form(screen.ScreenWindow(), screen.TabLabel());
        form.exec();
    }
    screen.RefreshMap();
    // Only when the prompt was waived is the tab reloaded and the map redrawn a second time.
    if (waived) {
        screen.ReloadTab();
        screen.RefreshMap();
    }
}

void PeoplePerTableCommand(orders::OrderScreen &screen) {
    TFormCliMesa form(screen.ScreenWindow());
    form.exec();
}

void MinimumConsumptionCommand(orders::OrderScreen &screen) {
    // The window opens only when Guard answers a truthy result for the master prompt. That result
    // stays alive until the window closes.
    if (auto allowed = Guard(GuardPattern::PromptForMaster, 0, kNotAuthorisedText)) {
        TFormConsumacao form(screen.ScreenWindow());
        form.exec();
    }
}

void PreBillSettingCommand(orders::OrderScreen &screen) {
    TFormFechasim form(screen.ScreenWindow());
    form.exec();
}

} // namespace closing
