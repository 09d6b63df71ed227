#pragma once
// "Confirma" (F2) on the tab page: the item being entered becomes one stored
// line of the open tab. Two halves:
//
// - the screen's half (ConfirmTabItem): reads the entry fields, refuses what
//   cannot be stored, normalises the label, waiter and code, reads a code
//   the code field has not read (typed, pasted or changed and not left) as
//   Enter there reads it, never storing a name, price or printer under a
//   code they were not read for, puts the size before the name and the
//   chosen complements into the price; afterwards it clears the fields,
//   reloads the tab and the table map and sends the immediate kitchen ticket
//   when this workstation prints item by item;
// - the data core (StoreTabItem): writes the line whole, in one transaction:
//   the header's waiter and last-item time, the MESA line, its ACOMPMESA
//   rows. A tab that is not open (no header, or its pre-bill printed) gets
//   nothing; any database error rolls everything back.
//
//     orders::TabItemToStore item;
//     item.label = "000012"; item.waiter = 3; item.code = "000123";
//     item.name = "FILE DE FRANGO"; item.quantity = 1; item.price = 25;
//     item.printer = "2";
//     if (auto line = orders::StoreTabItem(item)) ... line->id, line->key
#include "shell/Refusal.h"
#include <QString>
#include <QTime>
#include <QVector>
#include <functional>
#include <optional>
#include <stdexcept>

class TFormBalcao;

namespace orders {

// One chosen complement of the item: an ACOMPMESA row.
struct TabItemComplement {
    QString text;       // PRODUTO
    double value = 0;   // QUANT: the value added to the item's price
    int code = 0;       // COD
};

// The item as it is stored.
struct TabItemToStore {
    QString label;          // the tab label (CABMESA.MESA)
    int waiter = 1;         // VEND, and the tab's VENDEDOR
    QString code;           // CODIGO as the code field holds it ("*" composite, "/../" fraction)
    QString name;           // NOMEP, cut to 120 characters
    double quantity = 0;    // stored with three decimals
    double price = 0;       // unit price, complements included
    QString printer;        // COZINHA and IMPRESSORA: "0" to "5"
    QVector<TabItemComplement> complements;
    QTime time;             // HORA2; the current time (to the second) when not valid
};

// The stored line.
struct StoredLine {
    int id = 0;     // MESA.ID, given by the database
    int key = 0;    // MESA.IDMESA
};

// A confirmation that must not go on; nothing was written. message() is the
// Portuguese text the screen shows; field() the tab page's control the cursor
// goes back to: the quantity (Edit4), the price (Edit5) or the code (Edit3),
// none when busy.
class ItemRefused : public Refusal {
public:
    enum class Reason {
        Quantity,   // not from 0,001 to 99999,999
        Price,      // the price or a complement's value not from 0,00 to 999999,99
        Code,       // a code no product can have, or a pizza with a flavour
                    // no product (or kit) has, or none
        Busy,       // another workstation kept changing the tab
    };
    ItemRefused(Reason reason, const QString &message);
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// The message of a tab another workstation kept changing during the store.
QString TabBusyMessage();

// Checks the figures of an item as the store does; throws ItemRefused.
void CheckItemFigures(const TabItemToStore &item);

// Runs inside the store's transaction, after the key is drawn and before
// the tab header is updated; given the attempt (1, then 2 on a retry).
// Empty in the program; tests place another workstation's change here.
using StoreHook = std::function<void(int attempt)>;
void SetStoreHook(StoreHook hook);

// Draws a line key from the generator ACOMBALCAO, inside the transaction
// under way when there is one. Database errors reach the caller as fb::Error.
int DrawLineKey();

// Stores the item onto its tab in one transaction that begins by drawing the
// line key (IDMESA, and COMPLEMENTO as text). Nothing is written, and the
// answer is empty, when the label is "0" or empty, or the tab has no header,
// or its pre-bill was printed (STATUS 1); the key is used up all the same,
// as every confirmation uses one. A database error rolls everything back
// and reaches the caller as fb::Error.
//
// A quantity or price out of range, a plain code longer than any product's,
// or a pizza whose flavours are not all known, throws ItemRefused before
// anything is written. An update conflict (another workstation paying, moving or
// changing the tab at the same moment) rolls back and is tried once more
// with a new key, where a tab paid meanwhile is found not open; a second
// conflict throws ItemRefused (Busy).
//
// COMPL holds the current value of the generator MESA (not advanced) for a
// plain product code whose product is marked JUNTAR "S"; a composite ("*")
// or fraction ("/") code leaves it null.
std::optional<StoredLine> StoreTabItem(const TabItemToStore &item);

// The message for a confirmation on a tab that is not open or whose
// pre-bill was printed.
QString TabNotOpenMessage();

// "Confirma" on the order screen's tab page.
void ConfirmTabItem(TFormBalcao *form);

} // namespace orders
