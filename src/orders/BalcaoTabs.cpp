// The order screen's tab field, waiter field, tab reload, item removal and
// table map: opening and selecting a tab.
#include "orders/UnitBalcao.h"

#include "orders/FocusFlow.h"
#include "orders/MapaMesas.h"
#include "orders/TabLinesModel.h"
#include "platform/NumberText.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitBuscaVendedor.h"
#include "shell/UnitLogon.h"
#include "shell/Messages.h"
#include "shell/UnitMensagem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using orders::OrderTabs;

namespace {

const QString kCashClosedOnEnter =
    QStringLiteral("|       Caixa Fechado...  Favor Abrir primeiro o Caixa.       |");

constexpr int kWaiterPassword = 1;    // OptionMaskA: " Solicitar senha garcom"
constexpr int kKeepOneWaiter = 32;    // OptionMaskA: " Manter o um garcom  por comanda"
constexpr int kDefaultWaiter = 64;    // OptionMaskA: " Deixar default "1" para garcom na comanda"
constexpr int kRemoveItemsWaiver = 1; // OptionMaskB: " Excluir Produtos" without a password
constexpr int kRemoveItemRight = 128; // " Cancelar item comanda"

bool IsSet(int mask, int bit) { return HasRight(mask, bit) == QLatin1String("S"); }

QString HeaderField(const char *name) {
    const TQuery *header = Logon()->CabMesa;
    return header->HasField(QLatin1String(name)) ? header->FieldByName(QLatin1String(name)).AsString() : QString();
}

// The first characters of the name of the tab's customer (empty when the
// tab has none).
QString CustomerOfTab(const QString &label, int length) {
    return OrderTabs::ReadTabParties(label.trimmed()).customerName.left(length);
}

} // namespace

QString TFormBalcao::HeaderState() const {
    const TQuery *header = Logon() ? Logon()->CabMesa : nullptr;
    if (!header || !header->Active() || header->Eof() || !header->HasField(QStringLiteral("Estado")))
        return QString();
    return header->FieldByName(QStringLiteral("Estado")).AsString();
}

// ---- the tab field ------------------------------------------------------------------

void TFormBalcao::Edit1Enter() {
    CheckBox1->setChecked(false);
    if (IsSet(OptionMaskA, kWaiterPassword))
        Edit2->clear();
    // A new item starts from nothing.
    DBGrid4->setFixedHeight(40);
    Edit44->clear();
    Acompanha.clear();
    Label27->hide();
    ComboBox1->hide();
    // The customer of the tab in the field (the hidden code field keeps its
    // text while the field names no tab). The shared header and line
    // queries stay on the tab the screen shows: the commands read them.
    OrderTabs::TabParties tab;
    msg::Guarded(this, [&] { tab = OrderTabs::ReadTabParties(Edit1->text().trimmed()); });
    if (OpenCashNumber == 0)
        msg::Warn(kCashClosedOnEnter);
    Label13->setText(tab.customerName);
    if (!tab.customerCode.isEmpty())
        Edit7->setText(tab.customerCode);
}

void TFormBalcao::Edit1KeyPress() {
    // Enter moves on; leaving the field opens or selects the tab.
    if (!Edit1->text().trimmed().isEmpty()) {
        if (IsSet(OptionMaskA, kWaiterPassword) || !Edit2->isEnabled())
            Edit3->setFocus(Qt::OtherFocusReason);
        else
            Edit2->setFocus(Qt::OtherFocusReason);
    } else {
        BitBtn3->setFocus(Qt::OtherFocusReason);
    }
    focus_->Settle();
}

