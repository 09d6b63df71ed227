#include "delivery/OldDeliveryOrders.h"
#include "platform/FbReads.h"

#include "shell/HeaderLock.h"

#include <QHash>
#include <cmath>

namespace delivery {

namespace {

QVariant Value(const QVector<QVariant> &row, const fb::Result &r, const char *name) {
    const int c = r.columnIndex(QLatin1String(name));
    return c >= 0 ? row[c] : QVariant();
}
QString Str(const QVector<QVariant> &row, const fb::Result &r, const char *name) {
    return Value(row, r, name).toString().trimmed();
}
qint64 Int(const QVector<QVariant> &row, const fb::Result &r, const char *name) {
    const QVariant v = Value(row, r, name);
    return v.isNull() ? 0 : qint64(std::llround(v.toDouble()));
}
Money Cash(const QVector<QVariant> &row, const fb::Result &r, const char *name) {
    const QVariant v = Value(row, r, name);
    return v.isNull() ? Money() : Money::fromDouble(v.toDouble());
}
QString Upper(const QString &text, int length) { return text.trimmed().toUpper().left(length); }

// Money and quantities go to the database as plain numbers.
QVariant Num(Money m) { return m.toDouble(); }

} // namespace

QString OldStatusPedido() { return QStringLiteral("PEDIDO"); }
QString OldStatusMontando() { return QStringLiteral("MONTANDO"); }
QString OldStatusSaiu() { return QStringLiteral("SAIU P/ENTREGA"); }

QString OldOrderLabel(int orderId) { return QStringLiteral("D%1").arg(orderId); }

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
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

Money OldOrder::itemsTotal() const {
    Money sum;
    for (const OldOrderItem &item : items)
        sum += item.total();
    return sum;
}

OldOrderRefused::OldOrderRefused(const QString &message)
    : Refusal(message) {}

// ---- orders ----------------------------------------------------------------

QVector<OldOrderRow> ListOldOrders(fb::Attachment &att) {
    const fb::Result r =
        fb::Read(att, QStringLiteral("select ID, MESA, NOME, STATUS, VALOR, HORA from DELIPED order by ID desc"));
    QVector<OldOrderRow> rows;
    rows.reserve(r.rows.size());
    for (const auto &row : r.rows) {
        OldOrderRow o;
        o.id = int(Int(row, r, "ID"));
        o.phone = Str(row, r, "MESA");
        o.nome = Str(row, r, "NOME");
        o.status = Str(row, r, "STATUS");
        o.valor = Cash(row, r, "VALOR");
        o.hora = Value(row, r, "HORA").toTime();
        rows.push_back(o);
    }
    return rows;
}

int CreateOldOrder(fb::Attachment &att, const QTime &now) {
    fb::Transaction tra(att);
    const fb::Result r = att.execute(
        QStringLiteral("insert into DELIPED (ID, NOME, STATUS, HORA, TAXA, VENDEDOR, PAGAMENTO, FP1, FP2, FP3) "
                       "values (GEN_ID(DELIPED, 1), ' ', ?, ?, 0, 0, 0, 1, 2, 3) returning ID"),
        {OldStatusPedido(), QTime(now.hour(), now.minute(), now.second())}, &tra);
    tra.commit();
    return int(Int(r.rows.first(), r, "ID"));
}

QVector<OldOrderItem> ReadOldOrderItems(fb::Attachment &att, int orderId) {
    const QString label = OldOrderLabel(orderId);
    const fb::Result r = fb::Read(att, 
        QStringLiteral("select ID, CODIGO, NOMEP, QUANT, VALOR, COZINHA from MESA where MESA = ? order by ID"),
        {label});
    QVector<OldOrderItem> items;
    QHash<int, int> byId;
    for (const auto &row : r.rows) {
        OldOrderItem item;
        item.id = int(Int(row, r, "ID"));
        item.code = Str(row, r, "CODIGO");
        item.name = Value(row, r, "NOMEP").toString();
        item.quantity = Value(row, r, "QUANT").toDouble();
        item.price = Cash(row, r, "VALOR");
        item.kitchen = Str(row, r, "COZINHA");
        byId.insert(item.id, int(items.size()));
        items.push_back(item);
    }
    if (items.isEmpty())
        return items;
    const fb::Result c = fb::Read(att, QStringLiteral("select A.IDMESA, A.PRODUTO, A.QUANT from ACOMPMESA A "
                                                    "join MESA M on M.ID = A.IDMESA where M.MESA = ? order by A.ID"),
                                     {label});
    for (const auto &row : c.rows) {
        const auto at = byId.constFind(int(Int(row, c, "IDMESA")));
        if (at == byId.constEnd())
            continue;
        items[*at].complements.push_back({Str(row, c, "PRODUTO"), Cash(row, c, "QUANT")});
    }
    return items;
}

std::optional<OldOrder> ReadOldOrder(fb::Attachment &att, int orderId) {
    const fb::Result r = fb::Read(att, QStringLiteral("select * from DELIPED where ID = ?"), {orderId});
    if (r.rows.isEmpty())
        return std::nullopt;
    const auto &row = r.rows.first();
    OldOrder o;
    o.id = orderId;
    o.phone = Str(row, r, "MESA");
    o.nome = Str(row, r, "NOME");
    o.courier = int(Int(row, r, "VENDEDOR"));
    o.feeRow = int(Int(row, r, "TAXA"));
    o.valor = Cash(row, r, "VALOR");
    o.status = Str(row, r, "STATUS");
    o.hora = Value(row, r, "HORA").toTime();
    o.obs = Value(row, r, "OBS").toString();
    o.received = {Cash(row, r, "RECEBIDO"), Cash(row, r, "RECEBIDO2"), Cash(row, r, "RECEBIDO3")};
    o.forms = {int(Int(row, r, "FP1")), int(Int(row, r, "FP2")), int(Int(row, r, "FP3"))};
    o.items = ReadOldOrderItems(att, orderId);
    return o;
}

Money OldOrderFee(fb::Attachment &att, int feeRow) {
    if (feeRow == 0)
        return Money();
    const fb::Result r = fb::Read(att, QStringLiteral("select TAXA from ENTREGA where ID = ?"), {feeRow});
    return r.rows.isEmpty() ? Money() : Cash(r.rows.first(), r, "TAXA");
}

Money OldOrderTotal(fb::Attachment &att, const OldOrder &order) {
    return order.itemsTotal() + OldOrderFee(att, order.feeRow);
}

bool SaveOldOrderHeader(fb::Attachment &att, const OldOrderHeader &h) {
    const fb::Result r = att.execute(
        QStringLiteral("update DELIPED set MESA = ?, NOME = ?, VENDEDOR = ?, TAXA = ?, OBS = ?, VALOR = ? "
                       "where ID = ?"),
        {h.phone.trimmed().left(10), h.nome.trimmed().left(30), h.courier, h.feeRow, h.obs.left(220), Num(h.valor),
         h.id});
    return r.affected > 0;
}

bool SaveOldOrderPayments(fb::Attachment &att, int orderId, const std::array<Money, 3> &received,
                          const std::array<int, 3> &forms) {
    for (Money m : received)
        if (m < Money())
            throw OldOrderRefused(
                QStringLiteral("Valor recebido inválido: informe um valor de 0,00 para cima (ex.: 50,00)."));
    const fb::Result r = att.execute(
        QStringLiteral("update DELIPED set RECEBIDO = ?, RECEBIDO2 = ?, RECEBIDO3 = ?, FP1 = ?, FP2 = ?, FP3 = ? "
                       "where ID = ?"),
        {Num(received[0]), Num(received[1]), Num(received[2]), forms[0], forms[1], forms[2], orderId});
    return r.affected > 0;
}

bool SetOldOrderStatus(fb::Attachment &att, int orderId, const QString &status) {
    const fb::Result r =
        att.execute(QStringLiteral("update DELIPED set STATUS = ? where ID = ?"), {status.left(20), orderId});
    return r.affected > 0;
}

// ---- customers ---------------------------------------------------------------

namespace {

const QString kOldCustomerSql = QStringLiteral(
    "select first 1 ID, CODIGO, DDD, NOME, ENDERECO, CIDADE, ESTADO, CEP, CENDERECO, REF from CLIENTES "
    "where CODIGO = ? order by ID");

std::optional<OldCustomer> OldCustomerOf(const fb::Result &r) {
    if (r.rows.isEmpty())
        return std::nullopt;
    const auto &row = r.rows.first();
    OldCustomer c;
    c.id = int(Int(row, r, "ID"));
    c.code = Int(row, r, "CODIGO");
    c.ddd = Value(row, r, "DDD").isNull() ? QString() : QString::number(Int(row, r, "DDD"));
    c.nome = Str(row, r, "NOME");
    c.endereco = Str(row, r, "ENDERECO");
    c.cidade = Str(row, r, "CIDADE");
    c.estado = Str(row, r, "ESTADO");
    c.cep = Str(row, r, "CEP");
    c.bairro = Str(row, r, "CENDERECO");
    c.ref = Str(row, r, "REF");
    return c;
}

} // namespace

OldCustomer EnsureOldCustomer(fb::Attachment &att, const QString &phone) {
    const qint64 code = phone.trimmed().toLongLong();
    fb::Transaction tra(att);
    std::optional<OldCustomer> c = OldCustomerOf(att.execute(kOldCustomerSql, {code}, &tra));
    if (!c) {
        const fb::Result r = att.execute(
            QStringLiteral("insert into CLIENTES (ID, CODIGO) values (GEN_ID(CLIENTE, 1), ?) returning ID"), {code},
            &tra);
        OldCustomer created;
        created.id = int(Int(r.rows.first(), r, "ID"));
        created.code = code;
        c = created;
    }
    tra.commit();
    return *c;
}

void SaveOldCustomer(fb::Attachment &att, const OldCustomer &c) {
    bool dddOk = false;
    const int ddd = c.ddd.trimmed().toInt(&dddOk);
    att.execute(QStringLiteral("update CLIENTES set DDD = ?, NOME = ?, ENDERECO = ?, CIDADE = ?, ESTADO = ?, "
                               "CEP = ?, CENDERECO = ?, REF = ? where ID = ?"),
                {dddOk ? QVariant(ddd) : QVariant(), Upper(c.nome, 40), Upper(c.endereco, 50), Upper(c.cidade, 20),
                 Upper(c.estado, 2), Upper(c.cep, 9), Upper(c.bairro, 50), Upper(c.ref, 50), c.id});
}

// ---- items -------------------------------------------------------------------

int StoreOldOrderItem(fb::Attachment &att, int orderId, const QString &phone, const OldItemToStore &item,
                      const QTime &now) {
    if (const QString why = figures::QuantityRefusal(item.quantity); !why.isEmpty())
        throw OldOrderRefused(why);
    Money price = item.price;
    for (const OldItemComplement &c : item.complements)
        price += c.price;
    if (const QString why = figures::PriceRefusal(price.toDouble()); !why.isEmpty())
        throw OldOrderRefused(why);

    // The order's header is written first (the lock of its items): an order
    // being settled at another workstation is waited for, then found gone.
    return fb::RetryOnConflict([&] {
    fb::Transaction tra(att);
    const fb::Result header = att.execute(QStringLiteral("update DELIPED set MESA = ? where ID = ?"),
                                          {phone.trimmed().left(10), orderId}, &tra);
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
    const int id = int(Int(inserted.rows.first(), inserted, "ID"));
    // COMPL carries the line's own ID, as the tab lines of the order screen do.
    att.execute(QStringLiteral("update MESA set COMPL = ? where ID = ?"), {QString::number(id), id}, &tra);
    for (const OldItemComplement &c : item.complements) {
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
        const QString label = item.rows.isEmpty() ? QString() : item.rows[0][0].toString().trimmed();
        bool numbered = false;
        const int orderId = label.startsWith(QLatin1Char('D')) ? label.mid(1).toInt(&numbered) : 0;
        if (numbered)
            locks::LockOldDeliveryOrder(att, tra, orderId);
        const fb::Result r = att.execute(QStringLiteral("delete from MESA where ID = ?"), {itemId}, &tra);
        tra.commit();
        return r.affected > 0;
    });
}

} // namespace delivery
