#pragma once
// The users window: creates, edits and deletes the people who may log in or
// authorise a command, with their master flag and the 18-bit rights mask
// (QUORVEL.SISTEMA) shown as 18 check boxes.
//
// Passwords are never shown: the password field is blank whenever a user is
// shown, a blank field on "&Confirmar" keeps the stored password, and a typed
// one is stored as a salted hash. At least one master user always remains:
// neither "&Excluir" nor "&Confirmar" removes the last one, and "&Retornar"
// does not leave a table without any. The reading and writing of the users
// is UserStore's; the window shows, gathers what was typed and calls it.
#include "shell/UserStore.h"

#include <QDialog>
#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class RowsModel;
class QTableView;
class QShowEvent;

class TFormManSen : public QDialog {
    Q_OBJECT
public:
    // Every right ticked: bits 1 to 131072.
    static constexpr int kAllRights = 262143;
    static constexpr int kBoxCount = 18;
    // Bit value of box k (CheckBox<k>, k = 1..18).
    static constexpr int BoxBit(int k) { return 1 << (k - 1); }

    // Reads the users, ticks the boxes of the first one and fills the list.
    explicit TFormManSen(QWidget *parent = nullptr);
    ~TFormManSen() override;

    QFrame *Panel2;           // the frame
    QLabel *Panel4;           // "Cadastro Usuario do Sistema"
    QFrame *Panel3;           // the body
    QFrame *Panel5;           // the button bar
    QPushButton *BitBtn3;     // "&Novo"
    QPushButton *BitBtn2;     // "&Excluir"
    QPushButton *BitBtn1;     // "&Retornar"
    QFrame *Panel1;           // the edit area
    QLabel *Label1;           // "Nome"
    QLineEdit *DBEdit1;       // NOME (enabled by "&Novo" only)
    QComboBox *ComboBox1;     // the user list
    QLabel *Label2;           // "Senha"
    QLineEdit *DBEdit2;       // a new password; blank keeps the stored one
    QLabel *Label3;           // "Tipo Master"
    QLineEdit *DBEdit3;       // MASTER
    QLineEdit *DBEdit4;       // SISTEMA (hidden)
    // The rights, bit 1 << (k - 1) on CheckBox<k>; 11 and 12 stay hidden.
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6, *CheckBox7,
        *CheckBox8, *CheckBox9, *CheckBox10, *CheckBox11, *CheckBox12, *CheckBox13, *CheckBox14,
        *CheckBox15, *CheckBox16, *CheckBox17, *CheckBox18;
    QPushButton *BitBtn4;     // hidden: mask to check boxes
    QPushButton *BitBtn6;     // hidden: refill the user list
    QPlainTextEdit *Memo1;    // the help text
    QFrame *Panel8;
    QTableView *DBGrid1;      // NOME, MASTER, SISTEMA ("CRIPTY"): the users list
    QPushButton *BitBtn5;     // "&Confirmar"

    // The mask the ticked boxes make, hidden boxes included (0..262143).
    int BoxesMask() const;
    // Ticks exactly the boxes whose bits are set in the mask.
    void MaskToBoxes(int mask);
    // CheckBox<k>, k = 1..18.
    QCheckBox *Box(int k) const { return boxes_[k - 1]; }

    // The current user: the list's current row (-1, and id 0, when there is none).
    int CurrentId() const;
    int CurrentRow() const;

    void FormCreate();
    void FormShow();
    void BitBtn1Click();   // "&Retornar"
    void BitBtn2Click();   // "&Excluir"
    void BitBtn3Click();   // "&Novo"
    void BitBtn4Click();   // mask to check boxes for the current user
    void BitBtn5Click();   // "&Confirmar"
    void BitBtn6Click();   // refill the user list
    void ComboBox1Click(); // locate the user named in the list, then BitBtn4
    void DBEdit1Exit();

    // Leaving the window by any way other than "&Retornar" (Esc, the window
    // manager) runs the same check as "&Retornar".
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reads the users again; the first user becomes current.
    void OpenUsers();
    // Makes the row with that ID current; false (and no move) when absent.
    bool LocateId(int id);
    bool LocateName(const QString &name);
    // Makes the row current and shows it in the edits and the grid.
    void SetCurrentRow(int row);

    QCheckBox *boxes_[kBoxCount];
    std::vector<users::User> users_;  // the list's rows, in its order
    RowsModel *model_;
    int current_ = -1;
    bool syncing_ = false;  // the grid is being moved by the program
};
