#pragma once
// The customers of CLIENTES as the register and the customer search read and
// write them. Every routine works on the connection it is given; each write
// is one transaction (committed whole or rolled back on any error). A rule
// that stops an operation throws CustomerRefused with the sentence the user
// sees; database errors reach the caller as fb::Error after the rollback.
//
// Codes are kept sound:
// - a new customer's code is drawn from the generator CLIENTE (advancing it)
//   when it is saved, passing over values some customer already has, so two
//   workstations saving at once never get one code;
// - a code typed for a new customer is checked in the insert's transaction;
// - customer 1 (the walk-in customer) and customers named by receivables,
//   open tabs, sale stock rows or deliveries are never deleted.
#include "catalog/PartyKit.h"
#include "platform/FbClient.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <bitset>
#include <optional>

namespace catalog {

// A customer operation stopped by a rule; nothing was written.
using CustomerRefused = party::Refused;

// The register's columns after CODIGO, in the window's order.
enum class CustomerField {
    Nome, Endereco, Cidade, Estado, Cep, Fone, Fax, Limite, Pagina, Email, Contato, Cnpj, Estadual, Nasc,
    Fidelidade, Obs,
};
constexpr int kCustomerFieldCount = 16;
using CustomerFields = std::bitset<kCustomerFieldCount>;
inline int FieldIndex(CustomerField f) { return int(f); }

// The column of a field in CLIENTES.
const char *CustomerColumn(CustomerField f);

// A customer's data as the register edits it. An empty text is stored as
// null; a null date stays null.
struct CustomerData {
    QString nome, endereco, cidade, estado, cep, fone, fax;
    std::optional<Money> limite;        // 0 = no limit; none = null
    QString pagina, email, contato, cnpj, estadual;
    QDate nasc;              // birth or foundation
    std::optional<double> fidelidade;   // loyalty points; none = null
    QString obs;
};

struct StoredCustomer {
    int id = 0;
    std::optional<qint64> code;   // CODIGO; none when null
    CustomerData data;
};

// A line of the register's list.
struct CustomerLine {
    int id = 0;
    std::optional<qint64> code;
    QString name, phone;
};

// Codes are stored in an INTEGER column.
constexpr qint64 kLargestCustomerCode = 2147483647;

// Every customer, in the order the rows were made in (ID).
QVector<CustomerLine> ListCustomers(fb::Attachment &att);
// The customer with that ID; none when it is gone. On `tra` when given.
std::optional<StoredCustomer> ReadCustomer(fb::Attachment &att, int id, fb::Transaction *tra = nullptr);
// True when the two hold the same data, as the register shows it; the
// loyalty points compared only `withPoints`.
bool SameCustomerData(const CustomerData &a, const CustomerData &b, bool withPoints = true);
// The ID of the customer with that code (the first made); 0 when none.
int FindCustomerId(fb::Attachment &att, qint64 code);

// The code "Novo Cliente" proposes: the generator's value + 1, not advanced.
qint64 ProposedCustomerCode(fb::Attachment &att);
// Draws the code of a new customer from the generator CLIENTE (advancing
// it), skipping values that some customer already has as its code. Every
// call answers a value no other call answers, on any workstation; the value
// also serves as the new row's ID.
qint64 DrawCustomerCode(fb::Attachment &att, fb::Transaction *tra = nullptr);

struct NewCustomer {
    qint64 code = 0;         // the code shown
    bool drawCode = false;   // the code was the proposal: draw it now
    CustomerData data;
};
struct SavedCustomer {
    int id = 0;
    qint64 code = 0;
};
// Inserts the customer. A typed code some customer has is refused with
// "Já existe um cliente com o código 000000.\nNada foi gravado."
SavedCustomer InsertCustomer(fb::Attachment &att, const NewCustomer &customer);
// Writes only the `changed` columns of the customer with that ID (columns
// nobody typed in keep what another workstation may have written), once its
// row is locked and found as the window read it (`read`; the loyalty points,
// which sales add to, only when the save writes them). A customer deleted
// meanwhile is refused (Gone); one another workstation changed since it was
// read is refused with rowcheck::RowChanged. Nothing is written then.
void UpdateCustomer(fb::Attachment &att, int id, const CustomerData &read, const CustomerData &data,
                    CustomerFields changed);

// The message asked before a delete.
QString DeleteCustomerQuestion();
// Refuses the walk-in customer at once ("Cliente Consumidor não excluir");
// called before the question.
void CheckCustomerDeletable(qint64 code);
// True when a receivable, an open tab, a stock row of a sale or a delivery
// names the customer's code.
bool CustomerHasHistory(fb::Attachment &att, qint64 code, fb::Transaction *tra = nullptr);
// Deletes the customer with that ID and code, unless it is the walk-in
// customer or has history (refused, nothing written).
void DeleteCustomer(fb::Attachment &att, int id, qint64 code);

// A customer as the customer search lists it.
struct FoundCustomer {
    QString nome, cnpj, endereco, cidade, estado, fone;
    std::optional<qint64> code;   // CODIGO; none when null
};

// The customer search. Searching by name or telephone looks for customers
// whose field begins with the text first (served by the field's index) and
// for those that hold it anywhere only when none begins with it, or when
// the text has a "%" or "_" (which act as wildcards). The address is always
// searched anywhere in it. At most kMaxRows rows, in the field's order.
//
// A text that found nothing is remembered: while the next texts of that
// field still hold it (the user typing on), they find nothing without asking
// the database. A search that finds customers, or Fresh() (Enter searches
// anew), forgets it.
class CustomerSearch {
public:
    enum class By { Name = 0, Address = 1, Phone = 2 };
    static constexpr int kMaxRows = 78;

    struct Found {
        QVector<FoundCustomer> customers;
        // The same customers as the search window's list reads them: NOME,
        // CNPJ, ENDERECO, CIDADE, ESTADO, FONE, CODIGO.
        fb::Result rows;
        bool anywhere = false;  // the rows hold the text anywhere (not only at the beginning)
        bool asked = true;      // false when a remembered miss answered
    };
    // The first customers in the field's order, as the search opens.
    Found First(fb::Attachment &att, By by);
    // `text` is searched as typed (the window has put it in capitals). The
    // empty text lists the customers whose field is filled.
    Found Find(fb::Attachment &att, By by, const QString &text);
    void Fresh() { missed_ = {}; }

private:
    static QVector<FoundCustomer> Run(fb::Attachment &att, const QString &where, const QString &order,
                                      const QVariantList &params);
    static Found Answer(QVector<FoundCustomer> customers, bool anywhere);
    struct Miss {
        By by = By::Name;
        QString text;
    };
    std::optional<Miss> missed_;
};

} // namespace catalog
