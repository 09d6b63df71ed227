/*
 * Closes a counter sale in stages. Check validates the panel token, the right, the items and every
 * figure without touching the database, and derives the total, received amount, change, customer,
 * terminal and ticket. CloseCounterSale then runs Closing::Run inside a transaction that
 * RetryOnConflict may repeat. Run reads the cash period again, looks up the customer, seller and
 * company title in one query, queues every row through a SaleWriter and flushes them. After the
 * commit the panel token is cleared and AdvanceCounter writes the next ticket and walk-in numbers,
 * so OpenCounterPanel must supply a fresh token before each closing.
 */
#include "closing/CounterSale.h"
#include "platform/AnsiText.h"

#include "closing/CashPeriod.h"
#include "closing/CounterReceipt.h"
#include "closing/SaleWriter.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "platform/Retry.h"
#include "shell/Globals.h"
#include "shell/SettingsFiles.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"
#include "shell/UnitPorta.h"

#include <QDateTime>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace closing {

namespace {

// Bit tested in CounterSaleInput::rights; a user without it is refused with NoRight.
constexpr int kCloseRight = 32;
// The mesa text written on every COZINHA2 row queued by this closing.
const QString kMonitorLabel = QStringLiteral("Balcao");

// The panel opened last; 0 once its sale was closed.
std::atomic<std::uint64_t> g_panel{0};
// Source of panel tokens: it starts at 0 and is incremented before use, so the first token is 1
// and 0 stays free to mean no open panel.
std::atomic<std::uint64_t> g_serial{0};

// Gives the cashier's message for each reason. The BadFigure text here is generic; the specific
// figure messages are built by the callers of RefuseFigure.
QString Refusal(CounterSaleRefused::Reason r) {
    switch (r) {
    case CounterSaleRefused::Reason::PanelNotOpen:
        return QStringLiteral("Esta venda já foi fechada ou o pagamento não foi aberto. "
                              "Abra o pagamento com [F9] Fecha Venda.");
    case CounterSaleRefused::Reason::NoRight:
        return QStringLiteral("  Função não autorizada...  ");
    case CounterSaleRefused::Reason::NoCashPeriod:
        return QStringLiteral(" Caixa Fechado   ");
    case CounterSaleRefused::Reason::EmptySale:
        return QStringLiteral("Nenhum item no balcão: não há venda para fechar.");
    case CounterSaleRefused::Reason::UnknownCustomer:
        return QStringLiteral("Cliente não cadastrado. Informe o código de um cliente existente.");
    case CounterSaleRefused::Reason::WalkInReceivable:
        return QStringLiteral(" Forma de pagamento nao permitido para consumidor");
    case CounterSaleRefused::Reason::AmountBelow:
        return QStringLiteral("   Valor Informado a menor   ");
    case CounterSaleRefused::Reason::BadFigure:
        return QStringLiteral("Valor inválido: nada foi gravado.");
    }
    // Reached only for a value outside the enumerators, giving an empty message.
    return QString();
}

[[noreturn]] void Refuse(CounterSaleRefused::Reason r) { throw CounterSaleRefused(r, Refusal(r)); }

// Keeps the BadFigure reason but uses the caller's message, which names the offending item or
// payment form.
[[noreturn]] void RefuseFigure(const QString &message) {
    throw CounterSaleRefused(CounterSaleRefused::Reason::BadFigure, message);
}

// Every figure of the sale in range, whatever led to the closing: a second
// caller must not write what the counter's fields never let through.
void CheckFigures(const CounterSaleInput &in) {
    // Names the item by its trimmed name, or by its code when the name is blank, so the message
    // points at a line the cashier can find.
    for (const CounterSaleItem &i : in.items) {
        const QString item = i.nomep.trimmed().isEmpty() ? i.codigo.trimmed() : i.nomep.trimmed();
        // Only whether the refusal text is empty is used; the message shown is this function's
        // own.
        if (!figures::QuantityRefusal(i.quant).isEmpty())
            RefuseFigure(QStringLiteral("Quantidade inválida no item %1: informe de 0,001 a 99999,999.").arg(item));
        if (!figures::PriceRefusal(i.valor.toDouble()).isEmpty())
            RefuseFigure(QStringLiteral("Preço inválido no item %1: informe de 0,00 a 999999,99.").arg(item));
    }
    // A zero discount passes. Its upper bound, the sale total, can only be checked in Check once
    // the total is summed.
    if (in.discount < Money())
        RefuseFigure(QStringLiteral("Desconto inválido: informe um valor de 0,00 para cima."));
    // Zero amounts pass here; Run later writes no row for them.
    for (const PaymentLine &l : in.lines)
        if (l.valor < Money())
            RefuseFigure(QStringLiteral("Valor inválido em %1: informe um valor de 0,00 para cima.")
                             .arg(l.tipo.trimmed().isEmpty() ? QStringLiteral("forma de pagamento") : l.tipo.trimmed()));
}

// Leaves *value untouched when the text is not a whole number, so the caller picks the fallback. A
// null pointer only tests the text.
bool ReadInt(const QString &text, int *value) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

// The checks that need no database, and the figures they give.
struct Figures {
    // change is received − (total − discount), and it is never negative once the AmountBelow check
    // has passed.
    Money total, received, change;
    // Customer and terminal fall back to 1 when the typed text is not a whole number; customer 1
    // is the walk-in customer.
    int customer = 1;
    int terminal = 1;
    // 0 means the sale has no ticket.
    int ticket = 0;
    QVector<PaymentLine> lines;  // in ascending cod
};

// Throws CounterSaleRefused on the first failing check. The token, right and empty-sale checks
// come first, so they refuse before any figure is examined.
Figures Check(const CounterSaleInput &in) {
    // A token of 0, a token superseded by a later OpenCounterPanel, or one cleared by a committed
    // closing all fail here.
    if (in.panel == 0 || in.panel != g_panel.load())
        Refuse(CounterSaleRefused::Reason::PanelNotOpen);
    if ((in.rights & kCloseRight) == 0)
        Refuse(CounterSaleRefused::Reason::NoRight);
    if (in.items.isEmpty())
        Refuse(CounterSaleRefused::Reason::EmptySale);
    CheckFigures(in);
    Figures f;
    // Example: items 2 × 10,50 and 1 × 3,00 give a total of 24,00.
    for (const CounterSaleItem &i : in.items)
        f.total += i.valor.times(i.quant);
    // Example: a total of 24,00 with a discount of 30,00 is refused here.
    if (in.discount > f.total)
        RefuseFigure(QStringLiteral("Desconto inválido: maior que o total da venda."));
    f.lines = in.lines;
    // stable_sort keeps lines of the same cod in their entered order. Both the payment rows and
    // the receipt follow this order.
    std::stable_sort(f.lines.begin(), f.lines.end(),
                     [](const PaymentLine &a, const PaymentLine &b) { return a.cod < b.cod; });
    for (const PaymentLine &l : f.lines)
        f.received += l.valor;
    // Example: total 24,00, discount 4,00 and received 15,00 give 19,00 < 24,00, which is refused.
    // Received 30,00 passes and gives change 30,00 − 20,00 = 10,00.
    if (f.received + in.discount < f.total)
        Refuse(CounterSaleRefused::Reason::AmountBelow);
    f.change = f.received - (f.total - in.discount);
    // An unparsable customer code becomes the walk-in customer 1 instead of being refused.
    if (!ReadInt(in.customerCode, &f.customer))
        f.customer = 1;
    // The walk-in customer may pay only with settled forms. A zero-amount unsettled line is
    // allowed because it writes no row.
    if (f.customer == 1)
        for (const PaymentLine &l : f.lines)
            if (!l.valor.isZero() && !l.settled)
                Refuse(CounterSaleRefused::Reason::WalkInReceivable);
    if (!ReadInt(in.terminal, &f.terminal))
        f.terminal = 1;
    // A ticket beyond what a ticket prints (a damaged Senha.INI) is none.
    f.ticket = counterfile::Read(in.ticketText, 0);
    return f;
}

// The kitchen printers whose destination is the kitchen monitor get their
// lines as COZINHA2 rows, written with the sale's other rows.
void QueueMonitorRows(SaleWriter &w, const QVector<CounterKitchenLine> &lines, int cash, const QDateTime &now) {
    // The same time text as the tab's monitor rows, so the monitor lists both alike.
    const QString hora = now.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")).left(20);
    // Parameter names for SaleWriter::Also, in the order of the placeholders that follow the
    // generated id.
    static const QStringList columns = QStringLiteral("hora,mesa,garcom,caixa,produto,quant,compl").split(u',');
    // Visits printers 1 to 5 in order, so the rows are queued grouped by printer number.
    for (int p = 1; p <= 5; ++p) {
        const QString printer = QString::number(p);
        const bool any = std::any_of(lines.begin(), lines.end(),
                                     [&](const CounterKitchenLine &l) { return l.printer.trimmed() == printer; });
        // A printer without lines is skipped before its destination is classified. Only printers
        // classified as the kitchen monitor get rows here.
        if (!any || ClassifyDestination(CounterKitchenDestination(p), true) != DestinationKind::KitchenMonitor)
            continue;
        for (const CounterKitchenLine &l : lines) {
            if (l.printer.trimmed() != printer)
                continue;
            // "2 PIZZA" -> quantity 2, product "PIZZA".
            const int r = int(l.produto.indexOf(QLatin1Char(' ')));
            const QString produto = (r < 0 ? l.produto.left(28) : l.produto.mid(r + 1, r + 28)).trimmed();
            // A product with no blank, or one starting with a blank (r == 0), gets quantity 0. A
            // comma decimal such as "1,5" reads as 1.5.
            double quant = 0;
            if (r > 0) {
                bool ok = false;
                quant = QString(l.produto.left(r)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
                if (!ok)
                    quant = 0;
            }
            // Only queues the row; Run's Flush writes it inside the sale's transaction. The
            // quantity is rounded to three decimals (1.23456 becomes 1.235), and garcom is always
            // "0".
            w.Also(QStringLiteral("cozinha2"),
                   QStringLiteral("insert into cozinha2 (id,hora,mesa,garcom,caixa,produto,quant,compl) "
                                  "values (GEN_ID(COZINHA2,1),?,?,?,?,?,?,?)"),
                   columns,
                   {hora, kMonitorLabel, QStringLiteral("0"), cash, produto.left(120),
                    std::round(quant * 1000.0) / 1000.0, l.obs.left(28)});
        }
    }
}

// The database part of one closing attempt. It holds references to the input and figures, so it
// lives only inside the retried lambda, which builds a new one for each attempt.
class Closing {
public:
    Closing(TLogon &logon, const CounterSaleInput &in, const Figures &f) : logon_(logon), in_(in), f_(f) {}

    // Expects the transaction to be open already on logon's connection. Every statement passes it,
    // so all rows share one commit.
    ClosedSale Run(fb::Transaction &tra, const CounterSaleHooks &hooks) {
        fb::Attachment &att = logon_.Connection();
        const auto exec = [&](const QString &sql, const QVariantList &params = {}) {
            return att.execute(sql, params, &tra);
        };
        // The cash period as it is now, not as it was when the panel opened.
        const OpenCash cash = ReadOpenCash(logon_);
        // Checked inside the transaction, so a cash period closed after the panel opened still
        // refuses the sale.
        if (!cash.open())
            Refuse(CounterSaleRefused::Reason::NoCashPeriod);
        // The customer: the code must name one (the walk-in code 1 always
        // does). The seller: the operator's own waiter code, when the
        // operator is one. And the company's title for the kitchen ticket.
        // One statement.
        const bool bySeller = !in_.operatorName.trimmed().isEmpty();
        QVariantList params{f_.customer};
        if (bySeller)
            params << ansi::Upper(in_.operatorName.trimmed());
        // The customer parameter always comes first. The seller parameter is added only when the
        // seller subquery is present, so the placeholders match the params in both shapes of the
        // statement.
        const fb::Result look = exec(
            QStringLiteral("select (select first 1 coalesce(nome, '') from clientes where codigo = ?), ") +
                (bySeller ? QStringLiteral("(select first 1 codigo from vendedor where upper(trim(nome)) = ? "
                                           "and codigo is not null order by codigo), ")
                          : QStringLiteral("cast(null as integer), ")) +
                QStringLiteral("(select first 1 titulo from empresa) from rdb$database"),
            params);
        // Selecting from rdb$database yields exactly one row, so row 0 exists. Each subquery gives
        // null when nothing matches.
        const QVector<QVariant> &found = look.rows.at(0);
        QString name;
        // A null name means no such customer. Code 1 is let through even when missing and takes
        // the name Venda Avulsa.
        if (!found[0].isNull())
            name = found[0].toString().trimmed();
        else if (f_.customer != 1)
            Refuse(CounterSaleRefused::Reason::UnknownCustomer);
        if (name.isEmpty())
            name = QStringLiteral("Venda Avulsa");
        name = name.left(15);
        // Seller is 0 when no operator name was given or the name matches no waiter code.
        const int seller = found[1].isNull() ? 0 : found[1].toInt();
        const QString title = found[2].isNull() ? QString() : found[2].toString();
        // Runs after every refusal check, so a hook that throws aborts before the first row is
        // queued.
        if (hooks.afterChecks)
            hooks.afterChecks();

        // The sale's one time: its payment rows, its monitor rows, its tickets.
        const QDateTime now = QDateTime::currentDateTime();
        SaleWriter w(att, tra, Writing::ByConnection, now);
        // Drawn afresh each time Run runs, including on a retried attempt.
        const int number = w.DrawSaleNumber();
        // The sale date is the cash period's date when it has one, otherwise today; every row and
        // the returned sale use it.
        const QDate d = cash.date.isValid() ? cash.date : QDate::currentDate();
        w.stamp = SaleStamp{number, d, cash.number, f_.terminal, f_.customer};

        if (!in_.discount.isZero())
            w.Extra(6, in_.discount);
        for (const PaymentLine &l : f_.lines) {
            // Skipped lines match Check's walk-in rule, which also ignores zero amounts.
            if (l.valor.isZero())
                continue;
            // The form code as two digits; for example, cod 3 becomes "03".
            const QString form = PadLeftNumber(QStringLiteral("00"), 2, l.cod).trimmed();
            // A settled form's row carries the sale date as its settlement date. An unsettled one
            // carries none and stays a receivable.
            w.PaymentRow(form, f_.customer, name, d, l.settled ? std::optional<QDate>(d) : std::nullopt, seller,
                         l.valor);
        }
        // The change is recorded as a negative form-01 row, so the form rows sum to total −
        // discount. Example: received 30,00 and change 10,00 write 30,00 and −10,00.
        if (f_.change > Money())
            w.PaymentRow(QStringLiteral("01"), f_.customer, name, d, d, seller, -f_.change);
        SaleHeader header;
        header.tipo = 2;
        header.cliente = name;
        header.valor = f_.total;
        header.vendedor = seller;
        header.balcao = 1;
        w.Header(header);
        IssueTexts texts;
        texts.plain = IssueTexts::Plain::Counter;
        texts.part = IssueTexts::Part::Delivery;
        // All items reach Prefetch before any Issue call.
        QVector<SaleItem> items;
        for (const CounterSaleItem &i : in_.items)
            items.append({i.codigo, i.nomep.left(120), i.quant, i.valor, seller});
        w.Prefetch(items);
        for (const SaleItem &i : items)
            w.Issue(i, texts);
        // Uses the same now as the payment rows, so the monitor rows carry the sale's time.
        QueueMonitorRows(w, in_.kitchen, cash.number, now);
        // Everything queued above reaches the database here, still inside the transaction and
        // before the beforeCommit hook.
        w.Flush();
        if (hooks.beforeCommit)
            hooks.beforeCommit();

        // Built only from values already fixed, so printing later needs no query.
        ClosedSale sale;
        sale.number = number;
        sale.s6 = w.SixDigits();
        sale.date = d;
        sale.cashPeriod = cash.number;
        sale.customer = f_.customer;
        sale.seller = seller;
        sale.total = f_.total;
        sale.discount = in_.discount;
        sale.received = f_.received;
        // Already non-negative after Check; clamped to 0 all the same.
        sale.change = f_.change > Money() ? f_.change : Money();
        sale.ticket = f_.ticket;

        CounterReceiptData &rc = sale.receipt;
        rc.s6 = sale.s6;
        rc.ticket = f_.ticket;
        rc.items = in_.items;
        rc.total = f_.total;
        rc.discount = in_.discount;
        rc.lines = f_.lines;
        rc.changeLabel = QStringLiteral("Troco");
        rc.change = sale.change;
        rc.customerText = in_.customerText;
        rc.date = now.date();
        rc.time = now.time();
        rc.companyName = CompanyName;
        rc.companyAddress = CompanyAddress;
        rc.companyCity = CompanyCity;
        rc.companyState = CompanyState;
        rc.optionMaskA = OptionMaskA;

        CounterKitchenData &k = sale.kitchen;
        // A sale without a ticket gives "0".
        k.ticketText = QString::number(f_.ticket);
        k.title = title;
        k.customerText = in_.customerText;
        k.date = now.date();
        k.time = now.time();
        k.lines = in_.kitchen;
        return sale;
    }

private:
    TLogon &logon_;
    const CounterSaleInput &in_;
    const Figures &f_;
};

// The workstation's files once the sale is recorded: the next ticket number
// and the next walk-in number.
void AdvanceCounter(ClosedSale &sale) {
    // Runs only after the commit. A file that cannot be written is collected in fileErrors rather
    // than thrown, because the sale is already recorded.
    QString error;
    // Without a ticket the next ticket text stays "0"; otherwise it is the value counterfile::Next
    // gives after the sale's ticket.
    sale.nextTicketText = QString::number(sale.ticket == 0 ? 0 : counterfile::Next(QString::number(sale.ticket)));
    if (!senhaini::Write(sale.nextTicketText, &error))
        sale.fileErrors << error;
    // The walk-in number advances on every closing, from the value read from its settings line.
    sale.walkIn = counterfile::Next(settings::Line(avulsoini::Path(), avulsoini::WalkInNumber));
    sale.walkInLabel = avulsoini::Label(sale.walkIn);
    // Cleared so the ticket file's error text is not reported a second time with the walk-in file.
    error.clear();
    if (!avulsoini::Write(sale.walkIn, &error))
        sale.fileErrors << error;
}

} // namespace

CounterSaleRefused::CounterSaleRefused(Reason reason, const QString &message)
    : Refusal(message), reason_(reason) {}

// g_panel holds only the latest token, so each call makes every earlier token stale.
std::uint64_t OpenCounterPanel() {
    const std::uint64_t token = ++g_serial;
    g_panel.store(token);
    return token;
}

// Check runs before any transaction exists, so its refusals reach the caller without any database
// work.
ClosedSale CloseCounterSale(TLogon &logon, const CounterSaleInput &in, const CounterSaleHooks &hooks) {
    const Figures f = Check(in);
    // Throws when a transaction is already open on this logon; the closing never nests inside one.
    if (logon.CurrentTransaction())
        throw fb::Error(QStringLiteral("Outra gravação está em andamento; tente fechar a venda de novo."));
    // Another workstation's sale of the same product, committed meanwhile,
    // gives an update conflict on the product's last sale date: the whole
    // attempt is rolled back and made again.
    // The sale's lines are the panel's own (no tab or order header holds
    // them), so there is nothing else to lock.
    ClosedSale sale = fb::RetryOnConflict([&] {
        // Commits only when Run returns; an exception from Run leaves before guard.commit().
        Transaction guard(&logon);
        Closing closing(logon, in, f);
        ClosedSale written = closing.Run(*logon.CurrentTransaction(), hooks);
        guard.commit();
        return written;
    });
    // Spent: pressing F7 again cannot write this sale a second time.
    std::uint64_t expected = in.panel;
    // Clears the token only while it is still this panel's, so a panel opened meanwhile keeps its
    // own token.
    g_panel.compare_exchange_strong(expected, 0);
    // Runs once, after the retries end, so the counters advance only for the attempt that
    // committed.
    AdvanceCounter(sale);
    return sale;
}

QString CounterPrintOutcome::message() const {
    if (ok())
        return {};
    // The sentence on where printing is set ends the message, once.
    QStringList lines;
    // One line per failure, followed by the fixed sentences saying the sale was recorded and where
    // printing is set.
    for (const QString &failure : failures)
        lines << ReasonAlone(failure);
    return kPrintErrorHeading + QLatin1Char('\n') + lines.join(QLatin1Char('\n')) + QLatin1Char('\n') +
           QStringLiteral("A venda foi gravada. ") + kWhereToSetPrinters;
}

// Kitchen tickets are tried before the receipt, and a failure in one does not stop the other. It
// never touches the sale's rows, so it can be repeated with the same ClosedSale.
CounterPrintOutcome PrintCounterSale(const ClosedSale &sale, QWidget *parent, bool kitchen, bool receipt) {
    CounterPrintOutcome out;
    if (kitchen)
        out.failures << PrintCounterKitchenTickets(sale.kitchen, parent);
    if (receipt) {
        QString error;
        if (!PrintCounterReceipt(sale.receipt, parent, &error))
            out.failures << error;
    }
    return out;
}

} // namespace closing
