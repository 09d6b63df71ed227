/*
 * Reads and saves the single EMPRESA row that holds the company's identity. kColumns and Texts
 * list the seven columns and the matching CompanyIdentity fields in one order, so a loop index
 * pairs a column name with its text. ReadCompanyOn reads on an optional transaction. SaveCompany
 * uses that to reread the row inside its own locked transaction and compare it with what the
 * window read, then updates the changed columns or inserts the row when there is none.
 */
#include "catalog/CompanyStore.h"

#include "catalog/PartyKit.h"
#include "platform/FbReads.h"
#include "platform/Retry.h"
#include "shell/RowCheck.h"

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

namespace {

std::optional<CompanyIdentity> ReadCompanyOn(fb::Attachment &att, fb::Transaction *tra) {
    const fb::Result r = fb::Read(
        att, QStringLiteral("select first 1 EMPRESA, ENDERECO, CIDADE, ESTADO, CNPJ, IESTADUAL, FAX from EMPRESA"), {},
        tra);
    if (r.rows.isEmpty())
        return std::nullopt;
    CompanyIdentity c;
    const auto texts = Texts(c);
    for (int i = 0; i < 7; ++i)
        *texts[i] = r.rows[0][i].toString();
    return c;
}

} // namespace

std::optional<CompanyIdentity> ReadCompany(fb::Attachment &att) { return ReadCompanyOn(att, nullptr); }

void SaveCompany(fb::Attachment &att, const std::optional<CompanyIdentity> &read, const CompanyIdentity &company) {
    CompanyIdentity c = company;
    CompanyIdentity before = read.value_or(CompanyIdentity{});
    const auto texts = Texts(c);
    const auto readTexts = Texts(before);
    QStringList sets, names, marks;
    QVariantList params, all;
    for (int i = 0; i < 7; ++i) {
        // An empty text is bound as a null. Read back, a null gives an empty QString, so the
        // comparison with `read` treats an empty text and a null alike.
        const QVariant value = texts[i]->isEmpty() ? QVariant() : QVariant(*texts[i]);
        names << QLatin1String(kColumns[i]);
        marks << QStringLiteral("?");
        all << value;
        // Without a read row every column counts as changed. With one, only the texts that differ
        // go into the update: read CIDADE "X" and typed "" gives CIDADE = ? bound to a null.
        if (!read || *texts[i] != *readTexts[i]) {
            sets << names.last() + QStringLiteral(" = ?");
            params << value;
        }
    }
    fb::RetryOnConflict([&] {
        fb::Transaction tra(att);
        // The one row locked (a write that changes nothing), then read as
        // the window read it: another workstation's change since refuses
        // the save.
        const bool there =
            att.execute(QStringLiteral("update EMPRESA set EMPRESA = EMPRESA"), {}, &tra).affected > 0;
        const std::optional<CompanyIdentity> now = there ? ReadCompanyOn(att, &tra) : std::nullopt;
        // Refused when the row appeared or vanished since the read, and when any of its seven
        // texts differs from what was read.
        if (now.has_value() != read.has_value() || (now && !(*now == *read)))
            throw rowcheck::RowChanged(false, rowcheck::ChangedText(QStringLiteral("O cadastro da empresa")));
        if (!now)
            att.execute(QStringLiteral("insert into EMPRESA (%1) values (%2)")
                            .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                        all, &tra);
        else if (!sets.isEmpty())
            att.execute(QStringLiteral("update EMPRESA set %1").arg(sets.join(QStringLiteral(", "))), params, &tra);
        tra.commit();
    });
}

} // namespace catalog
