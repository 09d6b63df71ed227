/*
 * Lists the deliveries waiting in DELIVERE and settles one by moving it into the courier ledger
 * DELIFIC. PendingDeliveries reads every row in ID order and maps each one onto a PendingDelivery.
 * SettleDelivery runs in one transaction: it locks the row through locks::OnHeader, refuses a row
 * that is gone or that still carries a phone, draws the ledger ID, inserts the DELIFIC row and
 * deletes the DELIVERE row. The commit comes only after all three statements.
 */
#include "delivery/CourierSettlement.h"
#include "platform/FbReads.h"
#include "platform/Rows.h"
#include "shell/HeaderLock.h"

#include <cmath>

namespace delivery {

namespace {
using fb::MoneyOf;
} // namespace

SettlementRefused::SettlementRefused(const QString &message)
    : Refusal(message) {}

QString SettlementRefused::NotInvoicedMessage(int order) {
    return QStringLiteral("O pedido %1 ainda está aberto no Pedido de Delivery: fature-o (F7) e depois "
                          "faça a prestação de contas.")
        .arg(order);
}

QVector<PendingDelivery> PendingDeliveries(fb::Attachment &att) {
    return fb::RowsAs<PendingDelivery>(
        fb::Read(att, QStringLiteral(
                          "select ID, DATA, CLIENTE, CODIGO, VALOR, MOTOBOY, HORA, FONE from DELIVERE order by ID")),
        [](const fb::Row &row) {
            PendingDelivery d;
            d.id = row.integer("ID");
            d.data = row.date("DATA");
            d.cliente = row.text("CLIENTE");
            // CODIGO arrives as a floating number and is rounded to the nearest whole, so 123.0
            // becomes 123.
            d.codigo = qint64(std::llround(row.number("CODIGO")));
            d.valor = row.money("VALOR");
            d.motoboy = row.money("MOTOBOY");
            d.hora = row.text("HORA");
            d.fone = row.text("FONE");
            return d;
        });
}

SettledDelivery SettleDelivery(fb::Attachment &att, int deliveryId, const QDate &today) {
    fb::Transaction tra(att);
    const fb::Result row = locks::OnHeader(
        att, tra, QStringLiteral("select CODIGO, VALOR, MOTOBOY, FONE from DELIVERE where ID = ? with lock"), {deliveryId});
    if (row.rows.isEmpty())
        throw SettlementRefused(QStringLiteral("Esta entrega não está mais pendente: escolha outra na lista."));
    // Column 3 is FONE. A phone marks a desk order that is still open, and deleting it here would
    // take away an order that has not been sold yet.
    if (!row.rows[0][3].isNull())
        throw SettlementRefused(SettlementRefused::NotInvoicedMessage(deliveryId));
    SettledDelivery out;
    const auto &r = row.rows[0];
    // A null code is written to the ledger as "0".
    out.codigo = QString::number(r[0].isNull() ? 0 : r[0].toLongLong());
    out.valorEntrega = MoneyOf(r[1]);
    out.comissao = MoneyOf(r[2]);
    // The generator step of 1 gives each call its own ledger ID, even when two workstations settle
    // at the same time.
    out.ledgerId =
        att.execute(QStringLiteral("select GEN_ID(DELIFIC, 1) from RDB$DATABASE"), {}, &tra).rows[0][0].toInt();
    att.execute(QStringLiteral("insert into DELIFIC (ID, CODIGO, DATA, VALORENTREGA, COMISSAO) values (?, ?, ?, ?, ?)"),
                {out.ledgerId, out.codigo, today, out.valorEntrega.toDouble(), out.comissao.toDouble()}, &tra);
    // The delete shares the insert's transaction, so once this commits, a second attempt's locked
    // read finds no row and is refused.
    att.execute(QStringLiteral("delete from DELIVERE where ID = ?"), {deliveryId}, &tra);
    tra.commit();
    return out;
}

// The comparison is strict: handing in exactly the value, such as 50,00 for 50,00, is not a
// shortfall.
bool IsShortfall(Money handedIn, Money value) { return handedIn < value; }

} // namespace delivery
