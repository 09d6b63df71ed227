#pragma once
// The cost centres window: creates, renames and deletes the rows of
// CENTROCUSTO, by which the shop expenses are totalled.
//
// The two fields are not bound to the list: clicking the list does not fill
// them. A code that is no whole number from 1 up is refused with a message;
// a save the database refuses keeps the typed fields. "Excluir" deletes the
// cost centre whose code the fields show, after a question that names it,
// and refuses one that shop expenses still name (CostCentreStore).
#include "shell/RegisterKit.h"

class QLabel;
class QLineEdit;

class TFormCentroCusto : public regkit::CodeRegisterWindow {
    Q_OBJECT
public:
    explicit TFormCentroCusto(QWidget *parent = nullptr);

    QLabel *Label1;      // "Codigo"
    QLineEdit *Edit1;    // CODIGO
    QLabel *Label2;      // "Nome do Centro de Custo"
    QLineEdit *Edit2;    // NOME (30)

protected:
    qint64 NextCode() override;
    void ClearForNew() override;
    void ShowRow(int row) override;
    qint64 Save(qint64 code) override;
    QString DeleteQuestion(qint64 code) override;
    void Delete(qint64 code) override;
    // The saved row is shown (the current one when the list lacks it).
    void Saved(qint64 code, int row) override;
    void AfterDelete() override { ShowRow(CurrentListRow()); }
};
