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

#include <QString>
#include <QVector>
#include <optional>

namespace catalog {

// --- Product groups --------------------------------------------------------------

struct Group {
    qint64 code = 0;         // TIPOS.CODIGO
    QString name;            // NOME (20)
    bool active = true;      // ATIVO: "S" offered on the menu, "N" not
};

class GroupStore {
public:
    explicit GroupStore(fb::Attachment &att) : att_(att) {}

    // The window's list, read whole on every refresh.
    static QString ListSql();
    static constexpr int kNameLength = 20;

    // The highest code + 1; 1 on an empty table.
    qint64 NextCode();
    void Save(const Group &group);
    // The name of the group, for the question. Refused: NotFound, or InUse
    // while products (PRODUTOS.CLASSE) or complements (COMPLEMENTO.GRUPO)
    // still belong to it.
    QString CheckDelete(qint64 code);
    void Delete(qint64 code);

private:
    fb::Attachment &att_;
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

class ComplementStore {
public:
    explicit ComplementStore(fb::Attachment &att) : att_(att) {}

    // The window's list, read whole on every refresh.
    static QString ListSql();
    static constexpr int kNameLength = 30;

    // The groups with a code, in code order.
    QVector<GroupChoice> Groups();
    qint64 NextCode();
    void Save(const Complement &complement);
    // The stored name, for the question. Refused: NotFound.
    QString CheckDelete(qint64 code);
    void Delete(qint64 code);

private:
    fb::Attachment &att_;
};

// --- Payment forms ---------------------------------------------------------------

struct PaymentForm {
    qint64 code = 0;         // FORMAPAGA.CD, 1 to 99
    QString name;            // NOME (20)
    QString bx;              // BX: "S" settled at once, else a receivable
    QString dav;             // DAV
};

class PaymentFormStore {
public:
    explicit PaymentFormStore(fb::Attachment &att) : att_(att) {}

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
    void Save(const PaymentForm &form);
    // "07 - NAME", for the question. Refused: NotFound; Reserved for cash
    // (01); HasHistory when a payment line (RECARQ.DUPLICATA, which begins
    // with the form's two digits) names it.
    QString CheckDelete(qint64 code);
    void Delete(qint64 code);

private:
    QString Check(fb::Transaction *tra, qint64 code);
    fb::Attachment &att_;
};

// --- Cost centres ----------------------------------------------------------------

struct CostCentre {
    qint64 code = 0;         // CENTROCUSTO.CODIGO
    QString name;            // NOME (30)
};

class CostCentreStore {
public:
    explicit CostCentreStore(fb::Attachment &att) : att_(att) {}

    // The window's list, read whole on every refresh.
    static QString ListSql();
    static constexpr int kNameLength = 30;

    qint64 NextCode();
    // Updates the first row with the code (code and name), or inserts one.
    void Save(const CostCentre &centre);
    // "5 - NAME", for the question. Refused: NotFound; HasHistory while a
    // shop expense (DESPLOJA.CCUSTO) names it.
    QString CheckDelete(qint64 code);
    void Delete(qint64 code);

private:
    QString Check(fb::Transaction *tra, qint64 code);
    fb::Attachment &att_;
};

} // namespace catalog
