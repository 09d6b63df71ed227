#pragma once
// The suppliers of FORNECEDOR as the supplier register and the supplier
// search read and write them. Every routine works on the connection it is
// given; each write is one transaction. A rule that stops an operation throws
// party::Refused with the sentence the user sees; database errors reach the
// caller as fb::Error after the rollback.
//
// - A new supplier's code is drawn from the generator FORNECEDOR, which
//   also gives the row's ID, so two workstations never get the same one; a
//   typed code another supplier has is refused in the insert's transaction.
// - A supplier that products, purchases or payables name is never deleted.
#include "catalog/PartyKit.h"
#include "platform/FbClient.h"

#include <QString>
#include <QVector>
#include <optional>

namespace catalog {

// The supplier's texts as the register edits them, in the order of its
// fields after "Codigo". An empty text is stored as null.
struct SupplierData {
    QString nome, endereco, cidade, estado, cep, cnpj, estadual, fone, fax, email, pagina, contato;
};
constexpr int kSupplierTextCount = 12;
// The field `i` (0 = NOME .. 11 = CONTATO) of the data, and its column.
QString &SupplierText(SupplierData &d, int i);
const QString &SupplierText(const SupplierData &d, int i);
const char *SupplierColumn(int i);

struct StoredSupplier {
    int id = 0;
    std::optional<qint64> code;
    SupplierData data;
    QString operador;   // shown, never written here
};

// Every supplier, in the order the rows were made in (ID).
QVector<StoredSupplier> ListSuppliers(fb::Attachment &att);
// The ID of the supplier with the code (the first made); 0 when none.
int FindSupplierId(fb::Attachment &att, qint64 code);
// Draws a new code (see party::DrawCode).
qint64 DrawSupplierCode(fb::Attachment &att);

// Inserts a supplier; `drawn` when the code came from DrawSupplierCode (the
// code is then the row's ID). Answers the new row's ID.
int InsertSupplier(fb::Attachment &att, qint64 code, bool drawn, const SupplierData &data);
// Writes the fields of the supplier with that ID that differ from `read`
// (the supplier as the window read it), once its row is locked and found
// still as read. Refused: Gone when it was deleted at another workstation;
// rowcheck::RowChanged when another workstation changed it since it was
// read. Nothing is written then.
void UpdateSupplier(fb::Attachment &att, int id, const SupplierData &read, const SupplierData &data);
// Deletes the supplier with that ID unless its code has history.
void DeleteSupplier(fb::Attachment &att, int id, std::optional<qint64> code);

// A supplier as the supplier search lists it.
struct FoundSupplier {
    std::optional<qint64> code;   // CODIGO; none when null
    QString nome, endereco, cnpj;
};

// The supplier search: the first suppliers by name on opening, and up to
// kFoundSuppliers whose name holds the text ("%" and "_" stand for
// themselves).
constexpr int kFirstSuppliers = 20;
constexpr int kFoundSuppliers = 25;
QVector<FoundSupplier> FirstSuppliers(fb::Attachment &att);
QVector<FoundSupplier> FindSuppliers(fb::Attachment &att, const QString &text);

} // namespace catalog
