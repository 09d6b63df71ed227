#pragma once
// ".:  Cadastro de Cliente  :.": the customer register. Creates customers
// with the next code, edits their data, deletes them, finds them through the
// customer search and keeps a photo of each. On closing it leaves the shown
// customer's code (plain digits) in SelectedCode.
//
// The window works like a table bound to its fields: one customer is shown;
// typing in a field starts editing it, "Novo Cliente" starts a new one, and
// "Confirmar e Salvar" (or a move with the navigator or the grid) saves it.
// How codes are kept sound:
// - a new customer's code is drawn from the generator CLIENTE when it is
//   saved (the code shown by "Novo Cliente" is the generator's next value,
//   a proposal), so two workstations saving at once never get one code; a
//   drawn value that some customer already has is skipped;
// - a code typed for a new customer is checked in the same transaction as
//   the insert;
// - a saved customer's code is never changed: typing a code that no
//   customer has while a customer is shown offers to register a new
//   customer with it;
// - customer 1 (the walk-in customer) and customers with sales, receivables,
//   open tabs or deliveries are not deleted.
// - a save writes only the fields typed in, and nothing when another
//   workstation changed the customer since it was shown (the loyalty points
//   a sale adds aside): the window says so and shows it as it is now;
// - "Novo Cliente" over typed text asks before dropping it.
// The reads and writes are catalog's customer routines (CustomerStore.h).
// A save that fails says so and keeps the edits.
//
//     {
//         TFormCliente form(this);
//         form.exec();
//     }
//     ... SelectedCode ...
#include "catalog/CustomerStore.h"
#include "catalog/PartyRegister.h"

#include <QDialog>
#include <QSet>
#include <QString>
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

class TFormCliente : public party::RegisterWindow {
    Q_OBJECT
public:
    explicit TFormCliente(QWidget *parent = nullptr);
    ~TFormCliente() override;

    // The stored photo's largest size.
    static constexpr int kPhotoWidth = 193;
    static constexpr int kPhotoHeight = 237;

    enum class State { Browse, Edit, Insert };

    QPushButton *BitBtn1;      // "Novo Cliente"
    QPushButton *BitBtn2;      // "Pesquisa"
    QPushButton *BitBtn3;      // "Exluir"
    QToolButton *NavFirst, *NavPrior, *NavNext, *NavLast;  // the record navigator
    QPushButton *BitBtn4;      // "Retornar"

    QLineEdit *DBEdit1;        // "Codigo" (CODIGO, shown "000000")
    QLineEdit *DBEdit2;        // "Razão Social" (NOME)
    QLineEdit *DBEdit3;        // "Endereço" (ENDERECO)
    QLineEdit *DBEdit4;        // "Cidade" (CIDADE)
    QLineEdit *DBEdit5;        // "Estado" (ESTADO)
    QLineEdit *DBEdit6;        // "CEP" (CEP)
    QLineEdit *DBEdit7;        // "Telefone" (FONE)
    QLineEdit *DBEdit8;        // "Fax/Celular" (FAX)
    QLineEdit *DBEdit9;        // "Limite Crédido ('0'  p/ilimitado)" (LIMITE)
    QLineEdit *DBEdit10;       // "Internet/Site" (PAGINA, lower case)
    QLineEdit *DBEdit11;       // "E-mail" (EMAIL, lower case)
    QLineEdit *DBEdit12;       // "Contato" (CONTATO)
    QLineEdit *DBEdit13;       // "CPF/CNPJ" (CNPJ)
    QLineEdit *DBEdit14;       // "RG/Ins.Estadual" (ESTADUAL)
    QLineEdit *DBEdit15;       // "Fund/Nasc." (NASC, "dd/mm/yyyy")
    QLineEdit *DBEdit16;       // "Pontos Fidelidade" (FIDELIDADE)
    QLineEdit *DBEdit17;       // "Observação" (OBS)

    QFrame *Panel5;            // "Foto do Cliente"
    QLabel *Image1;            // the photo
    QPushButton *BitBtn5;      // "Alterar foto cliente"
    QTableView *DBGrid1;       // CODIGO, NOME, FONE of every customer
    QPushButton *BitBtn6;      // "Confirmar e Salvar"

    // Picks the photo file; empty when cancelled. A file dialog by default;
    // tests put their own.
    std::function<QString()> choosePicture;

    State CurrentState() const { return state_; }
    // The shown row's id (0 for a new row or when there is none).
    int CurrentId() const;
    // The shown customer's code as plain digits ("" when there is none).
    QString ShownCode() const;
    // Number of customers listed in the grid.
    int RowCount() const { return int(rows_.size()); }
    // Index of the shown customer in the grid (-1 for a new row).
    int CurrentRow() const { return state_ == State::Insert ? -1 : current_; }

    void FormShow() override;
    void BitBtn1Click();       // "Novo Cliente"
    void BitBtn2Click();       // "Pesquisa"
    void BitBtn3Click();       // "Exluir"
    void BitBtn4Click();       // "Retornar"
    void BitBtn5Click();       // "Alterar foto cliente"
    // "Confirmar e Salvar": true when nothing was pending or the row was saved.
    bool BitBtn6Click();
    void DBEdit1Exit();        // leaving "Codigo"
    void First();
    void Prior();
    void Next();
    void Last();
    // Moves to the customer with the code; false (and no move) when none has it.
    bool LocateCode(qint64 code);
    void ShowPhoto();

    void reject() override;    // Esc: as "Retornar"
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Row {
        int id = 0;
        qint64 code = 0;
        bool hasCode = false;
        QString name, phone;
    };

    // Reads the list of customers; keeps none shown.
    void LoadRows();
    void FillGrid();
    // Shows the row at the index (clamped), leaving any editing.
    void ShowRow(int index);
    // Shows the stored customer with that id; false when it is not listed.
    bool ShowId(int id);
    // Fills the fields from the database row (or empties them).
    void FillFields(int id);
    void ClearFields();
    // Leaves editing or a new row without saving and shows the stored row.
    void Cancel();
    // Saves pending changes before a move; true when the move may go on.
    bool SaveBeforeMove();
    void MoveTo(int index);
    void StartEditing();
    // Starts a new row with the code in "Codigo".
    void StartNewRow(qint64 code);
    void SyncGrid();
    // The proposal for a new code: the generator's value + 1, not advanced.
    qint64 ProposedCode();
    bool Save();
    // Reads the fields into values for the statement; false (with the
    // message shown) when a field does not read.
    bool ReadFields(catalog::CustomerData *data);
    QList<QLineEdit *> Fields() const;

    RowsModel *model_;
    QVector<Row> rows_;
    int current_ = -1;          // index of the shown stored row
    int beforeInsert_ = -1;     // the row shown before a new row began
    State state_ = State::Browse;
    qint64 proposedCode_ = 0;   // the code "Novo Cliente" proposed (0: none)
    qint64 insertCode_ = 0;     // the code of the new row
    QSet<QLineEdit *> dirty_;   // fields typed in since the row was shown
    catalog::CustomerData read_;  // the shown customer as read (a save checks the row against it)
    bool filling_ = false;      // the program is filling the fields
    bool exiting_ = false;      // DBEdit1Exit is running
    bool syncing_ = false;      // the program moves the grid
    bool closed_ = false;
};
