#pragma once
// The rules of the tabs ("comandas") that the order screen applies when a
// waiter opens or selects one: the normal form of a typed label, the day's
// reservations, opening a tab, the tab as it is shown (its lines with like
// lines merged, the waiter, the times, the advance payments and the balance),
// the waiter of a tab, the cash period's state, and the clean-up of malformed
// tabs. They use the data module's shared queries (RunSql) and never the
// screen, so they are tested without it.
//
// Database errors reach the caller as fb::Error unless a routine says so.
#include "platform/FbClient.h"
#include "platform/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

namespace orders {

// The label the tab field makes of a typed text: capitals; blanks trimmed; a
// whole number within the 32-bit range padded to six digits ("12" -> "000012",
// "-5" -> "-000005", a longer number kept as it is); the prefix "(F)" taken
// off (after the padding, so "(F)12" gives "12"); apostrophes to "." and
// accented letters to plain ones. "0" and "000000" are not special here: the
// tab field empties them before it normalises.
QString NormaliseLabel(const QString &typed);

// A label that reads as a whole number above 1,000,000 (a customer's phone
// number): a delivery tab, whose lines are never merged on screen.
bool IsDeliveryLabel(const QString &label);

// One row of the tab's grid: a line of the tab, or several like lines merged.
struct TabLine {
    QString MESA;
    QString CODIGO;
    QString NOMEP;
    double QTDE = 0;      // quantity, three decimals
    QString COMPL;
    QString VEND;         // waiter code as text
    Money VALOR;          // unit price
    QString INDEX;        // the merge key
    int ID = 0;           // id of the first line of the row
    Money TOTAL() const { return VALOR.times(QTDE); }
};

// The selected tab as the screen shows it.
struct TabView {
    QString label;              // the label read (trimmed)
    bool hasHeader = false;     // a CABMESA row exists for the label
    bool headerOpen = false;    // ... and its STATUS is null or 0
    QVector<TabLine> lines;     // in line order, like lines merged
    QString waiterText;         // "Garcom " + code + " / " + name
    QString openingText;        // " Abertura: " + time (+ " - Fechada: " + time)
    Money advance;              // sum of the advance payments
    Money balance;              // lines total minus advance payments
};

// The cash period in force.
struct CashState {
    int number = 0;             // CONTCAIXA.CAIXA; 0 = closed
    QString date;               // CONTDATA.DATA of that number, "dd/mm/yy"
    bool open() const { return number != 0; }
};

class OrderTabs {
public:
    // Reads CONTCAIXA and the CONTDATA row of its number (shared queries
    // ContCaixa and contdata). No CONTCAIXA row reads as closed.
    static CashState ReadCashState();

    // True when RESERVA holds a reservation of the label for the day.
    static bool HasReservation(const QString &label, const QDate &day);
    // Deletes the label's reservations of that day (later days are kept);
    // answers how many went.
    static int DeleteReservations(const QString &label, const QDate &day);

    enum class OpenResult { Opened, AlreadyOpen };
    // Opens a tab for the label: one CABMESA row with customer 0, no service
    // or cover charge, the opening date and time. When another workstation
    // opened the same label first (the label is unique among open tabs),
    // nothing is written and the answer is AlreadyOpen. Other database
    // errors reach the caller.
    static OpenResult OpenTab(const QString &label, const QDateTime &now);

    // Reads the tab's header into the shared CabMesa query, with the waiter's
    // and the customer's names (Nome, NomeCliente); true when it exists.
    static bool ReadHeader(const QString &label);
    // The first tab in label order into the shared CabMesa query; true when
    // there is one.
    static bool ReadFirstHeader();

    // The customer and the waiter of the tab with that label: CABMESA.CLIENTE
    // as text with the customer's name, and CABMESA.VENDEDOR as text; all
    // empty when no tab has the label (a customer code no customer has gives
    // an empty name). Leaves the shared queries as they are.
    struct TabParties {
        QString customerCode, customerName, waiterCode;
    };
    static TabParties ReadTabParties(const QString &label);

    // Every tab in label order into the shared CabMesa query, as the table
    // map shows them.
    static void ReadAllHeaders();

    // The tab as shown: removes its lines without quantity, reads its lines
    // (left in the shared Mesa query, on the last line), merges like lines
    // (see below), reads the waiter, the times and the advance payments, and
    // leaves the header in the shared CabMesa query. Two lines merge when
    // they have the same code, waiter, name and price, both quantities are
    // whole, the tab is not a delivery tab, option bit 2048 ("Forçar JUNTAR
    // itens na comanda") is set in optionMaskA and the product is not marked
    // to be shown on its own (PRODUTOS.JUNTAR "S").
    static TabView LoadTab(const QString &label, int optionMaskA);

    // True when VENDEDOR has the code.
    static bool WaiterExists(int code);
    // Puts the waiter on the tab; false when the tab has no header.
    static bool SetWaiter(const QString &label, int code);

    // The refresh of the table map, before it reads the tabs: tabs opened
    // without a status become open (status 0), and headers without a label
    // that hold no lines and no advance payments are removed.
    static void PrepareTableMap();

    // The clean-up when the order screen closes: removes the headers that
    // are really malformed - a blank or "." label, or this workstation's
    // walk-in label (empty when it has none) - and only when they hold no
    // lines and no advance payments. Answers how many went.
    static int RemoveMalformedTabs(const QString &walkInLabel);

    // This workstation's current walk-in label: "AV" and the number of
    // AVULSO.INI line 0 with six digits; empty when the file holds no whole
    // number from 1 to 999999.
    static QString WalkInLabel();

    // True when the error is the refusal of a second open tab with the same
    // label (the unique index on CABMESA.MESA).
    static bool IsDuplicateLabel(const fb::Error &error);
};

} // namespace orders
