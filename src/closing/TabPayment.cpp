/*
 * Pays a tab as one sale. Check validates the window's figures before any transaction opens.
 * Inside one transaction, Payment::Run then locks the tab header and confirms that the lines and
 * advances are those the window showed. It draws a sale number and writes the payment, header,
 * extra, top-up and stock rows, deletes the tab and returns the sale with its receipt data. PayTab
 * wraps each attempt in RetryOnConflict and builds a fresh Payment each time, so the collected
 * rows never carry over from a failed attempt.
 */
#include "closing/TabPayment.h"

#include "closing/CashPeriod.h"
#include "closing/SaleWriter.h"
#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "shell/HeaderLock.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <algorithm>
#include <cmath>
#include <optional>

namespace closing {

namespace {

const QString kWalkIn = QStringLiteral(" Forma de pagamento nao permitido para consumidor");
const QString kMissing = QStringLiteral("  Faltando pagamento...   ");
const QString kBelow = QStringLiteral("|       Valor informado inferior ao montante da conta      |");

using fb::IntOf;
using fb::MoneyOf;
// Money goes into parameter lists as a double, the form StockRow takes its amount in.
QVariant Amount(Money m) { return m.toDouble(); }

// Gives each refusal reason its Portuguese text; the final empty return is reached only by a value
// outside the enum.
QString Refusal(PaymentRefused::Reason r) {
    switch (r) {
    case PaymentRefused::Reason::WalkInReceivable: return kWalkIn;
    case PaymentRefused::Reason::AmountMissing: return kMissing;
    case PaymentRefused::Reason::BelowTotal: return kBelow;
    case PaymentRefused::Reason::BadDueDate:
        return QStringLiteral("Data de vencimento inválida. Informe a data como dd/mm/aa.");
    case PaymentRefused::Reason::BadCustomerCode:
        return QStringLiteral("Código do cliente inválido. Informe um número de cliente.");
    case PaymentRefused::Reason::NoCashPeriod:
        return QStringLiteral("Não há caixa aberto. Abra o caixa antes de receber a comanda.");
    case PaymentRefused::Reason::TabGone:
        return QStringLiteral("Esta comanda não existe mais: já foi paga ou transferida em outro terminal. "
                              "Nada foi gravado.");
    case PaymentRefused::Reason::TabChanged:
        return QStringLiteral("A comanda foi alterada em outro terminal depois que esta tela foi aberta. "
                              "Nada foi gravado; feche e abra o pagamento de novo.");
    case PaymentRefused::Reason::TabBusy:
        return QStringLiteral("A comanda está sendo paga ou alterada em outro terminal. "
                              "Nada foi gravado; tente de novo em instantes.");
    case PaymentRefused::Reason::BadFigure:
        return QStringLiteral("Valor inválido: nada foi gravado.");
    }
    return QString();
}

// Only the AmountMissing refusal passes a shortfall; every other refusal carries a zero Money.
[[noreturn]] void Refuse(PaymentRefused::Reason r, Money missing = Money()) {
    throw PaymentRefused(r, Refusal(r), missing);
}

// The values of the checks, worked out once.
struct Checked {
    // Customer 1 is the walk-in consumer that Check and ReadCustomer treat specially.
    int customer = 1;       // K
    QDate saleDate;         // D
    QDate dueDate;          // MaskEdit2 (null when no line needs it)
    int days = 0;           // Edit6
    int terminal = 1;
    Money paid;             // P
    MissingOrChange missing;
};

// The figures as a second caller might hand them over: no negative charge,
// discount or payment, a discount no larger than the bill.
void CheckFigures(const TabPaymentInput &in) {
    // Every figure refusal shares the BadFigure reason and differs only in its message.
    const auto refuse = [](const QString &message) {
        throw PaymentRefused(PaymentRefused::Reason::BadFigure, message);
    };
    const QString rest = QStringLiteral(": informe um valor de 0,00 para cima.");
    const std::pair<Money, QString> charges[] = {{in.subtotal, QStringLiteral("Total da conta inválido")},
                                                 {in.service, QStringLiteral("Serviço inválido")},
                                                 {in.cover, QStringLiteral("Couvert inválido")},
                                                 {in.deliveryFee, QStringLiteral("Taxa de entrega inválida")},
                                                 {in.discount, QStringLiteral("Desconto inválido")},
                                                 {in.advances, QStringLiteral("Pagamento antecipado inválido")}};
    // A negative amount is refused with its own label, e.g. a service of -1,00 gives "Serviço
    // inválido: informe um valor de 0,00 para cima.".
    for (const auto &[amount, what] : charges)
        if (amount < Money())
            refuse(what + rest);
    // The discount may not exceed subtotal, service, cover and delivery fee together: 50,00 + 5,00
    // with a discount of 56,00 is refused.
    if (in.discount > in.subtotal + in.service + in.cover + in.deliveryFee)
        refuse(QStringLiteral("Desconto inválido: maior que o total da conta."));
    for (const PaymentLine &l : in.lines)
        if (l.valor < Money())
            refuse(QStringLiteral("Valor inválido em %1: informe um valor de 0,00 para cima.")
                       .arg(l.tipo.trimmed().isEmpty() ? QStringLiteral("forma de pagamento") : l.tipo.trimmed()));
}

// Unreadable days fall back to 0, an unreadable terminal to 1 and an unreadable cash date to
// today, but an unreadable customer code is refused. Zero-value lines count for neither the
// walk-in check nor the due-date requirement.
Checked Check(const TabPaymentInput &in) {
    CheckFigures(in);
    Checked c;
    if (!ReadWholeNumber(in.days, &c.days))
        c.days = 0;
    if (!ReadWholeNumber(in.customerCode, &c.customer))
        Refuse(PaymentRefused::Reason::BadCustomerCode);
    bool anyLine = false;
    for (const PaymentLine &l : in.lines) {
        if (l.valor.isZero())
            continue;
        anyLine = true;
        // The walk-in customer may only use forms settled at once, since a receivable needs a real
        // customer.
        if (c.customer == 1 && !l.settled)
            Refuse(PaymentRefused::Reason::WalkInReceivable);
    }
    c.missing = ComputeMissing(in);
    for (const PaymentLine &l : in.lines)
        c.paid += l.valor;
    // The shortfall travels with the refusal: a total of 100,00 paid with 80,00 gives "Falta"
    // 20,00 and is refused carrying 20,00.
    if (c.missing.label != QLatin1String("Troco") && c.missing.value > Money())
        Refuse(PaymentRefused::Reason::AmountMissing, c.missing.value);
    if (in.advances + c.paid < in.totalToPay)
        Refuse(PaymentRefused::Reason::BelowTotal);
    // A due date is required only when some line has a value; c.dueDate otherwise stays null.
    if (anyLine && !TryStrToDate(in.dueDate, &c.dueDate))
        Refuse(PaymentRefused::Reason::BadDueDate);
    if (!TryStrToDate(in.cashDate, &c.saleDate))
        c.saleDate = QDate::currentDate();
    if (!ReadWholeNumber(in.terminal, &c.terminal))
        c.terminal = 1;
    return c;
}

// One MESA line as read under the header lock; these rows are what is issued, deleted and printed.
struct TabRow {
    int id = 0;
    QString codigo;
    QString nomep;
    double quant = 0;
    Money valor;
    int vend = 0;
};

// One payment in its transaction.
class Payment {
public:
    // Holds references to the input and the checked values, so both must outlive the Payment; Run
    // fills the remaining members.
    Payment(TLogon &logon, const TabPaymentInput &in, const Checked &c)
        : att_(logon.Connection()), logon_(logon), in_(in), c_(c) {}

