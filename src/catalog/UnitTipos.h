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
#include "catalog/RegisterPictures.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TFormTipos : public regkit::PictureRegisterWindow {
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
    // GroupBox1, Image3 and BitBtn2: the group picture (PictureRegisterWindow).

protected:
    void ListRowPicked(int row) override { ShowRow(row); }
    qint64 NextCode() override;
    void ClearForNew() override;
    void ShowRow(int row) override;
    qint64 Save(qint64 code) override;
    QString DeleteQuestion(qint64 code) override;
    void Delete(qint64 code) override;
};
