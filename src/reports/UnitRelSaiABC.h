#pragma once
// "Produtos mais Vendidos" (TFormRelSaiABC) and "Relatorio de Saida" of the
// kits (TFormKitVend): the two rankings of BestSellers.h over a range of
// dates, as page reports; each window closes once its report is out.
#include "reports/BestSellers.h"
#include "reportkit/ReportFrame.h"

class QComboBox;

class TFormRelSaiABC : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormRelSaiABC(QWidget *parent = nullptr);

    reports::DateRange dates;   // MaskEdit1, MaskEdit2 ("dd/mm/yy")
    QComboBox *ComboBox1;       // "Garçon": "00000  Todos", then code and name, the code in the item data

    int WaiterCode() const;
    void Build() override;
};

class TFormKitVend : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormKitVend(QWidget *parent = nullptr);

    reports::DateRange dates;   // calendars: the first of the month and today

    void Build() override;
};
