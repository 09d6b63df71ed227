/*
 * Cancels a sale in a single read-write transaction. The typed number is checked first, then the
 * sale's FATURA header is locked and read, an EXCLUIDOS audit row is built from it, and the sale's
 * RECARQ, ESTFIC, FATURA and SERVICO rows are deleted in that order before one commit. A failure
 * rolls everything back and becomes a SaleCancelRefused that names the step that was running. The
 * exception is a database error that reports it may have written, which is rethrown as it is.
 * SoldItems reads a sale's items on its own read-only transaction.
 */
#include "finance/SaleCancellation.h"

#include "platform/FbClient.h"
#include "platform/Rows.h"

#include <cmath>

namespace finance {

const QString kSaleNotFound = QStringLiteral("        Venda Não Localizada         ");
const QString kBadSaleNumber = QStringLiteral(
    "Cupom inválido: informe o número da venda, um número inteiro maior que zero.\nNada foi alterado.");

namespace {

const QString kProcessError = QStringLiteral("       Erro no Processo         ");

// Gives the phrase placed after "falhou" in the Failed message, one per step. The empty return is
// only reached for a value outside the enum.
QString StepText(CancelStep step) {
    switch (step) {
    case CancelStep::Audit:
        return QStringLiteral("o registro do cancelamento (EXCLUIDOS)");
    case CancelStep::Payments:
        return QStringLiteral("a exclusão das linhas de pagamento (RECARQ)");
    case CancelStep::StockIssues:
        return QStringLiteral("a exclusão das saídas de estoque (ESTFIC)");
    case CancelStep::Header:
        return QStringLiteral("a exclusão da venda (FATURA)");
    case CancelStep::Extras:
        return QStringLiteral("a exclusão das taxas e descontos (SERVICO)");
    }
    return QString();
}

using fb::IntOf;

// Runs on its own read-only transaction because it is called after the locking transaction has
// been rolled back. A sale that still exists there means the lock failed because another
// workstation holds it.
bool SaleExists(fb::Attachment &att, int number) {
    fb::Transaction read(att, true);
    const fb::Result r = att.execute(QStringLiteral("select first 1 1 from fatura where nota = ?"), {number}, &read);
    return !r.rows.isEmpty();
}

// The sale's stock issues: the sale number on PEDIDO (every row the sale
// writer puts down) or on NFISCAL, the sale's cash period, and no entry.
const char *kStockIssues = "(pedido = ? or nfiscal = ?) and caixa = ? and coalesce(entrada, 0) = 0";

} // namespace

// Examples: " 123 " gives 123; "0", "-5", "1.5", "abc" and text beyond the int range all give 0,
// because toInt fails or the value is not above 0.
int SaleNumberOf(const QString &text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

int CheckedSaleNumber(const QString &text) {
    const int number = SaleNumberOf(text);
    if (number == 0)
        throw SaleCancelRefused(SaleCancelRefused::Reason::BadNumber, kBadSaleNumber);
    return number;
}

CancelledSale CancelSale(fb::Attachment &att, const SaleCancelRequest &request) {
    CancelledSale out;
    const int number = CheckedSaleNumber(request.saleText);

    fb::Transaction tra(att);
    // The header row(s) of the sale, locked: a second workstation cancelling
    // the same sale waits here and then finds it gone.
    fb::Result header;
    // If another transaction holds the header rows, the locking select throws. The catch then
    // decides between NotFound and "in use" with SaleExists.
    try {
        header = att.execute(QStringLiteral("select caixa, nomecomanda, valor, data from fatura where nota = ? "
                                            "order by id for update with lock"),
                             {number}, &tra);
    } catch (const fb::Error &e) {
        tra.rollback();
        if (!SaleExists(att, number))
            throw SaleCancelRefused(SaleCancelRefused::Reason::NotFound, kSaleNotFound);
        throw SaleCancelRefused(SaleCancelRefused::Reason::Failed,
                                kProcessError.trimmed() + QStringLiteral(": a venda ") + QString::number(number) +
                                    QStringLiteral(" está em uso por outra estação. Nada foi alterado.\n") +
                                    e.userMessage());
    }
    // A select that succeeds with no rows means no sale has this number, and nothing has been
    // written yet.
    if (header.rows.isEmpty())
        throw SaleCancelRefused(SaleCancelRefused::Reason::NotFound, kSaleNotFound);

    // All header rows of the number are locked, but only the first by id feeds the audit row.
    const auto &h = header.rows[0];
    out.number = number;
    out.cash = IntOf(h[0]);
    out.label = h[1].toString().trimmed();
    out.value = h[2].isNull() ? Money() : Money::fromDouble(h[2].toDouble());
    out.date = h[3].toDate();
    // Example: sale 123, cash period 7, label "MESA 4", time 14:05 gives "123/7/MESA 4/14:05", cut
    // to 60 characters.
    out.cupom = (QString::number(number) + QLatin1Char('/') + QString::number(out.cash) + QLatin1Char('/') +
                 out.label + QLatin1Char('/') + request.now.toString(QStringLiteral("hh:mm")))
                    .left(60);

    // The step is set before each statement, and done runs only after it succeeds. So a failing
    // statement, or a failing afterStep hook, is reported as that step.
    CancelStep step = CancelStep::Audit;
    const auto done = [&request](CancelStep s) {
        if (request.afterStep)
            request.afterStep(s);
    };
    try {
        // The audit date falls back to today when the sale's date is null or invalid. The operator
        // name is cut to 20 characters.
        att.execute(QStringLiteral("insert into excluidos (id, data, usuario, cupom, valor) "
                                   "values (GEN_ID(excluidos, 1), ?, ?, ?, ?)"),
                    {out.date.isValid() ? QVariant(out.date) : QVariant(QDate::currentDate()),
                     request.operatorName.left(20), out.cupom, out.value.toDouble()},
                    &tra);
        done(step);

        step = CancelStep::Payments;
        out.paymentRows = int(att.execute(QStringLiteral("delete from recarq where nfiscal = ?"), {number}, &tra).affected);
        done(step);

        step = CancelStep::StockIssues;
        // The sale number is bound twice, for PEDIDO and NFISCAL, plus the cash period. Supplier
        // entries with the same number stay because they fail the caixa and entrada conditions.
        out.stockRows = int(att.execute(QStringLiteral("delete from estfic where ") + QLatin1String(kStockIssues),
                                        {number, number, out.cash}, &tra)
                                .affected);
        done(step);

        step = CancelStep::Header;
        att.execute(QStringLiteral("delete from fatura where nota = ?"), {number}, &tra);
        done(step);

        step = CancelStep::Extras;
        out.extraRows = int(att.execute(QStringLiteral("delete from servico where controle = ?"), {number}, &tra).affected);
        done(step);

        // Nothing is committed before all five steps have succeeded, so a failure at any step
        // leaves every table as it was.
        tra.commit();
    } catch (const std::exception &e) {
        if (tra.active())
            tra.rollback();
        // Only database errors can say they may have written. Any other exception, or a database
        // error that did not write, becomes a Failed refusal with its text.
        const auto *db = dynamic_cast<const fb::Error *>(&e);
        if (db && db->mayHaveWritten())
            throw;  // not a refusal: it may be written, and it says so
        throw SaleCancelRefused(SaleCancelRefused::Reason::Failed,
                                kProcessError.trimmed() + QStringLiteral(": falhou ") + StepText(step) +
                                    QStringLiteral(". Nada foi alterado: a venda ") + QString::number(number) +
                                    QStringLiteral(" continua registrada.\n") +
                                    (db ? db->userMessage() : QString::fromStdString(e.what())));
    }
    return out;
}

// Matches on NFISCAL only, not PEDIDO, which leaves out the kit parts and flavours stamped only on
// PEDIDO. A missing product name becomes empty and a null quantity becomes 0.
std::vector<SoldItem> SoldItems(fb::Attachment &att, int cash, int number) {
    std::vector<SoldItem> out;
    fb::Transaction read(att, true);
    const fb::Result r = att.execute(
        QStringLiteral("select e.data, e.codigo, e.saida, "
                       "(select first 1 p.nome from produtos p where p.codigo = e.codigo) "
                       "from estfic e where e.nfiscal = ? and e.caixa = ? and coalesce(e.entrada, 0) = 0 "
                       "order by e.id"),
        {number, cash}, &read);
    for (const auto &row : r.rows)
        out.push_back({row[0].toDate(), row[1].toString().trimmed(), row[2].isNull() ? 0.0 : row[2].toDouble(),
                       row[3].toString().trimmed()});
    return out;
}

} // namespace finance
