#pragma once
// "Vendas por Garcom": what one waiter sold over a range of cash periods,
// line by line per date, cash period, product and unit price, optionally of
// one product group, as roll text routed by setup.INI line 15 (or always to
// the preview with "Forçar Visualizar"). The window stays open.
//
// "Prod Vendidos Garçom" (TFormVendGarcom): the products one waiter sold,
// optionally of one group, with quantity and amount, always in the preview;
// a reading that fails is told as " Erro no Preenchimento  ".
#include "reportkit/ReportFrame.h"
#include "reports/WaiterSales.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

class TFormRelVenGar : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormRelVenGar(QWidget *parent = nullptr);

    QComboBox *ComboBox1;          // "Garçom": code and name, the code in the item data
    reports::CashRange cash;       // Edit1, Edit2 with SpeedButton1, SpeedButton2
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;              // "Codigo Produto"
    QToolButton *SpeedButton5;     // product search
    QLabel *Label6;                // the product's name
    reports::FilterList ComboBox2; // "Grupo / Família"
    QCheckBox *CheckBox1;          // "  Forçar Visualizar"
    QStringList lines;             // the last report composed

    // The chosen waiter's whole code; 0 when there is none.
    int WaiterCode() const;
    void Build() override;
};

class TFormVendGarcom : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormVendGarcom(QWidget *parent = nullptr);

    QComboBox *DBLookupComboBox2;  // "Selecione Garcom"
    QComboBox *DBLookupComboBox1;  // "ou Selecione a Categoria"
    QComboBox *DBLookupComboBox3;  // first cash period (date and number)
    QComboBox *DBLookupComboBox4;  // last cash period
    QStringList lines;

    void Build() override;
};
