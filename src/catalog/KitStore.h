#pragma once
// The data routines of the compositions (kits, dishes, drink recipes): a
// composite is a PRODUTOS row with COMPOSICAO "S" whose parts are its
// KITPROD rows (a part code and the part's quantity in one unit of the
// composite). The sale writers break a composite into these parts when it is
// sold; TFormKit and TFormKitItens keep them through this store.
//
// Every change is one transaction, written whole or not at all. Refusals
// are catalog::Refused with the message the window shows; database errors
// reach the caller as fb::Error after the rollback, so the window can say
// the change was not stored and keep what was typed.
#include "catalog/CatalogRefusal.h"
#include "platform/FbClient.h"
#include "platform/Money.h"

#include <QString>
#include <QVector>
#include <optional>

namespace catalog {

// One composite as the kit list shows it.
struct Composite {
    int id = 0;           // PRODUTOS.ID
    QString code;         // CODIGO
    QString name;         // NOME
    Money price;          // VALOR (empty = 0)
    QString printer;      // CLAS, the kitchen printer
};

// One part of a composite, with the part's product as it is now.
struct KitPart {
    int id = 0;           // KITPROD.ID
    QString code;         // CODPROD
    QString storedName;   // NOMEP, the name when the part was added
    QString name;         // the product's current name (empty when it is gone)
    double quant = 0.0;   // QUANT
    Money cost;           // the product's current CUSTO (0 when it is gone)
    bool found = false;   // the product still exists
    // Quantity times cost, the part's share of the composite's cost.
    Money total() const { return cost.times(quant); }
};

// What the composition window edits: the composite's own columns.
struct CompositeEdits {
    QString code;
    QString name;         // NOME; blank stores "*"
    QString printer;      // CLAS; blank keeps it
    Money price;          // VALOR
    // The composite as the window read it (id 0: not given). Given, the
    // save writes only the columns that differ from it, and only while the
    // row is still as read: changed or deleted at another workstation
    // since, it is refused (rowcheck::RowChanged, Gone) and nothing is
    // written.
    Composite read;
};

class KitStore {
public:
    explicit KitStore(fb::Attachment &att) : att_(att) {}

    // Widths of the columns the window fills.
    static constexpr int kCodeLength = 14;       // PRODUTOS.CODIGO and KITPROD.CODIGO
    static constexpr int kNameLength = 40;       // PRODUTOS.NOME
    static constexpr int kPartNameLength = 19;   // what KITPROD.NOMEP keeps of the name

    // A code typed as a whole number, kept with six digits; other text trimmed.
    static QString NormalizedCode(const QString &code);
    // The sum of each part's quantity times its current cost; a part whose
    // product is gone adds nothing.
    static Money CompositeCost(const QVector<KitPart> &parts);

    // Every composite by code.
    QVector<Composite> Composites();
    std::optional<Composite> FindComposite(const QString &code);
    // The composite's parts in the order they were added.
    QVector<KitPart> Parts(const QString &code);
    Money Cost(const QString &code) { return CompositeCost(Parts(code)); }

    // The name of the product that may be a part. Refused NotFound when no
    // product has the code, InUse when it is itself a composite.
    QString CheckPart(const QString &partCode);
    // Adds the part (checked again inside the transaction). Refused as
    // CheckPart, and NotFound when the composite is gone; a quantity outside
    // 0,001 .. 99999,999 is refused before anything is read.
    void AddPart(const QString &kitCode, const QString &partCode, double quant);
    void DeletePart(int id);

    // Any product (composite or not) has the code.
    bool CodeInUse(const QString &code);
    // Creates the composite (ID, CODIGO, COMPOSICAO "S"). Refused InUse when
    // any product already has the code, or it is longer than a code may be.
    void Create(const QString &code);
    // Writes name, kitchen printer and price. Refused Gone when the
    // composite is no longer there.
    void Save(const CompositeEdits &edits);
    // Refused HasHistory while ledger rows of the composite record a sale
    // or moved stock; the sales history is never deleted.
    void CheckDelete(const QString &code);
    // Checks again and deletes the composite, its parts and its ledger rows
    // that moved nothing, together.
    void Delete(const QString &code);

private:
    fb::Attachment &att_;
};

} // namespace catalog
