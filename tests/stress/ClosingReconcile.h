#pragma once
// After a multi-workstation run: every cash period's closing report, at
// every workstation that wrote in it, must agree with the rows written.
//   - the received total equals the sum of the period's payment lines of that
//     workstation (a line whose code names no payment form is a fault of its
//     own: the report could not count it);
//   - the sales per kind equal the sale headers (count and amount; the tab
//     amount shown plus the service and cover charges gives the tabs' total);
//   - the printed drawer total follows from the figures printed above it.
// Answers the disagreements found, one sentence each; empty when none.
//
//     for (const QString &fault : stress::ReconcileClosings(att)) report(fault);
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "platform/NumberText.h"
#include "reports/CashClosing.h"

#include <QString>
#include <QStringList>
#include <map>
#include <utility>

namespace stress {

namespace detail {

inline Money ReadMoney(const QVariant &v) { return v.isNull() ? Money() : Money::fromDouble(v.toDouble()); }

// The amount at the end of a printed line that starts with `label`
// ("1.234,56" -> 1234.56); false when no such line.
inline bool PrintedAmount(const QStringList &lines, const QString &label, Money *out) {
    for (const QString &l : lines) {
        if (!l.startsWith(label))
            continue;
        QString number = l.mid(25).trimmed();
        number.remove(u'.');
        double v = 0;
        if (!TryStrToFloat(number, &v))
            return false;
        *out = Money::fromDouble(v);
        return true;
    }
    return false;
}

} // namespace detail

inline QStringList ReconcileClosings(fb::Attachment &att) {
    using namespace cashclosing;
    QStringList faults;
    fb::Transaction tra(att, true);
    // Every (cash period, workstation) that holds a sale or a payment line.
    const fb::Result keys = att.execute(
        QStringLiteral("select distinct CAIXA, TERMINAL from FATURA where CAIXA is not null and TERMINAL is not null "
                       "union select distinct CAIXA, TERMINAL from RECARQ where CAIXA is not null and "
                       "TERMINAL is not null and NFISCAL is not null"),
        {}, &tra);
    for (const auto &key : keys.rows) {
        const int cx = key.value(0).toInt();
        const int term = key.value(1).toInt();
        const QString where = QStringLiteral("caixa %1, terminal %2: ").arg(cx).arg(term);
        const ClosingFigures f = GatherClosing(att, {cx, term, QString::number(term), false});

        // Received total against the payment lines.
        Money lines;
        Money unknown;
        const fb::Result pay = att.execute(
            QStringLiteral("select DUPLICATA, VALOR, JUROS from RECARQ where CAIXA = ? and TERMINAL = ?"), {cx, term},
            &tra);
        for (const auto &row : pay.rows) {
            const Money m = detail::ReadMoney(row.value(1)) + detail::ReadMoney(row.value(2));
            bool number = false;
            const int code = row.value(0).toString().left(2).trimmed().toInt(&number);
            bool known = false;
            for (const PaymentFormTotal &form : f.forms)
                known = known || (number && form.code == code);
            (known ? lines : unknown) += m;
        }
        if (f.receivedTotal() != lines)
            faults << where + QStringLiteral("recebido %1, linhas de pagamento %2").arg(f.receivedTotal().text(), lines.text());
        if (!unknown.isZero())
            faults << where + QStringLiteral("%1 em linhas sem forma de pagamento").arg(unknown.text());

        // Sales per kind against the sale headers.
        const fb::Result sales = att.execute(
            QStringLiteral("select coalesce(TIPO, 1), VALOR from FATURA where CAIXA = ? and TERMINAL = ?"), {cx, term},
            &tra);
        std::map<int, std::pair<std::int64_t, Money>> byKind;
        for (const auto &row : sales.rows) {
            auto &k = byKind[row.value(0).toInt()];
            k.first += 1;
            k.second += detail::ReadMoney(row.value(1));
        }
        const std::pair<const char *, const SalesOfKind *> kinds[] = {
            {"comandas", &f.tabSales}, {"balcão", &f.counterSales}, {"delivery", &f.deliverySales}};
        for (int i = 0; i < 3; ++i) {
            const auto &written = byKind[i + 1];
            if (kinds[i].second->count != written.first || kinds[i].second->amount != written.second)
                faults << where + QStringLiteral("%1: relatório %2 / %3, vendas %4 / %5")
                                      .arg(QString::fromUtf8(kinds[i].first))
                                      .arg(kinds[i].second->count)
                                      .arg(kinds[i].second->amount.text())
                                      .arg(written.first)
                                      .arg(written.second.text());
        }
        if (f.tabSalesShown() + f.serviceCharge + f.coverCharge != byKind[1].second)
            faults << where + QStringLiteral("comandas mostradas não somam o total das comandas");

        // The drawer total from the printed figures.
        TicketBuffer text;
        ComposeClosing(text, f, {ClosingKind::Summary, false, false}, QString());
        const QStringList printed = text.lines();
        Money cash, reinforcement, expenses, withdrawals, fund, drawer;
        detail::PrintedAmount(printed, QStringLiteral("Rec vendas dinheiro"), &cash);
        detail::PrintedAmount(printed, QStringLiteral("Reforço Caixa(+)"), &reinforcement);
        detail::PrintedAmount(printed, QStringLiteral("Despesas(-)"), &expenses);
        detail::PrintedAmount(printed, QStringLiteral("Sangria Caixa(-)"), &withdrawals);
        detail::PrintedAmount(printed, QStringLiteral("Fundo de Caixa(+)"), &fund);
        if (!detail::PrintedAmount(printed, QStringLiteral("Total c/Reserva"), &drawer) ||
            drawer != cash - expenses + reinforcement - withdrawals + fund)
            faults << where + QStringLiteral("o total da gaveta não confere com as linhas impressas");
    }
    tra.commit();
    return faults;
}

} // namespace stress
