#pragma once
// The company's identity in the one EMPRESA row: name, address, city,
// state, tax ids and telephone, as "Cadastro da Empresa" reads and writes
// them on the connection it is given. Database errors reach the caller as
// fb::Error; a failed write is rolled back whole.
#include "platform/FbClient.h"

#include <QString>
#include <optional>

namespace catalog {

struct CompanyIdentity {
    QString empresa;     // EMPRESA, the name
    QString endereco;    // ENDERECO
    QString cidade;      // CIDADE
    QString estado;      // ESTADO
    QString cnpj;        // CNPJ
    QString iestadual;   // IESTADUAL
    QString fax;         // FAX, the telephone
    bool operator==(const CompanyIdentity &) const = default;
};

// The row's identity; none when the database has no EMPRESA row.
std::optional<CompanyIdentity> ReadCompany(fb::Attachment &att);
// Writes into the row the texts of `company` that differ from `read` (the
// identity as the window read it; none when there was no row), once the row
// is locked and found still as read; or makes the row when there is none.
// An empty text is stored as null. Refused with rowcheck::RowChanged, nothing
// written, when another workstation changed the identity (or made the row)
// since it was read.
void SaveCompany(fb::Attachment &att, const std::optional<CompanyIdentity> &read, const CompanyIdentity &company);

} // namespace catalog
