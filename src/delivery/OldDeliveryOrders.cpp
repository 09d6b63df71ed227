/*
 * Reads and writes the older delivery orders: headers in DELIPED, their lines in MESA under the
 * label "D<ID>", line complements in ACOMPMESA, and customers in CLIENTES keyed by phone number.
 * Writes to an order's lines first touch its DELIPED header through locks::OnHeader or
 * locks::LockOldDeliveryOrder, inside fb::RetryOnConflict, so they wait for an order being settled
 * elsewhere and then find it gone. Inputs are refused with OldOrderRefused before any statement
 * runs, and text is trimmed and cut to its column widths. ReadOldOrder builds a whole order from
 * its header, its items and their complements.
 */
#include "delivery/OldDeliveryOrders.h"
#include "platform/AnsiText.h"
#include "delivery/DeliveryStore.h"
#include "orders/ProductSizes.h"
#include "platform/FbReads.h"
#include "platform/Rows.h"

#include "shell/HeaderLock.h"

#include <QHash>
#include <cmath>

namespace delivery {

namespace {

// Trims, upper-cases through ansi::Upper and cuts to the column width. For example, " rua a " with
// length 50 becomes "RUA A".
QString Upper(const QString &text, int length) { return ansi::Upper(text.trimmed()).left(length); }

// Money and quantities go to the database as plain numbers.
QVariant Num(Money m) { return m.toDouble(); }

} // namespace

// Status texts stored in DELIPED.STATUS. SetOldOrderStatus cuts any status to 20 characters.
QString OldStatusPedido() { return QStringLiteral("PEDIDO"); }
QString OldStatusMontando() { return QStringLiteral("MONTANDO"); }
QString OldStatusSaiu() { return QStringLiteral("SAIU P/ENTREGA"); }

// The MESA.MESA value that ties an order's lines to it. For example, order 42 gives "D42", which
// DeleteOldOrderItem parses back.
QString OldOrderLabel(int orderId) { return QStringLiteral("D%1").arg(orderId); }

// Only digits are accepted; a blank, a sign or a dash gives an empty result.
QString OldOrderPhone(const QString &typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return QString();
    for (const QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return QString();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n > 9'999'999'999LL)  // CODIGO and DELIPED.MESA hold ten digits at most
        return QString();
    // The number is padded to at least six digits, and leading zeros typed are dropped first. For
    // example, "1234" and "001234" both give "001234", while an 11-digit number gives an empty
    // result.
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

Money OldOrder::itemsTotal() const {
    Money sum;
    for (const OldOrderItem &item : items)
        sum += item.total();
    return sum;
}

OldOrderRefused::OldOrderRefused(const QString &message, QString field)
    : Refusal(message, std::move(field)) {}

// ---- orders ----------------------------------------------------------------

QVector<OldOrderRow> ListOldOrders(fb::Attachment &att) {
    const fb::Result r =
        fb::Read(att, QStringLiteral("select ID, MESA, NOME, STATUS, VALOR, HORA from DELIPED order by ID desc"));
    QVector<OldOrderRow> rows;
    rows.reserve(r.rows.size());
    for (int i = 0; i < r.rows.size(); ++i) {
        const fb::Row row(r, i);
        OldOrderRow o;
        o.id = row.integer("ID");
        o.phone = row.text("MESA").trimmed();
        o.nome = row.text("NOME").trimmed();
        o.status = row.text("STATUS").trimmed();
        o.valor = row.money("VALOR");
        o.hora = row.cell("HORA").toTime();
        rows.push_back(o);
    }
    return rows;
}

int CreateOldOrder(fb::Attachment &att, const QTime &now) {
    fb::Transaction tra(att);
    // The ID comes from the DELIPED generator. The new order starts with a one-blank name, no fee
    // row or courier, and payment forms 1, 2 and 3.
    const fb::Result r = att.execute(
        QStringLiteral("insert into DELIPED (ID, NOME, STATUS, HORA, TAXA, VENDEDOR, PAGAMENTO, FP1, FP2, FP3) "
                       "values (GEN_ID(DELIPED, 1), ' ', ?, ?, 0, 0, 0, 1, 2, 3) returning ID"),
        {OldStatusPedido(), QTime(now.hour(), now.minute(), now.second())}, &tra);
    tra.commit();
    return fb::FirstRow(r).integer("ID");
}

QVector<OldOrderItem> ReadOldOrderItems(fb::Attachment &att, int orderId) {
    // Lines are found by the label, not by the order ID, since MESA holds no order column.
    const QString label = OldOrderLabel(orderId);
    const fb::Result r = fb::Read(att, 
        QStringLiteral("select ID, CODIGO, NOMEP, QUANT, VALOR, COZINHA from MESA where MESA = ? order by ID"),
        {label});
    QVector<OldOrderItem> items;
    // Maps each line's ID to its index in items, so each complement row can be attached to its
    // line.
    QHash<int, int> byId;
    for (int i = 0; i < r.rows.size(); ++i) {
        const fb::Row row(r, i);
        OldOrderItem item;
        item.id = row.integer("ID");
        item.code = row.text("CODIGO").trimmed();
        item.name = row.text("NOMEP");
        item.quantity = row.number("QUANT");
        item.price = row.money("VALOR");
        item.kitchen = row.text("COZINHA").trimmed();
        byId.insert(item.id, int(items.size()));
        items.push_back(item);
    }
    // With no lines there can be no complements, so the second query is skipped.
    if (items.isEmpty())
        return items;
    const fb::Result c = fb::Read(att, QStringLiteral("select A.IDMESA, A.PRODUTO, A.QUANT from ACOMPMESA A "
                                                    "join MESA M on M.ID = A.IDMESA where M.MESA = ? order by A.ID"),
                                     {label});
    for (int i = 0; i < c.rows.size(); ++i) {
        const fb::Row row(c, i);
        const auto at = byId.constFind(row.integer("IDMESA"));
        // A complement whose line is not among those read is skipped.
        if (at == byId.constEnd())
            continue;
        // QUANT is read as money because StoreOldOrderItem stores the complement's price there.
        items[*at].complements.push_back({row.text("PRODUTO").trimmed(), row.money("QUANT")});
    }
    return items;
}

std::optional<OldOrder> ReadOldOrder(fb::Attachment &att, int orderId) {
    // No row means the order was deleted, which gives nullopt. The items are read by a separate
    // query afterwards.
    const fb::Result r = fb::Read(att, QStringLiteral("select * from DELIPED where ID = ?"), {orderId});
    if (r.rows.isEmpty())
        return std::nullopt;
    const fb::Row row = fb::FirstRow(r);
    OldOrder o;
    o.id = orderId;
    o.phone = row.text("MESA").trimmed();
    o.nome = row.text("NOME").trimmed();
    o.courier = row.integer("VENDEDOR");
    o.feeRow = row.integer("TAXA");
    o.valor = row.money("VALOR");
    o.status = row.text("STATUS").trimmed();
    o.hora = row.cell("HORA").toTime();
    o.obs = row.text("OBS");
    o.received = {row.money("RECEBIDO"), row.money("RECEBIDO2"), row.money("RECEBIDO3")};
    // The three received amounts pair with the three payment forms by position.
    o.forms = {row.integer("FP1"), row.integer("FP2"), row.integer("FP3")};
    o.items = ReadOldOrderItems(att, orderId);
    return o;
}

Money OldOrderFee(fb::Attachment &att, int feeRow) {
    // Fee row 0 means no fee. A fee row that no longer exists also counts as zero.
    if (feeRow == 0)
        return Money();
    const fb::Result r = fb::Read(att, QStringLiteral("select TAXA from ENTREGA where ID = ?"), {feeRow});
    return r.rows.isEmpty() ? Money() : fb::FirstRow(r).money("TAXA");
}

// The stored VALOR is not used; the total is recomputed from the lines and the current fee.
Money OldOrderTotal(fb::Attachment &att, const OldOrder &order) {
    return order.itemsTotal() + OldOrderFee(att, order.feeRow);
}

bool SaveOldOrderHeader(fb::Attachment &att, const OldOrderHeader &h) {
    // False when no DELIPED row has that ID. The second callable turns an fb::Error handed to it
    // by RetryOnConflict into OldOrderRefused with the busy message.
    return fb::RetryOnConflict(
        [&] {
            const fb::Result r = locks::OnHeader(
                att, nullptr,
                QStringLiteral("update DELIPED set MESA = ?, NOME = ?, VENDEDOR = ?, TAXA = ?, OBS = ?, VALOR = ? "
                               "where ID = ?"),
                {h.phone.trimmed().left(10), h.nome.trimmed().left(30), h.courier, h.feeRow, h.obs.left(220),
                 Num(h.valor), h.id});
            return r.affected > 0;
        },
        [](const fb::Error &) { throw OldOrderRefused(OrderBusyMessage()); });
}

bool SaveOldOrderPayments(fb::Attachment &att, int orderId, const std::array<Money, 3> &received,
                          const std::array<int, 3> &forms) {
    // Any negative amount refuses the whole save, so nothing is written.
    for (Money m : received)
        if (m < Money())
            throw OldOrderRefused(
                QStringLiteral("Valor recebido inválido: informe um valor de 0,00 para cima (ex.: 50,00)."));
    const fb::Result r = locks::OnHeader(
        att, nullptr,
        QStringLiteral("update DELIPED set RECEBIDO = ?, RECEBIDO2 = ?, RECEBIDO3 = ?, FP1 = ?, FP2 = ?, FP3 = ? "
                       "where ID = ?"),
        {Num(received[0]), Num(received[1]), Num(received[2]), forms[0], forms[1], forms[2], orderId});
    return r.affected > 0;
}

bool SetOldOrderStatus(fb::Attachment &att, int orderId, const QString &status) {
    const fb::Result r = locks::OnHeader(att, nullptr, QStringLiteral("update DELIPED set STATUS = ? where ID = ?"),
                                         {status.left(20), orderId});
    return r.affected > 0;
}

// ---- customers ---------------------------------------------------------------

namespace {

// When several customers share a phone, the one with the lowest ID is used.
const QString kOldCustomerSql = QStringLiteral(
    "select first 1 ID, CODIGO, DDD, NOME, ENDERECO, CIDADE, ESTADO, CEP, CENDERECO, REF from CLIENTES "
    "where CODIGO = ? order by ID");

std::optional<OldCustomer> OldCustomerOf(const fb::Result &r) {
    if (r.rows.isEmpty())
        return std::nullopt;
    const fb::Row row = fb::FirstRow(r);
    OldCustomer c;
    c.id = row.integer("ID");
    // CODIGO and DDD are numeric columns; rounding guards against a value such as 11.9999 read
    // back from a double.
    c.code = qint64(std::llround(row.number("CODIGO")));
    c.ddd = row.isNull("DDD") ? QString() : QString::number(qint64(std::llround(row.number("DDD"))));
    c.nome = row.text("NOME").trimmed();
    c.endereco = row.text("ENDERECO").trimmed();
    c.cidade = row.text("CIDADE").trimmed();
    c.estado = row.text("ESTADO").trimmed();
    c.cep = row.text("CEP").trimmed();
    // The neighbourhood is kept in CENDERECO.
    c.bairro = row.text("CENDERECO").trimmed();
    c.ref = row.text("REF").trimmed();
    return c;
}

} // namespace

OldCustomer EnsureOldCustomer(fb::Attachment &att, const QString &phone) {
    // A phone that is not a number converts to code 0, so its customer is looked up or created
    // under 0.
    const qint64 code = phone.trimmed().toLongLong();
    fb::Transaction tra(att);
    std::optional<OldCustomer> c = OldCustomerOf(att.execute(kOldCustomerSql, {code}, &tra));
    // The lookup and the insert share one transaction. A new customer has only its ID and code;
    // the other fields stay empty until SaveOldCustomer.
    if (!c) {
        const fb::Result r = att.execute(
            QStringLiteral("insert into CLIENTES (ID, CODIGO) values (GEN_ID(CLIENTE, 1), ?) returning ID"), {code},
            &tra);
        OldCustomer created;
        created.id = fb::FirstRow(r).integer("ID");
        created.code = code;
        c = created;
    }
    tra.commit();
    return *c;
}

void SaveOldCustomer(fb::Attachment &att, const OldCustomer &c) {
    bool dddOk = false;
    // A DDD that is not a number is stored as NULL.
    const int ddd = c.ddd.trimmed().toInt(&dddOk);
    att.execute(QStringLiteral("update CLIENTES set DDD = ?, NOME = ?, ENDERECO = ?, CIDADE = ?, ESTADO = ?, "
                               "CEP = ?, CENDERECO = ?, REF = ? where ID = ?"),
                {dddOk ? QVariant(ddd) : QVariant(), Upper(c.nome, 40), Upper(c.endereco, 50), Upper(c.cidade, 20),
                 Upper(c.estado, 2), Upper(c.cep, 9), Upper(c.bairro, 50), Upper(c.ref, 50), c.id});
}

// ---- items -------------------------------------------------------------------

int StoreOldOrderItem(fb::Attachment &att, int orderId, const QString &phone, const OldItemToStore &item,
                      const QTime &now) {
    // Every check runs before the database is touched, so a refusal writes nothing.
    if (const QString why = figures::QuantityRefusal(item.quantity); !why.isEmpty())
        throw OldOrderRefused(why);
    // The line's price includes its complements. For example, 20,00 with complements of 2,50 and
    // 1,00 is checked and stored as 23,50.
    Money price = item.price;
    for (const OldItemComplement &c : item.complements)
        price += c.price;
    if (const QString why = figures::PriceRefusal(price.toDouble()); !why.isEmpty())
        throw OldOrderRefused(why);
    // Only fraction codes are checked for unknown flavours. The refusal names the field "Edit2",
    // where the code is typed.
    if (orders::IsFractionCode(item.code.trimmed()))
        if (const QString why = orders::UnknownFlavourRefusal(att, item.code.trimmed(), orders::SizePage::Counter);
            !why.isEmpty())
            throw OldOrderRefused(why, QStringLiteral("Edit2"));

    // The order's header is written first (the lock of its items): an order
    // being settled at another workstation is waited for, then found gone.
    return fb::RetryOnConflict([&] {
    // Each attempt runs in its own transaction and commits only at the end, after all its inserts.
    fb::Transaction tra(att);
    const fb::Result header = locks::OnHeader(att, tra, QStringLiteral("update DELIPED set MESA = ? where ID = ?"),
                                              {phone.trimmed().left(10), orderId});
    // No header row was updated, so the order no longer exists and the line is refused.
    if (header.affected <= 0)
        throw OldOrderRefused(QStringLiteral(" Pedido não Localizado..  "));

    // The line key as the kitchen and the reports know it: phone, code, mm:ss.
    const QString key = (phone.trimmed() + item.code.trimmed() + now.toString(QStringLiteral("mmss"))).left(30);
    const fb::Result inserted = att.execute(
        QStringLiteral("insert into MESA (ID, MESA, QUANT, COMPLEMENTO, CODIGO, NOMEP, COZINHA, VALOR, VEND) "
                       "values (GEN_ID(MESA, 1), ?, ?, ?, ?, ?, '0', ?, 0) returning ID"),
        {OldOrderLabel(orderId), std::round(item.quantity * 1000.0) / 1000.0, key, item.code.trimmed().left(30),
         item.name.left(120), Num(price)},
        &tra);
    const int id = fb::FirstRow(inserted).integer("ID");
    // COMPL carries the line's own ID, as the tab lines of the order screen do.
    att.execute(QStringLiteral("update MESA set COMPL = ? where ID = ?"), {QString::number(id), id}, &tra);
    for (const OldItemComplement &c : item.complements) {
        // The text goes into both PRODUTO and PRODUTOS2, cut to 38 characters. CODIGO holds the
        // line's ID as text, and QUANT holds the complement's price.
        const QString text = c.text.trimmed().left(38);
        att.execute(QStringLiteral("insert into ACOMPMESA (ID, PRODUTO, PRODUTOS2, CODIGO, IDMESA, QUANT, COD) "
                                   "values (GEN_ID(ACOMPMESA, 1), ?, ?, ?, ?, ?, 0)"),
                    {text, text, QString::number(id), id, Num(c.price)}, &tra);
    }
    tra.commit();
    return id;
    });
}

bool DeleteOldOrderItem(fb::Attachment &att, int itemId) {
    // The order's header first, as every change of an order's items: an
    // item is never taken away from an order being settled.
    return fb::RetryOnConflict([&] {
        fb::Transaction tra(att);
        const fb::Result item = att.execute(QStringLiteral("select MESA from MESA where ID = ?"), {itemId}, &tra);
        // A missing line gives an empty label, so no lock is taken and the delete affects no row,
        // which returns false.
        const QString label = item.rows.isEmpty() ? QString() : item.rows[0][0].toString().trimmed();
        bool numbered = false;
        // Only labels of the form "D<number>" are order lines. For example, "D42" locks order 42,
        // while other labels are deleted without a header lock.
        const int orderId = label.startsWith(QLatin1Char('D')) ? label.mid(1).toInt(&numbered) : 0;
        if (numbered)
            locks::LockOldDeliveryOrder(att, tra, orderId);
        const fb::Result r = att.execute(QStringLiteral("delete from MESA where ID = ?"), {itemId}, &tra);
        tra.commit();
        return r.affected > 0;
    });
}

} // namespace delivery
