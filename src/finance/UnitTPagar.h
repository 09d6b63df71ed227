#pragma once
// "Contas a Pagar" of a supplier invoice: the payable titles of the invoice
// just posted, typed one by one ("Titulo", "Vencimento", "Valor"). Each
// "Confirmar" writes its title at once; a number some title already has is
// refused. "Excluir" removes, after a question, a title written here (unless
// another workstation changed it since: then it is listed as it is now); the
// total shows the sum of the titles listed.
#include "finance/Payables.h"

#include <QDialog>
#include <QVector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableView;
class RowsModel;

class TFormTPagar : public QDialog {
    Q_OBJECT
public:
    explicit TFormTPagar(const finance::InvoiceForTitles &invoice, QWidget *parent = nullptr);

    QFrame *Panel1;
    QLabel *Panel2;
    QFrame *Panel3;
    QLineEdit *Edit1;        // "Titulo"
    QLineEdit *MaskEdit1;    // "Vencimento"
    QLineEdit *Edit2;        // "Valor"
    QTableView *DBGrid1;     // the titles written here
    QLabel *Label4;          // the total
    QPushButton *BitBtn1;    // "Confirmar"
    QPushButton *BitBtn2;    // "Excluir"
    QPushButton *BitBtn3;    // "Retornar"

    // Answers whether a title was written.
    bool BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowList();
    finance::InvoiceForTitles invoice_;
    QVector<finance::PayableTitle> titles_;   // as written here, or as found since
    RowsModel *model_;
    bool shown_ = false;
};
