/*
 * Records one manual stock entry or exit of one product and answers the movement window's lookups.
 * Record first checks the input through CheckMovement, then runs one retried transaction. It locks
 * the product row, reads the old MEDIO and the current stock, draws an ESTFIC id, inserts the
 * ledger row and calls the optional afterLedgerRow hook. It then updates the product, with the new
 * average from NewAverageCost on an entry. Product, SupplierName and Markup read outside any
 * transaction, while SaveMarkup writes in its own.
 */
#include "catalog/StockMovement.h"
#include "platform/FbReads.h"

#include "catalog/StockLedger.h"
#include "platform/Retry.h"
#include "platform/Rows.h"

namespace catalog {

namespace {

const QString kBlankHistory = QStringLiteral("->");


constexpr int kHistoryLength = 120;  // ESTFIC.HISTORICO

// The movement window's fields a refusal names.
const QString kQuantityField = QStringLiteral("Edit3");
const QString kHistoryField = QStringLiteral("Edit2");

// Every figure refusal uses Reason::NotFound and appends the sentence that nothing was saved; an
// empty field names no window field.
[[noreturn]] void RefuseFigure(const QString &message, const QString &field = {}) {
    throw Refused(Refused::Reason::NotFound, message + QStringLiteral("\nNada foi gravado."), field);
}

// The movement's figures and texts as a second caller might hand them over,
// checked against what the ledger and the product's columns hold.
void CheckMovement(const StockMovementInput &in) {
    // The checks run on the rounded quantity, the same value Record later writes.
    const double quantity = RoundQuantity(in.quantity);
    // Written as a negated comparison so a NaN quantity, which compares false, is refused too.
    if (!(quantity > 0.0))
        throw Refused(Refused::Reason::NotFound, QStringLiteral("Informe uma quantidade maior que zero."),
                      kQuantityField);
    // One product moved by hand, as much as one item line holds.
    if (quantity > figures::kMaxQuantity)
        RefuseFigure(QStringLiteral("Quantidade inválida: informe de 0,001 a 99999,999."), kQuantityField);
    // The sale price is checked for both kinds because every ledger row stores it as VALOR.
    if (in.price < Money())
        RefuseFigure(QStringLiteral("Venda inválida: o preço de venda não pode ser negativo."));
    // Cost and book value are only written by an entry, so an exit's values are not checked.
    if (in.kind == MovementKind::Entry) {
        if (in.cost < Money())
            RefuseFigure(QStringLiteral("Custo inválido: o custo não pode ser negativo."));
        if (in.bookValue < Money())
            RefuseFigure(QStringLiteral("Valor Contabil inválido: o valor não pode ser negativo."));
    }
    // The untrimmed text is measured in QString characters, the same text Record stores.
    if (in.history.size() > kHistoryLength)
        RefuseFigure(QStringLiteral("Historico longo demais: no máximo %1 caracteres.").arg(kHistoryLength),
                     kHistoryField);
    // A blank code or one longer than the product column is refused as an unknown product before
    // any database access.
    if (in.code.trimmed().isEmpty() || in.code.size() > kProductCodeLength)
        RefuseFigure(QStringLiteral("Produto %1 não localizado.").arg(in.code));
}

} // namespace

// Example: average 10.00 over stock 4, entry of 2 at 13.00, gives (40 + 26) / 6 = 11.00. Stock 0
// gives 13.00 with the flag false; stock -3 gives 13.00 with the flag true.
AverageCost NewAverageCost(Money average, double stockBefore, Money cost, double quantity) {
    stockBefore = RoundQuantity(stockBefore);
    quantity = RoundQuantity(quantity);
    if (stockBefore <= 0.0)
        return {cost, stockBefore < 0.0};
    const double total = average.toDouble() * stockBefore + cost.toDouble() * quantity;
    return {Money::fromDouble(total / (stockBefore + quantity)), false};
}

// A markup of zero, a negative one or NaN gives ok false. Example: cost 10.00 at 25 gives 12.50.
MarkupPrice PriceByMarkup(Money cost, double markupPercent) {
    if (!(markupPercent > 0.0))
        return {};
    return {true, Money::fromDouble(cost.toDouble() * (1.0 + markupPercent / 100.0))};
}

// "42" and "0042" both become "000042", while "1234567" keeps its seven digits because the width
// is only a minimum. "+5", "-3", an overflowing number and "AB1" come back trimmed but otherwise
// as typed.
QString NormalizedStockCode(const QString &typed) {
    const QString code = typed.trimmed();
    bool ok = false;
    const qlonglong number = code.toLongLong(&ok);
    if (ok && number >= 0 && !code.startsWith(QLatin1Char('+')))
        return QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
    return code;
}

StockMovementResult StockMovement::Record(const StockMovementInput &in) {
    CheckMovement(in);
    const double quantity = RoundQuantity(in.quantity);
    const bool entry = in.kind == MovementKind::Entry;
    const QString history = in.history.trimmed().isEmpty() ? kBlankHistory : in.history;

    // Another workstation's movement of the product committed while this one
    // waited for its row: made again on the stock it left.
    return fb::RetryOnConflict([&] {
    // Each retry runs this whole lambda again with a fresh transaction, so the stock and average
    // are read anew for the attempt that commits.
    fb::Transaction tra(att_);
    // Locks the product's row: a second movement of the product waits here
    // until this one commits and then reads the stock it left.
    const fb::Result locked = att_.execute(
        QStringLiteral("update produtos set medio = medio where codigo = ?"), {in.code}, &tra);
    // No row has the code, so the refusal comes before anything is written.
    if (locked.affected <= 0)
        throw Refused(Refused::Reason::NotFound,
                      QStringLiteral("Produto %1 não localizado: nada foi gravado.").arg(in.code));
    // When several rows share the code, MEDIO comes from the lowest id, while the lock and the
    // final update touch all of them.
    const fb::Result product = att_.execute(
        QStringLiteral("select first 1 medio from produtos where codigo = ? order by id"), {in.code}, &tra);
    const Money oldAverage = Money::fromDouble(product.rows.isEmpty() ? 0.0 : fb::NumberOf(product.rows[0][0]));

    StockMovementResult result;
    // Read inside the transaction after the lock, so it includes the movement another workstation
    // committed before.
    result.stockBefore = CurrentStock(att_, in.code, &tra);
    // Example: stock 5 with an exit of 7 gives -2; the code shown does not refuse an exit below
    // zero.
    result.stockAfter = RoundQuantity(result.stockBefore + (entry ? quantity : -quantity));

    // Firebird generators are not rolled back, so a failed or retried attempt leaves a gap in
    // ESTFIC ids.
    const fb::Result id = att_.execute(QStringLiteral("select gen_id(estfic, 1) from rdb$database"), {}, &tra);
    result.id = id.rows[0][0].toInt();
    att_.execute(QStringLiteral("insert into estfic (id, codigo, valor, data, historico, saida, entrada) "
                                "values (?, ?, ?, ?, ?, ?, ?)"),
                 {result.id, in.code, in.price.toDouble(), in.date, history, entry ? 0.0 : quantity,
                  entry ? quantity : 0.0},
                 &tra);
    if (afterLedgerRow)
        afterLedgerRow();

    if (entry) {
        // NewAverageCost rounds the stock and quantity again itself.
        result.average = NewAverageCost(oldAverage, result.stockBefore, in.cost, quantity);
        // An invalid validity date is written as NULL and clears VALIDADE.
        att_.execute(QStringLiteral("update produtos set dataentrada = ?, contabil = ?, medio = ?, validade = ?, "
                                    "custo = ?, valor = ? where codigo = ?"),
                     {in.date, in.bookValue.toDouble(), result.average.average.toDouble(),
                      in.validity.isValid() ? QVariant(in.validity) : QVariant(), in.cost.toDouble(),
                      in.price.toDouble(), in.code},
                     &tra);
    } else {
        att_.execute(QStringLiteral("update produtos set datasaida = ? where codigo = ?"), {in.date, in.code}, &tra);
    }
    tra.commit();
    return result;
    });
}

// Reads without a transaction. COMPOSICAO counts as composite only when it is exactly "S"; any
// other text or a null is false.
std::optional<MovementProduct> StockMovement::Product(const QString &code) {
    const fb::Result r = fb::Read(att_, QStringLiteral("select first 1 nome, custo, valor, contabil, fornecedor, "
                                                     "composicao from produtos where codigo = ? order by id"),
                                      {code});
    if (r.rows.isEmpty())
        return std::nullopt;
    const fb::Row row = fb::FirstRow(r);
    MovementProduct p;
    p.name = row.text("NOME");
    p.cost = row.money("CUSTO");
    p.price = row.money("VALOR");
    p.bookValue = row.money("CONTABIL");
    p.supplier = row.integer("FORNECEDOR");
    p.composite = row.text("COMPOSICAO") == QLatin1String("S");
    return p;
}

std::optional<QString> StockMovement::SupplierName(int code) {
    const fb::Result r =
        fb::Read(att_, QStringLiteral("select first 1 nome from fornecedor where codigo = ? order by id"), {code});
    if (r.rows.isEmpty())
        return std::nullopt;
    return fb::FirstRow(r).text(0);
}

// Takes whichever EMPRESA row comes first, since there is no order; an empty table gives 0.
double StockMovement::Markup() {
    const fb::Result r = fb::Read(att_, QStringLiteral("select first 1 contabil from empresa"));
    return r.rows.isEmpty() ? 0.0 : fb::NumberOf(r.rows[0][0]);
}

// Updates every EMPRESA row. With no rows, nothing is stored and no error is raised.
void StockMovement::SaveMarkup(double percent) {
    fb::Transaction tra(att_);
    att_.execute(QStringLiteral("update empresa set contabil = ?"), {percent}, &tra);
    tra.commit();
}

} // namespace catalog
