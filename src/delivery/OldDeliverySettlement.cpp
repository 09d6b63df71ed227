/*
 * Settles an older delivery order in one database transaction and then prints its closing ticket.
 * SettleOldOrder reruns the inner Settle when an update conflict occurs. Settle locks the order
 * header, reads the order through ReadOldTicketData inside the transaction, and checks the
 * amounts, fee, courier and open cash period. It then deletes the DELIPED row and writes the
 * courier row, payments, fee, sale header and stock issues through one SaleWriter before deleting
 * the items. The optional hooks run at fixed points between these steps. RunOldSettlement prints
 * only after the commit, so a failed print can be offered again.
 */
#include "delivery/OldDeliverySettlement.h"

#include "closing/CashPeriod.h"
#include "closing/SaleWriter.h"
#include "delivery/DeliveryStore.h"
#include "platform/FbClient.h"
#include "platform/NumberText.h"
#include "delivery/UnitCadPedDeli.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/HeaderLock.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include <QCheckBox>

namespace delivery {

namespace {

// Parses the trimmed text as a whole number and answers the fallback when it is empty or not a
// number. For example, " 12 " gives 12 and "12a" gives the fallback.
int WholeNumber(const QString &text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// Everything runs under one Transaction guard on the logon, so anything thrown before
// guard.commit() leaves the sale uncommitted. The refusals before the DELIPED delete only check
// what was read.
OldSettlementResult Settle(TLogon &logon, const OldSettlementInput &in, const OldSettlementHooks &hooks) {
    if (in.orderId == 0)
        throw OldDeliveryRefused(QStringLiteral("Nenhum pedido selecionado."));
    // The settlement needs a transaction of its own. A transaction already open on the logon is
    // reported as a database error asking to try again, before any guard is made.
    if (logon.CurrentTransaction())
        throw fb::Error(QStringLiteral("Outra gravação está em andamento; tente finalizar de novo."));

    Transaction guard(&logon);
    // Every statement below is given this transaction, so the lock, the reads and all the writes
    // belong to it.
    fb::Transaction &tra = *logon.CurrentTransaction();
    fb::Attachment &att = logon.Connection();

    // The order's header is locked before its items are read: an item added
    // or removed at another workstation waits until this settlement ends
    // (and then finds the order gone).
    const QString gone = QStringLiteral("Este pedido já foi finalizado ou excluído em outra estação.");
    if (!locks::LockOldDeliveryOrder(att, tra, in.orderId))
        throw OldDeliveryRefused(gone);
    // The ticket returned at the end is composed from this copy, read under the lock, not from a
    // later read.
    std::optional<OldTicketData> read = ReadOldTicketData(att, in.orderId, &tra);
    if (!read)
        throw OldDeliveryRefused(QStringLiteral("Este pedido já foi finalizado ou excluído em outra estação."));
    OldTicketData &d = *read;
    if (hooks.afterRead)
        hooks.afterRead();
    OldOrder &o = d.order;
    // The phone and name typed in the window override the saved ones. An empty name falls back to
    // the CLIENTES name found by phone, then to the order's NOME.
    if (!in.phone.trimmed().isEmpty())
        o.phone = in.phone.trimmed();
    if (!in.customerName.trimmed().isEmpty())
        d.customerName = in.customerName.trimmed();
    else if (d.customerName.isEmpty())
        d.customerName = o.nome;
    d.deliveryWhen = in.deliveryWhen;
    // d.now dates the sale, the DELIFIC row and the ticket's date line.
    d.now = in.now.isValid() ? in.now : QDateTime::currentDateTime();

    // The checks, in the order the window has always made them.
    if (const QString why = OldShortfallMessage(d); !why.isEmpty())
        throw OldDeliveryRefused(why);
    if (o.feeRow == 0)
        throw OldDeliveryRefused(QStringLiteral(" Obrigatorio escolher uma taxa de entrega  \n\r se o custo for Zero, "
                                                "cadastre uma taxa com esse custo "));
    if (o.courier == 0)
        throw OldDeliveryRefused(QStringLiteral(" Obrigatorio escolher um entregador \n\r se não tem entregador, "
                                                "cadastre um como Retirada Loja  "));
    // total covers the items plus the fee. For example, items of 35,00 and a fee of 5,00 give
    // 40,00.
    const Money total = d.total();
    // The first payment is set to the whole total, and form 1's name is looked up so the ticket
    // shows it and the loop below writes one line.
    if (d.received().isZero()) {
        // Nothing handed over: paid in full with payment form 1.
        o.forms[0] = 1;
        d.payments[0].amount = total;
        const fb::Result f = att.execute(QStringLiteral("select first 1 nome from formapaga where cd = 1"), {}, &tra);
        d.payments[0].formFound = !f.rows.isEmpty();
        d.payments[0].formName = f.rows.isEmpty() ? QString() : f.rows[0][0].toString().trimmed();
    }
    // The change comes out of the first amount: the others must not exceed the total.
    if (d.payments[1].amount + d.payments[2].amount > total)
        throw OldDeliveryRefused(QStringLiteral("O troco sai do primeiro valor: os outros valores somam mais que a conta."));
    for (const OldTicketPayment &p : d.payments)
        if (p.amount < Money())
            throw OldDeliveryRefused(QStringLiteral("Valor informado negativo."));
    // Its number goes into the sale stamp and the result.
    const closing::OpenCash cash = closing::ReadOpenCash(logon);
    if (!cash.open())
        throw OldDeliveryRefused(QStringLiteral(" Caixa Fechado   "));

    // The order row is taken first: another workstation settling it waits
    // here and then finds it gone.
    if (att.execute(QStringLiteral("delete from deliped where id = ?"), {o.id}, &tra).affected == 0)
        throw OldDeliveryRefused(QStringLiteral("Este pedido já foi finalizado ou excluído em outra estação."));

    // The label matches the order's MESA and COZINHA2 rows; order 57 uses "D57".
    const QDate today = d.now.date();
    const QString label = QStringLiteral("D") + QString::number(o.id);
    // The phone "000123" gives customer 123; a phone that is not a whole number gives 1.
    const int customer = WholeNumber(o.phone, 1);
    const Money items = d.itemsTotal();

    // The stamp set here carries the sale number, date, cash number, terminal and customer for
    // this writer.
    closing::SaleWriter w(att, tra);
    const int number = w.DrawSaleNumber();
    w.stamp = closing::SaleStamp{number, today, cash.number, WholeNumber(in.terminal, 1), customer};

    // VALORENTREGA receives the items without the fee, COMISSAO the items plus the fee, and CODIGO
    // the courier code as text.
    att.execute(QStringLiteral("insert into delific (id,codigo,data,valorentrega,comissao) values "
                               "(GEN_ID(DELIFIC,1),?,?,?,?)"),
                {QString::number(o.courier), today, items.toDouble(), total.toDouble()}, &tra);
    att.execute(QStringLiteral("delete from cozinha2 where mesa = ?"), {label}, &tra);

    // Skips amounts that are zero or negative. The first amount is replaced by the total less the
    // other two, which removes the change; a result of zero writes nothing.
    for (int k = 0; k < 3; ++k) {
        const Money amount = d.payments[k].amount;
        if (amount <= Money())
            continue;
        const Money value = k == 0 ? total - d.payments[1].amount - d.payments[2].amount : amount;
        if (value.isZero())
            continue;
        const fb::Result f =
            att.execute(QStringLiteral("select first 1 bx from formapaga where cd = ?"), {o.forms[k]}, &tra);
        // A form whose BX is "N" gets no settlement date. Any other form, or one missing from
        // FORMAPAGA, is settled today. The form code is written with two digits (1 becomes "01").
        const bool receivable = !f.rows.isEmpty() && f.rows[0][0].toString().trimmed() == QLatin1String("N");
        w.PaymentRow(FormatFloat(QStringLiteral("00"), o.forms[k]), customer, d.customerName, today,
                     receivable ? std::nullopt : std::optional<QDate>(today), 0, value);
    }
    if (hooks.afterPayments)
        hooks.afterPayments();

    // The fee line, type 9, credited to the courier.
    w.Extra(9, d.fee, o.courier);

    // VALOR holds the items without the fee. The fee goes in DELYTAXA, and the sale number goes in
    // COMANDA.
    closing::SaleHeader h;
    h.tipo = 3;
    h.cliente = d.customerName;
    h.valor = items;
    h.vendedor = o.courier;
    h.comanda = number;
    h.delyentrega = o.courier;
    h.delytaxa = d.fee.toDouble();
    w.Header(h);

    closing::IssueTexts texts;
    texts.plain = closing::IssueTexts::Plain::Customer;
    texts.part = closing::IssueTexts::Part::Delivery;
    // Each item is issued at its stored unit price, with its name cut to 120 characters.
    for (const OldOrderItem &i : o.items)
        w.Issue({i.code, i.name.left(120), i.quantity, i.price, 0}, texts);

    // Exactly the items issued above go, with their complements.
    QVariantList ids, idTexts;
    for (const OldOrderItem &i : o.items) {
        ids << i.id;
        idTexts << QString::number(i.id);
    }
    locks::DeleteRead(att, tra, QStringLiteral("ACOMPMESA"), QStringLiteral("CODIGO"), idTexts);
    locks::DeleteRead(att, tra, QStringLiteral("MESA"), QStringLiteral("ID"), ids);
    if (hooks.beforeCommit)
        hooks.beforeCommit();
    // Committing is the last step. The result is built afterwards from the data read inside the
    // transaction.
    guard.commit();

    OldSettlementResult r;
    r.number = number;
    r.s6 = w.SixDigits();
    r.cash = cash.number;
    r.ticket = ComposeOldClosingTicket(d, number);
    return r;
}

} // namespace

// The second callback turns the conflict error it receives into an OldDeliveryRefused carrying the
// busy message.
OldSettlementResult SettleOldOrder(TLogon &logon, const OldSettlementInput &in, const OldSettlementHooks &hooks) {
    // Another workstation settling the same order, or selling the same
    // product, meanwhile gives an update conflict: the whole attempt is
    // rolled back and made again (and then finds the order gone).
    return fb::RetryOnConflict([&] { return Settle(logon, in, hooks); },
                               [](const fb::Error &) { throw OldDeliveryRefused(OrderBusyMessage()); });
}

// Returns false when GuardedWrite reports a failure; it shows the given message. After a
// successful settlement it answers true whether or not the ticket printed.
bool RunOldSettlement(TLogon &logon, const OldSettlementInput &in, QWidget *parent) {
    OldSettlementResult r;
    if (!msg::GuardedWrite(parent, QStringLiteral("O pedido não foi finalizado; nada foi gravado."),
                           [&] { r = SettleOldOrder(logon, in); }))
        return false;
    // The sale is committed: a ticket that did not print can be sent again.
    for (;;) {
        const OldTicketOutcome out = SendOldClosingTicket(r.ticket, parent);
        if (out.printed)
            break;
        if (!msg::Ask(QStringLiteral("A venda ") + r.s6 + QStringLiteral(" foi gravada, mas o fechamento não foi "
                                                                        "impresso:\n") +
                      out.error + QStringLiteral("\nImprimir novamente?")))
            break;
    }
    return true;
}

namespace {

} // namespace

// Calls print again while it fails and the user agrees. The question begins with the failure text.
void PrintOldTicketWithRetry(const std::function<OldTicketOutcome()> &print) {
    for (;;) {
        const OldTicketOutcome out = print();
        if (out.printed || !msg::Ask(out.error + QStringLiteral("\nImprimir novamente?")))
            return;
    }
}

} // namespace delivery
