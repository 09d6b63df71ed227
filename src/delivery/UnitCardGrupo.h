#pragma once
// "Cadastro de Grupo (Cardapio)": the product groups and whether each is on
// the digital menu, with the group's menu picture. A double click puts a
// group on the menu or takes it off; moving in the list shows the current
// group's picture; "&Alterar Imagem" stores a new one stretched to 180 x 180
// as grupo<ID>.jpg in the menu's image folder.
//
//     TFormCardGrupo form(this);
//     form.exec();
#include "delivery/MenuPicturePanel.h"

#include <QDialog>

class RowsModel;
class QFrame;
class QLabel;
class QPushButton;
class QShowEvent;
class QTableView;

class TFormCardGrupo : public QDialog {
    Q_OBJECT
public:
    explicit TFormCardGrupo(QWidget *parent = nullptr);

    RowsModel *CDSGrupo;         // ID, CODIGO, NOME, ATIVO by name; shows NOME, ATIVO

    QFrame *Panel1;              // the frame
    QLabel *Panel2;              // title "Cadastro dos Grupos"
    QFrame *Panel3;              // the body
    QLabel *Label1;              // "Cadastro dos Grupos para o Cardapio Digital"
    QLabel *Label2;              // "Clique duas vezes para ativar ou desativar"
    QTableView *DBGrid1;
    delivery::MenuPicturePanel Picture;
    QPushButton *BitBtn1;        // "&2-Retornar"

    // Reads the groups again, keeping the current group.
    void Refresh();
    // The current group's row; -1 when none.
    int CurrentRow() const;

    void FormShow();
    void DBGrid1DblClick(int row);
    void ShowCurrentPicture();
    bool SpeedButton1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool shown_ = false;
};
