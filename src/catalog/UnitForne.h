#pragma once
// ".:  Cadastro de Fornecedor  :.": the supplier register. It shows the rows
// of FORNECEDOR one at a time in its fields and all of them in a grid; typing
// in a field edits the shown supplier and "Confirmar e Salvar" (or moving to
// another supplier) saves it.
//
// - "Novo Fornecedor" proposes a code drawn from the generator FORNECEDOR, so
//   two workstations never propose the same one; the row is stored only by
//   "Confirmar e Salvar", and refused when another supplier took its code
//   meanwhile.
// - The code of a stored supplier never changes here: typing an existing
//   code in "Codigo" moves to that supplier, and typing an unknown one asks
//   "Fornecedor nao Localizado, Cadastra?" and, on "Sim", starts a new
//   supplier with that code (the shown one keeps its own code, so products,
//   purchases and payables that name it stay attached). Leaving "Codigo" on
//   the new supplier's own code asks nothing: the cursor goes where the user
//   put it, and what is typed there lands in that field.
// - A save that fails says so and keeps the edits; nothing moves on.
// - A save writes only the fields changed, and nothing when another
//   workstation changed the supplier since it was shown: the window says so
//   and shows it as it is now.
// - "Novo Fornecedor" over typed text asks before dropping it.
// - "Exluir" refuses a supplier that products, purchases or payables name.
#include "catalog/PartyRegister.h"

#include <QDialog>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class QFrame;
class RowsModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableView;
class QToolButton;

class TFormForne : public party::RegisterWindow {
    Q_OBJECT
public:
    enum class State { Browse, Edit, Insert };

    explicit TFormForne(QWidget *parent = nullptr);
    ~TFormForne() override;

    QPushButton *BitBtn1;    // "Novo Fornecedor"
    QPushButton *BitBtn2;    // "Pesquisa"
    QPushButton *BitBtn3;    // "Exluir"
    QFrame *DBNavigator1;    // first, prior, next, last
    QToolButton *NavFirst, *NavPrior, *NavNext, *NavLast;
    QPushButton *BitBtn4;    // "Retornar"
    QFrame *Panel5;          // the fields
    QLineEdit *DBEdit1;      // CODIGO, six digits
    QLineEdit *DBEdit2;      // NOME "Fornecedor"
    QLineEdit *DBEdit3;      // ENDERECO
    QLineEdit *DBEdit4;      // CIDADE
    QLineEdit *DBEdit5;      // ESTADO
    QLineEdit *DBEdit6;      // CEP
    QLineEdit *DBEdit7;      // CNPJ "CNPJ/CPF"
    QLineEdit *DBEdit8;      // ESTADUAL "I Estadual/Identidade"
    QLineEdit *DBEdit9;      // FONE "Telefone"
    QLineEdit *DBEdit10;     // FAX
    QLineEdit *DBEdit11;     // EMAIL, small letters
    QLineEdit *DBEdit12;     // PAGINA "homepage", small letters
    QLineEdit *DBEdit13;     // CONTATO
    QLabel *DBText1;         // OPERADOR, under "Ultima Alteração feita por"
    QTableView *DBGrid1;     // CODIGO, NOME, FONE
    QPushButton *BitBtn5;    // "Confirmar e Salvar"

    State state() const { return state_; }
    // Rows the window holds (a new row included) and the shown one (-1: none).
    int RowCount() const { return int(rows_.size()); }
    int CurrentRow() const { return current_; }

    void FormShow() override;
    void BitBtn1Click();     // "Novo Fornecedor"
    void BitBtn2Click();     // "Pesquisa"
    void BitBtn3Click();     // "Exluir"
    void BitBtn4Click();     // "Retornar"
    // "Confirmar e Salvar": true when nothing was pending or the save worked.
    bool BitBtn5Click();
    void DBEdit1Exit();      // leaving "Codigo"
    void NavFirstClick();
    void NavPriorClick();
    void NavNextClick();
    void NavLastClick();

    void reject() override;
    void done(int result) override;

protected:

private:
    using Row = QVector<QVariant>;  // ID, then the columns of kColumns

    // Reads every supplier again; the grid follows.
    void Reload();
    bool LocateId(const QVariant &id);
    bool LocateCode(qint64 code);
    void ShowRow();
    void FillGrid();
    void SyncGrid();
    void FieldEdited();
    // Drops pending edits (a new row disappears).
    void Cancel();
    // A new row with that code (null: none yet) becomes the shown one.
    void BeginInsert(const QVariant &code);
    // Saves pending edits and then shows the row `target` picks.
    void MoveBy(const std::function<int()> &target);
    void MoveToId(const QVariant &id);
    bool Post();
    QVector<QLineEdit *> Fields() const;

    QVector<Row> rows_;
    int current_ = -1;
    int previous_ = -1;      // the row shown before a new row began
    State state_ = State::Browse;
    bool filling_ = false;   // the program is putting values into the fields
    bool leaving_ = false;   // DBEdit1Exit is running
    bool typed_ = false;     // a field other than the code typed in since the row was shown
    RowsModel *model_;
    // The last code drawn by "Novo Fornecedor": also the new row's ID.
    qint64 drawnCode_ = 0;
};
