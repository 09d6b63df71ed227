#pragma once
// "Cadastro da Empresa": the company's name and address, its tax ids and its
// telephone, from the one EMPRESA row. "Retornar/Salvar" writes the row and
// then sets the globals that head tickets and reports (CompanyName,
// CompanyAddress, CompanyCity, CompanyState, CompanyCnpj,
// CompanyStateRegistration, CompanyPhone); a save that fails says so, keeps
// the window open with the edits and leaves the globals as they were.
//
// CNPJ, state registration and telephone are always editable. Name, address,
// city and state are fixed once stored: each of them can be typed only while
// it is still blank, so that a new installation enters them here. A database
// without the EMPRESA row gets it on the first save.
#include "catalog/CompanyStore.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TFormEmpresa : public QDialog {
    Q_OBJECT
public:
    explicit TFormEmpresa(QWidget *parent = nullptr);

    QFrame *Panel1;          // the frame
    QLabel *Panel2;          // title bar "Cadastro da Empresa"
    QFrame *Panel3;          // the body
    QLineEdit *DBEdit1;      // EMPRESA "Empresa"
    QLineEdit *DBEdit2;      // ENDERECO "Endereço"
    QLineEdit *DBEdit3;      // CIDADE "Cidade"
    QLineEdit *DBEdit4;      // ESTADO "Estado"
    QLineEdit *DBEdit5;      // CNPJ
    QLineEdit *DBEdit6;      // IESTADUAL "I Estadual"
    QLineEdit *DBEdit7;      // FAX "Telefone"
    QPushButton *BitBtn1;    // "Retornar/Salvar"

    void FormShow();
    // Saves and closes; on a failure the window stays open. True when saved.
    bool BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Load();
    QStringList stored_;     // the values read, in the order of the fields
    bool hasRow_ = false;
    std::optional<catalog::CompanyIdentity> read_;  // the identity read (none: no row)
};
