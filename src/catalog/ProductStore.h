#pragma once
// The data routines of the product register (PRODUTOS, MOEDA, ACOMPANHA, the
// product's ESTFIC rows and EMPRESA.VENDA): what TFormProd reads and writes,
// on the connection it is given.
//
// Each write is one transaction: a save writes the product's columns and
// the five size names together or not at all; a deletion checks the
// product's history again inside its transaction before it removes the
// product with its ledger rows that moved nothing. Refusals are
// catalog::Refused with the message the window shows; database errors reach
// the caller as fb::Error after the rollback.
#include "catalog/CatalogRefusal.h"
#include "platform/FbClient.h"
#include "shell/RowCheck.h"
#include "platform/Money.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace catalog {

// The columns the register shows in its fields and writes: a save is
// refused when another workstation changed one of them since the window
// read the row (rowcheck).
const QStringList &RegisterColumns();

// One stored product: every column of its row, by upper-case name.
struct StoredProduct {
    int id = 0;
    QString code;
    QMap<QString, QVariant> columns;
    // The register's columns of the row as read (RegisterColumns()).
    rowcheck::ReadRow Read() const;
};

// A row of the product list, of the quick search and of the finder.
struct ProductLine {
    QString code;
    QString name;
    QVariant price;   // VALOR as stored (null when none)
};

// A group or a supplier as the window's lists offer it.
struct NamedCode {
    int code = 0;
    QString name;
};

struct Accompaniment {
    int id = 0;         // ACOMPANHA.ID
    QString text;       // PRODUTO
};

// "&Confirmar / Salvar": the fields the user changed; a field left out
// (nullopt, or an empty text where noted) keeps its stored value.
struct ProductEdits {
    QString code;                      // the product saved
    int id = 0;                        // its row (ID); 0: the first row with the code
    rowcheck::ReadRow read;            // its columns as the window read them
    QString name;                      // NOME (40); blank keeps it
    std::optional<int> group;          // CLASSE
    QString unit;                      // UNIDADE (2); blank keeps it
    std::optional<int> supplier;       // FORNECEDOR
    QString location;                  // LOCACAO; blank keeps it
    QString composite;                 // COMPOSICAO; blank keeps it
    std::optional<double> minimum;     // MINIMO (a quantity)
    std::optional<bool> keepApart;     // JUNTAR "S", else "N"
    std::optional<bool> scale;         // BALANCA "S", else "N"
    // Prices: PESO, VPEQUENA, VGRANDE, VFAMILIA, CUSTO, VALOR, CUBAGEM.
    std::optional<Money> size5, size4, size3, size1, cost, price, promotion;
    QString kitchenPrinter;            // CLAS; blank keeps it
    QStringList sizeNames;             // MOEDA 1 to 5 (LOCAL), in order
    QStringList sizeNamesRead;         // the same as the window read them
};

// A column of the shown row changed in the window, for PostColumns().
struct ColumnValue {
    QString column;   // one of the product's fixed column names
    QVariant value;   // null to clear it
};

class ProductStore {
public:
    explicit ProductStore(fb::Attachment &att) : att_(att) {}

    // The value IPI takes whenever the shown row is posted from the list
    // (the column is read by no part of the system).
    static constexpr int kPostedMark = 7746;

    // A code typed as a whole number, kept with six digits; other text as
    // it is.
    static QString NormalizedCode(const QString &code);

    // The first product (lowest id) with the code; none when absent.
    std::optional<StoredProduct> Find(const QString &code);
    // The code of the first product by name (byName) or by code; empty when
    // the catalogue is empty.
    QString FirstCode(bool byName);
    // The code "&Novo" proposes: the greatest code in text order + 1 with
    // six digits, "000001" on an empty catalogue, empty when that code is
    // no whole number.
    QString NextCode();
    // Inserts the product with the code (COMPOSICAO "N") unless a row with
    // it exists by now (another workstation may have created it); true when
    // it inserted.
    bool Create(const QString &code);
    // Inserts a new product at the code "&Novo" proposed, or, when another
    // workstation has taken that code meanwhile, at the next code past the
    // greatest; answers the code it took. Refused: NoFreeCode when the
    // greatest code is no whole number.
    QString CreateProposed(const QString &code);
    // Deletes the product `id` while it is as a creation left it (no name,
    // no sale price, no ledger row): a product the user left without
    // saving is never sold at 0,00. True when it deleted it.
    bool DropUnsaved(int id);

    // ENTRADA minus SAIDA of the product's ledger rows.
    double Stock(const QString &code);
    bool HasStockRows(const QString &code);
    // The initial stock row of the product `code`: "Estoque Inicial", the
    // quantity as ENTRADA, written with the product's row locked. Refused:
    // Gone when no product has the code any more; nothing written.
    void AddInitialStock(const QString &code, double quantity, const QDate &date);

    // Writes the edits and the size names that differ from those read,
    // once the row is checked against what the window read. Refused: Gone
    // when no row has the code any more (deleted at another workstation);
    // rowcheck::RowChanged when another workstation changed the row, or a
    // size name the user changed, since the window read them; nothing is
    // written then.
    void Save(const ProductEdits &edits);
    // Writes IPI = kPostedMark and the changed columns of the row `id`
    // (the product `code`), checked as Save checks it against `read`.
    void PostColumns(int id, const QString &code, const rowcheck::ReadRow &read, const QVector<ColumnValue> &changes);

    // Refused: HasHistory while ledger rows of the product moved stock or
    // record a sale (a quantity, an invoice, an order or a cash period).
    void CheckDelete(const QString &code);
    // Checks again and deletes the row `id` and the product's ledger rows.
    void Delete(const QString &code, int id);
    // The rows with an empty code that an unfinished creation may leave.
    void DeleteBlankCodes();

    QVector<Accompaniment> Accompaniments(const QString &code);
    void AddAccompaniment(const QString &code, const QString &text);
    void DeleteAccompaniment(int id);

    // The whole list by code.
    QVector<ProductLine> List();
    // Up to `limit` products whose name (byName) or code contains the text
    // (a LIKE pattern), ordered by that column when `ordered`.
    QVector<ProductLine> Search(const QString &pattern, bool byName, int limit, bool ordered);
    // The first `limit` products by name.
    QVector<ProductLine> FirstByName(int limit);

    QVector<NamedCode> Groups();
    QVector<NamedCode> Suppliers();
    // The five size names (MOEDA.LOCAL by MOEDA): with fewer than five rows
    // the last repeats; none gives an empty list.
    QStringList SizeNames();
    // "Opção Pizzaria": EMPRESA.VENDA = 0.
    bool PizzaOption();
    void SetPizzaOption(bool on);

private:
    QVector<ProductLine> Lines(const QString &sql, const QVariantList &params = {});
    QVector<NamedCode> Named(const QString &sql);
    fb::Attachment &att_;
};

} // namespace catalog
