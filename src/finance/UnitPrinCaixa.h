#pragma once
// ".: Controle de Caixa / C.Corrente :.": the cash book of an account, its
// entries in date order, and the windows it opens: insert (stays open for
// the next entry), alter, delete, the codes and the accounts (both also
// pickers). Every write goes through finance/CashBook.h.
#include "finance/CashBook.h"
#include "shell/RowsModel.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QShowEvent;
class QTableView;

// Insert and alter: the same fields and keys.
class TFormLancamento : public QDialog {
    Q_OBJECT
public:
    QFrame *Panel1;
    QLabel *Panel2;
    QFrame *Panel3;
    QLineEdit *MaskEdit1;  // "Data" dd/mm/yy
    QLineEdit *Edit1;      // "Historico"
    QLineEdit *Edit2;      // "Tipo (D/C)"
    QLineEdit *Edit3;      // "Cod Desp/Cred"
    QLineEdit *Edit4;      // "Valor"
    QPushButton *BitBtn3;  // "Ver"
    QPushButton *BitBtn1;  // "&1-Confirmar"
    QPushButton *BitBtn2;  // "&2-Retornar"

    // Answers whether the entry was written.
    virtual bool BitBtn1Click() = 0;
    void BitBtn3Click();
    void Edit2Exit();

protected:
    TFormLancamento(QWidget *parent, const char *name, const QString &caption, const QString &title);
    void showEvent(QShowEvent *event) override;
    finance::CashEntry Typed() const;
    bool shown_ = false;
};

class TFormEntradax : public TFormLancamento {
    Q_OBJECT
public:
    TFormEntradax(int conta, QWidget *parent = nullptr);
    bool BitBtn1Click() override;

private:
    int conta_;
};

class TFormAlterarx : public TFormLancamento {
    Q_OBJECT
public:
    TFormAlterarx(const finance::CashEntry &entry, QWidget *parent = nullptr);
    // Writes what was changed of the entry; another workstation's change of
    // it since it was shown refuses the save, the entry then shown as it is
    // now.
    bool BitBtn1Click() override;

private:
    void Show(const finance::CashEntry &entry);
    finance::CashEntry read_;  // the entry shown, as read
};

class TFormExcluirx : public QDialog {
    Q_OBJECT
public:
    TFormExcluirx(const finance::CashEntry &entry, QWidget *parent = nullptr);
    QFrame *Panel1;
    QLabel *Panel2;
    QLineEdit *MaskEdit1, *Edit1, *Edit2, *Edit4;
    QPushButton *BitBtn1;  // "&1-Confirmar"
    QPushButton *BitBtn2;  // "&2-Retornar"
    // Answers whether the entry was deleted.
    bool BitBtn1Click();

private:
    int id_;
};

// The frame the codes and the accounts windows share: "Codigo" and "Nome"
// over the list, four buttons along the bottom; each window gives them
// their captions and their work.
class TFormCodeNameList : public QDialog {
    Q_OBJECT
public:
    QFrame *Panel1;
    QLabel *Panel2;
    QTableView *DBGrid1;
    QLineEdit *Edit1;      // "Codigo"
    QLineEdit *Edit2;      // "Nome"
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;
    QPushButton *BitBtn4;

protected:
    struct ButtonLook {
        QString caption;
        const char *icon;
    };
    TFormCodeNameList(QWidget *parent, const char *name, const QString &caption, const QString &title,
                      std::vector<ListColumn> columns, const ButtonLook (&buttons)[4]);
    void showEvent(QShowEvent *event) override;
    RowsModel list_;
    QFrame *body_;  // the panel under the title bar

private:
    bool shown_ = false;
};

// "Codigos de Despesas/Creditos"; `SelectedCode` is the code under the cursor
// when it closes. Buttons "&Cadastrar", "&Confirmar", "&Excluir", "&Retornar".
class TFormDespesas : public TFormCodeNameList {
    Q_OBJECT
public:
    explicit TFormDespesas(QWidget *parent = nullptr);
    RowsModel &Pesquisa = list_;
    QString SelectedCode;

    void ReadList();
    void ShowCurrent();
    void BitBtn1Click();
    bool BitBtn2Click();
    void BitBtn3Click();
    void Edit1Exit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Finish();
    bool newCode_ = false;  // after "Cadastrar", until saved or another row is shown
};

// ".: Cadastra Conta Caixa :."; `SelectedCode` is the text of "Codigo" when
// it closes. Buttons "&Nova Conta", "&Confirme", "&Excluir", "&Retornar".
class TFormCadBan : public TFormCodeNameList {
    Q_OBJECT
public:
    explicit TFormCadBan(QWidget *parent = nullptr);
    RowsModel &Conta = list_;
    QString SelectedCode;
    bool NewAccount() const { return newAccount_; }

    void ReadList(int selectNumber = 0);
    void ShowCurrent();
    void BitBtn1Click();
    bool BitBtn2Click();
    void BitBtn3Click();

private:
    void Finish();
    bool newAccount_ = false;
};

class TFormBan : public QDialog {
    Q_OBJECT
public:
    explicit TFormBan(QWidget *parent = nullptr);
    QFrame *Panel1;
    QLabel *Panel2;
    QLabel *Label1;
    QTableView *DBGrid1;
    RowsModel TabCaixa;
    QMenuBar *MainMenu1;
    QPushButton *BitBtn5;  // "&5-Contas"
    QPushButton *BitBtn1;  // "&1-Inserir lançamento"
    QPushButton *BitBtn2;  // "&2-Alterar lançamento"
    QPushButton *BitBtn3;  // "&3-Excluir lançamento"
    QPushButton *BitBtn9;  // "&9-Sair do Sistema"

    const std::optional<finance::CashAccount> &Account() const { return account_; }
    // Makes the account with that number current (the first one when 0) and
    // shows its entries.
    void SelectAccount(int conta);
    void ReadEntries();
    // The entry under the grid's cursor.
    std::optional<finance::CashEntry> CurrentEntry() const;

    // Open their windows; tests drive them with the modal driver.
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn5Click();
    void Cadastrocod1Click();
    // The statement and the totals per code; the account is selected again after.
    void Extrato1Click();
    void Relatorio1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool AccountOpen();
    // Opens a window on the entry under the cursor (an account open), then
    // reads the entries again.
    void OnCurrentEntry(const std::function<void(const finance::CashEntry &)> &open);
    std::optional<finance::CashAccount> account_;
    std::vector<finance::CashEntry> entries_;  // the grid's rows
    bool shown_ = false;
};

// The main window's "Controle Bancario", behind its gate.
void CashBookCommand(QWidget *parent);