void TFormBalcao::Edit1Exit() {
    // A label emptied here leaves no tab on screen.
    const auto noTab = [this] {
        Edit1->clear();
        ReloadTab(true);
    };
    const QString typed = Edit1->text().trimmed();
    if (typed == QLatin1String("0") || typed == QLatin1String("000000"))
        noTab();
    if (Edit1->text().trimmed().isEmpty())
        return;

    const QString label = orders::NormaliseLabel(Edit1->text());
    Edit1->setText(label);
    if (label == QLatin1String("999999")) {
        msg::Warn(kCashClosedOnEnter);
        noTab();
        Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (OpenCashNumber == 0) {
        msg::Warn(QStringLiteral("  Caixa esta fechado... \n\rAbrir caixa para continuar "));
        noTab();
        return;
    }
    if (label.isEmpty()) {
        Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }

    msg::Guarded(this, [&] {
        // A reservation for today: going on releases today's booking of
        // the label; later days keep theirs.
        const QDate today = QDate::currentDate();
        if (OrderTabs::HasReservation(label, today)) {
            if (!msg::Ask(QStringLiteral("Mesa com Reserva"))) {
                Edit1->setFocus(Qt::OtherFocusReason);
                return;
            }
            OrderTabs::DeleteReservations(label, today);
        }

        bool exists = OrderTabs::ReadHeader(label);
        ReloadTab(false);
        if (label == QLatin1String("0")) {
            OrderTabs::ReadAllHeaders();
            return;
        }
        if (!exists && !tabLabelTyped_) {
            // A label the screen put here whose tab is gone (paid or
            // cancelled at another workstation): nothing to ask.
            Label13->clear();
            OrderTabs::ReadAllHeaders();
            return;
        }
        if (!exists) {
            if (!msg::Ask(QStringLiteral("Mesa não foi aberta, dejesa abrir?"))) {
                Label13->clear();
                OrderTabs::ReadAllHeaders();
                return;
            }
            // Two workstations opening the label at the same moment get one
            // tab: the second selects the one the first opened.
            if (OrderTabs::OpenTab(label, QDateTime::currentDateTime()) == OrderTabs::OpenResult::Opened) {
                Edit2->clear();
                ReloadTab(false);
                Label13->setText(CustomerOfTab(label, 25));
                if (Edit2->isEnabled())
                    Edit2->setFocus(Qt::OtherFocusReason);
                return;
            }
            exists = OrderTabs::ReadHeader(label);
            ReloadTab(false);
            if (exists && Edit2->isEnabled())
                Edit2->setFocus(Qt::OtherFocusReason);
        }
        if (exists) {
            OrderTabs::ReadHeader(label);
            Edit1->setText(HeaderField("MESA"));
            if (!IsSet(OptionMaskA, kWaiterPassword))
                Edit2->setText(HeaderField("VENDEDOR"));
            Label13->setText(HeaderField("NOMECLIENTE"));
        }
        OrderTabs::ReadAllHeaders();
    });
}

// ---- the reload -----------------------------------------------------------------------

void TFormBalcao::AtuaMesaClick() { ReloadTab(false); }

void TFormBalcao::ReloadTab(bool quiet) {
    const auto reload = [this] {
        ShowTab(OrderTabs::LoadTab(Edit1->text(), OptionMaskA));
        // With no tab chosen, the header query is left on tab "0".
        if (Edit1->text().trimmed().isEmpty())
            OrderTabs::ReadHeader(QStringLiteral("0"));
    };
    if (!quiet) {
        msg::Guarded(this, reload);
        return;
    }
    try {
        reload();
    } catch (const fb::Error &) {
        // A quiet reload (a field entered) keeps the tab as shown; the next reload tells.
    }
}

void TFormBalcao::ShowTab(const orders::TabView &view) {
    // The header names the tab whose lines are shown, and no other.
    Label87->setText(view.label);
    if (view.hasHeader && view.label == Edit1->text().trimmed())
        tabLabelTyped_ = false;
    QTabMesa = view.lines;
    static_cast<TabLinesModel *>(tabLinesModel_)->Reload();
    Label62->setText(view.waiterText);
    Label4->setText(view.openingText);
    Label37->setText(FormatFloat(QStringLiteral("0.00"), view.advance.toDouble()));
    Label5->setText(PadLeftNumber(QStringLiteral("##0.00"), 12, view.balance.toDouble()));
}

// ---- the waiter field ---------------------------------------------------------------

void TFormBalcao::Edit2Enter() {
    if (IsSet(OptionMaskA, kDefaultWaiter))
        Edit2->setText(QStringLiteral("1"));
    ReloadTab(true);
}

bool TFormBalcao::Edit2KeyPress(int, bool isEnter) {
    if (Edit1->text().trimmed().isEmpty())
        Edit1->setText(QStringLiteral("0"));
    bool hasWaiter = false;
    try {
        hasWaiter = OrderTabs::ReadHeader(Edit1->text()) && !HeaderField("VENDEDOR").trimmed().isEmpty();
    } catch (const fb::Error &) {
        // Unread, the tab counts as having no waiter yet: the key is let through.
        hasWaiter = false;
    }
    // Once a tab has its waiter, only that waiter serves it.
    if (IsSet(OptionMaskA, kKeepOneWaiter) && hasWaiter && !isEnter)
        return false;
    if (isEnter) {
        Edit3->setFocus(Qt::OtherFocusReason);
        focus_->Settle();
        return false;
    }
    return true;
}

void TFormBalcao::Edit2Exit() {
    bool isNumber = false;
    const int code = Edit2->text().trimmed().toInt(&isNumber);
    if (!isNumber)
        Edit2->clear();
    if (Edit2->text().isEmpty()) {
        msg::Warn(QStringLiteral("informar um Garcom"));
        Edit2->setFocus(Qt::OtherFocusReason);
        return;
    }
    bool exists = false;
    if (!msg::Guarded(this, [&] { exists = OrderTabs::WaiterExists(code); }))
        return;
    if (!exists) {
        msg::Warn(QStringLiteral(" Atendente não localizado....   "));
        Edit2->setFocus(Qt::OtherFocusReason);
        return;
    }
    // An empty tab field reads as tab "0" and stays empty: the field is left
    // as the user or the last command left it (after F5, empty).
    const QString label = Edit1->text().trimmed().isEmpty() ? QStringLiteral("0") : Edit1->text();
    msg::Guarded(this, [&] { OrderTabs::SetWaiter(label, code); });
    msg::Guarded(this, [&] { Label13->setText(CustomerOfTab(label, 15)); });
}

void TFormBalcao::SpeedButton2Click() {
    SelectedCode.clear();
    {
        TFormBuscaVendedor search(this);
        search.exec();
    }
    Edit2->setText(SelectedCode);
    if (Edit2->isEnabled()) {
        Edit2->setFocus(Qt::OtherFocusReason);
        focus_->Settle();
    }
}

// ---- removing an item -------------------------------------------------------------

void TFormBalcao::SpeedButton21Click() {
    const QString label = Edit1->text();
    {
        auto allowed = Guard(GuardPattern::WaiverElsePromptForRight, kRemoveItemRight,
                             QStringLiteral("|    Acesso não autorizado...     |"), kRemoveItemsWaiver);
        if (allowed) {
            if (IsSet(OptionMaskB, kRemoveItemsWaiver)) {
                // Nobody was asked: no authoriser's rights are in force.
                CurrentRights = 0;
                AuthoriserMaster = QStringLiteral("N");
            }
            const TQuery *lines = Logon()->Mesa;
            const bool hasLine = lines->Active() && !lines->Eof() && lines->HasField(QStringLiteral("VALOR"));
            ShowItemRemoval(label,
                            PadLeftNumber(QStringLiteral("#0.00"), 12,
                                          hasLine ? lines->FieldByName(QStringLiteral("VALOR")).AsFloat() : 0.0),
                            hasLine ? lines->FieldByName(QStringLiteral("NOMEP")).AsString() : QString());
        }
    }
    ReloadTab(false);
    Edit1->setText(label);
    Edit1->setFocus(Qt::OtherFocusReason);
    focus_->Settle();
}

// ---- the table map --------------------------------------------------------------------

void TFormBalcao::BitBtn24Click() {
    if (!msg::Guarded(this, [] {
            OrderTabs::PrepareTableMap();
            OrderTabs::ReadAllHeaders();
        }))
        return;
    // Only the set of the inner page in view is filled; the other is freed.
    const bool touch = PageControl2->currentIndex() == 1;
    TMapaMesas *inView = touch ? TouchTableButtons : MapTableButtons;
    TMapaMesas *hidden = touch ? MapTableButtons : TouchTableButtons;
    hidden->Reset();
    inView->Refresh(*Logon()->CabMesa);
}

void TFormBalcao::mensagem(const QString &label) {
    // The field the waiter is in is left first, for the tab field, as a
    // click that took the focus would leave it: its exit reads what it holds
    // for the tab shown till now (a waiter, a code), and a refusal there,
    // or anything it tells, ends the pick. The tab field itself is not left:
    // the table picked replaces the label it holds.
    if (!focus_->LeaveFor(Edit1))
        return;
    Edit1->setText(label);
    tabLabelTyped_ = false;
    bool exists = false;
    if (!label.trimmed().isEmpty()) {
        try {
            exists = OrderTabs::ReadHeader(label);
        } catch (const fb::Error &) {
            // A label the database cannot look up is told as an invalid name.
            try {
                OrderTabs::ReadAllHeaders();
            } catch (const fb::Error &) {
                // The map is refreshed again on the next choice; the warning below says enough.
            }
            msg::Warn(QStringLiteral("  nome da mesa não é valido. ") + label);
            return;
        }
    }
    ReloadTab(true);
    if (!exists) {
        Label37->setText(FormatFloat(QStringLiteral("0.00"), 0));
        Label5->setText(PadLeftNumber(QStringLiteral("##0.00"), 12, 0));
    }
    Edit2->clear();
    focus_->Enter(Edit1);
}
