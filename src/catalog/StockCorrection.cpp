#include "catalog/StockCorrection.h"
#include "platform/FbReads.h"

namespace catalog {

std::vector<StockRow> StockCorrection::Rows(const QString &code, const QDate &from, const QDate &to) {
    const QVector<StockRow> rows = LedgerRows(
        att_, QStringLiteral("codigo = ? and data between ? and ? and ") + kHandMadeRowSql + QStringLiteral(" order by data, id"),
        {code, from, to});
    return {rows.cbegin(), rows.cend()};
}

void StockCorrection::Refuse(int id, fb::Transaction &tra) {
    const fb::Result r = att_.execute(QStringLiteral("select first 1 id from estfic where id = ?"), {id}, &tra);
    if (r.rows.isEmpty())
        throw Refused(Refused::Reason::Gone,
                      QStringLiteral("O lançamento não existe mais (excluído em outra estação)."));
    throw Refused(Refused::Reason::HasHistory,
                  QStringLiteral("Somente lançamentos manuais podem ser alterados ou excluídos:\n"
                                 "vendas e notas de entrada saem do estoque com o seu documento."));
}

void StockCorrection::Correct(const StockCorrectionEdit &e) {
    if (!e.date.isValid())
        throw Refused(Refused::Reason::NotFound, QStringLiteral("Data inválida: nada foi alterado."));
    const double entrada = RoundQuantity(e.entrada);
    const double saida = RoundQuantity(e.saida);
    if (entrada < 0.0 || saida < 0.0)
        throw Refused(Refused::Reason::NotFound,
                      QStringLiteral("Entrada e saída não podem ser negativas: nada foi alterado."));
    fb::Transaction tra(att_);
    const fb::Result r = att_.execute(
        QStringLiteral("update estfic set data = ?, historico = ?, entrada = ?, saida = ? where id = ? and ") +
            kHandMadeRowSql,
        {e.date, e.history, entrada, saida, e.id}, &tra);
    if (r.affected <= 0)
        Refuse(e.id, tra);
    tra.commit();
}

void StockCorrection::Delete(int id) {
    fb::Transaction tra(att_);
    const fb::Result r = att_.execute(
        QStringLiteral("delete from estfic where id = ? and ") + kHandMadeRowSql, {id}, &tra);
    if (r.affected <= 0)
        Refuse(id, tra);
    tra.commit();
}

} // namespace catalog
