#include "catalog/RegisterStores.h"
#include "platform/FbReads.h"

#include <QSet>

namespace catalog {

namespace {

// The first column of the first row; null when there is none.
QVariant Scalar(fb::Attachment &att, fb::Transaction *tra, const QString &sql, const QVariantList &params = {}) {
    const fb::Result r = att.execute(sql, params, tra);
    if (r.rows.isEmpty() || r.rows[0].isEmpty())
        return QVariant();
    return r.rows[0][0];
}

bool Any(fb::Attachment &att, fb::Transaction *tra, const QString &sql, const QVariantList &params) {
    return !Scalar(att, tra, sql, params).isNull();
}

qint64 HighestPlusOne(fb::Attachment &att, const QString &sql) {
    const QVariant highest = Scalar(att, nullptr, sql);
    return highest.isNull() ? 1 : highest.toLongLong() + 1;
}

QString SixDigits(qint64 code) { return QStringLiteral("%1").arg(code, 6, 10, QLatin1Char('0')); }

} // namespace

// --- Product groups --------------------------------------------------------------

QString GroupStore::ListSql() {
    return QStringLiteral("select ID, CODIGO, NOME, ATIVO from TIPOS order by NOME, CODIGO");
}

qint64 GroupStore::NextCode() { return HighestPlusOne(att_, QStringLiteral("select max(CODIGO) from TIPOS")); }

void GroupStore::Save(const Group &group) {
    const QString name = group.name.left(kNameLength);
    const QString active = group.active ? QStringLiteral("S") : QStringLiteral("N");
    fb::Transaction tra(att_);
    if (Any(att_, &tra, QStringLiteral("select first 1 ID from TIPOS where CODIGO = ?"), {group.code}))
        att_.execute(QStringLiteral("update TIPOS set NOME = ?, ATIVO = ? where CODIGO = ?"),
                     {name, active, group.code}, &tra);
    else
        att_.execute(QStringLiteral("insert into TIPOS (ID, CODIGO, NOME, ATIVO) values (GEN_ID(OUTROS, 1), ?, ?, ?)"),
                     {group.code, name, active}, &tra);
    tra.commit();
}

namespace {

QString CheckGroup(fb::Attachment &att, fb::Transaction *tra, qint64 code) {
    const QVariant stored =
        Scalar(att, tra, QStringLiteral("select first 1 coalesce(NOME, '') from TIPOS where CODIGO = ?"), {code});
    if (stored.isNull())
        throw Refused(Refused::Reason::NotFound,
                      QStringLiteral("A categoria %1 não está cadastrada.").arg(SixDigits(code)));
    const QString name = stored.toString().trimmed();
    const bool hasProducts = Any(att, tra, QStringLiteral("select first 1 1 from PRODUTOS where CLASSE = ?"), {code});
    const bool hasComplements =
        hasProducts || Any(att, tra, QStringLiteral("select first 1 1 from COMPLEMENTO where GRUPO = ?"), {code});
    if (hasProducts || hasComplements)
        throw Refused(Refused::Reason::InUse,
                      QStringLiteral("A categoria %1 - %2 não pode ser excluída:\nainda há %3 nesta categoria.")
                          .arg(SixDigits(code), name,
                               hasProducts ? QStringLiteral("produtos") : QStringLiteral("complementos")));
    return name;
}

} // namespace

QString GroupStore::CheckDelete(qint64 code) { return CheckGroup(att_, nullptr, code); }

void GroupStore::Delete(qint64 code) {
    fb::Transaction tra(att_);
    CheckGroup(att_, &tra, code);
    att_.execute(QStringLiteral("delete from TIPOS where CODIGO = ?"), {code}, &tra);
    tra.commit();
}

// --- Paid complements ------------------------------------------------------------

QString ComplementStore::ListSql() {
    // The group's name beside each complement, looked up by its code.
    return QStringLiteral("select C.ID, C.CODIGO, C.NOME, C.GRUPO, C.VALOR,"
                          " (select first 1 T.NOME from TIPOS T where T.CODIGO = C.GRUPO) as CATEGORIA"
                          " from COMPLEMENTO C order by C.CODIGO");
}

QVector<GroupChoice> ComplementStore::Groups() {
    const fb::Result r =
        fb::Read(att_, QStringLiteral("select CODIGO, NOME from TIPOS where CODIGO is not null order by CODIGO"));
    QVector<GroupChoice> out;
    for (const auto &row : r.rows)
        out.push_back({row[0].toLongLong(), row[1].toString()});
    return out;
}

qint64 ComplementStore::NextCode() {
    return HighestPlusOne(att_, QStringLiteral("select max(CODIGO) from COMPLEMENTO"));
}

void ComplementStore::Save(const Complement &c) {
    const QString name = c.name.left(kNameLength);
    const double price = c.price.toDouble();
    fb::Transaction tra(att_);
    if (Any(att_, &tra, QStringLiteral("select first 1 ID from COMPLEMENTO where CODIGO = ?"), {c.code}))
        att_.execute(QStringLiteral("update COMPLEMENTO set NOME = ?, GRUPO = ?, VALOR = ? where CODIGO = ?"),
                     {name, c.group, price, c.code}, &tra);
    else
        att_.execute(QStringLiteral("insert into COMPLEMENTO (ID, CODIGO, NOME, GRUPO, VALOR)"
                                    " values (GEN_ID(OUTROS, 1), ?, ?, ?, ?)"),
                     {c.code, name, c.group, price}, &tra);
    tra.commit();
}

namespace {

QString CheckComplement(fb::Attachment &att, fb::Transaction *tra, qint64 code) {
    const QVariant found = Scalar(
        att, tra, QStringLiteral("select first 1 coalesce(NOME, '') from COMPLEMENTO where CODIGO = ?"), {code});
    if (found.isNull())
        throw Refused(Refused::Reason::NotFound,
                      QStringLiteral("O complemento %1 não está cadastrado.").arg(SixDigits(code)));
    return found.toString().trimmed();
}

} // namespace

QString ComplementStore::CheckDelete(qint64 code) { return CheckComplement(att_, nullptr, code); }

void ComplementStore::Delete(qint64 code) {
    fb::Transaction tra(att_);
    CheckComplement(att_, &tra, code);
    att_.execute(QStringLiteral("delete from COMPLEMENTO where CODIGO = ?"), {code}, &tra);
    tra.commit();
}

// --- Payment forms ---------------------------------------------------------------

QString PaymentFormStore::ListSql() {
    return QStringLiteral("select ID, CD, NOME, BX, DAV from FORMAPAGA order by CD");
}

QString PaymentFormStore::TwoDigits(qint64 code) {
    return QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
}

std::optional<PaymentForm> PaymentFormStore::Find(qint64 code) {
    const fb::Result r = fb::Read(att_, QStringLiteral("select first 1 NOME, BX, DAV from FORMAPAGA where CD = ?"), {code});
    if (r.rows.isEmpty())
        return std::nullopt;
    return PaymentForm{code, r.rows[0][0].toString(), r.rows[0][1].toString(), r.rows[0][2].toString()};
}

qint64 PaymentFormStore::NextCode() {
    const qint64 next = HighestPlusOne(att_, QStringLiteral("select max(CD) from FORMAPAGA"));
    if (next >= kLowestCode && next <= kHighestCode)
        return next;
    // Past 99: the first free code, if any is left.
    const fb::Result used = fb::Read(att_, 
        QStringLiteral("select distinct CD from FORMAPAGA where CD between ? and ?"), {kLowestCode, kHighestCode});
    QSet<qint64> taken;
    for (const auto &row : used.rows)
        taken.insert(row[0].toLongLong());
    for (qint64 c = kLowestCode; c <= kHighestCode; ++c)
        if (!taken.contains(c))
            return c;
    throw Refused(Refused::Reason::NoFreeCode, QStringLiteral("Todos os códigos de 01 a 99 já estão em uso."));
}

void PaymentFormStore::Save(const PaymentForm &form) {
    const QString name = form.name.left(kNameLength);
    const QString bx = form.bx.left(1);
    const QString dav = form.dav.left(1);
    fb::Transaction tra(att_);
    if (Any(att_, &tra, QStringLiteral("select first 1 ID from FORMAPAGA where CD = ?"), {form.code}))
        att_.execute(QStringLiteral("update FORMAPAGA set NOME = ?, BX = ?, DAV = ? where CD = ?"),
                     {name, bx, dav, form.code}, &tra);
    else
        att_.execute(
            QStringLiteral("insert into FORMAPAGA (ID, CD, NOME, DAV, BX) values (GEN_ID(FORMAPAGA, 1), ?, ?, ?, ?)"),
            {form.code, name, dav, bx}, &tra);
    tra.commit();
}

QString PaymentFormStore::Check(fb::Transaction *tra, qint64 code) {
    const QVariant stored = Scalar(
        att_, tra, QStringLiteral("select first 1 coalesce(NOME, '') from FORMAPAGA where CD = ?"), {code});
    if (stored.isNull())
        throw Refused(Refused::Reason::NotFound,
                      QStringLiteral("A forma de pagamento %1 não está cadastrada.").arg(TwoDigits(code)));
    const QString named = TwoDigits(code) + QStringLiteral(" - ") + stored.toString().trimmed();
    if (code == kCashCode)
        throw Refused(Refused::Reason::Reserved, QStringLiteral("A forma de pagamento %1 é reservada pelo sistema "
                                                                "(Dinheiro)\ne não pode ser excluída.")
                                                     .arg(named));
    // Payment lines begin with the form's code in two digits; "starting
    // with" is answered from the index on DUPLICATA.
    if (Any(att_, tra, QStringLiteral("select first 1 1 from RECARQ where DUPLICATA starting with ?"),
            {TwoDigits(code)}))
        throw Refused(Refused::Reason::HasHistory,
                      QStringLiteral("A forma de pagamento %1 já foi usada em pagamentos\ne não pode ser excluída.")
                          .arg(named));
    return named;
}

QString PaymentFormStore::CheckDelete(qint64 code) { return Check(nullptr, code); }

void PaymentFormStore::Delete(qint64 code) {
    fb::Transaction tra(att_);
    Check(&tra, code);
    att_.execute(QStringLiteral("delete from FORMAPAGA where CD = ?"), {code}, &tra);
    tra.commit();
}

// --- Cost centres ----------------------------------------------------------------

QString CostCentreStore::ListSql() {
    return QStringLiteral("select ID, CODIGO, NOME from CENTROCUSTO order by CODIGO");
}

qint64 CostCentreStore::NextCode() {
    return HighestPlusOne(att_, QStringLiteral("select max(CODIGO) from CENTROCUSTO"));
}

void CostCentreStore::Save(const CostCentre &centre) {
    const QString name = centre.name.trimmed().left(kNameLength);
    fb::Transaction tra(att_);
    const QVariant id =
        Scalar(att_, &tra, QStringLiteral("select first 1 ID from CENTROCUSTO where CODIGO = ?"), {centre.code});
    if (id.isNull())
        att_.execute(QStringLiteral("insert into CENTROCUSTO (ID, CODIGO, NOME) values (GEN_ID(CENTROCUSTO, 1), ?, ?)"),
                     {centre.code, name}, &tra);
    else
        att_.execute(QStringLiteral("update CENTROCUSTO set CODIGO = ?, NOME = ? where ID = ?"),
                     {centre.code, name, id}, &tra);
    tra.commit();
}

QString CostCentreStore::Check(fb::Transaction *tra, qint64 code) {
    const QVariant stored = Scalar(
        att_, tra, QStringLiteral("select first 1 coalesce(NOME, '') from CENTROCUSTO where CODIGO = ?"), {code});
    if (stored.isNull())
        throw Refused(Refused::Reason::NotFound,
                      QStringLiteral("O centro de custo %1 não está cadastrado.").arg(code));
    const QString named = QString::number(code) + QStringLiteral(" - ") + stored.toString().trimmed();
    // Only shop expenses name a cost centre: ESTFIC has a CCUSTO column too,
    // but no operation of the program writes it, so it is not looked at.
    if (Any(att_, tra, QStringLiteral("select first 1 1 from DESPLOJA where CCUSTO = ?"), {code}))
        throw Refused(Refused::Reason::HasHistory,
                      QStringLiteral("O centro de custo %1 já tem lançamentos\ne não pode ser excluído.").arg(named));
    return named;
}

QString CostCentreStore::CheckDelete(qint64 code) { return Check(nullptr, code); }

void CostCentreStore::Delete(qint64 code) {
    fb::Transaction tra(att_);
    Check(&tra, code);
    att_.execute(QStringLiteral("delete from CENTROCUSTO where CODIGO = ?"), {code}, &tra);
    tra.commit();
}

} // namespace catalog
