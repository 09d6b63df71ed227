#include "catalog/SupplierInvoice.h"
#include "platform/FbReads.h"

#include "catalog/PurchaseOrders.h"
#include "platform/Retry.h"
#include "platform/Rows.h"
#include "catalog/StockLedger.h"
#include "catalog/StockMovement.h"

namespace catalog {

namespace {

constexpr int kHistoryLength = 29;
constexpr int kNameLength = 25;


// One line's figures as a second caller might hand them over, checked
// against what the ledger and the product's columns hold.
void CheckLine(const InvoiceLine &line) {
    const auto refuse = [&](const QString &what) {
        throw Refused(Refused::Reason::NotFound,
                      what.arg(line.code) + QStringLiteral("\nNada foi lançado no estoque."));
    };
    const double quantity = RoundQuantity(line.quantity);
    if (!(quantity > 0.0))
        refuse(QStringLiteral("Quantidade inválida no produto %1: informe um número maior que zero."));
    if (quantity > kMaxLedgerQuantity)
        refuse(QStringLiteral("Quantidade inválida no produto %1: informe no máximo 999999999999,999."));
    if (line.cost < Money())
        refuse(QStringLiteral("Custo inválido no produto %1: o custo não pode ser negativo."));
    if (line.price && *line.price < Money())
        refuse(QStringLiteral("Venda inválida no produto %1: o preço não pode ser negativo."));
    if (line.bookValue && *line.bookValue < Money())
        refuse(QStringLiteral("Contabil inválido no produto %1: o valor não pode ser negativo."));
    if (line.code.trimmed().isEmpty() || line.code.size() > kProductCodeLength)
        refuse(QStringLiteral("Produto %1 não localizado."));
}

} // namespace

QString InvoiceHistory(const QString &number, const QString &observation) {
    return (QStringLiteral("NF:") + number.trimmed() + QStringLiteral(" OBS:") + observation).left(kHistoryLength);
}

Money CostWithIpi(Money cost, int ipiPercent) {
    return ipiPercent == 0 ? cost : cost + cost.percent(ipiPercent);
}

std::optional<ReceivedOrder> SupplierInvoicePosting::Order(int number) {
    const std::optional<PurchaseOrder> stored = ReadPurchaseOrder(att_, number);
    if (!stored)
        return std::nullopt;
    ReceivedOrder order;
    order.number = number;
    order.supplier = stored->header.supplier.isNull() ? 0 : stored->header.supplier.toInt();
    const fb::Result supplier = fb::Read(att_, 
        QStringLiteral("select first 1 nome from fornecedor where codigo = ? order by id"), {order.supplier});
    if (!supplier.rows.isEmpty())
        order.supplierName = fb::FirstRow(supplier).text(0);
    for (const PurchaseLine &l : stored->lines) {
        InvoiceLine line;
        line.code = l.code;
        line.name = l.name.left(kNameLength);
        line.quantity = RoundQuantity(l.quantity);
        line.cost = CostWithIpi(l.cost, l.ipi);
        order.lines.append(line);
    }
    return order;
}

InvoicePostResult SupplierInvoicePosting::Post(const SupplierInvoice &in) {
    if (in.lines.isEmpty())
        throw Refused(Refused::Reason::NotFound,
                      QStringLiteral("A nota não tem itens: nada foi lançado no estoque."));
    bool ok = false;
    const int number = in.number.trimmed().toInt(&ok);
    if (!ok || number <= 0)
        throw Refused(Refused::Reason::NotFound,
                      QStringLiteral("Número da nota fiscal inválido: informe um número maior que zero.\n"
                                     "Nada foi lançado no estoque."),
                      QStringLiteral("Edit7"));
    for (const InvoiceLine &line : in.lines)
        CheckLine(line);
    const QDate date = in.date.isValid() ? in.date : QDate::currentDate();
    const QDate today = QDate::currentDate();
    const QString history = InvoiceHistory(in.number, in.observation);

    // Another workstation's entry of one of the products committed while this
    // one waited for its row: the whole invoice is posted again.
    return fb::RetryOnConflict([&] {
    InvoicePostResult result;
    fb::Transaction tra(att_);
    // Every product's row is locked first, in code order, so two invoices of
    // the same products never wait for each other in a circle.
    QStringList codes;
    for (const InvoiceLine &line : in.lines)
        codes << line.code;
    codes.sort();
    codes.removeDuplicates();
    for (const QString &code : codes)
        att_.execute(QStringLiteral("update produtos set medio = medio where codigo = ?"), {code}, &tra);
    for (int i = 0; i < in.lines.size(); ++i) {
        const InvoiceLine &line = in.lines[i];
        const double quantity = RoundQuantity(line.quantity);
        // Locks the product's row, so another workstation's entry of the
        // same product averages over the stock this invoice leaves.
        const fb::Result locked = att_.execute(
            QStringLiteral("update produtos set medio = medio where codigo = ?"), {line.code}, &tra);
        const bool productThere = locked.affected > 0;
        Money oldAverage;
        double stockBefore = 0.0;
        if (productThere) {
            const fb::Result product = att_.execute(
                QStringLiteral("select first 1 medio from produtos where codigo = ? order by id"), {line.code}, &tra);
            oldAverage = fb::FirstRow(product).money(0);
            stockBefore = CurrentStock(att_, line.code, &tra);
        }

        att_.execute(QStringLiteral("insert into estfic (id, codigo, data, historico, entrada, nfiscal, valor) "
                                    "values (gen_id(estfic, 1), ?, ?, ?, ?, ?, ?)"),
                     {line.code, date, history, quantity, number, line.cost.toDouble()}, &tra);
        ++result.rows;
        // A code no product has (the line was added after "Produto Nao
        // Localizado") enters the ledger as typed; there is no product to
        // update.
        if (!productThere) {
            if (afterLine)
                afterLine(i);
            continue;
        }

        const AverageCost average = NewAverageCost(oldAverage, stockBefore, line.cost, quantity);
        // A line without a sale price or book value (one received from a
        // purchase order) leaves the product's own.
        QString sql = QStringLiteral("update produtos set dataentrada = ?, medio = ?, custo = ?");
        QVariantList params{today, average.average.toDouble(), line.cost.toDouble()};
        if (line.bookValue) {
            sql += QStringLiteral(", contabil = ?");
            params << line.bookValue->toDouble();
        }
        if (line.price) {
            sql += QStringLiteral(", valor = ?");
            params << line.price->toDouble();
        }
        sql += QStringLiteral(" where codigo = ?");
        params << line.code;
        att_.execute(sql, params, &tra);
        if (afterLine)
            afterLine(i);
    }
    if (in.order != 0) {
        // An order received at another workstation meanwhile is not entered
        // twice.
        if (!ReadPurchaseOrder(att_, in.order, &tra))
            throw Refused(Refused::Reason::Gone,
                          QStringLiteral("O pedido %1 já foi recebido ou excluído em outra estação.\n"
                                         "Nada foi lançado no estoque.")
                              .arg(in.order));
        RemovePurchaseOrder(att_, tra, in.order);
        result.orderRemoved = true;
    }
    tra.commit();
    return result;
    },
    [](const fb::Error &) {
        throw Refused(Refused::Reason::Busy,
                      QStringLiteral("Um produto desta nota está sendo movimentado em outra estação: a nota não foi "
                                     "lançada. Tente de novo em instantes."));
    });
}

} // namespace catalog
