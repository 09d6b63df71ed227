#pragma once
// The product groups ("categorias") window: creates, renames, activates and
// deletes the groups of TIPOS and keeps each group's picture
// "imagens/G<code in six digits>.jpg".
//
// The fields are a working copy: nothing is written until "Confirme". A
// code that is no whole number from 1 up is refused with a message, and a
// save the database refuses keeps the typed fields. "Excluir" deletes the
// group whose code the fields show, after a question that names it, and
// refuses a group that products or complements still belong to.
#include "shell/RegisterKit.h"

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TFormTipos : public regkit::CodeRegisterWindow {
    Q_OBJECT
public:
    explicit TFormTipos(QWidget *parent = nullptr);

    QLabel *Label1;            // "Codigo"
    QLineEdit *Edit1;          // the group code
    QLabel *Label2;            // "Nome"
    QLineEdit *Edit2;          // the group name (20)
    QGroupBox *RadioGroup1;    // "| Ativar no Cardapio |"
    QRadioButton *RadioSim;    // "SIM"
    QRadioButton *RadioNao;    // "NAO"
    QGroupBox *GroupBox1;      // "Icone do Produto"
    QLabel *Image3;            // the group picture
    QPushButton *BitBtn2;      // "&Alterar Imagem"

    // The picture file chosen for "&Alterar Imagem"; an empty text cancels.
    // Opens the picture dialog unless a test replaces it.
    std::function<QString()> choosePicture;

    void BitBtn2Click();       // "&Alterar Imagem"
    // Shows the group picture; rewrites a whole-number code with six digits.
    void LoadPicture();

protected:
    void ListRowPicked(int row) override { ShowRow(row); }
    qint64 NextCode() override;
    void ClearForNew() override;
    void ShowRow(int row) override;
    void Save(qint64 code) override;
    QString DeleteQuestion(qint64 code) override;
    void Delete(qint64 code) override;
    void Proposed() override { LoadPicture(); }
    void Saved(qint64, int) override { LoadPicture(); }
};
