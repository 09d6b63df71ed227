/*
 * Implements the shared code-table store and the four register stores built on it. Every
 * single-value read goes through Scalar. Each store's Save passes its own columns and values to
 * Write, with its NextCode as the fallback when a proposed code is taken. Each store's Check finds
 * the stored name, then refuses when other rows still refer to the code. Delete runs that Check
 * again on its own transaction before deleting.
 */
#include "catalog/RegisterStores.h"
#include "platform/Retry.h"

#include "platform/FbReads.h"
#include "platform/Rows.h"

#include <QSet>

namespace catalog {

namespace {

// The first column of the first row; null when there is none.
QVariant Scalar(fb::Attachment &att, fb::Transaction *tra, const QString &sql, const QVariantList &params = {}) {
    const fb::Result r = fb::Read(att, sql, params, tra);
    // A row whose first cell is null also answers null, just like no row at all; NextCode relies
    // on this, because max() over an empty table gives one row holding null.
    return r.rows.isEmpty() ? QVariant() : fb::FirstRow(r).cell(0);
}

// QString::arg only pads: 7 becomes "000007", while a seven-digit code keeps all seven digits.
QString SixDigits(qint64 code) { return QStringLiteral("%1").arg(code, 6, 10, QLatin1Char('0')); }

} // namespace

// --- What the stores share ----------------------------------------------------------

qint64 CodeTableStore::NextCode() {
    // Read with no transaction (nullptr), so the answer is not part of any save's transaction;
    // Write's Proposed path handles a code taken in the meantime.
    const QVariant highest = Scalar(att_, nullptr, QStringLiteral("select max(%1) from %2")
                                                       .arg(QLatin1String(codeColumn_), QLatin1String(table_)));
    // Codes 3, 8 and 5 give 9, and gaps are never reused; an empty table gives a null max, hence
    // 1.
    return highest.isNull() ? 1 : fb::IntOf(highest) + qint64(1);
}

std::optional<QString> CodeTableStore::StoredName(fb::Transaction *tra, qint64 code) {
    // coalesce turns a present row with a null NOME into '', so nullopt can only mean that no row
    // has the code.
    const QVariant stored = Scalar(att_, tra, QStringLiteral("select first 1 coalesce(NOME, '') from %1 where %2 = ?")
                                                  .arg(QLatin1String(table_), QLatin1String(codeColumn_)),
                                   {code});
    if (stored.isNull())
        return std::nullopt;
    return fb::TextOf(stored).trimmed();
}

bool CodeTableStore::Any(fb::Transaction *tra, const QString &sql, const QVariant &value) {
    // The statements passed here select "first 1 1", so a found row yields 1, which is never null.
    return !Scalar(att_, tra, sql, {value}).isNull();
}

qint64 CodeTableStore::Write(qint64 code, const QStringList &columns, const QVariantList &values, bool firstOnly,
                             const rowcheck::SaveAs &as, const std::function<qint64()> &next) {
    using Kind = rowcheck::SaveAs::Kind;
    const QString table = QLatin1String(table_);
    const QString codeColumn = QLatin1String(codeColumn_);
    // The whole body, transaction included, is the lambda, so every run works inside its own
    // transaction, and every read inside goes through &tra.
    return fb::RetryOnConflict([&]() -> qint64 {
        fb::Transaction tra(att_);
        // The Shown path writes only the listed columns of row as.id and never the code column, so
        // the code passed in is returned unchanged.
        if (as.kind == Kind::Shown) {
            // Compared: the columns written that the list read; written:
            // those whose value the user changed.
            rowcheck::ReadRow read;
            QVector<rowcheck::Change> changes;
            for (int i = 0; i < columns.size(); ++i) {
                const QVariant before = as.read.value(columns[i]);
                // An invalid value means the list did not read that column: it is not compared,
                // and it is always written. Example: read NOME "A", ATIVO "S", and the user sets
                // ATIVO to "N"; both columns are compared and only ATIVO is written.
                if (before.isValid()) {
                    read.columns << columns[i];
                    read.values << before;
                }
                if (!before.isValid() || !rowcheck::SameValue(before, values[i]))
                    changes.push_back({columns[i], values[i]});
            }
            // The row is looked up by ID rather than by code, so the update lands on the row the
            // list showed even if other rows share its code.
            rowcheck::WriteChanged(att_, tra, table, QStringLiteral("ID"), as.id, read, changes,
                                   {rowcheck::RegisterChangedText(), rowcheck::RegisterGoneText()});
            tra.commit();
            return code;
        }
        // Looks up the first row's ID inside tra, so later statements see the transaction's own
        // view.
        const auto firstId = [&](qint64 c) {
            return Scalar(att_, &tra, QStringLiteral("select first 1 ID from %1 where %2 = ?").arg(table, codeColumn), {c});
        };
        qint64 target = code;
        QVariant id = firstId(target);
        // For New, any existing row with the code refuses the save before anything is written.
        if (as.kind == Kind::New && !id.isNull())
            throw rowcheck::RowChanged(false, rowcheck::CodeTakenText(QString::number(code)));
        // Another workstation's new row took the proposed code: the next one.
        for (int attempt = 0; as.kind == Kind::Proposed && !id.isNull(); ++attempt) {
            // At most 100 further codes are tried, and a missing next() refuses at once. The
            // message names the code first proposed, not the last one tried. Example: 12 is taken
            // and next() answers 13, which is free, so the row goes in at 13.
            if (attempt == 100 || !next)
                throw rowcheck::RowChanged(false, rowcheck::CodeTakenText(QString::number(code)));
            target = next();
            id = firstId(target);
        }
        QStringList sets;
        for (const QString &column : columns)
            sets << column + QStringLiteral(" = ?");
        // Typed with no row and Proposed with a free target both insert here. The parameters line
        // up as target for the code column, then one value per column; the ID comes from GEN_ID on
        // the store's generator.
        if (id.isNull()) {
            QStringList marks{QStringLiteral("GEN_ID(%1, 1)").arg(QLatin1String(generator_)), QStringLiteral("?")};
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            att_.execute(QStringLiteral("insert into %1 (ID, %2, %3) values (%4)")
                             .arg(table, codeColumn, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                         QVariantList{target} + values, &tra);
        } else if (firstOnly) {
            // Only the first row found is updated, by its ID, and its code is written again. The
            // parameter order is target, the values, then the ID.
            att_.execute(QStringLiteral("update %1 set %2 = ?, %3 where ID = ?")
                             .arg(table, codeColumn, sets.join(QStringLiteral(", "))),
                         QVariantList{target} + values + QVariantList{id}, &tra);
        } else {
            // Every row with the code is updated, since nothing in the database keeps codes
            // unique.
            att_.execute(
                QStringLiteral("update %1 set %2 where %3 = ?").arg(table, sets.join(QStringLiteral(", ")), codeColumn),
                values + QVariantList{target}, &tra);
        }
        tra.commit();
        // This differs from `code` only when a Proposed code was found taken and next() supplied
        // another.
        return target;
    });
}

void CodeTableStore::Delete(qint64 code) {
    fb::Transaction tra(att_);
    // Check runs on the same transaction as the delete, so a refusal throws before the delete and
    // the commit.
    Check(&tra, code);
    // Deletes every row with the code, not only the first.
    att_.execute(QStringLiteral("delete from %1 where %2 = ?").arg(QLatin1String(table_), QLatin1String(codeColumn_)),
                 {code}, &tra);
    tra.commit();
}

// --- Product groups --------------------------------------------------------------

QString GroupStore::ListSql() {
    return QStringLiteral("select ID, CODIGO, NOME, ATIVO from TIPOS order by NOME, CODIGO");
}

qint64 GroupStore::Save(const Group &group, const rowcheck::SaveAs &as) {
    // The name is cut to 20 characters, and the active flag is stored as "S" or "N".
    return Write(group.code, {QStringLiteral("NOME"), QStringLiteral("ATIVO")},
                 {group.name.left(kNameLength), group.active ? QStringLiteral("S") : QStringLiteral("N")}, false, as,
                 [this] { return NextCode(); });
}

QString GroupStore::Check(fb::Transaction *tra, qint64 code) {
    const std::optional<QString> name = StoredName(tra, code);
    if (!name)
        throw Refused(Refused::Reason::NotFound,
                      QStringLiteral("A categoria %1 não está cadastrada.").arg(SixDigits(code)));
    const bool hasProducts = Any(tra, QStringLiteral("select first 1 1 from PRODUTOS where CLASSE = ?"), code);
    const bool hasComplements =
        hasProducts || Any(tra, QStringLiteral("select first 1 1 from COMPLEMENTO where GRUPO = ?"), code);
    if (hasProducts || hasComplements)
        throw Refused(Refused::Reason::InUse,
                      QStringLiteral("A categoria %1 - %2 não pode ser excluída:\nainda há %3 nesta categoria.")
                          .arg(SixDigits(code), *name,
                               hasProducts ? QStringLiteral("produtos") : QStringLiteral("complementos")));
    return *name;
}

// --- Paid complements ------------------------------------------------------------

QString ComplementStore::ListSql() {
    // The group's name beside each complement, looked up by its code.
    return QStringLiteral("select C.ID, C.CODIGO, C.NOME, C.GRUPO, C.VALOR,"
                          " (select first 1 T.NOME from TIPOS T where T.CODIGO = C.GRUPO) as CATEGORIA"
                          " from COMPLEMENTO C order by C.CODIGO");
}

QVector<GroupChoice> ComplementStore::Groups() {
    // Read with no transaction. Groups with a null code are left out, since they could not be
    // chosen by code.
    const fb::Result r =
        fb::Read(att_, QStringLiteral("select CODIGO, NOME from TIPOS where CODIGO is not null order by CODIGO"));
    QVector<GroupChoice> out;
    for (int i = 0; i < r.rows.size(); ++i) {
        const fb::Row row(r, i);
        out.push_back({row.integer(0), row.text(1)});
    }
    return out;
}

qint64 ComplementStore::Save(const Complement &c, const rowcheck::SaveAs &as) {
    // The price is bound as a double taken from Money.
    return Write(c.code, {QStringLiteral("NOME"), QStringLiteral("GRUPO"), QStringLiteral("VALOR")},
                 {c.name.left(kNameLength), c.group, c.price.toDouble()}, false, as, [this] { return NextCode(); });
}

QString ComplementStore::Check(fb::Transaction *tra, qint64 code) {
    const std::optional<QString> name = StoredName(tra, code);
    if (!name)
        throw Refused(Refused::Reason::NotFound,
                      QStringLiteral("O complemento %1 não está cadastrado.").arg(SixDigits(code)));
    return *name;
}

// --- Payment forms ---------------------------------------------------------------

QString PaymentFormStore::ListSql() {
    return QStringLiteral("select ID, CD, NOME, BX, DAV from FORMAPAGA order by CD");
}

QString PaymentFormStore::TwoDigits(qint64 code) {
    // Gives 7 as "07"; 100 keeps all three digits.
    return QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
}

std::optional<PaymentForm> PaymentFormStore::Find(qint64 code) {
    // Only the first row with the code is read, whatever number of rows share it.
    const fb::Result r = fb::Read(att_, QStringLiteral("select first 1 NOME, BX, DAV from FORMAPAGA where CD = ?"), {code});
    if (r.rows.isEmpty())
        return std::nullopt;
    const fb::Row row = fb::FirstRow(r);
    return PaymentForm{code, row.text(0), row.text(1), row.text(2)};
}

qint64 PaymentFormStore::NextCode() {
    const qint64 next = CodeTableStore::NextCode();
    // Example: highest 41 gives 42. An empty table gives 1, which is in range. Highest 99 gives
    // 100, which falls through to the scan below.
    if (next >= kLowestCode && next <= kHighestCode)
        return next;
    // Past 99: the first free code, if any is left.
    const fb::Result used = fb::Read(
        att_, QStringLiteral("select distinct CD from FORMAPAGA where CD between ? and ?"), {kLowestCode, kHighestCode});
    QSet<qint64> taken;
    for (int i = 0; i < used.rows.size(); ++i)
        taken.insert(fb::Row(used, i).integer(0));
    for (qint64 c = kLowestCode; c <= kHighestCode; ++c)
        if (!taken.contains(c))
            return c;
    throw Refused(Refused::Reason::NoFreeCode, QStringLiteral("Todos os códigos de 01 a 99 já estão em uso."));
}

qint64 PaymentFormStore::Save(const PaymentForm &form, const rowcheck::SaveAs &as) {
    // BX and DAV are cut to one character each.
    return Write(form.code, {QStringLiteral("NOME"), QStringLiteral("BX"), QStringLiteral("DAV")},
                 {form.name.left(kNameLength), form.bx.left(1), form.dav.left(1)}, false, as,
                 [this] { return NextCode(); });
}

QString PaymentFormStore::Check(fb::Transaction *tra, qint64 code) {
    const std::optional<QString> name = StoredName(tra, code);
    if (!name)
        throw Refused(Refused::Reason::NotFound,
                      QStringLiteral("A forma de pagamento %1 não está cadastrada.").arg(TwoDigits(code)));
    const QString named = TwoDigits(code) + QStringLiteral(" - ") + *name;
    // This test comes after the existence check, so a missing code 1 is answered with NotFound,
    // not Reserved.
    if (code == kCashCode)
        throw Refused(Refused::Reason::Reserved, QStringLiteral("A forma de pagamento %1 é reservada pelo sistema "
                                                                "(Dinheiro)\ne não pode ser excluída.")
                                                     .arg(named));
    // Payment lines begin with the form's code in two digits; "starting
    // with" is answered from the index on DUPLICATA.
    if (Any(tra, QStringLiteral("select first 1 1 from RECARQ where DUPLICATA starting with ?"), TwoDigits(code)))
        throw Refused(Refused::Reason::HasHistory,
                      QStringLiteral("A forma de pagamento %1 já foi usada em pagamentos\ne não pode ser excluída.")
                          .arg(named));
    return named;
}

// --- Cost centres ----------------------------------------------------------------

QString CostCentreStore::ListSql() {
    return QStringLiteral("select ID, CODIGO, NOME from CENTROCUSTO order by CODIGO");
}

qint64 CostCentreStore::Save(const CostCentre &centre, const rowcheck::SaveAs &as) {
    // The name is trimmed before it is cut. firstOnly makes a Typed save touch only the first row
    // with the code.
    return Write(centre.code, {QStringLiteral("NOME")}, {centre.name.trimmed().left(kNameLength)}, true, as,
                 [this] { return NextCode(); });
}

QString CostCentreStore::Check(fb::Transaction *tra, qint64 code) {
    const std::optional<QString> name = StoredName(tra, code);
    if (!name)
        throw Refused(Refused::Reason::NotFound,
                      QStringLiteral("O centro de custo %1 não está cadastrado.").arg(code));
    const QString named = QString::number(code) + QStringLiteral(" - ") + *name;
    // Only shop expenses name a cost centre: ESTFIC has a CCUSTO column too,
    // but no operation of the program writes it, so it is not looked at.
    if (Any(tra, QStringLiteral("select first 1 1 from DESPLOJA where CCUSTO = ?"), code))
        throw Refused(Refused::Reason::HasHistory,
                      QStringLiteral("O centro de custo %1 já tem lançamentos\ne não pode ser excluído.").arg(named));
    return named;
}

} // namespace catalog
