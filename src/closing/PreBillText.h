#pragma once
// The text of the pre-bill "PRE – FECHAMENTO DA CONTA": the check ticket of
// one open tab that the customer reviews before paying. Composing it touches
// neither the database nor the screen; ReadPreBill gathers what it prints.
//
//     closing::PreBillInput in = closing::ReadPreBill(att, tra, "000012", choices, context);
//     const QStringList lines = closing::ComposePreBill(in);
//
// Amounts are added up in centavos. The closing figures are those the payment
// window asks for the tab (closing/PaymentFigures.h): the service figured on
// the items raised to the minimum consumption, the cover for one person at
// least, the delivery fee it charges, and the discount an amount off the
// items that the cashier types there. Item lines go through ReceiptItemLine (or
// ReceiptItemTotalLine when the unit price is left out), value lines through
// ReceiptValueLine, so the ticket is 36 columns wide with rules of 37.
#include "platform/Money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

namespace closing {

// Option bits that shape the pre-bill.
namespace prebill {
// OptionMaskA (EMPRESA.SCC5)
constexpr int kReprintBilled = 2;       // a tab already pre-billed may be pre-billed again
constexpr int kCnpjLine = 128;          // "CNPJ: " in the heading (with kCompanyAddress)
constexpr int kProductCode = 256;       // item lines begin with the product code
constexpr int kCompanyAddress = 512;    // company address and city in the heading
constexpr int kMergeLines = 2048;       // equal item lines merged on the ticket
constexpr int kNoSplitPerPerson = 4096; // no "Desp p/Pessoas" line
// OptionMaskB (EMPRESA.SCC4)
constexpr int kNoUnitPrice = 512;       // item lines without the unit price
} // namespace prebill

// One item line of the tab (a MESA row).
struct PreBillItem {
    int id = 0;           // MESA.ID
    QString code;         // MESA.CODIGO
    QString name;         // MESA.NOMEP
    double quantity = 0;  // MESA.QUANT
    Money price;          // MESA.VALOR (unit price)
    QStringList complements;  // ACOMPMESA.PRODUTO of the line (printed on delivery tabs)
};

// An advance payment of the tab (ANTECIPADO).
struct PreBillAdvance {
    QString payer;  // ANTECIPADO.CLIENTE
    Money value;    // ANTECIPADO.VALOR
};

// The choices made on the pre-bill window.
struct PreBillChoices {
    int people = 1;          // "Cliente a mesa"
    bool chargeCover = true;     // "Confirma Couver" is not "N"
    bool chargeService = true;   // "Confirma Tx Serviço" is not "N"
    QString discountText = QStringLiteral("0");  // "Desconto  (%)" as typed
    bool delivery = false;   // "Delivery" is "S"
    // From the delivery details window: the courier entry chosen, the control
    // number and five observation lines.
    QString courierText;
    QString controlNumber;
    QStringList observations;
};

// The company and option values the pre-bill needs (the login's globals,
// handed over by the window).
struct PreBillContext {
    QString companyName, companyAddress, companyCity, companyState;
    int optionMaskA = 0;  // EMPRESA.SCC5
    int optionMaskB = 0;  // EMPRESA.SCC4
};

// Everything the ticket prints.
struct PreBillInput {
    PreBillChoices choices;
    QString label;            // the tab label, as the heading shows it
    // Company (globals of the login and the EMPRESA row).
    QString companyName, companyAddress, companyCity, companyState;
    QString cnpj, phone;      // EMPRESA.CNPJ, EMPRESA.FAX
    QString tabWord;          // EMPRESA.TITULO ("MESA")
    int optionMaskA = 0, optionMaskB = 0;
    // The tab header.
    QString waiterName;       // VENDEDOR.NOME of the tab's waiter
    QString openedDate, openedTime;  // CABMESA.DATA and HORA as text
    Money deliveryFee;        // CABMESA.DELIVERY
    Money amountTendered;     // CABMESA.VALORDELIVERY
    QString paymentForm;      // CABMESA.PAGADELIVARY
    // Delivery heading.
    QString customerName;     // CabMesa.NomeCliente
    QString customerAddress, customerDistrict, customerCity, customerState, customerPhone, customerReference;
    QVector<PreBillItem> items;      // in MESA.ID order
    QVector<PreBillAdvance> advances;
    // Settings.
    QString serviceCaption;   // setup.INI line 0
    QString servicePercent;   // setup.INI line 1
    QString coverPerPerson;   // setup.INI line 2
    QString coverCaption;     // setup.INI line 22
    Money minimumConsumption; // Consumacao.INI line 0 (0 = none)
    QStringList closingMessage;  // MensagemCupom.INI lines 0 to 4
    QDateTime now;            // the moment of the pre-bill
};

// A heading line centred on the 36-column ticket: 18 less half the trimmed
// length (halves up) blanks, then the text.
QString CentredLine(const QString &text, bool trimmedText);

// The ticket, one string per printed line.
QStringList ComposePreBill(const PreBillInput &in);

// Reads the tab `label` with its lines, complements, advances, waiter and
// customer, the company row and the settings files, for the choices made,
// inside the caller's transaction. Throws fb::Error on a database failure.
PreBillInput ReadPreBill(fb::Attachment &att, fb::Transaction &tra, const QString &label,
                         const PreBillChoices &choices, const PreBillContext &context);

} // namespace closing
