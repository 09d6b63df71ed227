#include "catalog/StockCorrection.h"
#include "platform/FbReads.h"
#include "platform/Retry.h"
#include "platform/Rows.h"
#include "shell/RowCheck.h"

#include <QStringList>

#include <utility>

namespace catalog {

namespace {

constexpr int kHistoryLength = 120;  // ESTFIC.HISTORICO

// The list window's fields a refusal names.
const QString kDateField = QStringLiteral("DBEdit2");
const QString kHistoryField = QStringLiteral("DBEdit3");
const QString kEntryField = QStringLiteral("DBEdit4");
const QString kExitField = QStringLiteral("DBEdit5");

[[noreturn]] void RefuseFigure(const QString &message, const QString &field) {
    throw Refused(Refused::Reason::NotFound, message + QStringLiteral(": nada foi alterado."), field);
}

// No row was chosen (a row the list shows always has an id).
[[noreturn]] void RefuseNoRow() {
    throw Refused(Refused::Reason::NotFound, QStringLiteral("Nenhum lançamento escolhido: nada foi alterado."));
}

// An update or delete by id that met no row (gone meanwhile) or more than
// the one asked for; the transaction is rolled back as the refusal leaves it.
[[noreturn]] void RefuseAffected(qint64 affected) {
    if (affected <= 0)
        throw Refused(Refused::Reason::Gone,
                      QStringLiteral("O lançamento não existe mais (excluído em outra estação)."));
    throw Refused(Refused::Reason::NotFound,
                  QStringLiteral("Há %1 lançamentos com este mesmo número (ID): nada foi alterado.").arg(affected));
}

} // namespace

std::vector<StockRow> StockCorrection::Rows(const QString &code, const QDate &from, const QDate &to) {
    const QVector<StockRow> rows = Movements(att_, code, from, to);
    return {rows.cbegin(), rows.cend()};
}

void StockCorrection::Correct(const StockCorrectionEdit &e) {
    if (e.id <= 0)
        RefuseNoRow();
    if (!e.date.isValid())
        RefuseFigure(QStringLiteral("Data inválida"), kDateField);
    if (e.history.size() > kHistoryLength)
        RefuseFigure(QStringLiteral("Historico longo demais (no máximo %1 caracteres)").arg(kHistoryLength),
                     kHistoryField);
    const double entrada = RoundQuantity(e.entrada);
    const double saida = RoundQuantity(e.saida);
    for (const auto &[quantity, field] : {std::pair{entrada, kEntryField}, std::pair{saida, kExitField}}) {
        if (quantity < 0.0)
            RefuseFigure(QStringLiteral("Entrada e saída não podem ser negativas"), field);
        // Written "not in range" so that a value that is no number is refused too.
        if (!(quantity <= kMaxLedgerQuantity))
            RefuseFigure(QStringLiteral("Quantidade inválida (informe de 0 a 999999999999,999)"), field);
    }
    QVector<rowcheck::Change> changes;
    rowcheck::ChangeIf(changes, e.date != e.read.date, "data", e.date);
    rowcheck::ChangeIf(changes, e.history != e.read.history, "historico", e.history);
    rowcheck::ChangeIf(changes, entrada != e.read.entrada, "entrada", entrada);
    rowcheck::ChangeIf(changes, saida != e.read.saida, "saida", saida);
    fb::RetryOnConflict([&] {
        fb::Transaction tra(att_);
        // The row locked, then read as the list read it: another
        // workstation's change since refuses the correction.
        rowcheck::LockRow(att_, tra, QStringLiteral("estfic"), QStringLiteral("id"), e.id);
        const qint64 rows = fb::FirstRow(att_.execute(QStringLiteral("select count(*) from estfic where id = ?"),
                                                      {e.id}, &tra))
                                .cell(0)
                                .toLongLong();
        if (rows != 1)
            RefuseAffected(rows);
        const StockRow now = MovementById(att_, e.id, &tra);
        if (now.date != e.read.date || now.history != e.read.history || now.entrada != e.read.entrada ||
            now.saida != e.read.saida)
            throw rowcheck::RowChanged(false, rowcheck::ChangedText(QStringLiteral("Este lançamento")));
        rowcheck::WriteColumns(att_, tra, QStringLiteral("estfic"), QStringLiteral("id"), e.id, changes);
        tra.commit();
    });
}

void StockCorrection::Delete(int id) {
    if (id <= 0)
        RefuseNoRow();
    fb::Transaction tra(att_);
    const fb::Result r = att_.execute(QStringLiteral("delete from estfic where id = ?"), {id}, &tra);
    if (r.affected != 1)
        RefuseAffected(r.affected);
    tra.commit();
}

} // namespace catalog
