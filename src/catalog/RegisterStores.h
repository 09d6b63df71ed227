#pragma once
// The data routines of the small code-and-name registers: product groups
// (TIPOS), paid complements (COMPLEMENTO), payment forms (FORMAPAGA) and
// cost centres (CENTROCUSTO).
//
// Each store works on the connection it is given. A save or a deletion is
// one transaction: the code is looked up and the row inserted, updated or
// deleted inside it, so a failure writes nothing. A deletion is checked
// twice: CheckDelete() before the window asks the user (it answers the
// name the question shows), and Delete() again inside its transaction, in
// case another workstation wrote a row that names the code meanwhile.
// Refusals are catalog::Refused with the message the window shows;
// database errors reach the caller as fb::Error after the rollback.
//
// Codes are unique by convention only (nothing in the database enforces
// it): a save updates every row with the code, or inserts one when none has
// it.
#include "catalog/CatalogRefusal.h"
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "shell/RowCheck.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace catalog {

// What the stores of this file share: a table whose rows are named by a
// whole-number code, its next code, the save of a row by its code and the
// deletion checked twice.
class CodeTableStore {
public:
    // The highest code + 1; 1 on an empty table.
    qint64 NextCode();
    // What the question before a deletion names (each store says what),
    // refused when the row may not be deleted.
    QString CheckDelete(qint64 code) { return Check(nullptr, code); }
    // Deletes every row with the code, after the check again inside its
    // transaction.
    void Delete(qint64 code);

protected:
    // `table`, `codeColumn`, `generator` (the new row's ID): the program's
    // own identifiers.
    CodeTableStore(fb::Attachment &att, const char *table, const char *codeColumn, const char *generator)
        : att_(att), table_(table), codeColumn_(codeColumn), generator_(generator) {}
    virtual ~CodeTableStore() = default;
    // CheckDelete's answer, on `tra` when given.
    virtual QString Check(fb::Transaction *tra, qint64 code) = 0;
    // NOME of the first row with the code, trimmed; none when no row has it.
    std::optional<QString> StoredName(fb::Transaction *tra, qint64 code);
    // True when the statement (one bound code) finds a row.
    bool Any(fb::Transaction *tra, const QString &sql, const QVariant &value);
    // In one transaction, as `as` says (rowcheck::SaveAs):
    // - Typed: updates the columns of every row with the code (`firstOnly`:
    //   of the first row only, its code written again), or inserts a row
    //   with the code when none has it;
    // - New: inserts the row; refused (rowcheck::RowChanged) when a row has
    //   the code by now;
    // - Proposed: inserts the row at the code, or at `next()` (the store's
    //   next code) when another workstation took it meanwhile;
    // - Shown: the row `as.id` locked and checked against what the list
    //   read of it (refused, nothing written, when another workstation
    //   changed or deleted it), then only the columns whose value differs
    //   from what was read are written.
    // Answers the code the row has.
    qint64 Write(qint64 code, const QStringList &columns, const QVariantList &values, bool firstOnly,
                 const rowcheck::SaveAs &as, const std::function<qint64()> &next);

    fb::Attachment &att_;

private:
    const char *table_, *codeColumn_, *generator_;
};


// --- Product groups --------------------------------------------------------------

struct Group {
    qint64 code = 0;         // TIPOS.CODIGO
    QString name;            // NOME (20)
    bool active = true;      // ATIVO: "S" offered on the menu, "N" not
};

// CheckDelete: the name of the group, for the question. Refused: NotFound,
// or InUse while products (PRODUTOS.CLASSE) or complements
// (COMPLEMENTO.GRUPO) still belong to it.
class GroupStore : public CodeTableStore {
public:
    explicit GroupStore(fb::Attachment &att) : CodeTableStore(att, "TIPOS", "CODIGO", "OUTROS") {}

    // The window's list, read whole on every refresh.
    static QString ListSql();
    static constexpr int kNameLength = 20;

