#pragma once
// The parts of one composite ("Composição Pratos/Drinks"): the list of its
// parts with each part's current name, quantity and cost, the composite's
// cost ("Custo", the sum of quantity times cost), and the commands to add a
// part ("Novo Prod", then "Confirma") and to remove the highlighted one.
//
// The opener sets Label1 (the composite's code), Label2 (its name) and
// Label3 (its sale price as shown) before showing it modally. A part that is
// itself a composite or not in the catalogue is refused when the code is
// left; a quantity that is no number is refused with a message; a part the
// database does not store is told to the user and the typed part stays in
// the fields.
#include "catalog/KitStore.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class RowsModel;

class TFormKitItens : public QDialog {
    Q_OBJECT
public:
    explicit TFormKitItens(QWidget *parent = nullptr);

    QFrame *Panel1;              // the frame
    QLabel *Panel2;              // title bar "Composição / Produtos"
    QFrame *Panel3;              // the body
    QLabel *Label1;              // the composite's code
    QLabel *Label2;              // its name
    QLabel *Label3;              // its sale price ("Venda")
    QLabel *Label4;              // "Custo": the composite's cost, "0.00"
    QPushButton *BitBtn4;        // "Novo Prod"
    QPushButton *BitBtn7;        // "Excluir"
    QToolButton *SpeedButton4;   // "Retornar"
    QPushButton *BitBtn5;        // "Confirma"
    QToolButton *SpeedButton1;   // the product finder
    QLabel *Label5, *Label6, *Label7;  // "Cod Produto", "Nome do Produto", "Quantidade"
    QLineEdit *Edit2;            // part code
    QLineEdit *Edit3;            // part name (read only)
    QLineEdit *Edit4;            // quantity
    QTableView *DBGrid1;         // the parts

    // The parts as shown by the last reload.
    const QVector<catalog::KitPart> &Parts() const { return parts_; }

    void FormShow();
    void BitBtn4Click();   // "Novo Prod"
    bool Edit2Exit();      // leaving the part code; false when refused
    void SpeedButton1Click();
    void BitBtn5Click();   // "Confirma"
    void BitBtn7Click();   // "Excluir"

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Reload();
    void ShowPartFields(bool on);
    void ClearPartFields();

    RowsModel *model_;
    QVector<catalog::KitPart> parts_;
};