    PaidSale Run(fb::Transaction &tra, const PayTabHooks &hooks);

private:
    // Every query runs in the attempt's transaction, which Run sets before Claim issues the first
    // one.
    fb::Result Exec(const QString &sql, const QVariantList &params = {}) {
        return att_.execute(sql, params, tra_);
    }
    void Claim();
    void ReadCustomer();

    fb::Attachment &att_;
    TLogon &logon_;
    const TabPaymentInput &in_;
    const Checked &c_;
    fb::Transaction *tra_ = nullptr;

    QString key_;
    int tabId_ = 0;
    int waiter_ = 0;          // CABMESA.VENDEDOR (0 when empty)
    Money tabDelivery_;
    int delyEntrega_ = 0;
    QVariant delyTaxa_;
    QString tabDate_, tabTime_;
    QVector<TabRow> rows_;
    // advances_ and advanceForms_ are filled together, so the same index names one ANTECIPADO row.
    QVector<ReceiptAdvance> advances_;
    QStringList advanceForms_;

    QString name_;            // the customer's name on every row
    QString caption_;         // tab key + " - " + name
    QString s6_;
    int number_ = 0;
    // Number of the open cash period; 0 means none is open and the payment is refused.
    int cash_ = 0;
    QString k_;               // K as text (stock customer text)
    bool delivery_ = false;

};

void Payment::Claim() {
    // Locking the header makes a second payment of the same tab wait here
    // until this one ends; it then meets a conflict and, on its next
    // attempt, a tab that no longer exists.
    const std::optional<locks::HeaderRow> head =
        locks::LockTab(att_, *tra_, key_, QStringLiteral("id, vendedor, delivery, data, hora, delyentrega, delytaxa"));
    // No header under the key means the tab was paid or moved elsewhere.
    if (!head)
        Refuse(PaymentRefused::Reason::TabGone);
    const auto &h = *head;
    tabId_ = IntOf(h[0]);
    // A different header id under the same key means another tab now uses it; a window that passes
    // id 0 skips this test.
    if (in_.tabId != 0 && tabId_ != in_.tabId)
        Refuse(PaymentRefused::Reason::TabGone);
    waiter_ = IntOf(h[1]);
    tabDelivery_ = MoneyOf(h[2]);
    tabDate_ = h[3].isNull() ? QString() : DateToStr(h[3].toDate());
    tabTime_ = h[4].isNull() ? QString() : TimeToStr(h[4].toTime());
    delyEntrega_ = IntOf(h[5]);
    // A null delivery tax is written to the sale header as 0.0.
    delyTaxa_ = h[6].isNull() ? QVariant(0.0) : QVariant(h[6].toDouble());

    const fb::Result lines =
        Exec(QStringLiteral("select id, codigo, nomep, quant, valor, vend from mesa where mesa = ? order by id"),
             {key_});
    for (const auto &r : lines.rows) {
        TabRow t;
        t.id = IntOf(r[0]);
        t.codigo = r[1].toString();
        t.nomep = r[2].toString();
        t.quant = SaleQuantity(r[3].toDouble());
        t.valor = MoneyOf(r[4]);
        t.vend = IntOf(r[5]);
        rows_.append(t);
    }
    // The lines must be those the window showed: same ids, quantities and prices.
    bool same = rows_.size() == in_.shownItems.size();
    if (same) {
        QHash<int, const ShownItem *> shown;
        for (const ShownItem &s : in_.shownItems)
            shown.insert(s.id, &s);
        for (const TabRow &t : rows_) {
            const ShownItem *s = shown.value(t.id);
            // Quantities are compared in thousandths, so 0.4999 stored and 0.5 shown both round to
            // 500 and pass, while prices must match exactly.
            if (!s || std::llround(s->quant * 1000.0) != std::llround(t.quant * 1000.0) || s->valor != t.valor) {
                same = false;
                break;
            }
        }
    }
    if (!same)
        Refuse(PaymentRefused::Reason::TabChanged);

    const fb::Result adv =
        Exec(QStringLiteral("select tipo, valor, cliente from antecipado where idmesa = ? order by id"), {tabId_});
    Money advances;
    for (const auto &r : adv.rows) {
        advanceForms_.append(r[0].toString().trimmed());
        advances_.append({r[2].toString(), MoneyOf(r[1])});
        advances += MoneyOf(r[1]);
    }
    // The advances' sum must equal the one the window used for its totals.
    if (advances != in_.advances)
        Refuse(PaymentRefused::Reason::TabChanged);
}

void Payment::ReadCustomer() {
    // The code decides the name: the rows of one sale never pair the walk-in
    // code with another customer's name, nor the other way round.
    const fb::Result r = Exec(QStringLiteral("select first 1 nome from clientes where codigo = ?"), {c_.customer});
    // A stored non-blank name wins; otherwise the walk-in customer or a blank typed name gives
    // "Consumidor", and anything else keeps the typed name.
    if (!r.rows.isEmpty() && !r.rows[0][0].toString().trimmed().isEmpty())
        name_ = r.rows[0][0].toString().trimmed();
    else if (c_.customer == 1 || in_.customerName.trimmed().isEmpty())
        name_ = QStringLiteral("Consumidor");
    else
        name_ = in_.customerName.trimmed();
    // Only the first 15 characters of the name enter the caption, e.g. "000012 - Consumidor".
    caption_ = key_ + QStringLiteral(" - ") + name_.left(15);
}

PaidSale Payment::Run(fb::Transaction &tra, const PayTabHooks &hooks) {
    tra_ = &tra;
    SaleWriter w(att_, tra);  // the rows of the sale
    // A blank key is looked up as "0".
    key_ = in_.tabKey.trimmed();
    if (key_.isEmpty())
        key_ = QStringLiteral("0");

    // Claim comes first so the header is locked and the rows are read before anything is written;
    // everything below uses what it filled in.
    Claim();
    cash_ = ReadOpenCash(logon_).number;
    if (cash_ == 0)
        Refuse(PaymentRefused::Reason::NoCashPeriod);
    ReadCustomer();
    k_ = QString::number(c_.customer);
    // Delivery is decided by the fee in the input, not by the header's delivery field.
    delivery_ = in_.deliveryFee > Money();
    if (hooks.afterClaim)
        hooks.afterClaim();

    // The sale number.
    number_ = w.DrawSaleNumber();
    const QDate d = c_.saleDate;
    w.stamp = SaleStamp{number_, d, cash_, c_.terminal, c_.customer};
    s6_ = w.SixDigits();

    // Advances.
    for (int i = 0; i < advances_.size(); ++i) {
        // An advance with a blank form is written as "01", due and paid on the sale date.
        const QString form = advanceForms_[i].isEmpty() ? QStringLiteral("01") : advanceForms_[i];
        w.PaymentRow(form, c_.customer, name_, d, d, waiter_, advances_[i].valor);
    }
    // Payment lines.
    for (const PaymentLine &l : in_.lines) {
        if (l.valor.isZero())
            continue;
        const QString form = PadLeftNumber(QStringLiteral("00"), 2, l.cod).trimmed();
        // A settled line is paid on the sale date; an unsettled one becomes a receivable due
        // dueDate plus the days, e.g. the 10th plus 30 days, with no payment date.
        if (l.settled)
            w.PaymentRow(form, c_.customer, name_, c_.dueDate, d, waiter_, l.valor);
        else
            w.PaymentRow(form, c_.customer, name_, c_.dueDate.addDays(c_.days), std::nullopt, waiter_, l.valor);
    }
    // Change.
    const Money change = c_.missing.label == QLatin1String("Troco") ? c_.missing.value : Money();
    if (change > Money())
        w.PaymentRow(QStringLiteral("01"), c_.customer, caption_, d, d, waiter_, -change);
    // Loyalty points.
    if (c_.customer != 0 && c_.customer != 1) {
        const fb::Result r =
            Exec(QStringLiteral("select first 1 fidelidade from clientes where codigo = ?"), {c_.customer});
        if (!r.rows.isEmpty()) {
            const double f = (r.rows[0][0].isNull() ? 0.0 : r.rows[0][0].toDouble()) + LoyaltyPoints(in_.subtotal);
            Exec(QStringLiteral("update clientes set fidelidade = ? where codigo = ?"),
                 {std::round(f * 1000.0) / 1000.0, c_.customer});
        }
    }
    // Sale header.
    int comanda = 0;
    // A numeric key also fills COMANDA; any other key leaves it 0 and survives only in
    // NOMECOMANDA.
    if (!ReadWholeNumber(key_, &comanda))
        comanda = 0;
    SaleHeader header;
    header.tipo = 1;
    header.cliente = caption_;
    // The sale's value includes the advances already paid.
    header.valor = in_.advances + in_.totalToPay;
    header.vendedor = waiter_;
    header.comanda = comanda;
    header.nomecomanda = key_;
    header.delyentrega = delyEntrega_;
    header.delytaxa = delyTaxa_;
    w.Header(header);
    // Extra lines.
    if (!in_.service.isZero()) {
        // Keyed by the code as text, so waiter 10 comes before waiter 9; each waiter's amount is
        // price times quantity over their lines.
        QMap<QString, QPair<int, Money>> byWaiter;  // text order of the codes
        for (const TabRow &t : rows_) {
            auto &e = byWaiter[QString::number(t.vend)];
            e.first = t.vend;
            e.second += t.valor.times(t.quant);
        }
        QVector<QPair<int, Money>> sums;
        for (const auto &e : byWaiter)
            sums.append(e);
        // A tab without lines gives the whole service to the tab's waiter.
        if (sums.isEmpty())
            sums.append({waiter_, Money()});
        for (const WaiterShare &s : ServiceShares(in_.service, sums))
            w.Extra(1, s.share, s.waiter);
    }
    if (!in_.cover.isZero())
        w.Extra(2, in_.cover);
    if (!in_.deliveryFee.isZero())
        w.Extra(9, in_.deliveryFee, waiter_);
    if (!in_.discount.isZero())
        w.Extra(6, in_.discount);

    // Minimum consumption top-up.
    Money items;
    for (const TabRow &t : rows_)
        items += t.valor.times(t.quant);
    const Money m = in_.minimumConsumption;
    // A shortfall below the minimum consumption is sold as a stock row under code "1": a minimum
    // of 100,00 with 70,00 of items writes 30,00, credited to the last line's waiter.
    if (m > Money() && m > items) {
        const QString hist = (delivery_ ? QStringLiteral("#DELIvery  Cli: ") : QStringLiteral("Cli: ")) + k_
            + QStringLiteral("   Consumacao ");
        w.StockRow(true, QStringLiteral("historico,saida,codigo,valor,nfiscal,vendedor"),
                   {hist.left(w.HistoryWidth()), 0.0, QStringLiteral("1"), Amount(m - items), number_,
                    rows_.isEmpty() ? 0 : rows_.last().vend});
    }
    // Stock issues. A pizza part is a counter sale's when the window was not
    // the order screen's, a delivery's when the tab carries a fee.
    IssueTexts texts;
    texts.plain = IssueTexts::Plain::Customer;
    texts.part = in_.ticketFlag != QLatin1String("S") ? IssueTexts::Part::Counter
                 : delivery_                           ? IssueTexts::Part::Delivery
                                                       : IssueTexts::Part::Customer;
    for (const TabRow &t : rows_)
        w.Issue({t.codigo, t.nomep, t.quant, t.valor, t.vend}, texts);

    // The tab goes: the complements and lines it was paid for (by their ids,
    // so a line another workstation adds meanwhile is never deleted unpaid),
    // its kitchen monitor rows and its header.
    {
        // ACOMPMESA refers to the line id as text while MESA uses the integer id, hence two lists.
        QVariantList texts, ids;
        for (const TabRow &t : rows_) {
            texts << QString::number(t.id);
            ids << t.id;
        }
        locks::DeleteRead(att_, *tra_, QStringLiteral("ACOMPMESA"), QStringLiteral("CODIGO"), texts);
        locks::DeleteRead(att_, *tra_, QStringLiteral("MESA"), QStringLiteral("ID"), ids);
    }
    // A line still on the tab after the paid ids are gone was added elsewhere meanwhile; the
    // refusal rolls back the whole sale.
    const fb::Result left = Exec(QStringLiteral("select count(*) from mesa where mesa = ?"), {key_});
    if (!left.rows.isEmpty() && IntOf(left.rows[0][0]) > 0)
        Refuse(PaymentRefused::Reason::TabChanged);
    // Kitchen rows and the header are deleted by key only after the tab is known to be empty.
    Exec(QStringLiteral("delete from cozinha2 where mesa = ?"), {key_});
    Exec(QStringLiteral("delete from cabmesa where mesa = ?"), {key_});

    PaidSale sale;
    sale.number = number_;
    sale.s6 = s6_;
    sale.date = d;
    sale.cashPeriod = cash_;
    sale.change = change;

    SaleReceiptData &rc = sale.receipt;
    rc.s6 = s6_;
    rc.tabKey = key_;
    rc.tabDate = tabDate_;
    rc.tabTime = tabTime_;
    rc.tabDelivery = tabDelivery_;
    rc.customerName = name_;
    rc.taxNumber = in_.taxNumber;
    rc.ticketMode = in_.ticketMode;
    rc.ticketNumber = in_.ticketNumber;
    rc.joinedTabs = in_.joinedTabs;
    for (const TabRow &t : rows_)
        rc.items.append({t.id, t.codigo, t.nomep, t.quant, t.valor, t.vend});
    rc.advances = advances_;
    rc.service = in_.service;
    rc.cover = in_.cover;
    rc.discount = in_.discount;
    rc.advancesTotal = in_.advances;
    rc.minimumConsumption = in_.minimumConsumption;
    rc.lines = in_.lines;
    rc.missingLabel = c_.missing.label;
    rc.missingValue = c_.missing.value;
    rc.people = in_.people;
    // The waiter of the receipt: the tab's, else the first item's that has one.
    int waiter = waiter_;
    for (int i = 0; waiter == 0 && i < rows_.size(); ++i)
        waiter = rows_[i].vend;
    // With no waiter anywhere the lookup uses code 0 and an absent row leaves the name empty.
    const fb::Result v = Exec(QStringLiteral("select first 1 nome from vendedor where codigo = ?"), {waiter});
    rc.waiterName = v.rows.isEmpty() ? QString() : v.rows[0][0].toString();
    const fb::Result e = Exec(QStringLiteral("select first 1 titulo, cnpj, fax from empresa"));
    if (!e.rows.isEmpty()) {
        rc.empresaTitulo = e.rows[0][0].toString();
        rc.empresaCnpj = e.rows[0][1].toString();
        rc.empresaFax = e.rows[0][2].toString();
    }
    // The receipt's paid date and time come from this workstation's clock, unlike the sale date
    // taken from the cash date.
    const QDateTime now = QDateTime::currentDateTime();
    rc.paidDate = now.date();
    rc.paidTime = now.time();
    return sale;
}

} // namespace

PaymentRefused::PaymentRefused(Reason reason, const QString &message, Money missing)
    : Refusal(message), reason_(reason), missing_(missing) {}

// Advances play no part here: a total of 100,00 with lines of 60,00 and 50,00 gives "Troco" 10,00,
// and an exact payment gives "Falta" 0,00.
MissingOrChange ComputeMissing(const TabPaymentInput &in) {
    Money paid;
    for (const PaymentLine &l : in.lines)
        paid += l.valor;
    const Money r = in.totalToPay - paid;
    if (r >= Money())
        return {QStringLiteral("Falta"), r};
    return {QStringLiteral("Troco"), -r};
}

// Runs the same checks as PayTab without touching the database.
void CheckPayment(const TabPaymentInput &in) { (void)Check(in); }

// One point per 20,00 of subtotal: 50,00 is 5000 centavos, giving 2.5 points.
double LoyaltyPoints(Money subtotal) { return double(subtotal.cents()) / 2000.0; }

// Splits the service by each waiter's share of the items. The last waiter takes what remains, so
// the shares always add up to the service exactly. For a service of 1,00 over three waiters with
// 1,00 each, the first two get 0,33 and the last 0,34. When the items total zero, all goes to the
// last.
QVector<WaiterShare> ServiceShares(Money service, const QVector<QPair<int, Money>> &itemsByWaiter) {
    QVector<WaiterShare> out;
    if (itemsByWaiter.isEmpty())
        return out;
    std::int64_t total = 0;
    for (const auto &e : itemsByWaiter)
        total += e.second.cents();
    Money given;
    for (int i = 0; i < itemsByWaiter.size(); ++i) {
        Money share;
        if (i == itemsByWaiter.size() - 1) {
            share = service - given;
        } else if (total != 0) {
            // service × S(W) / total, rounded half away from zero, in centavos.
            const __int128 num = static_cast<__int128>(service.cents()) * itemsByWaiter[i].second.cents();
            // C++ division truncates, so half the divisor is added with the quotient's sign to
            // round half away from zero; the product is held in 128 bits so large amounts cannot
            // overflow.
            const __int128 half = (num >= 0) == (total >= 0) ? total / 2 : -(total / 2);
            share = Money::fromCents(static_cast<std::int64_t>((num + half) / total));
        }
        given += share;
        out.append({itemsByWaiter[i].first, share});
    }
    return out;
}

PaidSale PayTab(TLogon &logon, const TabPaymentInput &in, const PayTabHooks &hooks) {
    // Checks run before any transaction, so bad input never opens one and is not retried.
    const Checked c = Check(in);
    if (logon.CurrentTransaction())
        throw fb::Error(QStringLiteral("Outra gravação está em andamento; tente pagar de novo."));
    // A row written by a payment committed meanwhile at another workstation
    // (the same tab, or a product both sold) gives an update conflict: the
    // whole attempt is rolled back and made again, and on the next claim a
    // tab paid elsewhere is found gone. A lock still held when the lock
    // timeout ends is reported at once.
    return fb::RetryOnConflict(
        [&] {
            // Commit is reached only when Run returns, so any refusal inside Run leaves the
            // attempt uncommitted.
            Transaction guard(&logon);
            Payment payment(logon, in, c);
            PaidSale sale = payment.Run(*logon.CurrentTransaction(), hooks);
            guard.commit();
            return sale;
        },
        [](const fb::Error &) { Refuse(PaymentRefused::Reason::TabBusy); });
}

} // namespace closing