    // Saves as `as` says (CodeTableStore::Write); answers the code saved.
    qint64 Save(const Group &group, const rowcheck::SaveAs &as = {});

private:
    QString Check(fb::Transaction *tra, qint64 code) override;
};

// --- Paid complements ------------------------------------------------------------

struct Complement {
    qint64 code = 0;         // COMPLEMENTO.CODIGO
    QString name;            // NOME (30)
    qint64 group = 0;        // GRUPO, the TIPOS code; 0 for none
    Money price;             // VALOR
};

// A group as the "Categoria" list offers it.
struct GroupChoice {
    qint64 code = 0;
    QString name;
};

// CheckDelete: the stored name, for the question. Refused: NotFound.
class ComplementStore : public CodeTableStore {
public:
    explicit ComplementStore(fb::Attachment &att) : CodeTableStore(att, "COMPLEMENTO", "CODIGO", "OUTROS") {}

    // The window's list, read whole on every refresh.
    static QString ListSql();
    static constexpr int kNameLength = 30;

    // The groups with a code, in code order.
    QVector<GroupChoice> Groups();
    // Saves as `as` says (CodeTableStore::Write); answers the code saved.
    qint64 Save(const Complement &complement, const rowcheck::SaveAs &as = {});

private:
    QString Check(fb::Transaction *tra, qint64 code) override;
};

// --- Payment forms ---------------------------------------------------------------

struct PaymentForm {
    qint64 code = 0;         // FORMAPAGA.CD, 1 to 99
    QString name;            // NOME (20)
    QString bx;              // BX: "S" settled at once, else a receivable
    QString dav;             // DAV
};

// CheckDelete: "07 - NAME", for the question. Refused: NotFound; Reserved
// for cash (01); HasHistory when a payment line (RECARQ.DUPLICATA, which
// begins with the form's two digits) names it.
class PaymentFormStore : public CodeTableStore {
public:
    explicit PaymentFormStore(fb::Attachment &att) : CodeTableStore(att, "FORMAPAGA", "CD", "FORMAPAGA") {}

    // The window's list, read whole on every refresh.
    static QString ListSql();
    static constexpr int kLowestCode = 1;
    static constexpr int kHighestCode = 99;
    static constexpr int kCashCode = 1;
    static constexpr int kNameLength = 20;

    // The code with two digits ("07").
    static QString TwoDigits(qint64 code);

    // The first row with the code (its NOME and BX), none when absent.
    std::optional<PaymentForm> Find(qint64 code);
    // The highest code + 1 (01 on an empty table); past 99 the first free
    // code. Refused: NoFreeCode when 01 to 99 are all taken.
    qint64 NextCode();
    // Saves as `as` says (CodeTableStore::Write); answers the code saved.
    qint64 Save(const PaymentForm &form, const rowcheck::SaveAs &as = {});

private:
    QString Check(fb::Transaction *tra, qint64 code) override;
};

// --- Cost centres ----------------------------------------------------------------

struct CostCentre {
    qint64 code = 0;         // CENTROCUSTO.CODIGO
    QString name;            // NOME (30)
};

// CheckDelete: "5 - NAME", for the question. Refused: NotFound; HasHistory
// while a shop expense (DESPLOJA.CCUSTO) names it.
class CostCentreStore : public CodeTableStore {
public:
    explicit CostCentreStore(fb::Attachment &att) : CodeTableStore(att, "CENTROCUSTO", "CODIGO", "CENTROCUSTO") {}

    // The window's list, read whole on every refresh.
    static QString ListSql();
    static constexpr int kNameLength = 30;

    // Updates the first row with the code (code and name), or inserts one,
    // as `as` says (CodeTableStore::Write); answers the code saved.
    qint64 Save(const CostCentre &centre, const rowcheck::SaveAs &as = {});

private:
    QString Check(fb::Transaction *tra, qint64 code) override;
};

} // namespace catalog
