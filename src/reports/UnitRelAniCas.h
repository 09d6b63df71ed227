#pragma once
// ".: Relatório Aniversariantes / Casamentos Clientes :.": the customers
// whose birthday or wedding anniversary falls in a period ("Periodo " ...
// "a", dd/mm/yy), in the order the days come in it; previewed, and the
// window stays open for another period. A period may cross New Year
// (20/12 to 10/01). Opened from the customer list's window.
#include "reports/PartyLists.h"
#include "reportkit/ReportFrame.h"

class TFormRelAniCas : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormRelAniCas(QWidget *parent = nullptr);

    QLineEdit *MaskEdit1;              // first day of the period
    QLineEdit *MaskEdit2;              // last day
    reports::OutputOption RadioGroup1; // "0 - Aniversariantes" (NASC) or "0 - casamentos" (CASAMENTO)

    reports::Celebration Which() const;
    void Build() override;

private:
    reports::DateRange period_;
};
