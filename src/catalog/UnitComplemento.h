#pragma once
// The paid complements window: the extras with a price that the order
// screen offers for every product of one group (COMPLEMENTO), each with its
// icon "imagens/CP<code in six digits>.jpg".
//
// The fields are a working copy: nothing is written until "Confirme". A
// code that is no whole number from 1 up, or a price that does not read as
// a number, is refused with a message and writes nothing; a save the
// database refuses keeps the typed fields. "Excluir" deletes the complement
// whose code the fields show, after a question that names it.
#include "catalog/RegisterPictures.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class TFormComplemento : public regkit::PictureRegisterWindow {
    Q_OBJECT
public:
    explicit TFormComplemento(QWidget *parent = nullptr);

    QLabel *Label1;                 // "Codigo"
    QLineEdit *Edit1;               // the complement code
    QLabel *Label2;                 // "Complemento"
    QLineEdit *Edit2;               // the name (30)
    QLabel *Label3;                 // "Categoria"
    QComboBox *DBLookupComboBox1;   // the groups by name; item data: the group code (0 = none)
    QLabel *Label4;                 // "Valor"
    QLineEdit *Edit4;               // the price
    // GroupBox1, Image3 and BitBtn2: the icon (PictureRegisterWindow).

    // The group chosen in "Categoria" (0 when none).
    qint64 ChosenGroup() const;
    // Chooses the group in "Categoria"; an unknown code leaves it empty.
    void ChooseGroup(qint64 group);

protected:
    // Picking a row shows its group too; opening, "Excluir" and a save leave
    // "Categoria" as the list's row has it only when picked.
    void ListRowPicked(int row) override { Show(row, true); }
    void ShowRow(int row) override { Show(row, false); }
    qint64 NextCode() override;
    QString CodeText(qint64 code) const override;
    void ClearForNew() override;
    qint64 Save(qint64 code) override;
    QString DeleteQuestion(qint64 code) override;
    void Delete(qint64 code) override;

private:
    void LoadGroups();
    void Show(int row, bool withGroup);
};
