#include "delivery/QuickSale.h"
#include "platform/FbReads.h"

#include "closing/CashPeriod.h"
#include "closing/SaleWriter.h"
#include "delivery/DeliveryStore.h"
#include "platform/FbClient.h"
#include "platform/NumberText.h"
#include "shell/HeaderLock.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <cmath>

namespace delivery {

namespace {

int WholeNumber(const QString &text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

QString FeeLineName() { return QStringLiteral("Taxa de Entrega"); }

QuickSaleOrder ReadDeskOrder(fb::Attachment &att, const DeskOrder &order, const QString &courierText) {
    QuickSaleOrder o;
    o.id = order.id;
    o.phone = order.fone.trimmed();
    o.customerName = order.cliente.trimmed();
    o.courierText = courierText;
    const QVector<DeskItem> items = LoadItems(att, order.id);
    for (const DeskItem &item : items)
        o.lines.append({item.codigo, item.nome, item.quant, item.valor});
    o.total = ItemsTotal(items);
    if (order.entrega != 0) {
        o.lines.append({QString::number(order.motoboy), FeeLineName(), 1.0, order.taxa});
        o.total += order.taxa;
    }
    return o;
}

FeeLine TakeFeeLine(QVector<QuickSaleLine> &lines) {
    FeeLine fee;
    for (int i = 0; i < lines.size();) {
        if (lines[i].nome != FeeLineName()) {
            ++i;
            continue;
        }
        fee.present = true;
        fee.value = lines[i].valor;
        double courier = 0;
        if (!TryStrToFloat(lines[i].codigo, &courier))
            courier = 0;
        fee.courier = FormatFloat(QStringLiteral("0"), courier);
        lines.removeAt(i);
    }
    return fee;
}

QVector<PaymentForm> LoadPaymentForms(fb::Attachment &att) {
    QVector<PaymentForm> forms;
    const fb::Result r = fb::Read(att, QStringLiteral("select first 10 cd, nome, bx from formapaga order by cd"));
    for (const auto &row : r.rows) {
        PaymentForm f;
        f.cd = row[0].toInt();
        f.nome = row[1].toString().trimmed();
        const QString bx = row[2].toString().trimmed();
        f.settled = bx == QLatin1String("S");
        f.label = QStringLiteral("   ") + FormatFloat(QStringLiteral("00"), f.cd) + bx.left(1) +
                  QStringLiteral(" - ") + f.nome;
        forms.append(f);
    }
    return forms;
}

PaymentFigures ComputeFigures(Money itemsTotal, Money fee, Money discount, const QVector<Money> &rows) {
    PaymentFigures f;
    f.due = itemsTotal + fee;
    f.paid = discount;
    for (Money m : rows)
        f.paid += m;
    f.missing = f.paid < f.due;
    f.state = f.missing ? f.due - f.paid : f.paid - f.due;
    return f;
}

QString CheckPayments(const PaymentFigures &f, const QVector<PaymentForm> &forms, const QVector<Money> &rows,
                      Money creditLimit) {
    if (f.missing)
        return QStringLiteral("Faltando informar valores");
    if (f.state > Money() && (rows.isEmpty() || rows[0] < f.state))
        return QStringLiteral("Valor informado para Dinheiro inferior ao troco");
    for (int i = 0; i < rows.size() && i < forms.size(); ++i)
        if (!forms[i].settled && !rows[i].isZero() && !creditLimit.isZero() && rows[i] > creditLimit)
            return QStringLiteral("Verifique limite de credito para venda crediario");
    return QString();
}

QuickSaleRefused::QuickSaleRefused(const QString &message, bool staleOrder)
    : Refusal(message), stale_(staleOrder) {}

namespace {

QuickSaleResult Invoice(TLogon &logon, const QuickSaleInput &in, const QuickSaleHooks &hooks);

// The figures as a second caller might hand them over: none negative, a
// discount no larger than the amount due, every line's quantity and price
// within what a sale line holds. Empty when they pass.
QString FigureRefusal(const QuickSaleInput &in) {
    if (in.fee < Money())
        return QStringLiteral("Taxa de entrega inválida: informe um valor de 0,00 para cima.");
    if (in.discount < Money())
        return QStringLiteral("Desconto inválido: informe um valor de 0,00 para cima.");
    if (in.discount > in.itemsTotal + in.fee)
        return QStringLiteral("Desconto inválido: maior que o valor da venda.");
    for (const QuickSaleLine &l : in.lines) {
        if (l.nome == FeeLineName())
            continue;
        if (!figures::QuantityRefusal(l.quant).isEmpty())
            return QStringLiteral("Quantidade inválida no item %1: informe de 0,001 a 99999,999.").arg(l.nome.trimmed());
        if (!figures::PriceRefusal(l.valor.toDouble()).isEmpty())
            return QStringLiteral("Preço inválido no item %1: informe de 0,00 a 999999,99.").arg(l.nome.trimmed());
    }
    for (const QuickSalePayment &p : in.payments)
        if (p.amount < Money())
            return QStringLiteral("Valor inválido em %1: informe um valor de 0,00 para cima.")
                .arg(p.form.nome.trimmed().isEmpty() ? QStringLiteral("forma de pagamento") : p.form.nome.trimmed());
    return QString();
}

} // namespace

QuickSaleResult InvoiceQuickSale(TLogon &logon, const QuickSaleInput &in, const QuickSaleHooks &hooks) {
    // Another workstation's sale of the same product, or its invoicing of the
    // same order, committed meanwhile gives an update conflict: the whole
    // attempt is rolled back and made again (and then finds the order gone).
    return fb::RetryOnConflict([&] { return Invoice(logon, in, hooks); },
                               [](const fb::Error &) { throw QuickSaleRefused(OrderBusyMessage()); });
}

namespace {

QuickSaleResult Invoice(TLogon &logon, const QuickSaleInput &in, const QuickSaleHooks &hooks) {
    // The amounts are worked out here from what was typed, never taken from
    // the screen's state label.
    if (const QString why = FigureRefusal(in); !why.isEmpty())
        throw QuickSaleRefused(why);
    QVector<Money> rows;
    QVector<PaymentForm> forms;
    for (const QuickSalePayment &p : in.payments) {
        rows << p.amount;
        forms << p.form;
    }
    const PaymentFigures f = ComputeFigures(in.itemsTotal, in.fee, in.discount, rows);
    if (const QString why = CheckPayments(f, forms, rows, Money()); !why.isEmpty())
        throw QuickSaleRefused(why);
    if (in.orderId == 0)
        throw QuickSaleRefused(QStringLiteral("Nenhum pedido selecionado."));
    if (logon.CurrentTransaction())
        throw fb::Error(QStringLiteral("Outra gravação está em andamento; tente faturar de novo."));

    const QDateTime now = in.now.isValid() ? in.now : QDateTime::currentDateTime();
    const QDate today = now.date();

    QuickSaleResult result;
    Transaction guard(&logon);
    fb::Transaction &tra = *logon.CurrentTransaction();
    fb::Attachment &att = logon.Connection();
    // The sale is the customer's the desk showed for the order's phone; a
    // phone no customer has keeps its number.
    const Customer owner = PhoneCustomer(att, TelefoneCurto(in.customerCode), &tra);
    const int customer = owner.found ? int(owner.code) : WholeNumber(in.customerCode, 0);

    const closing::OpenCash cash = closing::ReadOpenCash(logon);
    if (!cash.open())
        throw QuickSaleRefused(QStringLiteral("|       Caixa Fechado...  Favor Abrir primeiro o Caixa.       |"));
    // The order's header is locked first: a second workstation invoicing the
    // same order, or adding an item to it, waits here (and then finds it
    // gone). Its items, read under the lock, must be those the sale was
    // opened with, and exactly those are deleted.
    const QString gone = QStringLiteral("Este pedido já foi faturado ou excluído em outra estação.");
    const QString changed = QStringLiteral("Este pedido foi alterado em outra estação depois que a venda foi "
                                           "aberta. Nada foi gravado; feche e abra a venda de novo.");
    const std::optional<locks::HeaderRow> header =
        locks::LockDeliveryOrder(att, tra, in.orderId, QStringLiteral("motoboy, entrega"));
    if (!header)
        throw QuickSaleRefused(gone, true);
    // The sale carries the order's courier and district fee as stored now. A
    // fee the order no longer has (another workstation changed its district,
    // or the district's fee, since the sale was opened: the amounts typed were
    // worked out on the old one) is refused, never written.
    FeeLine storedFee;
    if (const int district = (*header)[1].isNull() ? 0 : (*header)[1].toInt(); district != 0) {
        const fb::Result fee =
            att.execute(QStringLiteral("select taxa from entrega where id = ?"), {district}, &tra);
        storedFee.present = true;
        storedFee.value = fee.rows.isEmpty() || fee.rows[0][0].isNull() ? Money()
                                                                     : Money::fromDouble(fee.rows[0][0].toDouble());
        storedFee.courier = QString::number((*header)[0].isNull() ? 0 : std::llround((*header)[0].toDouble()));
    }
    if (storedFee.present != in.feeLine.present || storedFee.value != in.feeLine.value)
        throw QuickSaleRefused(changed, true);
    const fb::Result stored = att.execute(
        QStringLiteral("select ID, CODIGO, QUANT, VALOR from DELIITEM where PEDIDO = ?"), {QString::number(in.orderId)},
        &tra);
    const auto key = [](const QString &code, double quant, Money value) {
        return code.trimmed() + QLatin1Char('|') + QString::number(std::llround(quant * 1000.0)) + QLatin1Char('|') +
               QString::number(value.cents());
    };
    QStringList read, sold;
    QVariantList ids;
    for (const auto &r : stored.rows) {
        ids << r[0];
        read << key(r[1].toString(), r[2].isNull() ? 0.0 : r[2].toDouble(),
                    r[3].isNull() ? Money() : Money::fromDouble(r[3].toDouble()));
    }
    for (const QuickSaleLine &l : in.lines)
        if (l.nome != FeeLineName())
            sold << key(l.codigo, l.quant, l.valor);
    read.sort();
    sold.sort();
    if (read != sold)
        throw QuickSaleRefused(changed, true);
    // An order that went out with a courier stays pending for the courier's
    // settlement: it becomes a courier delivery as the tab delivery window
    // writes one (no phone, the courier's code, VALOR the items total and
    // MOTOBOY the items total plus the fee), which is how the settlement
    // reads it. Any other order goes.
    const fb::Result kept = att.execute(
        QStringLiteral("update delivere d set fone = null, valor = ?, motoboy = ?, "
                       "codigo = coalesce((select first 1 c.codigo from delicad c where c.id = d.motoboy), 0) "
                       "where d.id = ? and d.fone is not null and d.motoboy > 0"),
        {in.itemsTotal.toDouble(), (in.itemsTotal + in.fee).toDouble(), in.orderId}, &tra);
    if (kept.affected == 0)
        att.execute(QStringLiteral("delete from delivere where id = ?"), {in.orderId}, &tra);
    locks::DeleteRead(att, tra, QStringLiteral("DELIITEM"), QStringLiteral("ID"), ids);

    // Through a server the sale's rows wait in the writer and go in one
    // statement per table.
    closing::SaleWriter w(att, tra, closing::Writing::ByConnection);
    const int number = w.DrawSaleNumber();
    const int terminal = WholeNumber(in.terminal, 1);
    w.stamp = closing::SaleStamp{number, today, cash.number, terminal, customer};
    w.hora = now.toString(QStringLiteral("dd/MM/yy hh:mm:ss"));
    const QDate dueDate = today.addDays(30);
    const int seller = 1;

    for (int i = 0; i < in.payments.size(); ++i) {
        const QuickSalePayment &p = in.payments[i];
        // The change is given from the cash form (row 1).
        const Money amount = i == 0 ? p.amount - f.state : p.amount;
        if (amount <= Money())
            continue;
        if (!p.form.settled)
            result.receivable = true;
        w.PaymentRow(FormatFloat(QStringLiteral("00"), p.form.cd), customer, in.customerName, dueDate,
                     p.form.settled ? std::optional<QDate>(today) : std::nullopt, seller, amount);
    }
    if (hooks.afterPayments)
        hooks.afterPayments();
    if (!in.discount.isZero())
        w.Also(QStringLiteral("desploja"),
               QStringLiteral("insert into desploja (data,caixa,terminal,historico,valor) values (?,?,?,?,?)"),
               {QStringLiteral("data"), QStringLiteral("caixa"), QStringLiteral("terminal"),
                QStringLiteral("historico"), QStringLiteral("valor")},
               {today, cash.number, terminal, QStringLiteral("Desconto Cupom") + w.SixDigits(),
                in.discount.toDouble()});

    closing::SaleHeader h;
    h.tipo = 3;
    h.cliente = in.customerName;
    h.valor = in.itemsTotal;
    h.vendedor = seller;
    h.delyentrega = WholeNumber(storedFee.courier, 0);
    h.delytaxa = storedFee.value.toDouble();
    h.frete = in.fee.toDouble();
    h.hora = now.toString(QStringLiteral("dd/MM/yy hh:mm:ss"));
    h.delivery = in.delivery ? QStringLiteral("S") : QStringLiteral("N");
    w.Header(h);

    closing::IssueTexts texts;
    texts.plain = closing::IssueTexts::Plain::CustomerName;
    texts.customerName = in.customerName;
    texts.part = closing::IssueTexts::Part::Delivery;
    QVector<closing::SaleItem> items;
    for (const QuickSaleLine &l : in.lines) {
        if (l.nome == FeeLineName())
            continue;
        items.append({l.codigo, l.nome.left(120), l.quant, l.valor, 0});
    }
    w.Prefetch(items);
    for (const closing::SaleItem &i : items)
        w.Issue(i, texts);
    w.Flush();
    if (hooks.beforeCommit)
        hooks.beforeCommit();
    guard.commit();

    result.number = number;
    result.s6 = w.SixDigits();
    result.cash = cash.number;
    result.terminal = terminal;
    result.date = today;
    result.now = now;
    result.change = f.state;
    return result;
}

} // namespace

void SaveDeliveryPayment(fb::Attachment &att, const QString &phone, const QString &form, Money change) {
    locks::OnHeader(att, nullptr,
                    QStringLiteral("update delivere set pagamento = ?, troco = ? where codigo = ? and fone is not null"),
                    {form.left(40), change.toDouble(), PhoneNumber(phone)});
}

} // namespace delivery
