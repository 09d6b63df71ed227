/*
 * Reads cost centres, the open cash period and a period's expenses, and writes shop expense rows
 * in DESPLOJA. RecordExpense checks the cash period, description and amount before touching the
 * database. It then inserts a new row with an id from the DESPESAS generator, or hands a
 * correction to Correct. Correct locks the row and compares it with what the window read before
 * updating. The delete functions each commit one transaction. VoucherPages and VoucherRows build a
 * one-record voucher report from the window's field text.
 */
#include "finance/ShopExpenses.h"

#include "finance/CashBook.h"

#include "platform/NumberText.h"
#include "platform/Retry.h"
#include "platform/Rows.h"
#include "reportkit/ReportText.h"
#include "shell/RowCheck.h"

#include <QStringList>

namespace finance {

std::vector<CostCentre> CostCentres(fb::Attachment &att) {
    const fb::Result r =
        reports::ReadRows(att, QStringLiteral("select codigo, nome from centrocusto order by codigo"));
    std::vector<CostCentre> out;
    for (int i = 0; i < r.rows.size(); ++i)
        out.push_back({fb::Row(r, i).integer(0), fb::Row(r, i).text(1)});
    return out;
}

QString CostCentreEntry(const CostCentre &centre) {
    return QString::number(centre.code).rightJustified(3, u'0') + QStringLiteral("  ") + centre.name;
}

// Reads back what CostCentreEntry wrote: "007  FRETE" gives 7. Text whose first three characters
// are not a number gives a null QVariant.
QVariant CostCentreCode(const QString &entry) {
    bool ok = false;
    const int code = entry.left(3).toInt(&ok);
    return ok ? QVariant(code) : QVariant();
}

// Takes whatever row comes first, with no ordering. An empty table means no open cash period and
// answers 0.
int OpenCashNumber(fb::Attachment &att) {
    const fb::Result r = reports::ReadRows(att, QStringLiteral("select first 1 caixa from contcaixa"));
    return r.rows.isEmpty() ? 0 : fb::FirstRow(r).integer(0);
}

std::vector<Expense> ExpenseList(fb::Attachment &att, int cashNumber) {
    const fb::Result r = reports::ReadRows(
        att, QStringLiteral("select id, data, historico, valor from desploja where caixa = ? order by id"),
        {cashNumber});
    std::vector<Expense> out;
    out.reserve(r.rows.size());
    for (int i = 0; i < r.rows.size(); ++i) {
        const fb::Row row(r, i);
        out.push_back({row.integer(0), row.date(1), row.text(2), row.money(3)});
    }
    return out;
}

QString CashClosedText() {
    return QStringLiteral(" caixa fechado... abra primeiro um caixa");
}

QString ExpenseChangedText() { return rowcheck::ChangedText(QStringLiteral("Esta despesa"), true); }

QString ExpenseGoneText() {
    return QStringLiteral("Esta despesa não existe mais: foi excluída em outra estação.\nNada foi gravado.");
}

namespace {

// A correction of the expense `entry.id`: the row locked and found as the
// window showed it (`entry.read`), then what the user changed written.
void Correct(fb::Attachment &att, const ExpenseEntry &entry, const QString &historico) {
    // Only the fields that differ from the row as read go into the update. The lists are built
    // once, outside the retried lambda, so every run writes the same columns.
    QStringList sets;
    QVariantList params;
    if (historico != entry.read.historico) {
        sets << QStringLiteral("historico = ?");
        params << historico;
    }
    if (entry.valor != entry.read.valor) {
        sets << QStringLiteral("valor = ?");
        params << entry.valor.toDouble();
    }
    // The transaction, lock, check and update all sit inside the lambda, so each run works on its
    // own transaction.
    fb::RetryOnConflict([&] {
        fb::Transaction tra(att);
        // When LockRow reports the row missing, an empty Result stands for it, so the check below
        // refuses the correction as a deletion.
        const bool there = rowcheck::LockRow(att, tra, QStringLiteral("desploja"), QStringLiteral("id"), entry.id);
        const fb::Result now =
            there ? att.execute(QStringLiteral("select historico, valor from desploja where id = ?"), {entry.id}, &tra)
                  : fb::Result();
        if (now.rows.isEmpty())
            throw rowcheck::RowChanged(true, ExpenseGoneText());
        const fb::Row row = fb::FirstRow(now);
        // The locked row is compared with the values the window read, not the new ones. A change
        // made elsewhere is refused rather than overwritten.
        if (row.text(0) != entry.read.historico || row.money(1) != entry.read.valor)
            throw rowcheck::RowChanged(false, ExpenseChangedText());
        // With nothing changed, no update runs, but the commit still ends the transaction and
        // releases the lock. Example with both fields changed: "update desploja set historico = ?,
        // valor = ? where id = ?", with the id as the last parameter.
        if (!sets.isEmpty())
            att.execute(QStringLiteral("update desploja set %1 where id = ?").arg(sets.join(QStringLiteral(", "))),
                        params + QVariantList{entry.id}, &tra);
        tra.commit();
    });
}

} // namespace

int RecordExpense(fb::Attachment &att, const ExpenseEntry &entry) {
    if (entry.cashNumber == 0)
        throw ExpenseRefused(ExpenseRefused::Reason::CashClosed, CashClosedText());
    // Only a blank description becomes "*". Any other text is kept untrimmed, and its length,
    // surrounding spaces included, is what is checked: 41 characters are refused.
    const QString historico = entry.historico.trimmed().isEmpty() ? QStringLiteral("*") : entry.historico;
    if (historico.size() > kHistoryLength)
        throw ExpenseRefused(ExpenseRefused::Reason::TooLong,
                             QStringLiteral("O histórico tem mais de %1 caracteres.").arg(kHistoryLength));
    // Zero and negative amounts are refused and point to the field Edit2.
    if (entry.valor <= Money())
        throw ExpenseRefused(ExpenseRefused::Reason::BadAmount, CashAmountErrorText(), QStringLiteral("Edit2"));
    // Corrections pass through the same checks as new expenses, including the open cash period,
    // before Correct runs.
    if (entry.id != 0) {
        Correct(att, entry, historico);
        return entry.id;
    }
    fb::Transaction tra(att);
    int id = 0;
    {
        // The new id is drawn inside the insert's transaction and returned to the caller after the
        // commit.
        id = fb::FirstRow(att.execute(QStringLiteral("select gen_id(despesas, 1) from rdb$database"), {}, &tra))
                 .integer(0);
        att.execute(QStringLiteral("insert into desploja (id, data, caixa, terminal, historico, valor, ccusto) "
                                   "values (?, ?, ?, ?, ?, ?, ?)"),
                    {id, entry.today, entry.cashNumber, entry.terminal, historico, entry.valor.toDouble(),
                     entry.costCentre},
                    &tra);
    }
    tra.commit();
    return id;
}

void DeleteExpense(fb::Attachment &att, int id) {
    if (id == 0)
        return;
    fb::Transaction tra(att);
    att.execute(QStringLiteral("delete from desploja where id = ?"), {id}, &tra);
    tra.commit();
}

// Applies to every cash period and workstation. The count comes from the affected rows of the
// single delete.
int DeleteZeroExpenses(fb::Attachment &att) {
    fb::Transaction tra(att);
    const fb::Result r = att.execute(QStringLiteral("delete from desploja where valor = 0"), {}, &tra);
    tra.commit();
    return int(r.affected);
}

report::Definition VoucherPages(const report::Company &company) {
    using namespace report;
    Definition d;
    d.title = QStringLiteral("COMPROVANTE DE DESPESAS");
    // These column names must match the Field names in the detail band below, which fill from the
    // same row.
    d.columns = {{QStringLiteral("CAIXA"), ColumnType::Integer, QString()},
                 {QStringLiteral("DATA"), ColumnType::Text, QString()},
                 {QStringLiteral("HISTORICO"), ColumnType::Text, QString()},
                 {QStringLiteral("VALOR"), ColumnType::Text, QString()}};
    d.pageHeader = CompanyHeader(d.title, company, QString());
    Font bold;
    bold.bold = true;
    Font mono;
    mono.family = QStringLiteral("Courier New");
    mono.pointSize = 10;
    // One detail band, 70 high, holds the labels, values and a signature line titled "Gerência".
    d.detail = {70,
                {Rule(1), Text({0, 5, 30, 5}, QStringLiteral("Caixa"), Align::Left, bold),
                 Field({32, 5, 40, 5}, QStringLiteral("CAIXA")),
                 Text({0, 12, 30, 5}, QStringLiteral("Data"), Align::Left, bold),
                 Field({32, 12, 40, 5}, QStringLiteral("DATA")),
                 Text({0, 19, 30, 5}, QStringLiteral("Historico"), Align::Left, bold),
                 Field({32, 19, 120, 5}, QStringLiteral("HISTORICO")),
                 Text({0, 26, 30, 5}, QStringLiteral("Valor"), Align::Left, bold),
                 Field({32, 26, 40, 5}, QStringLiteral("VALOR"), Align::Right, mono),
                 HLine(60, 55, 80), Text({60, 57, 80, 5}, QStringLiteral("Gerência"), Align::Center, bold)}};
    return d;
}

report::Rows VoucherRows(int cashNumber, const QString &dateText, const QString &historico,
                         const QString &valorText) {
    // Value text that does not parse prints as 0. Otherwise the amount gets two decimals and is
    // right-aligned in 12 characters for the monospaced VALOR field.
    double valor = 0;
    if (!TryStrToFloat(valorText, &valor))
        valor = 0;
    const QString amount = FormatFloat(QStringLiteral("0.00"), valor).rightJustified(12, u' ');
    return {{cashNumber, dateText, historico, amount}};
}

} // namespace finance
