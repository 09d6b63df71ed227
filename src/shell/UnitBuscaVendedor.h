#pragma once
// "Pesquisa Vendedores": a search of the employees by name. Typing narrows
// the list to the names that contain the text (at most 30, in name order);
// however the window closes (Enter, a double click, the close button), the
// code of the highlighted employee is left in SelectedCode, empty when the
// list is empty.
//
//     auto *form = new TFormBuscaVendedor(this);
//     form->exec();
//     delete form;
//     ... SelectedCode ...
#include <QDialog>
#include <QVariant>

class RowsModel;
class QFrame;
class QLabel;
class QLineEdit;
class QShowEvent;
class QTableView;
class QToolButton;

class TFormBuscaVendedor : public QDialog {
    Q_OBJECT
public:
    explicit TFormBuscaVendedor(QWidget *parent = nullptr);

    QFrame *Panel3;            // the frame
    QLabel *Panel1;            // title "Pesquisa Vendedores"
    QToolButton *SpeedButton1; // close
    QFrame *Panel2;            // the search line
    QLabel *Label1;            // "Digite"
    QLineEdit *Edit1;          // the search text
    QTableView *DBGrid1;       // CODIGO and NOME of the data module's PesqBusca

    void FormShow();
    // Reopens the list for the text of Edit1.
    void Edit1Change();
    void SpeedButton1Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Reload(const QString &sql, const QVariantList &params);
    RowsModel *model_;
};
