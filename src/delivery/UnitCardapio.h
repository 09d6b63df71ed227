#pragma once
// "Configuracao do Cardapio": the products of one group, whether each is on
// the digital menu, its menu description and its menu picture. Choosing a
// group lists its products; "Ativa Produdo" stores the description typed and
// puts the product on the menu, "Desativar Produto" stores it and takes the
// product off; moving to another product drops a description not stored.
// "&Alterar Imagem" stores a new picture stretched to 180 x 180 as
// card<CODIGO>.jpg in the menu's image folder.
//
//     TFormCardapio form(this);
//     form.exec();
#include "delivery/MenuPicturePanel.h"

#include <QDialog>

class RowsModel;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class QTableView;

class TFormCardapio : public QDialog {
    Q_OBJECT
public:
    explicit TFormCardapio(QWidget *parent = nullptr);

    RowsModel *CDSGrupo;           // the groups by name (ID, CODIGO, NOME, ATIVO)
    RowsModel *CDSCardapio;        // the chosen group's products; shows NOME, ATIVO, GRUPO, VALOR

    QFrame *Panel1;                // the frame
    QLabel *Panel2;                // title "Cardapio Digital"
    QFrame *Panel3;                // the body
    QLabel *Label1;                // "Selecione um Grupo"
    QComboBox *DBLookupComboBox1;  // the groups' names
    QLabel *Label2;                // "Selecione o produto na tabela a baixo"
    QTableView *DBGrid1;
    QLabel *DBText1;               // the current product's name
    QLabel *Label6;                // "Descrição do produto  como acompanhamentos"
    QPlainTextEdit *DBMemo1;       // its description
    QPushButton *BitBtn2;          // "Ativa Produdo"
    QPushButton *BitBtn3;          // "Desativar Produto"
    delivery::MenuPicturePanel Picture;
    QPushButton *BitBtn1;          // "&2-Retornar"

    // The chosen group's CODIGO; -1 when there is none.
    int GroupCode() const;
    // The current product's row; -1 when none.
    int CurrentRow() const;
    // Lists the products of the chosen group again, keeping the product of
    // that ID current when it is listed (else the first).
    void LoadProducts(const QString &keepId = QString());

    void FormShow();
    void DBLookupComboBox1Click();
    // Shows the current product: its name, its stored description (dropping
    // any change not stored) and its picture.
    void ShowCurrent();
    void BitBtn2Click();
    void BitBtn3Click();
    bool SpeedButton1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SetOnMenu(bool onMenu);
    bool shown_ = false;
};
