#pragma once
// The delivery desk's data: open orders by customer phone (DELIVERE), their
// customer (CLIENTES, keyed by the phone as a number), couriers (DELICAD) and
// delivery fees by district (ENTREGA). Every routine works on the connection
// it is given, binds every value, and reports database failures as fb::Error.
//
// One open order per phone. A phone is compared as the number it spells
// (DELIVERE.CODIGO), so "01234567" and "1234567" are one customer and one
// order. Opening an order checks and inserts in one transaction, and the
// database holds a unique index on the phone of desk orders (rows with a
// FONE): when two workstations confirm the same new phone at once, the
// second insert is refused by the index and that workstation takes the order
// the first one wrote.
//
// Courier delivery rows (DELIVERE rows without a FONE, written by a tab's
// delivery details) belong to the courier settlement: the desk never lists
// them and never deletes them.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "shell/Refusal.h"
#include "shell/RowCheck.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>
#include <stdexcept>

namespace delivery {

// The phone as the desk keeps it: only its digits; more than eight digits
// (area code and a nine-digit number) keep the last eight. Empty when the
// text has no digit.
QString TelefoneCurto(const QString &typed);
// The phone's number (CODIGO); 0 for an empty phone.
qint64 PhoneNumber(const QString &phone);

// A refusal with its message for the user; nothing was written.
class DeskRefused : public Refusal {
public:
    explicit DeskRefused(const QString &message);
};

// "Informe o telefone (somente números)."
QString NoPhoneMessage();
// An invoicing or settlement of an order that another workstation kept
// changing: "Este pedido está sendo alterado em outra estação. Nada foi
// gravado; tente de novo em instantes."
QString OrderBusyMessage();

// ---- customers -------------------------------------------------------------

struct Customer {
    bool found = false;
    int id = 0;             // the row read (ID)
    qint64 code = 0;        // CODIGO: the phone as a number (a register's own code for its customers)
    QString fone;           // the phone the desk found the customer by; empty when read by code
    QString nome, endereco, cendereco, cidade, estado, ref, obs, fax;
};

// The customer of the code; found = false when none.
Customer ReadCustomer(fb::Attachment &att, qint64 code);
// The customer of the row (ID), on `tra` when given; found = false when it
// is gone.
Customer ReadCustomerRow(fb::Attachment &att, int id, fb::Transaction *tra = nullptr);
// The customer of the code, created with only its id and code when missing.
Customer EnsureCustomer(fb::Attachment &att, qint64 code);
// The customer of a phone as the desk keeps it (TelefoneCurto): the customer
// whose code is the phone's number, else the first customer of the register
// whose FONE (or FAX) is that phone however it was typed there (punctuation,
// area code); found = false when there is none. A desk order carries its
// phone, and everything that reads the order's customer (the tickets, the
// sale) finds it through this, so it is the customer the desk showed.
Customer PhoneCustomer(fb::Attachment &att, const QString &phone, fb::Transaction *tra = nullptr);
// PhoneCustomer, created with the phone as its code and its FONE when there
// is none.
Customer EnsureCustomerByPhone(fb::Attachment &att, const QString &phone);
// The phone of a customer picked by name, as the desk keeps it: of its FONE,
// else of its FAX; a customer without either whose code has seven digits or
// more was opened by the desk with the phone as its code. Empty when the
// customer has no phone (or does not exist): a code is never a phone.
QString CustomerPhone(fb::Attachment &att, qint64 code);
// "O cliente escolhido não tem telefone cadastrado: digite o telefone."
QString NoCustomerPhoneMessage();

// What the customer data window confirms, as typed; texts are cut to what
// each column keeps (name 40, address 40, district 20, city 20, state 2,
// reference 39, observation 59) and stored in capitals.
struct CustomerData {
    QString nome, endereco, cendereco, cidade, estado, ref, obs;
};
// Saves the customer data window's confirm on the customer it showed
// (`read`, as the desk read it): the row is locked and read again; deleted
// or changed since it was read in a field the window shows (name, address,
// district, city, state, reference) or in its observation, nothing is
// written and rowcheck::RowChanged is thrown (gone() for a deletion).
// Otherwise only the fields typed differently from `read` are written; the
// observation is this order's (the field opens empty): what the field holds,
// nothing included, replaces the one read. Answers whether a column was
// written.
bool SaveCustomer(fb::Attachment &att, const Customer &read, const CustomerData &typed);
// The customer's sentences of a refused save.
QString CustomerChangedText();
QString CustomerGoneText();

// ---- orders ----------------------------------------------------------------

// One open order as the desk lists it.
struct DeskOrder {
    int id = 0;             // DELIVERE.ID, "PEDIDO"
    qint64 codigo = 0;      // the phone as a number
    QString fone;           // the phone as typed (leading zeros kept)
    QString cliente;
    QDate data;
    QString hora;
    Money valor;
    Money troco;            // the change the courier takes along
    int motoboy = 0;        // DELICAD.ID; 0 when none
    QString courierName;    // empty when none
    int entrega = 0;        // ENTREGA.ID; 0 when none
    QString bairro;         // empty when none
    Money taxa;             // the district's fee; 0 when none
    QString status;
    QString pagamento;
};

// The desk's open orders (rows with a phone), by order number.
QVector<DeskOrder> LoadOrders(fb::Attachment &att);

// One item of an order as the desk lists it.
struct DeskItem {
    int id = 0;         // DELIITEM.ID
    QString codigo;     // the product code
    QString nome;       // the name as ordered (size and flavours included)
    QString obs;
    double quant = 0;
    Money valor;        // the unit price
    // QUANT x VALOR to the cent.
    Money total() const { return valor.times(quant); }
};

// The order's items as the desk lists them (by kitchen printer code), and
// their sum, each line to the cent.
QVector<DeskItem> LoadItems(fb::Attachment &att, int orderId);
Money ItemsTotal(const QVector<DeskItem> &items);

struct OpenedOrder {
    int id = 0;
    bool created = false;   // false: the phone's open order was reused
};

// Opens the phone's order, or finds the one it has: one transaction that
// checks and inserts (ID from the generator DELIVERE, CODIGO the number,
// FONE the text, the date and "hh:mm:ss" of `now`, the name cut to 39).
// `afterCheck` runs inside the transaction between the check and the insert
// (tests race a second workstation there). Throws DeskRefused for an empty
// phone.
OpenedOrder OpenOrder(fb::Attachment &att, const QString &phone, const QString &customerName,
                      const QDateTime &now, const std::function<void()> &afterCheck = {});

// The courier (DELICAD.ID) and the district (ENTREGA.ID) of a desk order,
// in a transaction of their own that locks the order's header first: an
// order another workstation is changing is waited for as every header is
// (locks::LockDeliveryOrder), and written again once it is done; one still
// held when the wait ends, or changed on every attempt, throws DeskRefused
// (OrderBusyMessage()): nothing was written.
//
// Without `onlyWhile` the value is the user's choice and is written over
// whatever the order holds. With it, the value is one the user did not
// choose (a list left as it opened) and is written only while the order
// still holds `onlyWhile`, what the list opened on (0: none): a value another
// workstation stored meanwhile is kept, and false is answered.
//
// An order no longer on the desk (invoiced or deleted at another
// workstation) is never written: the user's choice throws DeskRefused
// (DeskOrderGoneMessage()); a value not chosen answers false. Answers true when
// written.
bool AssignCourier(fb::Attachment &att, int orderId, int courierId, std::optional<int> onlyWhile = std::nullopt);
bool AssignRegion(fb::Attachment &att, int orderId, int regionId, std::optional<int> onlyWhile = std::nullopt);
// "Este pedido já foi faturado ou excluído em outra estação. Nada foi
// gravado."
QString DeskOrderGoneMessage();

// The order's total: its items (quantity x unit price, each to the cent)
// plus its district's fee.
struct OrderTotal {
    Money items;
    Money fee;
    Money total() const { return items + fee; }
};
OrderTotal ComputeTotal(fb::Attachment &att, int orderId);
// Stores VALOR when its two-decimal value differs from `total`, worked out
// with the fee of the district `districtId` (0: none): only while the order
// is still on the desk with that district, so that a total worked out on a
// district another workstation changed meanwhile is never stored. Answers
// whether it wrote.
bool StoreTotal(fb::Attachment &att, int orderId, Money total, int districtId);

// Removes one item of an order (its complements stay, as the kitchen
// tickets printed them).
void DeleteItem(fb::Attachment &att, int itemId);
// Removes the order and its items in one transaction. An order no longer on
// the desk (invoiced or deleted at another workstation) throws DeskRefused
// (DeskOrderGoneMessage()), as one still changed by another workstation
// when the wait ends does (OrderBusyMessage()): nothing was removed.
void DeleteOrder(fb::Attachment &att, int orderId);

// ---- couriers --------------------------------------------------------------

struct Courier {
    int id = 0;
    qint64 codigo = 0;
    QString nome, endereco, cidade, estado, fone;
};
QVector<Courier> LoadCouriers(fb::Attachment &att, bool byName = false);
// The code "&Novo" proposes: the next value of the courier generator, which
// is the ID (and code) the next new courier gets.
qint64 ProposedCourierCode(fb::Attachment &att);

// What "Confirmar / Salvar" saves.
struct CourierSave {
    QString typedCode;     // the code field as typed
    // The courier the window shows when the code is its own: its ID and its
    // fields as read. 0 for a new courier.
    int id = 0;
    Courier read;
    // The code was the one "&Novo" proposed.
    bool proposed = false;
    Courier fields;        // NOME, ENDERECO, CIDADE, ESTADO, FONE as typed
};
// Saves the courier. The shown courier (`id`) is locked and checked against
// what the window read: deleted or changed at another workstation since,
// it is refused (DeskRefused, rowcheck::RowChanged) and nothing is written;
// else only the fields that differ from those read are written. A new
// courier is inserted with its code equal to its ID, so a courier has one
// key everywhere: the typed code when no courier holds it and the generator
// never issued it, else the next ID past every key in use. A new courier
// never takes another's code: the code "&Novo" proposed, taken meanwhile by
// another workstation's new courier, moves to the next free one; a typed
// code another courier holds is refused. Texts are cut to 39, 39, 19, 2 and
// 14 characters. Answers the courier's code as stored (the window tells a
// code that moved). Throws DeskRefused for a code that is not a whole number
// from 1 up.
qint64 SaveCourier(fb::Attachment &att, const CourierSave &save);
void DeleteCourier(fb::Attachment &att, int id);

// ---- district fees ---------------------------------------------------------

struct District {
    int id = 0;
    QString bairro;
    Money taxa;
};
QVector<District> LoadDistricts(fb::Attachment &att, bool byName = true);
// Saves the district's fee, as `as` says (rowcheck::SaveAs):
// - Typed (a name the window's list holds, of a district not shown): the
//   district of that name gets the fee, as typed; a name none has is added;
// - New (a name the window's list did not hold): the district is added;
//   refused (rowcheck::RowChanged) when another workstation added one of
//   that name meanwhile;
// - Shown (the district the window shows, its name typed again): the row
//   `as.id` locked and checked against what the list read of it (BAIRRO,
//   TAXA in `as.read`); changed or deleted at another workstation since,
//   it is refused (rowcheck::RowChanged) and nothing is written; else the
//   fee is written when it differs from the one read.
// Answers the district's ID. Throws DeskRefused for an empty name or one
// longer than 20 characters, and for a fee that is not a number from 0,00 to
// 99999,99 (a blank fee is 0).
int SaveDistrict(fb::Attachment &att, const QString &bairro, const QString &typedFee,
                 const rowcheck::SaveAs &as = {});
// A district another workstation added meanwhile under the name typed.
QString DistrictTakenText(const QString &bairro);
void DeleteDistrict(fb::Attachment &att, int id);

} // namespace delivery
