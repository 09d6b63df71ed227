/*
 * Checks one delivery-order item and writes it with its complements. StoreDeliveryItem refuses in
 * a fixed order: the order text, the quantity, the product code and name, the column lengths, the
 * fraction price, the unit price with complements, and unknown flavours. Only then does it work
 * out the time, the printer, the search key and the numeric order ID. The store lambda locks the
 * order header, inserts the DELIITEM row, takes its ID from the insert, adds one ACOMPDELI row per
 * complement and commits. It runs once inside a transaction the logon already holds, and otherwise
 * under fb::RetryOnConflict.
 */
#include "delivery/DeliveryItems.h"

#include "orders/ProductSizes.h"
#include "platform/FbClient.h"
#include "shell/HeaderLock.h"
#include "shell/UnitLogon.h"

#include <cmath>

namespace delivery {

namespace {

constexpr int kOrderLength = 14;       // DELIITEM.PEDIDO
constexpr int kCodeLength = 30;        // DELIITEM.CODIGO
constexpr int kNameLength = 160;       // DELIITEM.NOME
constexpr int kObservationLength = 40; // DELIITEM.OBS
constexpr int kKeyLength = 50;         // DELIITEM.BUSCA
constexpr int kComplementLength = 20;  // the complement list's text

const QString kInsertItem = QStringLiteral(
    "insert into DELIITEM (PEDIDO, NOME, CODIGO, QUANT, OBS, BUSCA, IMPRESSORA, VALOR) "
    "values (?, ?, ?, ?, ?, ?, ?, ?) returning ID");
const QString kInsertComplement =
    QStringLiteral("insert into ACOMPDELI (PRODUTO, CODIGO, IDMESA, QUANT) values (?, ?, ?, ?)");

// Rounds to three decimals, as DELIITEM.QUANT holds them. For example, 1.23456 gives
// round(1234.56) = 1235, which is 1.235.
double ThreeDecimals(double v) { return std::round(v * 1000.0) / 1000.0; }

} // namespace

// The item window's field at fault: the quantity, or else the code.
DeliveryItemRefused::DeliveryItemRefused(Reason reason, const QString &message)
    : Refusal(message, reason == Reason::Quantity ? QStringLiteral("Edit3") : QStringLiteral("Edit1")),
      reason_(reason) {}

QString QuantityMessage() { return QStringLiteral("|  Informar uma quantidade         |"); }
QString OrderGoneMessage() {
    return QStringLiteral("Este pedido não existe mais: foi faturado ou excluído em outra estação. O item não foi gravado.");
}
QString FillingErrorMessage() { return QStringLiteral("|        Erro no preenchimento....         |"); }
QString NoOrderMessage() { return QStringLiteral("Nenhum pedido escolhido: o item não foi gravado."); }
QString ChooseProductMessage() {
    return QStringLiteral("Escolha o produto: digite o código ou toque no produto da lista. O item não foi gravado.");
}
QString UnknownProductMessage(const QString &code) {
    return QStringLiteral("Produto \"%1\" não localizado: escolha um produto cadastrado. O item não foi gravado.")
        .arg(code.trimmed());
}

// The quantity in the key is rounded to a whole number, so 2.4 gives "Q2" and 0.5 gives "Q1". The
// time is added last as HH:mm:ss.
QString SearchKey(const QString &code, double quantity, Money price, const QTime &time) {
    const QString key = QStringLiteral("C") + code + QStringLiteral("Q") +
                        QString::number(static_cast<qint64>(std::llround(quantity))) + QStringLiteral("V") +
                        price.text() + time.toString(QStringLiteral("HH:mm:ss"));
    // The key is cut to the 50 characters of BUSCA, so a long code loses the time at the end
    // first.
    return key.left(kKeyLength);
}

StoredDeliveryItem StoreDeliveryItem(const DeliveryItem &item) {
    using R = DeliveryItemRefused::Reason;
    const QString order = item.order.trimmed();
    if (order.isEmpty() || order.size() > kOrderLength)
        throw DeliveryItemRefused(R::NoOrder, NoOrderMessage());
    // NaN and infinity are refused here, as is anything that rounds to less than 0.001. For
    // example, 0.0004 × 1000 rounds to 0 and -1 gives -1000, so both are refused before
    // figures::QuantityRefusal sees them.
    if (!std::isfinite(item.quantity) || std::round(item.quantity * 1000.0) < 1.0)
        throw DeliveryItemRefused(R::Quantity, QuantityMessage());
    if (const QString m = figures::QuantityRefusal(item.quantity); !m.isEmpty())
        throw DeliveryItemRefused(R::Quantity, m);
    const QString code = item.code.trimmed();
    if (code.isEmpty())
        throw DeliveryItemRefused(R::NoProduct, ChooseProductMessage());
    // A code with no name means the window found no product for it.
    if (item.name.trimmed().isEmpty())
        throw DeliveryItemRefused(R::NoProduct, UnknownProductMessage(code));
    if (code.size() > kCodeLength)
        throw DeliveryItemRefused(R::TooLong, QStringLiteral("O código \"%1\" tem mais de %2 caracteres: o item não foi "
                                                             "gravado.")
                                                  .arg(code)
                                                  .arg(kCodeLength));
    if (item.observation.size() > kObservationLength)
        throw DeliveryItemRefused(R::TooLong, QStringLiteral("A observação tem mais de %1 caracteres: o item não foi "
                                                             "gravado.")
                                                  .arg(kObservationLength));
    // A pizza none of whose flavours has a price has no price at all.
    if (orders::IsFractionCode(code) && item.price.cents() <= 0)
        throw DeliveryItemRefused(R::Price, orders::NoPricedPartMessage());

    // The stored unit price is the base price plus each complement. For example, 35,00 with a 5,40
    // border gives 40,40.
    Money unit = item.price;
    for (const DeliveryComplement &c : item.complements)
        unit += c.value;
    // The base price and the price with complements must each be in range. Cheap complements
    // cannot hide a bad base price, and many complements cannot push the total beyond the range.
    if (const QString m = figures::PriceRefusal(item.price.toDouble()); !m.isEmpty())
        throw DeliveryItemRefused(R::Price, m);
    if (const QString m = figures::PriceRefusal(unit.toDouble()); !m.isEmpty())
        throw DeliveryItemRefused(R::Price, m);
    // A pizza of unknown flavours is no item, whatever price it came with.
    if (orders::IsFractionCode(code))
        if (const QString why = orders::UnknownFlavourRefusal(Logon()->Connection(), code, orders::SizePage::Tab);
            !why.isEmpty())
            throw DeliveryItemRefused(R::NoProduct, why);

    // Without a time from the window, BUSCA takes the moment of the confirmation.
    QTime time = item.time.isValid() ? item.time : QTime::currentTime();
    // Only the first character of the printer code is kept, and a blank code becomes "1".
    const QString printer = item.printer.trimmed().isEmpty() ? QStringLiteral("1") : item.printer.trimmed().left(1);

    StoredDeliveryItem stored;
    stored.unitPrice = unit;
    stored.busca = SearchKey(code, item.quantity, item.price, time);

    bool numbered = false;
    // The order must be a positive whole number. For example, "12a" or "0" is refused as NoOrder,
    // while " 012" is trimmed and then parsed as 12.
    const int orderId = order.toInt(&numbered);
    if (!numbered || orderId <= 0)
        throw DeliveryItemRefused(R::NoOrder, NoOrderMessage());

    TLogon *logon = Logon();
    // Everything written is built inside the lambda, so a retry after a conflict starts again from
    // the header lock and draws a new item ID.
    const auto store = [&] {
    Transaction guard(logon);
    fb::Attachment &att = logon->Connection();
    fb::Transaction *tra = logon->CurrentTransaction();
    // The order's header first: an item is never added to an order that is
    // being invoiced or was invoiced or deleted meanwhile.
    if (!locks::LockDeliveryOrder(att, *tra, orderId))
        throw DeliveryItemRefused(R::NoOrder, OrderGoneMessage());
    // PEDIDO is written as the text of the parsed number, so "012" is stored as "12". That matches
    // the text that DeskStore's readers pass for the order.
    const fb::Result row = att.execute(kInsertItem,
                                       {QString::number(orderId), item.name.left(kNameLength), code, ThreeDecimals(item.quantity),
                                        item.observation, stored.busca, printer, unit.toDouble()},
                                       tra);
    // An insert that returns no ID stops the store before any complement is written or anything is
    // committed.
    if (row.rows.isEmpty() || row.rows[0].isEmpty() || row.rows[0][0].isNull())
        throw fb::Error(QStringLiteral("O banco de dados não deu número ao item."));
    stored.id = row.rows[0][0].toInt();
    const QString idText = QString::number(stored.id);
    // Each complement points at the new item twice: once by its ID as text in CODIGO and once as a
    // number in IDMESA.
    for (const DeliveryComplement &c : item.complements)
        att.execute(kInsertComplement,
                    {c.text.left(kComplementLength), idText, stored.id,
                     static_cast<double>(std::llround(c.value.toDouble()))},
                    tra);
    guard.commit();
    return stored;
    };
    // Inside a transaction the logon already holds, the store runs once. Otherwise
    // fb::RetryOnConflict may run it again from the start.
    if (logon && logon->CurrentTransaction())
        return store();
    return fb::RetryOnConflict(store);
}

} // namespace delivery
