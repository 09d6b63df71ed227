#pragma once
// Cancelling a closed sale: one audit row in EXCLUIDOS and the removal of
// every row the sale wrote, in ONE transaction, or nothing at all.
//
// The sale is found by its number (FATURA.NOTA, drawn from BORDA at payment)
// and its header row is locked first, so that of two workstations cancelling
// the same sale one succeeds and the other is told the sale is gone. The
// audit row is made from the header read inside the transaction (number,
// cash period, tab label, value and date of the sale actually cancelled).
//
// The rows removed are the sale's own, as the sale writer puts them down:
//   - RECARQ: its payment lines (NFISCAL = number);
//   - ESTFIC: every stock issue of the sale, the kit parts and pizza flavours
//     included: the writer stamps the sale number on PEDIDO of each of them
//     (and on NFISCAL of the lines as sold), with the sale's cash period and
//     no ENTRADA. A supplier invoice's entries that bear the same number have
//     no cash period and an ENTRADA, and stay;
//   - FATURA: the header;
//   - SERVICO: its service, cover, discount and delivery-fee lines
//     (CONTROLE = number).
// Loyalty points and a discount kept as a shop expense stay, as they were.
//
//     finance::SaleCancelRequest r;  r.saleText = "123";  r.operatorName = OperatorName;
//     try { const finance::CancelledSale s = finance::CancelSale(att, r); }
//     catch (const finance::SaleCancelRefused &e) { msg::Warn(e.text()); }
#include "platform/Money.h"
#include "shell/Refusal.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <functional>
#include <stdexcept>

namespace fb {
class Attachment;
}

namespace finance {

// The steps of a cancellation, in the order they run.
enum class CancelStep { Audit, Payments, StockIssues, Header, Extras };

struct SaleCancelRequest {
    QString saleText;       // the sale number as typed (Edit2)
    QString operatorName;   // the logged-in user (first 20 characters kept)
    QTime now = QTime::currentTime();
    // Called inside the transaction after each step (tests make a step fail).
    std::function<void(CancelStep)> afterStep;
};

struct CancelledSale {
    int number = 0;
    int cash = 0;
    QString label;   // FATURA.NOMECOMANDA
    Money value;
    QDate date;
    QString cupom;   // the audit row's text
    int stockRows = 0;
    int paymentRows = 0;
    int extraRows = 0;
};

// A cancellation that wrote nothing; text() is the Portuguese message.
class SaleCancelRefused : public Refusal {
public:
    // BadNumber: the text typed is no sale number (names "Cupom", Edit2).
    enum class Reason { NotFound, Failed, BadNumber };
    SaleCancelRefused(Reason reason, const QString &text)
        : Refusal(text, reason == Reason::BadNumber ? QStringLiteral("Edit2") : QString()), reason_(reason) {}
    Reason reason() const { return reason_; }
    const QString &text() const { return message(); }

private:
    Reason reason_;
};

// "        Venda Não Localizada         "
extern const QString kSaleNotFound;

// The sale number typed: a whole number above 0, else 0.
int SaleNumberOf(const QString &text);

// "Cupom inválido: informe o número da venda, um número inteiro maior que zero."
extern const QString kBadSaleNumber;

// The sale number typed; text that is no sale number (blank, 0, below 0,
// a fraction, an exponent, letters, beyond an integer) throws
// SaleCancelRefused BadNumber. The window asks it before its question.
int CheckedSaleNumber(const QString &text);

// Cancels the sale. Throws SaleCancelRefused, writing nothing: BadNumber
// for text that is no sale number (CheckedSaleNumber), NotFound when no
// sale has the number (now), Failed when a step failed (the message names
// it; everything was rolled back).
CancelledSale CancelSale(fb::Attachment &att, const SaleCancelRequest &request);

// One line of the sale's items for "Ver Prods".
struct SoldItem {
    QDate date;
    QString code;
    double quantity = 0.0;
    QString name;
};
// The items of sale `number` of cash period `cash`, as sold (kit parts and
// pizza flavours are not listed), in the order written. Read-only.
std::vector<SoldItem> SoldItems(fb::Attachment &att, int cash, int number);

} // namespace finance
