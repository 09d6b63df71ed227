#pragma once
// "Altera Lançamento": a master user picks a product and a period; the list
// window TFormAltLan2 then shows every ledger row of the product in the
// period (sales, invoice lines and manual movements alike) and corrects or
// deletes one (catalog::StockCorrection).
#include <QDate>
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TFormAltLan : public QDialog {
    Q_OBJECT
public:
    explicit TFormAltLan(QWidget *parent = nullptr);

    QFrame *Panel1;          // the frame
    QLabel *Panel2;          // title "Alterar lançamentos"
    QFrame *Panel3;          // the body
    QLineEdit *Edit1;        // "Codigo Produto"
    QLineEdit *Edit2;        // "Nome"
    QLineEdit *MaskEdit1;    // "Periodo" from, "dd/mm/yy"
    QLineEdit *MaskEdit2;    // "a" to
    QPushButton *BitBtn1;    // "&Localizar"
    QPushButton *BitBtn2;    // "&Confirma"
    QPushButton *BitBtn3;    // "&Sair"

    void FormShow();
    void Edit1Exit();
    void BitBtn1Click();
    // Reads the selection and shows the list window modally; false when the
    // period could not be read.
    bool BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool shown_ = false;
};
