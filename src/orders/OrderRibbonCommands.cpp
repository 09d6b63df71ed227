/*
 * Runs the order screen's self-contained ribbon commands as plain statements on the data module's
 * connection and current transaction, through Exec. RefreshTablet purges tabs with blank labels in
 * one transaction, then reloads the screen and gives it the tab's waiter and customer.
 * RemoveBrokenTabs walks every header and deletes those whose label differs from NormalTabLabel,
 * one transaction per tab. TabsReport builds text lines, summing like lines per section through
 * Section, and the two report commands show the joined text in the preview window.
 */
#include "orders/OrderRibbonCommands.h"
#include "platform/AnsiText.h"
#include "orders/CounterCode.h"

#include "platform/Money.h"
#include "platform/NumberText.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/HeaderLock.h"
#include "shell/Messages.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"
#include "shell/UnitVisao.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <vector>

namespace orders {

namespace {

// Tested against OptionMaskA in RefreshTablet: while this bit is set, the waiter field is left as
// it is.
constexpr int kWaiterPassword = 1;  // OptionMaskA: waiters type a password
// Rights bit that Guard's supervisor prompt must find before the cash-period report runs.
constexpr int kReportRight = 16;

// Rule of 38 '=' signs, printed around the report header and after the grand total.
const QString kRule38 = QString(38, QLatin1Char('='));

// The data module must exist, since Logon() is used without a check; running in its current
// transaction lets a surrounding Transaction commit several calls together.
fb::Result Exec(const QString &sql, const QVariantList &params = {}) {
    TLogon *logon = Logon();
    return logon->Connection().execute(sql, params, logon->CurrentTransaction());
}

// Deletes the tab's rows by label: its lines' complements, its kitchen
// monitor rows and its lines.
void DeleteDependants(const QString &label) {
    // Complements refer to a line by its ID cast to text, so they go first, while MESA still holds
    // the IDs this subquery reads.
    Exec(QStringLiteral("delete from ACOMPMESA where CODIGO in "
                        "(select cast(ID as varchar(14)) from MESA where MESA = ?)"),
         {label});
    Exec(QStringLiteral("delete from COZINHA2 where MESA = ?"), {label});
    // Lines go last, because the complements' subquery above needed them.
    Exec(QStringLiteral("delete from MESA where MESA = ?"), {label});
}

// Shortest decimal text with a comma, e.g. 2.5 -> "2,5" and 3.0 -> "3".
QString ShortQuantity(double q) {
    return QString::number(q, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

// One report position: key joins the code and the price, quant accumulates over like lines.
struct Position {
    QString key, name;
    double quant = 0;
    double valor = 0;
};

// One section of the report: like lines (same code and price) summed, in the
// order first met; answers the section's sum.
Money Section(QStringList &out, const fb::Result &rows, int code, int name, int quant, int valor) {
    // A vector searched linearly keeps the positions in the order they were first met.
    std::vector<Position> posicao;
    for (const auto &row : rows.rows) {
        const double v = row[valor].toDouble();
        // The price is part of the key, so one code sold at two prices gives two positions.
        const QString key = row[code].toString() + QLatin1Char(' ') + FormatFloat(QStringLiteral("00000000000.000"), v);
        auto it = std::find_if(posicao.begin(), posicao.end(), [&](const Position &p) { return p.key == key; });
        if (it != posicao.end())
            it->quant += row[quant].toDouble();
        else
            posicao.push_back({key, row[name].toString(), row[quant].toDouble(), v});
    }
    Money sum;
    for (const Position &p : posicao) {
        // Total in Money from price times summed quantity, e.g. 4.50 × 2.5 = 11.25.
        const Money total = Money::fromDouble(p.valor).times(p.quant);
        out << FormataLinhaItem(p.name, ShortQuantity(p.quant), FormatFloat(QStringLiteral("0.00"), p.valor),
                                FormatFloat(QStringLiteral("0.00"), total.toDouble()));
        sum += total;
    }
    // A dash rule, then the section sum right-aligned in 12 characters.
    out << ReceiptValueLine(QStringLiteral("  "), QStringLiteral("------------"));
    out << ReceiptValueLine(QStringLiteral("  "), PadLeftNumber(QStringLiteral("######0.00"), 12, sum.toDouble()));
    return sum;
}

} // namespace

// Reads the tab field first, so the refresh names the tab already typed.
void RefreshTablet(OrderScreen &screen) { RefreshTablet(screen, screen.TabLabel()); }

void RefreshTablet(OrderScreen &screen, const QString &label) {
    screen.SetTabLabel(label);
    try {
        // The commit is reached only if all four deletions succeed.
        Transaction tra;
        // True when a header with the same label holds an advance payment; %1 is the outer table's
        // alias.
        const QString held = QStringLiteral(
            "exists (select 1 from CABMESA c join ANTECIPADO a on a.IDMESA = c.ID where c.MESA = %1.MESA)");
        const QString blank = QStringLiteral("(%1.MESA = '' or %1.MESA = '.')");
        // Order matters: complements, kitchen rows and lines first, the header last, so each
        // subquery still finds the rows it joins.
        Exec(QStringLiteral("delete from ACOMPMESA where CODIGO in (select cast(m.ID as varchar(14)) from MESA m "
                            "where ") + blank.arg(QLatin1Char('m')) + QStringLiteral(" and not ") +
             held.arg(QLatin1Char('m')) + QLatin1Char(')'));
        Exec(QStringLiteral("delete from COZINHA2 k where ") + blank.arg(QLatin1Char('k')) + QStringLiteral(" and not ") +
             held.arg(QLatin1Char('k')));
        Exec(QStringLiteral("delete from MESA m where ") + blank.arg(QLatin1Char('m')) + QStringLiteral(" and not ") +
             held.arg(QLatin1Char('m')));
        // The header goes through locks::OnHeader; unlike the statements above, it is kept by an
        // advance tied to its own ID.
        locks::OnHeader(QStringLiteral("delete from CABMESA c where ") + blank.arg(QLatin1Char('c')) +
                        QStringLiteral(" and not exists (select 1 from ANTECIPADO a where a.IDMESA = c.ID)"));
        tra.commit();
    } catch (const fb::Error &) {
        // The clean-up waits for the next refresh; the refresh goes on.
    }
    // Reloads after the purge, so the view never shows lines just deleted.
    screen.ReloadTab();
    // The waiter and the customer of the tab shown, from one row: the focus
    // may already be in the tab field, whose entry reads them.
    msg::Guarded(screen.ScreenWindow(), [&] {
        // ReadTabParties answers empty fields for an empty label or a label no tab has.
        const OrderTabs::TabParties tab = OrderTabs::ReadTabParties(label.trimmed());
        if ((OptionMaskA & kWaiterPassword) == 0)
            screen.SetWaiterCode(tab.waiterCode);
        screen.SetTabCustomer(tab.customerCode, tab.customerName);
    });
    screen.FocusTabLabel();
    screen.RefreshMap();
}

// "12" -> "000012"; " 12" fails the pattern because of its space and comes out as "12", so a
// stored " 12" counts as broken.
QString NormalTabLabel(const QString &stored) {
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (stored.size() < 6 && integer.match(stored).hasMatch())
        return FormatFloat(QStringLiteral("000000"), stored.toInt());
    return ansi::Upper(CleanText(stored)).trimmed();
}

int RemoveBrokenTabs() {
    const fb::Result tabs = Exec(QStringLiteral("select ID, MESA from CABMESA order by ID"));
    int removed = 0;
    for (const auto &row : tabs.rows) {
        const QString stored = row[1].toString();
        // A label already in normal form is kept.
        if (NormalTabLabel(stored) == stored)
            continue;
        Transaction tra;
        // Locked first, so an advance paid meanwhile is seen or waits.
        locks::OnHeader(QStringLiteral("select ID from CABMESA where ID = ? with lock"), {row[0]});
        const fb::Result advances =
            Exec(QStringLiteral("select count(*) from ANTECIPADO where IDMESA = ?"), {row[0]});
        // An empty count result, or zero, lets the tab go; otherwise the loop moves on without
        // committing.
        if (!advances.rows.isEmpty() && advances.rows[0][0].toInt() > 0)
            continue;
        // Uses the stored label, not the normal one, since the dependent rows carry it as stored.
        DeleteDependants(stored);
        Exec(QStringLiteral("delete from CABMESA where ID = ?"), {row[0]});
        tra.commit();
        // Counts only tabs whose transaction committed.
        ++removed;
    }
    return removed;
}

void RemoveBrokenTabsCommand(OrderScreen &screen) {
    // The count is not used: the message is shown even when no tab went.
    RemoveBrokenTabs();
    msg::Warn(QStringLiteral(" Mesas Excluidas  "));
    RefreshTablet(screen);
}

QStringList TabsReport(bool withClosed, int cashNumber, const QString &cashCaption) {
    QStringList out{QStringLiteral("RELATORIO VENDA MESAS ABERTAS/FECHADAS"), kRule38, CompanyName, cashCaption,
                    kRule38};
    // Both sections add to this sum, but it is printed only with withClosed.
    Money all;
    if (withClosed) {
        out << QStringLiteral("              FECHADAS");
        // Closed sales: ESTFIC rows with a fiscal number in this cash period; the left join keeps
        // rows whose product is missing.
        const fb::Result sold = Exec(
            QStringLiteral("select est.CODIGO, prod.NOME, est.SAIDA, est.VALOR from ESTFIC est "
                           "left join PRODUTOS prod on est.CODIGO = prod.CODIGO "
                           "where est.NFISCAL is not null and est.CAIXA = ? order by est.ID"),
            {cashNumber});
        all += Section(out, sold, 0, 1, 2, 3);
    }
    out << QStringLiteral("              ABERTAS");
    // Open lines, ordered by tab label and then line ID, before Section sums them.
    const fb::Result open = Exec(QStringLiteral("select mes.CODIGO, mes.NOMEP, mes.QUANT, mes.VALOR from CABMESA cab "
                                                "left join MESA mes on cab.MESA = mes.MESA order by cab.MESA, mes.ID"));
    all += Section(out, open, 0, 1, 2, 3);
    if (withClosed) {
        out << ReceiptValueLine(QStringLiteral("TOTAL GERAL  "),
                                PadLeftNumber(QStringLiteral("######0.00"), 12, all.toDouble()));
        out << kRule38;
    }
    return out;
}

void OpenTabsReportCommand(QWidget *parent, const QString &cashCaption) {
    // withClosed is false, so the cash number goes unread and a closed period still gives the
    // report.
    ShowPreview(TabsReport(false, OpenCashNumber, cashCaption).join(QLatin1Char('\n')), parent);
}

void CashTabsReportCommand(QWidget *parent, const QString &cashCaption) {
    // Checked before Guard, so a closed period never shows the supervisor prompt.
    if (OpenCashNumber == 0) {
        msg::Warn(QStringLiteral("|         Caixa Fechado, Abrir primeiro o caixa      |"));
        return;
    }
    auto allowed = Guard(GuardPattern::PromptForRight, kReportRight, kNotAuthorisedText);
    if (!allowed)
        return;
    // The same report with closed sales and the grand total.
    ShowPreview(TabsReport(true, OpenCashNumber, cashCaption).join(QLatin1Char('\n')), parent);
}

} // namespace orders
