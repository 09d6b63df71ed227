#pragma once
// Closed sales read back from the sale records: the list of the latest sales
// with what the customer paid ("Visualiza Comandas"), the reprint of a sale by
// number and date from its stock-ledger lines and payment lines, and the
// receipt reprint by workstation, cash period and number ("Reimprimir
// comanda finalizada"). Nothing here writes to the database.
//
// Item lines print the unit price as money ("0.00") and the quantity as a
// quantity (its decimals only when it has them), so 12,99 prints as 12,99.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "shell/Refusal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>
#include <stdexcept>

namespace closing {

// One row of the closed-sales list.
struct ClosedSale {
    int id = 0;             // FATURA.ID
    int caixa = 0;          // FATURA.CAIXA
    int nota = 0;           // FATURA.NOTA, the sale number
    int comanda = 0;        // FATURA.COMANDA
    QDate data;             // FATURA.DATA
    std::optional<Money> valor;  // net of the sale's payment lines; none when it has none
};

// The latest `count` sales, newest first, each with the sum of its payment
// lines (advance and change lines included, so it is what the customer paid).
QVector<ClosedSale> LatestClosedSales(fb::Attachment &att, int count = 100);

// A reprint that cannot be made; message() is the text for msg::Warn.
class ReprintRefused : public Refusal {
public:
    explicit ReprintRefused(const QString &message)
        : Refusal(message) {}
};

// The reprint of sale `number` (as typed) of the day `dateText` ("dd/mm/yy"):
// header, the sale lines of that number and date, the total, the payment
// lines ("TROCO" for the change), the footer of setup.INI lines 10 and 11 and
// as many "." lines as setup.INI line 9 says (7 when it is not a number).
// Throws ReprintRefused: nothing typed (" Selecione primeiro um cupom..  "),
// no such sale ("  Nota não Localizada   "), a date that is not a date.
QStringList ClosedSaleReprint(fb::Attachment &att, const QString &number, const QString &dateText);

// --- Receipt reprint ----------------------------------------------------

// One sale of the receipt-reprint list.
struct SaleRecord {
    int id = 0, nota = 0, terminal = 0, caixa = 0;
    QDate data;
    QString cliente;
    Money valor;            // FATURA.VALOR, the sale amount
};

// The latest 50 sales, or all of them, newest first.
QVector<SaleRecord> ListSaleRecords(fb::Attachment &att, bool all);

// The receipt of the sale composed from its stock-ledger lines of the same
// workstation, cash period and number; the difference between the sale
// amount and its lines prints as "Servico/Couver". Footer texts from lines 0
// to 3 of c:\Quorvel\Zapleo\Comanda.INI.
QStringList ReceiptReprint(fb::Attachment &att, const SaleRecord &sale);

// The font size of the receipt reprint: c:\Quorvel\Zapleo\Cupom.INI line 10,
// 7 when the file, the line or the number is missing.
int ReceiptReprintFontSize();

} // namespace closing
