#pragma once
// "Localiza Produto": finds a product by part of its name or of its code and
// hands its code back. On opening it lists the first 20 products by name;
// every change of the search text lists up to 25 products whose name (or
// code, as the radio group says) contains the text, "%" and "_" standing for
// themselves. However it closes (Enter in the list, a double click, the
// close button, Esc), the code of the highlighted product is left in
// SelectedCode and PickedItemText, "0" when the list is empty: the finder
// has no cancel.
//
//     TFormLcPro finder(this);
//     finder.exec();
//     ... SelectedCode ...
#include <QDialog>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

namespace catalog {
class ProductStore;
struct ProductLine;
}

class RowsModel;
class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QShowEvent;
class QTableView;
class QToolButton;

class TFormLcPro : public QDialog {
    Q_OBJECT
public:
    explicit TFormLcPro(QWidget *parent = nullptr);

    QFrame *Panel1;              // the frame
    QLabel *Panel2;              // title bar "Pesquisa Produtos"
    QToolButton *SpeedButton2;   // close, returning the highlighted product
    QFrame *Panel3;              // the search line and the radio group
    QLabel *Label1;              // "Digite"
    QLineEdit *Edit1;            // the search text, in capitals
    QGroupBox *RadioGroup1;      // "| Localiza Produto |"
    QRadioButton *RadioNome;     // item 0 "Nome"
    QRadioButton *RadioCodigo;   // item 1 "Codigo"
    QLabel *DBText1;             // CODIGO of the highlighted product
    QLabel *DBText2;             // NOME of the highlighted product
    QTableView *DBGrid1;         // CODIGO, NOME, VALOR

    // 0 while "Nome" is chosen, 1 for "Codigo".
    int ItemIndex() const;
    // The code of the highlighted row; empty when the list is empty.
    QString CurrentCode() const;

    void FormCreate();
    void FormShow();
    void Edit1Change();          // searches for the text
    void RadioGroup1Click();     // empties the text, which searches again
    void SpeedButton2Click();
    void FormClose();            // the highlighted code into the globals

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Reload(const std::function<QVector<catalog::ProductLine>(catalog::ProductStore &)> &read);
    void ShowCurrent();
    RowsModel *model_;
    QButtonGroup *radioButtons_;
    bool closed_ = false;
};

// Opens the finder over `parent` and answers the code chosen, blanks trimmed;
// empty when it closed without a product.
QString FindProductCode(QWidget *parent);

