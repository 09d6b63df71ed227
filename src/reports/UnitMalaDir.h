#pragma once
// ".: Mala Direta - Etiquetas Endereços :.": address labels for every
// customer, the customers born in a month or one customer, on the sheet
// geometry of etiqueta3.INI, shown in the preview. "Confirmar" saves the
// geometry typed, prints and closes the window; "Retornar" closes it.
#include "reports/MailingLabels.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QShowEvent;

class TFormMalaDir : public QDialog {
    Q_OBJECT
public:
    explicit TFormMalaDir(QWidget *parent = nullptr);

    QLineEdit *Edit1;            // label height (line 0 of the file)
    QLineEdit *Edit6;            // top margin (line 1)
    QComboBox *ComboBox1;        // "Filtro para impressão"
    QLabel *Label5;              // the filter value's caption
    QLineEdit *Edit2;            // the filter value
    QProgressBar *ProgressBar1;
    QPushButton *BitBtn3;        // "Restaurar Padrão"
    QPushButton *BitBtn2;        // "Retornar"
    QPushButton *BitBtn1;        // "Confirmar"

    // The focus rules of the filter list: entering it hides the value,
    // Enter in it moves on, leaving it on "01" or "02" asks for the value.
    void ComboBox1Enter();
    void ComboBox1KeyEnter();
    void ComboBox1Exit();

    // "Confirmar" up to the sheet: the value made a number, etiqueta3.INI
    // saved (a failure is said and the labels still print), the labels read
    // for the filter, the geometry in *geometry.
    std::vector<reports::MailLabel> ConfirmLabels(reports::MailLabelGeometry *geometry);
    void BitBtn1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QFrame *frame_ = nullptr;
    QFrame *body_ = nullptr;
    QLabel *title_ = nullptr;
    bool shown_ = false;
};
