#pragma once
// "Ficha de Movimento": the stock card of one product over a period. Every
// ledger movement of the period, in date order, with its entries, issues and
// the running stock balance, which starts from the balance of everything
// before the period. Lines of one day with the same document number, history
// and entry quantity come out as one line with their quantities summed.
// Shown in the report preview.
#include "platform/FbClient.h"
#include "reportkit/ReportFrame.h"
#include "reportkit/engine/Report.h"

#include <QDate>
#include <QString>
#include <vector>

class QEvent;

namespace reports {

struct StockCardLine {
    QDate data;
    QString documento;   // PEDIDO, printed after "NF:"
    QString historico;
    double entrada = 0;
    double saida = 0;
    double saldo = 0;    // the running balance after this line
};

struct StockCard {
    QString nome;        // the product's name; empty when no product has the code
    double opening = 0;  // the balance of every movement before the period
    std::vector<StockCardLine> lines;
    double totalEntrada = 0;
    double totalSaida = 0;
};

// A product code as the ledger keeps it: text that reads as a whole number
// becomes six digits ("12" -> "000012"), other text is trimmed.
QString StockCardCode(const QString &typed);

// The card of `code` (already normalised) from `from` to `to`, whole days,
// both included, as the stock ledger gives it (a movement without a date
// counts in neither the opening balance nor the period); read once in a
// read-only transaction. Quantities are summed
// in thousandths, so a year of 0,1 movements adds up exactly. Database
// errors reach the caller.
StockCard ReadStockCard(fb::Attachment &att, const QString &code, const QDate &from, const QDate &to);

// The page report: "PRODUTO  : " + name and "Periodo de " from " - " to in
// the page header; columns DATA, HISTORICO, ENTRADA, SAIDA, SALDO.
report::Form<StockCardLine> StockCardPages(const report::Company &company, const QString &productName,
                                           const QDate &from, const QDate &to);
report::Rows StockCardRows(const StockCard &card);   // the card's lines as the page report reads them

} // namespace reports

class TFormFicMov2 : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormFicMov2(QWidget *parent = nullptr);

    QLineEdit *Edit1;       // "Codigo Produto"
    QPushButton *BitBtn1;   // "&Localizar"
    QLineEdit *Edit2;       // "Nome"
    DateField *MaskEdit1;   // period from
    DateField *MaskEdit2;   // period to
    // The card of the last report.
    reports::StockCard TabFicha;

    // Leaving the code field: normalises the code and shows the product's
    // name; an unknown code says "Produto Nao Localizado" and keeps the
    // focus in the field. False when the code was not found.
    bool Edit1Exit();
    // "&Localizar": the product finder, then the chosen product.
    void BitBtn1Click();

    void Build() override;

private:
    reports::DateRange period_;
    bool inExit_ = false;
};

// The main window's "Ficha de Movimento".
void StockCardCommand(QWidget *parent);
