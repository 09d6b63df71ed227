#pragma once
// The payables listings: the payable titles (PAGARQ) of a period, settled,
// falling due (all suppliers or one, open, settled or all), or issued, in
// day groups with the day's totals and the grand total of value and
// interest. They read in a read-only transaction and write nothing.
//
// Four selection windows share one frame: the settled titles
// (TFormRelBaixaX, stays open for another print), the titles by due date
// (TFormRelPeriodoX), by supplier (TFormRelPorCliX, with the supplier
// search) and the titles issued (TFormRelEmiX); the last three close once
// the report is out.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "reportkit/ReportFrame.h"
#include "reportkit/engine/Report.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QToolButton;

namespace finance {

enum class PayableListing { Settled, ByDueDate, BySupplier, Issued };

// "So em aberto", "Baixados", "Todos": the due-date listings' state option.
enum class TitleState { OpenOnly, SettledOnly, All };

struct PayableSelection {
    PayableListing listing = PayableListing::Settled;
    QDate from;
    QDate to;
    std::optional<int> supplier;          // nothing: every supplier
    TitleState state = TitleState::All;   // read by the due-date listings only
};

struct PayableListLine {
    QString duplicata;
    int codigo = 0;
    QString cliente;       // the supplier's name as the title holds it
    QDate emissao;
    QDate vencimento;
    QDate baixa;
    Money valor;
    Money juros;
    QDate dia;             // the date the listing groups by
};

// The listing's period column: BAIXA, VENCIMENTO or EMISSAO.
QString PeriodColumn(PayableListing listing);

// The titles whose period column lies in from..to (both included), of one
// supplier when one is chosen, filtered by state in the due-date listings,
// in the order of that date (then of entry). Database errors reach the caller.
std::vector<PayableListLine> PayableListLines(fb::Attachment &att, const PayableSelection &selection,
                                              const reports::ProgressFn &progress = {});

// What the supplier code field means: exactly "0" is every supplier (no
// supplier chosen), any other whole number that supplier, so "00" chooses
// the titles of code 0; text that is no whole number is not valid.
struct SupplierChoice {
    bool valid = false;
    std::optional<int> supplier;
};
SupplierChoice ReadSupplierChoice(const QString &fieldText);

// The text a date prints as: "dd/mm/yyyy", or "  /  /" without a date.
QString ListingDate(const QDate &date);

// The period label: "dd/mm/yy A dd/mm/yy".
QString ListingPeriod(const QDate &from, const QDate &to);

// The page report: title, "EMPRESA" and "PERIODO", the column header, a
// group per day with "TOTAL DO DIA" and "TOTAL GERAL" at the end; Letter.
report::Form<PayableListLine> PayableListingPages(PayableListing listing, const QString &companyName,
                                                  const QString &periodLabel);

// The texts of a listing.
QString ListingCaption(PayableListing listing);    // the window's caption
QString ListingTitle(PayableListing listing);      // the title panel
QString ListingHeading(PayableListing listing);    // the heading in the window
QString ListingReportTitle(PayableListing listing);
QString ListingGroupCaption(PayableListing listing);

} // namespace finance

class TFormPayablesListing : public reports::ReportFrame {
    Q_OBJECT
public:
    TFormPayablesListing(QWidget *parent, finance::PayableListing listing, const char *objectName);

    QLabel *Label3;                     // the heading
    QLineEdit *Edit1 = nullptr;         // supplier code (0 = Todos); none in the settled listing
    QToolButton *SpeedButton1 = nullptr;  // the supplier search (by-supplier listing)
    DateField *DateTimePicker1;         // period from
    DateField *DateTimePicker2;         // period to
    QButtonGroup *RadioGroup2 = nullptr;  // state: 0 "So em aberto", 1 "Baixados", 2 "Todos"
    reports::OutputOption RadioGroup1;  // "Opção": "Impressora", "Video/Impressora"

    finance::PayableListing listing() const { return listing_; }
    // The choices made; nothing (with the message shown) when the supplier
    // code is no number.
    std::optional<finance::PayableSelection> Selection();
    void Build() override;

private:
    void SearchSupplier();
    finance::PayableListing listing_;
};

// "Listagem de Titulos  Baixados".
class TFormRelBaixaX : public TFormPayablesListing {
    Q_OBJECT
public:
    explicit TFormRelBaixaX(QWidget *parent = nullptr);
};

// "Listagem de Titulos por Periodo".
class TFormRelPeriodoX : public TFormPayablesListing {
    Q_OBJECT
public:
    explicit TFormRelPeriodoX(QWidget *parent = nullptr);
};

// "Listagem por Fornecedor".
class TFormRelPorCliX : public TFormPayablesListing {
    Q_OBJECT
public:
    explicit TFormRelPorCliX(QWidget *parent = nullptr);
};

// "Listagem de Titulos Emitidos".
class TFormRelEmiX : public TFormPayablesListing {
    Q_OBJECT
public:
    explicit TFormRelEmiX(QWidget *parent = nullptr);
};
