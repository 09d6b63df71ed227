/*
 * Reads and writes compositions: PRODUTOS rows with COMPOSICAO 'S', and their parts as KITPROD
 * rows tied by code. Reads go through fb::Read. Each change opens its own fb::Transaction and
 * commits only after every check and write has passed, so a Refused thrown midway leaves the
 * uncommitted work unstored. Where a product code occurs on several rows, the lowest ID is taken,
 * both when a part's product is looked up and when a composite is found. Save either checks the
 * row against what the window read under a lock, or updates the row by its code.
 */
#include "catalog/KitStore.h"
#include "platform/AnsiText.h"
#include "platform/Retry.h"
#include "shell/RowCheck.h"
#include "platform/FbReads.h"

#include "platform/Money.h"
#include "platform/Rows.h"

#include <cmath>

namespace catalog {

namespace {

// Ledger rows that moved stock or record a sale keep the composite: the
// closing and sales reports read them by its code.
const QString kHistorySql = QStringLiteral(
    "select count(*) from estfic where codigo = ? and (coalesce(entrada, 0) <> 0 or coalesce(saida, 0) <> 0 "
    "or nfiscal is not null or pedido is not null or caixa is not null)");

// With a null transaction the count runs outside any change, as CheckDelete uses it; Delete passes
// its own transaction so the check and the deletions see the same data.
void CheckHistory(fb::Attachment &att, fb::Transaction *tra, const QString &code) {
    const fb::Result r = att.execute(kHistorySql, {code}, tra);
    if (!r.rows.isEmpty() && r.rows[0][0].toLongLong() > 0)
        throw Refused(Refused::Reason::HasHistory,
                      QStringLiteral("A composição %1 tem vendas ou movimento de estoque registrados\n"
                                     "e não pode ser excluída: o histórico seria perdido.")
                          .arg(code));
}

// The product that may become a part: its name, refused when missing or
// itself a composite.
QString PartName(fb::Attachment &att, fb::Transaction *tra, const QString &partCode) {
    // The lowest-ID row with the code is taken, the same row Parts joins to. An empty code is
    // refused as not found, even though the query has already run.
    const fb::Result r = att.execute(
        QStringLiteral("select first 1 nome, composicao from produtos where codigo = ? order by id"), {partCode}, tra);
    if (partCode.isEmpty() || r.rows.isEmpty())
        throw Refused(Refused::Reason::NotFound, QStringLiteral("         Produto não localizado          "));
    if (r.rows[0][1].toString().trimmed() == QLatin1String("S"))
        throw Refused(Refused::Reason::InUse, QStringLiteral("  Esse produtos é uma composição,\n\r"
                                                             " nao usar dentro de uma composição outra  "));
    return r.rows[0][0].toString().trimmed();
}

// Reads the five columns by name, as kCompositeColumns and Save's locked select list them.
Composite CompositeOf(const fb::Row &row) {
    Composite c;
    c.id = row.integer("ID");
    c.code = row.text("CODIGO").trimmed();
    c.name = row.text("NOME").trimmed();
    c.price = row.money("VALOR");
    c.printer = row.text("CLAS").trimmed();
    return c;
}

const QString kCompositeColumns = QStringLiteral("select id, codigo, nome, valor, clas from produtos ");

} // namespace

// Example: " 42 " gives "000042"; "1234567" stays "1234567", because 6 is only a minimum width;
// "-5" and "A12" are not non-negative whole numbers and come back trimmed as typed.
QString KitStore::NormalizedCode(const QString &code) {
    const QString t = code.trimmed();
    bool ok = false;
    const qint64 number = t.toLongLong(&ok);
    return ok && number >= 0 ? QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0')) : t;
}

// Parts whose product is gone are skipped; Parts already gives them a cost of 0.
Money KitStore::CompositeCost(const QVector<KitPart> &parts) {
    Money sum;
    for (const KitPart &p : parts)
        if (p.found)
            sum += p.total();
    return sum;
}

QVector<Composite> KitStore::Composites() {
    const fb::Result r = fb::Read(att_, kCompositeColumns + QStringLiteral("where composicao = 'S' order by codigo, id"));
    QVector<Composite> out;
    for (int i = 0; i < r.rows.size(); ++i)
        out.push_back(CompositeOf(fb::Row(r, i)));
    return out;
}

// When several composite rows share the code, the lowest ID is returned.
std::optional<Composite> KitStore::FindComposite(const QString &code) {
    const fb::Result r = fb::Read(att_, 
        QStringLiteral("select first 1 id, codigo, nome, valor, clas from produtos "
                       "where codigo = ? and composicao = 'S' order by id"),
        {code});
    if (r.rows.isEmpty())
        return std::nullopt;
    return CompositeOf(fb::FirstRow(r));
}

QVector<KitPart> KitStore::Parts(const QString &code) {
    // The part's product by its first row, as the sale writers find it.
    const fb::Result r = fb::Read(att_, 
        QStringLiteral("select k.id, k.codprod, k.nomep, k.quant, p.nome, p.custo, p.id "
                       "from kitprod k left join produtos p on p.id = "
                       "(select first 1 q.id from produtos q where q.codigo = k.codprod order by q.id) "
                       "where k.codigo = ? order by k.id"),
        {code});
    QVector<KitPart> out;
    for (int i = 0; i < r.rows.size(); ++i) {
        const fb::Row row(r, i);
        KitPart p;
        p.id = row.integer(0);
        p.code = row.text(1).trimmed();
        p.storedName = row.text(2).trimmed();
        p.quant = row.number(3);
        // The left join leaves p.id (column 6) null when no product has the part's code; found
        // follows that, and the cost is then 0 rather than whatever the null column reads as.
        p.found = !row.isNull(6);
        p.name = row.text(4).trimmed();
        p.cost = p.found ? row.money(5) : Money();
        out.push_back(p);
    }
    return out;
}

QString KitStore::CheckPart(const QString &partCode) { return PartName(att_, nullptr, partCode); }

void KitStore::AddPart(const QString &kitCode, const QString &partCode, double quant) {
    // The quantity is checked before any transaction is opened; its refusal is thrown with the
    // NotFound reason.
    const QString refusal = figures::QuantityRefusal(quant);
    if (!refusal.isEmpty())
        throw Refused(Refused::Reason::NotFound, refusal);
    fb::Transaction tra(att_);
    // The composite is checked again in the same transaction as the insert, so a part is never
    // added to a composite deleted meanwhile.
    const fb::Result kit = att_.execute(
        QStringLiteral("select count(*) from produtos where codigo = ? and composicao = 'S'"), {kitCode}, &tra);
    if (kit.rows.isEmpty() || kit.rows[0][0].toLongLong() == 0)
        throw Refused(Refused::Reason::Gone,
                      QStringLiteral("A composição %1 não existe mais (excluída em outra estação).").arg(kitCode));
    const QString name = PartName(att_, &tra, partCode);
    att_.execute(QStringLiteral("insert into kitprod (id, codigo, codprod, nomep, quant) "
                                "values (gen_id(kitprod, 1), ?, ?, ?, ?)"),
                 {kitCode, partCode, name.left(kPartNameLength), std::round(quant * 1000.0) / 1000.0}, &tra);
    tra.commit();
}

void KitStore::DeletePart(int id) {
    fb::Transaction tra(att_);
    att_.execute(QStringLiteral("delete from kitprod where id = ?"), {id}, &tra);
    tra.commit();
}

bool KitStore::CodeInUse(const QString &code) {
    const fb::Result r = fb::Read(att_, QStringLiteral("select count(*) from produtos where codigo = ?"), {code});
    return !r.rows.isEmpty() && r.rows[0][0].toLongLong() > 0;
}

// The length is refused before anything is read. The code check and the insert share one
// transaction. Only ID, CODIGO and COMPOSICAO are written here; name, printer and price are left
// for Save.
void KitStore::Create(const QString &code) {
    if (code.isEmpty() || code.size() > kCodeLength)
        throw Refused(Refused::Reason::InUse,
                      QStringLiteral("Código inválido: informe de 1 a %1 caracteres.").arg(kCodeLength));
    fb::Transaction tra(att_);
    const fb::Result r = att_.execute(QStringLiteral("select count(*) from produtos where codigo = ?"), {code}, &tra);
    if (!r.rows.isEmpty() && r.rows[0][0].toLongLong() > 0)
        throw Refused(Refused::Reason::InUse, QStringLiteral("         Codigo Ja Existe, escolha outro..       "));
    att_.execute(QStringLiteral("insert into produtos (id, codigo, composicao) values (gen_id(produtos, 1), ?, 'S')"),
                 {code}, &tra);
    tra.commit();
}

void KitStore::Save(const CompositeEdits &edits) {
    // A blank name is stored as "*", otherwise upper-cased; it is cut to kNameLength only where it
    // is written.
    const QString name = edits.name.trimmed().isEmpty() ? QStringLiteral("*") : ansi::Upper(edits.name.trimmed());
    const QString printer = edits.printer.trimmed();
    if (edits.read.id != 0) {
        const Composite &read = edits.read;
        // The transaction is created inside the lambda, so each run opens its own transaction and
        // reads the row again.
        fb::RetryOnConflict([&] {
            fb::Transaction tra(att_);
            // The lock holds the row from this check until the commit, so no other workstation can
            // change it in between.
            const fb::Result now = att_.execute(
                QStringLiteral("select id, codigo, nome, valor, clas from produtos where id = ? with lock"), {read.id},
                &tra);
            if (now.rows.isEmpty())
                throw Refused(Refused::Reason::Gone,
                              QStringLiteral("A composição %1 não existe mais (excluída em outra estação).").arg(edits.code));
            const Composite stored = CompositeOf(fb::Row(now, 0));
            // Any difference from what the window read refuses the whole save; the uncommitted
            // transaction writes nothing.
            if (stored.name != read.name || stored.price != read.price || stored.printer != read.printer)
                throw rowcheck::RowChanged(false,
                                           rowcheck::ChangedText(QStringLiteral("A composição %1").arg(edits.code), true));
            QStringList sets;
            QVariantList params;
            // The cut name is compared, so a name longer than the column that matches the stored
            // one is not written again. A blank printer never clears CLAS.
            if (name.left(kNameLength) != read.name) {
                sets << QStringLiteral("nome = ?");
                params << name.left(kNameLength);
            }
            if (!printer.isEmpty() && printer != read.printer) {
                sets << QStringLiteral("clas = ?");
                params << printer;
            }
            if (edits.price != read.price) {
                sets << QStringLiteral("valor = ?");
                params << edits.price.toDouble();
            }
            // With no differences no update runs, but the transaction is still committed.
            if (!sets.isEmpty())
                att_.execute(QStringLiteral("update produtos set %1 where id = ?").arg(sets.join(QStringLiteral(", "))),
                             params << read.id, &tra);
            tra.commit();
        });
        return;
    }
    // With no read row given, every composite row with the code is updated, and name and price are
    // always written. Zero rows affected means the composite is gone.
    fb::Transaction tra(att_);
    QVariantList params{name.left(kNameLength)};
    QString sql = QStringLiteral("update produtos set nome = ?");
    if (!printer.isEmpty()) {
        sql += QStringLiteral(", clas = ?");
        params << printer;
    }
    sql += QStringLiteral(", valor = ? where codigo = ? and composicao = 'S'");
    params << edits.price.toDouble() << edits.code;
    const fb::Result r = att_.execute(sql, params, &tra);
    if (r.affected == 0)
        throw Refused(Refused::Reason::Gone,
                      QStringLiteral("A composição %1 não existe mais (excluída em outra estação).").arg(edits.code));
    tra.commit();
}

void KitStore::CheckDelete(const QString &code) { CheckHistory(att_, nullptr, code); }

// The ledger rows, the parts and the composite row are deleted in one transaction, after the
// history check has passed. Only rows with COMPOSICAO 'S' are removed from PRODUTOS.
void KitStore::Delete(const QString &code) {
    fb::Transaction tra(att_);
    // Checked again inside the deletion, in case a sale came in meanwhile.
    CheckHistory(att_, &tra, code);
    // What is left of the ledger are rows that moved nothing.
    att_.execute(QStringLiteral("delete from estfic where codigo = ?"), {code}, &tra);
    att_.execute(QStringLiteral("delete from kitprod where codigo = ?"), {code}, &tra);
    att_.execute(QStringLiteral("delete from produtos where codigo = ? and composicao = 'S'"), {code}, &tra);
    tra.commit();
}

} // namespace catalog
