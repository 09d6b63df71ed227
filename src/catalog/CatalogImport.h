#pragma once
// The catalogue importer (TFormImporta, "Importar Dav"): brings the product
// catalogue of the GDOOR point-of-sale system, table ESTOQUE of its Firebird
// database, into PRODUTOS, and files the imported products under product
// groups (TIPOS) named by their group text.
//
// The source database is the user's choice (a local file or host:path),
// reached with the user and password typed in the window; nothing of it is
// built in, and the password is never logged nor put into a message.
//
// One ESTOQUE row (CODIGO, DESCRICAO, UND, GRUPO, PRECO_VENDA, PRECO_CUSTO):
//   - CODIGO, a whole number, becomes the product code "000000" (12 ->
//     "000012");
//   - a code not in the catalogue is inserted: NOME the first 39 characters of
//     DESCRICAO, UNIDADE the first 2 of UND, GRUPO the first 19 of GRUPO,
//     CLASSE 1 (until the group pass), VALOR and CUSTO the prices rounded to
//     the cent;
//   - a code already there gets the new NOME, GRUPO and VALOR; its unit, cost
//     and group code stay. The group text is cut to 19 characters here too, so
//     importing the same source again gives the same text (and the same group)
//     as the first time.
// A null DESCRICAO, UND or GRUPO reads as empty text and a null price as 0; a
// null or non-numeric code, or a price that is no number, below zero or
// beyond what a price holds, refuses the row.
//
// Then the group pass, over the imported products alone in code order: a
// product whose group text names a group (TIPOS.NOME) takes that group's
// code as CLASSE; a text no group has makes a new active group, numbered
// after the largest group code there is. A product without group text keeps
// its CLASSE.
//
// Everything is written in ONE transaction of the program's database: a row
// that fails (or any failure after it) rolls back the whole import, and the
// refusal names the source row (its position in the read and its code). The
// source is read in a read-only transaction of its own connection, closed
// before anything is written. Every value is a bound parameter.
//
//     catalog::CatalogImportInput in{QStringLiteral("srv:/dados/DATAGES.FDB"), user, password};
//     catalog::CatalogImportResult r;
//     if (msg::Guarded(window, [&] { r = catalog::ImportCatalog(att, in, [&](int pct) { bar->setValue(pct); }); }))
//         ... r.inserted, r.updated ...
#include "platform/FbClient.h"
#include "shell/Refusal.h"

#include <QString>
#include <functional>
#include <stdexcept>

namespace catalog {

struct CatalogImportInput {
    QString database;  // "path" (a local file) or "host:path"
    QString user;
    QString password;  // never logged or shown
};

struct CatalogImportResult {
    int sourceRows = 0;     // rows read from ESTOQUE
    int inserted = 0;       // new products
    int updated = 0;        // rows that refreshed a product already there
    int groupsCreated = 0;  // new TIPOS rows
};

// An import that did not happen: nothing was written. message() is the
// Portuguese text the window shows as it is.
class ImportRefused : public Refusal {
public:
    enum class Reason {
        NoSource,     // no source database named
        Unreachable,  // the source database could not be opened (a file
                      // missing or no database is told with its path)
        Unreadable,   // its table ESTOQUE could not be read
        BadRow,       // a source row could not be imported (row() names it)
        Failed,       // the program's database refused the import
    };
    ImportRefused(Reason reason, const QString &message, int row = 0)
        : Refusal(message), reason_(reason), row_(row) {}
    Reason reason() const { return reason_; }
    // The failing source row, counted from 1 in the order read; 0 for none.
    int row() const { return row_; }

private:
    Reason reason_;
    int row_;
};

// The product code of a source code: at least six digits, zeros in front.
QString ImportedProductCode(qint64 sourceCode);

// Imports the catalogue into the database of `target`. `progress` (may be
// empty) gets the per cent done whenever it changes, ending at 100. Throws
// ImportRefused.
CatalogImportResult ImportCatalog(fb::Attachment &target, const CatalogImportInput &input,
                                  const std::function<void(int)> &progress = {});

} // namespace catalog
