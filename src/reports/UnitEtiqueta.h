#pragma once
// The barcode price label window ("Etiquetas Codigo de Barra") and its sheet
// adjust window (".: Ajustar Etiqueta :.", etiqueta1.INI).
#include "reports/LabelSheet.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace fb {
class Attachment;
}

namespace reports {
// The products whose codes lie between the two (compared as text), in code
// order, read in a read-only transaction; the price as "0.00" unless left off.
std::vector<LabelProduct> LabelProducts(fb::Attachment &att, const QString &from, const QString &to,
                                        bool withPrice);
} // namespace reports

class TFormEtiqueta : public QDialog {
    Q_OBJECT
public:
    explicit TFormEtiqueta(QWidget *parent = nullptr);

    QLineEdit *Edit1;        // first code
    QLineEdit *Edit2;        // last code
    QCheckBox *CheckBox1;    // leave the price off
    QComboBox *ComboBox1;    // copies
    QButtonGroup *RadioGroup1;  // labels per row, ids 0-3
    QLineEdit *Edit3;        // company line
    QButtonGroup *RadioGroup2;  // 0 Letter, 1 A4
    QLabel *Label7;
    QPushButton *BitBtn3;    // "Ajustar Etiqueta na folha"
    QPushButton *BitBtn2;    // "Confirmar"
    QPushButton *BitBtn1;    // "Retornar"

    // The rows the sheet would print for the choices made.
    std::vector<reports::PrintedLabelRow> SheetRows(int *barcodeErrors = nullptr, QString *firstError = nullptr);
    void BitBtn2Click();
};

class TFormAjuEti1 : public QDialog {
    Q_OBJECT
public:
    explicit TFormAjuEti1(QWidget *parent = nullptr);
    // In file order: row height, lefts 1-4, top margin.
    QLineEdit *Edits[6];
    QPushButton *BitBtn1;    // "Confirmar"
    QPushButton *BitBtn2;    // "Retornar"
    QPushButton *BitBtn3;    // "Restaurar Padrão"
};
