#pragma once
// ".:  Cadastro de Funcionario / Vendedores :.": the employees and waiters
// (VENDEDOR). The window holds the rows in memory, as they were read in code
// order; picking a row in the grid or typing its code in "Codigo" shows it,
// typing in the fields changes it there, and the confirm button writes every
// new and changed row in one transaction. Until then nothing is stored.
//
// - "&Novo" proposes a code drawn from the generator VENDEDOR, so two
//   workstations never propose the same one, and shows the new employee
//   with empty fields at once (written by the confirm once something is
//   typed in it); leaving "Codigo" on that code asks nothing. A new row
//   whose code another workstation took meanwhile is refused when
//   confirming.
// - The waiter's password ("SENHA", column CEP) is stored as a salted hash
//   (HashPassword), which the waiter identification checks; it is never
//   read back nor shown: the field is blank for a stored employee, and a
//   blank field keeps the stored password.
// - A confirm that fails says so and keeps every pending change.
// - "&Excluir" refuses an employee that sales, tabs or vouchers name.
#include "catalog/EmployeeStore.h"
#include "catalog/PartyRegister.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QFrame;
class RowsModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableView;

class TFormVendedor : public party::RegisterWindow {
    Q_OBJECT
public:
    explicit TFormVendedor(QWidget *parent = nullptr);
    ~TFormVendedor() override;

    QPushButton *BitBtn1;    // "&Novo"
    QPushButton *BitBtn2;    // "&Excluir"
    QPushButton *BitBtn3;    // "&Retornar"
    QGroupBox *GroupBox1;    // "| Funcionarios |"
    QLineEdit *Edit1;        // "Codigo", not bound
    QLineEdit *DBEdit1;      // NOME
    QLineEdit *DBEdit2;      // ENDERECO
    QLineEdit *DBEdit3;      // CIDADE
    QLineEdit *DBEdit4;      // ESTADO
    QLineEdit *DBEdit5;      // "SENHA" (CEP): a new password, shown as "*"
    QLineEdit *DBEdit6;      // CNPJ "CPF"
    QLineEdit *DBEdit7;      // ESTADUAL "RG"
    QLineEdit *DBEdit8;      // FONE "Telefone"
    QLineEdit *DBEdit9;      // ADMISSAO "Admissao", dd/mm/yy
    QLineEdit *DBEdit10;     // AFASTA "Afastamento", dd/mm/yy
    QTableView *DBGrid1;     // CODIGO, NOME
    QPushButton *BitBtn4;    // "&Confirmar" / "Cadastro" / "Alteração"

    int RowCount() const { return int(rows_.size()); }
    int CurrentRow() const { return current_; }
    // True while some row has changes not yet written.
    bool HasPendingChanges() const;

    void FormShow() override;
    void BitBtn1Click();     // "&Novo"
    void BitBtn2Click();     // "&Excluir"
    void BitBtn3Click();     // "&Retornar"
    // The confirm button: true when everything pending was written.
    bool BitBtn4Click();
    // Leaving "Codigo"; `byKeyboard` for Enter or Tab, which may close the
    // window on a text that is not a code.
    void Edit1Exit(bool byKeyboard);

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row {
        QVariant id;         // null until stored
        qint64 code = 0;
        QStringList texts;   // NOME, ENDERECO, CIDADE, ESTADO, CNPJ, ESTADUAL, FONE, ADMISSAO, AFASTA
        QString password;    // typed and not yet stored; empty keeps the stored one
        bool dirty = false;
        catalog::EmployeeData read;  // as read (a save checks the row against it)
    };

    // Reads the rows again in code order; pending changes are kept on top.
    void Reload(bool keepPending);
    int FindCode(qint64 code) const;
    void ShowRow();
    void FillGrid();
    void SyncGrid();
    void PickRow(int row);
    void FieldEdited(QLineEdit *edit);
    // A new employee of that code, shown with empty fields; `typed`: it is
    // written by the next confirm even if nothing more is typed. New rows
    // nothing was typed into are dropped first.
    int AddNewRow(qint64 code, bool typed);
    void DropUntouchedNewRows();
    QVector<QLineEdit *> TextFields() const;  // in the order of Row::texts

    QVector<Row> rows_;
    int current_ = -1;
    bool filling_ = false;
    bool leaving_ = false;
    RowsModel *model_;
    qint64 drawnCode_ = 0;   // the last code "&Novo" drew: also the new row's ID
};
