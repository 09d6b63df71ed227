#pragma once
// "Pesquisa Fornecedor": finds a supplier by part of its name. On opening it
// lists the first 20 suppliers by name; every change of the search text lists
// up to 25 whose name contains the text ("%" and "_" stand for themselves).
// However it closes (Enter in the list, a double click, the close button,
// Esc), the code of the highlighted supplier is left in SelectedCode as plain
// digits, "0" when the list is empty: the search has no cancel.
//
//     TFormBuscaForne search(this);
//     search.exec();
//     ... SelectedCode ...
#include "platform/FbClient.h"

#include <QDialog>
#include <QVector>
#include <QString>
#include <functional>

namespace catalog {
struct FoundSupplier;
}

class QFrame;
class QLabel;
class QLineEdit;
class QShowEvent;
class RowsModel;
class QTableView;
class QToolButton;

class TFormBuscaForne : public QDialog {
    Q_OBJECT
public:
    explicit TFormBuscaForne(QWidget *parent = nullptr);

    QFrame *Panel1;              // the frame
    QLabel *Panel2;              // title bar "Pesquisa Fornecedor"
    QToolButton *SpeedButton1;   // close, returning the highlighted supplier
    QFrame *Panel3;              // the search line
    QLabel *Label1;              // "Digite Pesquisar"
    QLineEdit *Edit1;            // the search text, in capitals
    QTableView *DBGrid1;         // CODIGO, NOME, ENDERECO, CNPJ

    // The code of the highlighted row as plain digits; empty when none.
    QString CurrentCode() const;

    void FormShow();
    void Edit1Change();
    void SpeedButton1Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Shows the rows the search reads; a database failure is told and
    // leaves the list empty.
    void Reload(const std::function<QVector<catalog::FoundSupplier>(fb::Attachment &)> &search);
    RowsModel *model_;
};
