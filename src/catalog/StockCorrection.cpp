#include "catalog/StockCorrection.h"
#include "platform/FbReads.h"
#include "platform/Rows.h"

namespace catalog {

std::vector<StockRow> StockCorrection::Rows(const QString &code, const QDate &from, const QDate &to) {
    const fb::Result r = fb::Read(att_, QStringLiteral("select id, codigo, data, ccusto, historico, entrada, saida "
                                                       "from estfic where codigo = ? and data between ? and ? and ") +
                                            kHandMadeRowSql + QStringLiteral(" order by data, id"),
                                  {code, from, to});
    std::vector<StockRow> rows;
    rows.reserve(r.rows.size());
    for (int i = 0; i < r.rows.size(); ++i) {
        const fb::Row row(r, i);
        StockRow s;
        s.id = row.integer("ID");
        s.code = row.text("CODIGO");
        s.date = row.date("DATA");
        s.ccusto = row.integer("CCUSTO");
        s.history = row.text("HISTORICO");
        s.entrada = RoundQuantity(row.number("ENTRADA"));
        s.saida = RoundQuantity(row.number("SAIDA"));
        s.kind = ClassifyStockRow({}, {}, {}, {}, {}, {}, s.history, s.entrada);
        rows.push_back(s);
    }
    return rows;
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
