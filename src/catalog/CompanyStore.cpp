#include "catalog/CompanyStore.h"

#include "catalog/PartyKit.h"

#include <QStringList>
#include <array>

namespace catalog {

namespace {

const char *const kColumns[] = {"EMPRESA", "ENDERECO", "CIDADE", "ESTADO", "CNPJ", "IESTADUAL", "FAX"};

// The texts in the order of kColumns.
std::array<QString *, 7> Texts(CompanyIdentity &c) {
    return {&c.empresa, &c.endereco, &c.cidade, &c.estado, &c.cnpj, &c.iestadual, &c.fax};
}

} // namespace

std::optional<CompanyIdentity> ReadCompany(fb::Attachment &att) {
    const fb::Result r = fb::Read(
        att, QStringLiteral("select first 1 EMPRESA, ENDERECO, CIDADE, ESTADO, CNPJ, IESTADUAL, FAX from EMPRESA"));
    if (r.rows.isEmpty())
        return std::nullopt;
    CompanyIdentity c;
    const auto texts = Texts(c);
    for (int i = 0; i < 7; ++i)
        *texts[i] = r.rows[0][i].toString();
    return c;
}

void SaveCompany(fb::Attachment &att, const CompanyIdentity &company) {
    CompanyIdentity c = company;
    const auto texts = Texts(c);
    QStringList sets, names, marks;
    QVariantList params;
    for (int i = 0; i < 7; ++i) {
        names << QLatin1String(kColumns[i]);
        sets << names.last() + QStringLiteral(" = ?");
        marks << QStringLiteral("?");
        params << (texts[i]->isEmpty() ? QVariant() : QVariant(*texts[i]));
    }
    fb::Transaction tra(att);
    if (att.execute(QStringLiteral("update EMPRESA set %1").arg(sets.join(QStringLiteral(", "))), params, &tra)
            .affected == 0)
        att.execute(QStringLiteral("insert into EMPRESA (%1) values (%2)")
                        .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                    params, &tra);
    tra.commit();
}

} // namespace catalog
